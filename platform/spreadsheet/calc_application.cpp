// The application over a running LibreOffice: workbooks, macros through the documents' script
// providers, and the switches. Display switches that have no meaning for the office (alerts,
// interaction, screen updating, remote requests, pivot-table selection, command bars, window
// state) are kept and read back but change nothing there.
#include "platform/spreadsheet/detail/calc_application.h"
#include "platform/spreadsheet/detail/calc_session.h"
#include "platform/spreadsheet/detail/cell_reference.h"
#include "platform/spreadsheet/detail/compound_file.h"
#include "platform/spreadsheet/detail/refusing_interaction.h"
#include "platform/spreadsheet/detail/uno_properties.h"
#include "platform/spreadsheet/message_texts.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QUrl>
#include <com/sun/star/awt/XWindow.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/document/MacroExecMode.hpp>
#include <com/sun/star/document/XEmbeddedScripts.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/script/XStorageBasedLibraryContainer.hpp>
#include <com/sun/star/script/provider/XScript.hpp>
#include <com/sun/star/script/provider/XScriptProviderSupplier.hpp>
#include <com/sun/star/util/XCloseable.hpp>

namespace calc {

namespace {

using css::uno::Any;
using css::uno::Sequence;

// Drives a running office through one shared session: opens and creates workbooks, finds and runs
// Basic macros, and keeps the application's switches. The application and workbook-list objects
// hold nothing but the session, so two of them over the same session see the same documents and
// settings. A load checks the file on disk first, then asks the office, and registers the document
// with the session before it is wrapped as a workbook. Calls into the office go through the
// session's Guard, while those answered from the switches ask Check first.
rtl::OUString FileUrl(const QString& path)
{
    return ToOUString(QString::fromUtf8(QUrl::fromLocalFile(path).toEncoded()));
}

// The filter of a workbook file, by its extension: the office then reads it as that kind of
// workbook or not at all, and never takes it for text to be imported. Other files are left to the
// office's own detection.
QString WorkbookFilter(const QFileInfo& file)
{
    // The key is the part after the last dot in lower case, so "Sales.2.XLSX" is looked up as
    // "xlsx". An unlisted extension gives an empty string, on which Load leaves the filter
    // property out.
    static const QHash<QString, QString> filters{
        {QStringLiteral("xls"), QStringLiteral("MS Excel 97")},
        {QStringLiteral("xlt"), QStringLiteral("MS Excel 97 Vorlage/Template")},
        {QStringLiteral("xlsx"), QStringLiteral("Calc MS Excel 2007 XML")},
        {QStringLiteral("xltx"), QStringLiteral("Calc MS Excel 2007 XML Template")},
        {QStringLiteral("ods"), QStringLiteral("calc8")},
        {QStringLiteral("ots"), QStringLiteral("calc8_template")},
    };
    return filters.value(file.suffix().toLower());
}

// The window is reached from the model by way of its current controller and frame, so the document
// needs a view by the time this is called. Call it inside the session's Guard, as SetVisible does.
void ShowDocument(const TDocumentPtr& document)
{
    document->Shown = true;
    const auto frame = Query<css::frame::XModel>(document->Doc)->getCurrentController()->getFrame();
    frame->getContainerWindow()->setVisible(true);
}

// The session's list of documents seen as a collection counted from 1. It keeps no list of its
// own, so a workbook opened through one such object is at once counted by the others.
class TCalcWorkbooks : public IWorkbooks {
public:
    explicit TCalcWorkbooks(TCalcSessionPtr session) : S(std::move(session)) {}

