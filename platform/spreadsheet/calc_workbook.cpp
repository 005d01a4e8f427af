// Workbooks over office documents: their names, saving in the older binary format, structure
// protection and the document's named ranges.
#include "platform/spreadsheet/detail/calc_reference.h"
#include "platform/spreadsheet/detail/calc_session.h"
#include "platform/spreadsheet/detail/calc_sheet_cells.h"
#include "platform/spreadsheet/detail/text_formulas.h"
#include "platform/spreadsheet/detail/uno_properties.h"
#include "platform/spreadsheet/message_texts.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <com/sun/star/document/XActionLockable.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/sheet/XCellRangeReferrer.hpp>
#include <com/sun/star/sheet/XNamedRange.hpp>
#include <com/sun/star/sheet/XNamedRanges.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>
#include <com/sun/star/table/CellAddress.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XProtectable.hpp>

namespace calc {

namespace {

using css::uno::Any;

// The office's export filter for a file name's extension; the older binary format by default.
rtl::OUString ExportFilter(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == u"xlsx")
        return rtl::OUString("Calc MS Excel 2007 XML");
    if (suffix == u"ods")
        return rtl::OUString("calc8");
    return rtl::OUString("MS Excel 97");
}

// The text formulas of the sheets entered again before the file is written; a protected sheet
// cannot be changed and had its own entered again when it was protected. Only a sheet that holds
// text formulas is asked whether it is protected.
void PrepareTextFormulas(TDocument& document)
{
    const auto& sheets = IndexedSheetsOf(document);
    for (sal_Int32 index = 0, count = sheets->getCount(); index < count; ++index) {
        const auto sheet = Query<css::table::XCellRange>(sheets->getByIndex(index));
        const auto blocks = TextFormulaBlocks(sheet);
        if (blocks.hasElements() && !Query<css::util::XProtectable>(sheet)->isProtected())
            ReenterTextFormulas(sheet, blocks);
    }
}

// Runs Edit with the document's names locked: the office compiles the formulas that use names
// once, when the lock ends, instead of once per name changed.
template <typename Edit> void WithNamesLocked(const TDocumentPtr& document, Edit edit)
{
    if (!document->NamedRangesLock.is())
        document->NamedRangesLock = Query<css::document::XActionLockable>(NamedRangesOf(*document));
    const auto& lockable = document->NamedRangesLock;
    lockable->addActionLock();
    try {
        edit();
    } catch (...) {
        try {
            lockable->removeActionLock();
        } catch (const css::uno::Exception&) {
            // The first failure is the one to report.
        }
        throw;
    }
    lockable->removeActionLock();
}

// The area of a name's R1C1 reference with its sheet.
TCellArea CheckedArea(const QString& name, const QString& refersToR1C1)
{
    const auto area = ParseR1C1Reference(refersToR1C1);
    if (!area || area->Sheet.isEmpty() || name.trimmed().isEmpty())
        throw ESpreadsheetError(QString::fromUtf8(SNameReferenceInvalid).arg(refersToR1C1, name));
    return *area;
}

ESpreadsheetError NoSheet(const QString& sheet)
{
    return ESpreadsheetError(QString::fromUtf8(SNoSheet).arg(sheet));
}

class TCalcName : public IWorkbookName {
public:
    TCalcName(TCalcSessionPtr session, TDocumentPtr document, QString name)
        : S(std::move(session)), FDocument(std::move(document)), FName(std::move(name))
    {
    }
    QString Name() override { return FName; }
    // An absolute reference of one sheet is read from the name's text, without asking the
    // office for its cells.
    QString RefersToR1C1() override
    {
        return S->Guard([&] {
            const auto named = Named();
            const QString content = ToQString(named->getContent());
            if (Lost(content))
                return QStringLiteral("=#REF!");
            const auto area = ParseOfficeReference(content);
            return u'=' + FormatR1C1Reference(area ? *area : AreaOf(Cells(named, content)));
        });
    }
    // The office's name keeps its place among the names, so the formulas that use it keep it:
    // only its text is set, once the sheet is known to exist (the office takes a reference to a
    // missing sheet without a word and makes the name invalid).
    void SetRefersToR1C1(const QString& refersToR1C1) override
    {
        const TCellArea area = CheckedArea(FName, refersToR1C1);
        S->Guard([&] {
            if (!SheetsOf(*FDocument)->hasByName(ToOUString(area.Sheet)))
                throw NoSheet(area.Sheet);
            Named()->setContent(ToOUString(OfficeReference(area)));
        });
    }
    QString RefersTo() override { return ConvertR1C1ToA1(RefersToR1C1()); }
    ISheetRangePtr RefersToRange() override
    {
        return S->Guard([&] {
            const auto named = Named();
            const QString content = ToQString(named->getContent());
            auto area = Lost(content) ? std::nullopt : ParseOfficeReference(content);
            if (!area)
                return MakeRange(S, FDocument, Cells(named, content));
            // The sheet the reference names holds the cells: asked for by that name, it gives
            // the range its worksheet at once, and the range takes its cells when first used.
            const auto sheet = Query<css::sheet::XSpreadsheet>(
                SheetsOf(*FDocument)->getByName(ToOUString(area->Sheet)));
            const auto cells = std::make_shared<TSheetCells>(sheet, *FDocument);
            cells->KnowName(area->Sheet, *FDocument);
            area->Sheet.clear(); // a range asks its sheet for its name where it needs it
            return MakeRange(S, FDocument, nullptr, cells, *area);
        });
    }
    void Delete() override
    {
        S->Guard([&] { NamedRangesOf(*FDocument)->removeByName(ToOUString(FName)); });
    }

private:
    Reference<css::sheet::XNamedRange> Named() const
    {
        return Query<css::sheet::XNamedRange>(
            NamedRangesOf(*FDocument)->getByName(ToOUString(FName)));
    }
    // A name whose cells were deleted (with their sheet) still hands out some cells: its
    // reference text tells.
    static bool Lost(const QString& content) { return content.contains(QStringLiteral("#REF!")); }
    Reference<css::table::XCellRange> Cells(const Reference<css::sheet::XNamedRange>& named,
                                            const QString& content) const
    {
        Reference<css::table::XCellRange> cells;
        if (!Lost(content))
            cells = Query<css::sheet::XCellRangeReferrer>(named)->getReferredCells();
        if (!cells.is())
            throw ESpreadsheetError(QString::fromUtf8(SNameRefersToNoRange).arg(FName));
        return cells;
    }