    int Count() override
    {
        return S->Guard([&] { return int(S->Documents().size()); });
    }
    IWorkbookPtr Item(int index) override
    {
        return S->Guard([&] {
            const auto& documents = S->Documents();
            // With three documents the indexes 1 to 3 are good, and 3 reads documents[2]; 0 and 4
            // throw.
            if (index < 1 || index > documents.size())
                throw ESpreadsheetError(QString::fromUtf8(SIndexOutOfRange));
            return MakeWorkbook(S, documents[index - 1]);
        });
    }
    IWorkbookPtr Add(const QString& templatePath) override
    {
        const QFileInfo file(templatePath);
        // A workbook made from a template gets a new name and no folder, as it has no file of its
        // own yet; Open passes the file's real name and folder instead.
        return Load(file, true, S->NewName(templatePath), QString());
    }
    IWorkbookPtr Add() override
    {
        return S->Guard([&] {
            // The document starts hidden unless the session can show windows and Visible is on as
            // well. Load goes by the same rule, so a change here belongs there too.
            const auto component =
                Query<css::frame::XComponentLoader>(S->Desktop())
                    ->loadComponentFromURL(
                        rtl::OUString("private:factory/scalc"), rtl::OUString("_blank"), 0,
                        Properties(
                            Property("Hidden", Any(!(S->CanShow() && S->Switches.Visible)))));
            return MakeWorkbook(S,
                                S->AddDocument(Query<css::sheet::XSpreadsheetDocument>(component),
                                               S->NewName(QStringLiteral("Book")), QString()));
        });
    }
    IWorkbookPtr Open(const QString& fileName) override
    {
        const QFileInfo file(fileName);
        // The folder is stored with its closing slash: "/data/Book.xls" gives the name "Book.xls"
        // and the path "/data/".
        return Load(file, false, file.fileName(), file.absolutePath() + u'/');
    }

private:
    IWorkbookPtr Load(const QFileInfo& file, bool asTemplate, const QString& name,
                      const QString& path)
    {
        // Both checks need only the disk, so a missing, empty or cut-off file is refused before
        // the office is asked for anything.
        if (!file.isFile())
            throw ESpreadsheetError(QString::fromUtf8(SWorkbookFileNotFound).arg(file.filePath()));
        // The office opens an empty file as a new workbook, and one cut short with what it finds.
        if (file.size() == 0 || !CompoundFileIsWhole(file.filePath()))
            throw ESpreadsheetError(QString::fromUtf8(SFileIsNoWorkbook).arg(file.filePath()));
        return S->Guard([&] {
            const bool shown = S->CanShow() && S->Switches.Visible;
            // The refusing handler goes with every load, so that a question from the office cannot
            // hold up a program whose window may be hidden.
            auto args =
                Properties(Property("AsTemplate", Any(asTemplate)), Property("Hidden", Any(!shown)),
                           // The program's own templates: their macros run without asking.
                           Property("MacroExecutionMode",
                                    Any(css::document::MacroExecMode::ALWAYS_EXECUTE_NO_WARN)),
                           Property("InteractionHandler", Any(MakeRefusingInteractionHandler())));
            if (const QString filter = WorkbookFilter(file); !filter.isEmpty()) {
                // The sequence grows from four entries to five and the filter goes into the last,
                // index 4. The array is asked for after the realloc, since that may move the
                // storage.
                args.realloc(args.getLength() + 1);
                args.getArray()[args.getLength() - 1] =
                    Property("FilterName", Any(ToOUString(filter)));
            }
            css::uno::Reference<css::lang::XComponent> component;
            try {
                component = Query<css::frame::XComponentLoader>(S->Desktop())
                                ->loadComponentFromURL(FileUrl(file.absoluteFilePath()),
                                                       rtl::OUString("_blank"), 0, args);
            } catch (const css::uno::RuntimeException&) {
                // RuntimeException derives from Exception, so it has to be caught first; otherwise
                // a dead office would be reported as an unreadable file. A refused load just
                // leaves the component empty and is dealt with below.
                throw; // the office itself failed
            } catch (const css::uno::Exception&) {
                // The load was refused: the file cannot be read as the workbook it is named.
            }
            // The query gives an empty reference both when nothing was loaded and when the office
            // opened some other kind of document, so one test covers the two cases.
            css::uno::Reference<css::sheet::XSpreadsheetDocument> doc(component,
                                                                      css::uno::UNO_QUERY);
            if (!doc.is()) {
                const css::uno::Reference<css::util::XCloseable> closeable(component,
                                                                           css::uno::UNO_QUERY);
                // A document of another kind is already open in the office at this point and is
                // not in the session's list. It is closed before the error is thrown, or it would
                // stay open with nobody holding it.
                if (closeable.is())
                    closeable->close(true);
                throw ESpreadsheetError(QString::fromUtf8(SFileIsNoWorkbook).arg(file.filePath()));
            }
            return MakeWorkbook(S, S->AddDocument(doc, name, path));
        });
    }

    TCalcSessionPtr S;
};

// The application as its callers see it. All its state sits in the session, so the object can be
// made anew at any time without losing a switch or a workbook.
class TCalcApplication : public ISpreadsheetApplication {
public:
    explicit TCalcApplication(TCalcSessionPtr session) : S(std::move(session)) {}

    IWorkbooksPtr Workbooks() override
    {
        Check();
        return std::make_shared<TCalcWorkbooks>(S);
    }

    IWorkbookPtr ActiveWorkbook() override
    {
        Check();
        const auto document = S->Guard([&] { return S->ActiveDocument(); });
        // With no active document the answer is a null pointer, not an error, so callers have to
        // test it.
        return document ? MakeWorkbook(S, document) : nullptr;
    }
    Variant Run(const QString& macro, const QList<Variant>& args) override
    {
        Sequence<Any> params;
        qsizetype count = args.size();
        // Omitted arguments at the end are cut off, and those in between become empty values so
        // that the later ones keep their places. The list 5, omitted, 7, omitted is passed on as
        // 5, empty, 7.
        while (count > 0 && IsOmittedArgument(args[count - 1]))
            --count;
        params.realloc(sal_Int32(count));
        for (qsizetype i = 0; i < count; ++i)
            params.getArray()[i] = IsOmittedArgument(args[i]) ? Any() : ToAny(args[i]);
        return S->Guard([&] {
            const auto script = FindMacro(macro);
            // The macro is free to insert, delete or move sheets. The session is told before the
            // call, so it knows even when the macro throws halfway.
            S->SheetsMayHaveMoved();
            Sequence<sal_Int16> outIndexes;
            Sequence<Any> outParams;
            // Only the macro's return value goes back to the caller; values it hands out through
            // its parameters are dropped.
            return ToVariant(script->invoke(params, outIndexes, outParams));
        });
    }

    QString ConvertFormula(const QString& formula, TReferenceStyle fromStyle,
                           TReferenceStyle toStyle, int) override
    {
        Check();
        // Equal styles give the text back untouched, so a formula is parsed only when its notation
        // really changes.
        if (fromStyle == toStyle)
            return formula;
        return toStyle == rsR1C1 ? ConvertA1ToR1C1(formula) : ConvertR1C1ToA1(formula);
    }

    // The comma runs Check first, and when that throws the switch is neither read nor set. The
    // one-line members below are built the same way.
    bool DisplayAlerts() override { return Check(), S->Switches.DisplayAlerts; }
    void SetDisplayAlerts(bool value) override { Check(), S->Switches.DisplayAlerts = value; }
    bool Interactive() override { return Check(), S->Switches.Interactive; }
    void SetInteractive(bool value) override { Check(), S->Switches.Interactive = value; }
    bool ScreenUpdating() override { return Check(), S->Switches.ScreenUpdating; }
    void SetScreenUpdating(bool value) override { Check(), S->Switches.ScreenUpdating = value; }
    bool Visible() override { return Check(), S->Switches.Visible; }
    void SetVisible(bool value) override
    {
        Check();
        // The switch is stored even when the session cannot show windows. Only switching on
        // touches open documents; the value also decides whether workbooks loaded later start
        // hidden.
        S->Switches.Visible = value;
        if (value && S->CanShow())
            S->Guard([&] {
                for (const auto& document : S->Documents())
                    ShowDocument(document);
            });
    }
    bool CanShow() override { return Check(), S->CanShow(); }
    int WindowState() override { return Check(), S->Switches.WindowState; }
    void SetWindowState(int value) override { Check(), S->Switches.WindowState = value; }
    bool IgnoreRemoteRequests() override { return Check(), S->Switches.IgnoreRemoteRequests; }
    void SetIgnoreRemoteRequests(bool value) override
    {
        Check(), S->Switches.IgnoreRemoteRequests = value;
    }
    bool PivotTableSelection() override { return Check(), S->Switches.PivotTableSelection; }
    void SetPivotTableSelection(bool value) override
    {
        Check(), S->Switches.PivotTableSelection = value;
    }
    void SetCutCopyMode(bool value) override
    {
        Check();
        // Only false has an effect: it forgets the copied range together with its document and
        // sheet, so that the three never point to different copies.
        if (!value) {
            S->CopiedRange.clear();
            S->CopiedDocument.reset();
            S->CopiedSheet.reset();
        }
    }
    QString DefaultFilePath() override { return Check(), QDir::homePath() + u'/'; }
    bool CommandBarVisible(const QString& name) override
    {
        // Names are kept in upper case, so "Standard" and "STANDARD" share one switch. The setter
        // must fold the name in the same way.
        return Check(), S->Switches.CommandBars.value(name.toUpper());
    }
    void SetCommandBarVisible(const QString& name, bool visible) override
    {
        Check(), S->Switches.CommandBars[name.toUpper()] = visible;
    }
    void SetOnWorkbookBeforeClose(std::function<void(const IWorkbookPtr&)> handler) override
    {
        // A new handler replaces the former one, and an empty function switches the notice off,
        // which Quit tests for.
        S->OnBeforeClose = std::move(handler);
    }
    void Quit() override
    {
        Check();
        // The loop runs over a copy of the list, because the handler may close or open workbooks
        // and so change the session's own. Every handler call comes before the session quits,
        // while the documents can still be used.
        if (S->OnBeforeClose)
            for (const auto& document : QList(S->Documents()))
                S->OnBeforeClose(MakeWorkbook(S, document));
        S->Quit();
    }

private:
    // Calls answered here still fail once the office is gone, as every other call does.
    void Check()
    {
        if (S->HasEnded())
            throw ESpreadsheetDisconnected(OfficeGoneMessage());
    }