    TCalcSessionPtr S;
    TDocumentPtr FDocument;
    QString FName;
};

class TCalcNames : public IWorkbookNames {
public:
    TCalcNames(TCalcSessionPtr session, TDocumentPtr document)
        : S(std::move(session)), FDocument(std::move(document))
    {
    }
    int Count() override
    {
        return S->Guard(
            [&] { return int(NamedRangesOf(*FDocument)->getElementNames().getLength()); });
    }
    IWorkbookNamePtr Item(int index) override
    {
        return S->Guard([&] {
            const auto names = NamedRangesOf(*FDocument)->getElementNames();
            if (index < 1 || index > names.getLength())
                throw ESpreadsheetError(QString::fromUtf8(SIndexOutOfRange));
            return Make(ToQString(names[index - 1]));
        });
    }
    IWorkbookNamePtr Item(const QString& name) override
    {
        return S->Guard([&] {
            const QString found = FoundName(name);
            if (found.isEmpty())
                throw ESpreadsheetError(QString::fromUtf8(SNoName).arg(name));
            return Make(found);
        });
    }
    IWorkbookNamePtr Find(const QString& name) override
    {
        return S->Guard([&] {
            const QString found = FoundName(name);
            return found.isEmpty() ? nullptr : Make(found);
        });
    }
    IWorkbookNamePtr Add(const QString& name, const QString& refersToR1C1) override
    {
        AddAll({{name, refersToR1C1}});
        return Make(name);
    }
    // The sheets and the names are asked for once, whatever the number of names.
    void AddAll(const TNameDefinitions& definitions) override
    {
        std::vector<TCellArea> areas;
        for (const auto& [name, refersToR1C1] : definitions)
            areas.push_back(CheckedArea(name, refersToR1C1));
        S->Guard([&] {
            // The sheets' names come in the sheets' order.
            const auto sheetNames = SheetsOf(*FDocument)->getElementNames();
            std::vector<sal_Int16> sheets;
            for (const TCellArea& area : areas) {
                sal_Int32 sheet = 0;
                while (sheet < sheetNames.getLength() &&
                       ToQString(sheetNames[sheet]).compare(area.Sheet, Qt::CaseInsensitive) != 0)
                    ++sheet;
                if (sheet == sheetNames.getLength())
                    throw NoSheet(area.Sheet);
                sheets.push_back(sal_Int16(sheet));
            }
            // The office keeps one range per name: an old one goes first.
            const auto names = NamedRangesOf(*FDocument);
            QStringList existing;
            for (const auto& name : names->getElementNames())
                existing.append(ToQString(name));
            WithNamesLocked(FDocument, [&] {
                for (size_t i = 0; i < areas.size(); ++i) {
                    const QString& name = definitions[qsizetype(i)].first;
                    const auto old =
                        std::find_if(existing.begin(), existing.end(), [&](const QString& other) {
                            return other.compare(name, Qt::CaseInsensitive) == 0;
                        });
                    if (old != existing.end()) {
                        names->removeByName(ToOUString(*old));
                        existing.erase(old);
                    }
                    names->addNewByName(ToOUString(name), ToOUString(OfficeReference(areas[i])),
                                        css::table::CellAddress(sheets[i], 0, 0), 0);
                    existing.append(name);
                }
            });
        });
    }

private:
    QString FoundName(const QString& name) const
    {
        for (const auto& candidate : NamedRangesOf(*FDocument)->getElementNames())
            if (ToQString(candidate).compare(name, Qt::CaseInsensitive) == 0)
                return ToQString(candidate);
        return {};
    }
    IWorkbookNamePtr Make(const QString& name) const
    {
        return std::make_shared<TCalcName>(S, FDocument, name);
    }