    // "Book.xls!Module1.Fill", "Library.Module.Routine", "Module.Routine" (of the library
    // "Standard") or a bare routine, looked for in every module of "Standard"; in the named
    // workbook or else in every open one, the latest first.
    css::uno::Reference<css::script::provider::XScript> FindMacro(const QString& macro)
    {
        QString routine = macro.trimmed();
        // This is a copy, so reversing and thinning it leaves the session's own order alone.
        QList<TDocumentPtr> documents = S->Documents();
        std::reverse(documents.begin(), documents.end());
        if (const qsizetype bang = routine.indexOf(u'!'); bang >= 0) {
            // For "Book.xls!Module1.Fill" the mark is at 8: the first 8 characters name the
            // workbook and the text from 9 on is the routine. A name that fits no open workbook
            // empties the list, and the search ends in the error at the bottom.
            const QString book = routine.left(bang);
            documents.removeIf([&](const TDocumentPtr& document) {
                return document->Name.compare(book, Qt::CaseInsensitive) != 0;
            });
            routine = routine.mid(bang + 1);
        }
        for (const auto& document : documents)
            for (const QString& candidate : Candidates(document, routine))
                try {
                    const auto provider =
                        Query<css::script::provider::XScriptProviderSupplier>(document->Doc)
                            ->getScriptProvider();
                    return provider->getScript(ToOUString(
                        QStringLiteral("vnd.sun.star.script:%1?language=Basic&location=document")
                            .arg(candidate)));
                } catch (const css::uno::RuntimeException&) {
                    // Only a refusal to find the script moves the search on. A failure of the
                    // office itself leaves at once, or it would be reported as a missing macro.
                    throw;
                } catch (const css::uno::Exception&) {
                    // not in this module or workbook; the next one may have it
                }
        // Reached when every candidate was refused or there was none to try; the message gives the
        // macro as the caller wrote it.
        throw ESpreadsheetError(QStringLiteral("The macro '%1' cannot be found.").arg(macro));
    }

    static QStringList Candidates(const TDocumentPtr& document, const QString& routine)
    {
        // The dots tell how much of the name is given. "Fill" in a document with Module1 and
        // Module2 becomes "Standard.Module1.Fill" and "Standard.Module2.Fill", tried in that
        // order.
        const qsizetype dots = routine.count(u'.');
        if (dots >= 2)
            return {routine};
        if (dots == 1)
            return {QStringLiteral("Standard.") + routine};
        QStringList candidates;
        const auto libraries =
            Query<css::document::XEmbeddedScripts>(document->Doc)->getBasicLibraries();
        // A document without Basic code gives no candidates, and FindMacro goes on to the next
        // one.
        if (!libraries.is() || !libraries->hasByName(rtl::OUString("Standard")))
            return candidates;
        // Libraries are loaded on demand, so this comes before its modules are listed.
        libraries->loadLibrary(rtl::OUString("Standard"));
        const auto modules =
            Query<css::container::XNameAccess>(libraries->getByName(rtl::OUString("Standard")));
        for (const auto& module : modules->getElementNames())
            candidates.append(QStringLiteral("Standard.%1.%2").arg(ToQString(module), routine));
        return candidates;
    }

    TCalcSessionPtr S;
};

} // namespace

ISpreadsheetApplicationPtr MakeApplication(const TCalcSessionPtr& session)
{
    return std::make_shared<TCalcApplication>(session);
}

ISpreadsheetApplicationPtr StartApplication()
{
    return MakeApplication(CurrentSession());
}

} // namespace calc