    TCalcSessionPtr S;
    TDocumentPtr FDocument;
};

class TCalcWorkbook : public IWorkbook {
public:
    TCalcWorkbook(TCalcSessionPtr session, TDocumentPtr document)
        : S(std::move(session)), FDocument(std::move(document))
    {
    }

    QString Name() override { return Check(), FDocument->Name; }
    QString Path() override { return Check(), FDocument->Path; }
    QString FullName() override { return Check(), FDocument->Path + FDocument->Name; }

    IWorksheetsPtr Worksheets() override
    {
        Check();
        return MakeWorksheets(S, FDocument);
    }
    IWorksheetPtr ActiveSheet() override
    {
        Check();
        // The sheet the view hands out covers all its cells: it is the worksheet's whole sheet.
        return S->Guard([&] {
            const auto sheet = ViewOf(*FDocument)->getActiveSheet();
            return MakeWorksheet(S, FDocument, Reference<css::table::XCellRange>(sheet.get()),
                                 std::make_shared<TSheetCells>(sheet, *FDocument));
        });
    }
    // The office keeps charts inside sheets: a chart is never the active sheet.
    bool HasActiveChart() override { return Check(), false; }
    IWorkbookNamesPtr Names() override
    {
        Check();
        return std::make_shared<TCalcNames>(S, FDocument);
    }

    void Save() override
    {
        Check();
        const QString folder =
            FDocument->Path.isEmpty() ? QDir::homePath() + u'/' : FDocument->Path;
        Store(folder + FDocument->Name);
    }
    void SaveAs(const QString& fileName) override
    {
        Check();
        Store(fileName);
    }
    void Close(bool saveChanges) override
    {
        Check();
        if (S->OnBeforeClose)
            S->OnBeforeClose(MakeWorkbook(S, FDocument));
        if (saveChanges)
            Save();
        S->Guard([&] { Query<css::util::XCloseable>(FDocument->Doc)->close(true); });
        S->Forget(FDocument);
    }
    void Protect(const QString& password, bool structure, bool) override
    {
        Check();
        if (structure)
            S->Guard([&] {
                Query<css::util::XProtectable>(FDocument->Doc)->protect(ToOUString(password));
            });
    }
    bool ProtectStructure() override
    {
        Check();
        return S->Guard(
            [&] { return bool(Query<css::util::XProtectable>(FDocument->Doc)->isProtected()); });
    }
    // A preview needs a window: a hidden office shows none, a shown one lets the user print.
    void PrintPreview(bool) override { Check(); }
    void Activate() override
    {
        Check();
        S->Activate(FDocument);
    }

private:
    void Check()
    {
        if (S->HasEnded())
            throw ESpreadsheetDisconnected(OfficeGoneMessage());
        if (!FDocument->Open)
            throw ESpreadsheetError(
                QStringLiteral("The workbook '%1' is closed.").arg(FDocument->Name));
    }
    // Without an extension the file gets ".xls", the format a new workbook is saved in.
    void Store(const QString& fileName)
    {
        QFileInfo file(fileName);
        if (file.suffix().isEmpty())
            file.setFile(fileName + QStringLiteral(".xls"));
        if (!file.absoluteDir().exists())
            throw ESpreadsheetError(
                QStringLiteral("Cannot save '%1': the folder does not exist.").arg(fileName));
        const QString path = file.absoluteFilePath();
        S->Guard([&] {
            PrepareTextFormulas(*FDocument);
            const auto args = Properties(Property("FilterName", Any(ExportFilter(path))),
                                         Property("Overwrite", Any(true)));
            Query<css::frame::XStorable>(FDocument->Doc)
                ->storeAsURL(ToOUString(QString::fromUtf8(QUrl::fromLocalFile(path).toEncoded())),
                             args);
        });
        FDocument->Name = file.fileName();
        FDocument->Path = file.absolutePath() + u'/';
    }

    TCalcSessionPtr S;
    TDocumentPtr FDocument;
};

} // namespace

IWorkbookPtr MakeWorkbook(const TCalcSessionPtr& session, const TDocumentPtr& document)
{
    return std::make_shared<TCalcWorkbook>(session, document);
}

} // namespace calc
