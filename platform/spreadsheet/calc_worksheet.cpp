// Worksheets over office sheets: visibility, protection, the used area, page fitting through the
// sheet's own page style, and copying a sheet into another document.
#include "platform/spreadsheet/detail/calc_pivot_table.h"
#include "platform/spreadsheet/detail/calc_reference.h"
#include "platform/spreadsheet/detail/calc_session.h"
#include "platform/spreadsheet/detail/calc_sheet_cells.h"
#include "platform/spreadsheet/detail/text_formulas.h"
#include "platform/spreadsheet/detail/uno_properties.h"
#include "platform/spreadsheet/message_texts.h"

#include <com/sun/star/awt/Size.hpp>
#include <com/sun/star/beans/PropertyAttribute.hpp>
#include <com/sun/star/beans/XPropertySetInfo.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameContainer.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/lang/IndexOutOfBoundsException.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XSheetCellCursor.hpp>
#include <com/sun/star/sheet/XSheetCellRange.hpp>
#include <com/sun/star/sheet/XSheetOutline.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/sheet/XSpreadsheets2.hpp>
#include <com/sun/star/sheet/XUsedAreaCursor.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/table/TableOrientation.hpp>
#include <com/sun/star/util/XProtectable.hpp>

namespace calc {

namespace {

using css::uno::Any;
using CellRangeRef = Reference<css::table::XCellRange>;

QString SheetName(const css::uno::Reference<css::uno::XInterface>& sheet)
{
    return ToQString(Query<css::container::XNamed>(sheet)->getName());
}

QStringList SheetNames(const TDocumentPtr& document)
{
    QStringList names;
    for (const auto& name : SheetsOf(*document)->getElementNames())
        names.append(ToQString(name));
    return names;
}

ESpreadsheetError NameTaken(const QString& name)
{
    return ESpreadsheetError(QString::fromUtf8(SSheetNameTaken).arg(name));
}

// The name itself when free, else "Name (2)", "Name (3)"...
QString FreeSheetName(const QStringList& taken, const QString& name)
{
    QString candidate = name;
    for (int n = 2; taken.contains(candidate, Qt::CaseInsensitive); ++n)
        candidate = QStringLiteral("%1 (%2)").arg(name).arg(n);
    return candidate;
}

// Page settings are kept by page style, which sheets share: the first change gives the sheet a
// style of its own, a copy of the shared one.
class TCalcPageSetup : public IPageSetup {
public:
    TCalcPageSetup(TCalcSessionPtr session, TDocumentPtr document, CellRangeRef sheet)
        : S(std::move(session)), FDocument(std::move(document)), FSheet(std::move(sheet))
    {
    }

    void SetZoom(const Variant& zoom) override
    {
        if (zoom.VarType() == varBoolean)
            return; // False: the fit-to-pages counts decide, as soon as one is set
        S->Guard([&] {
            const auto style = OwnStyle();
            SetProperty(style, "ScaleToPagesX", Any(sal_Int16(0)));
            SetProperty(style, "ScaleToPagesY", Any(sal_Int16(0)));
            SetProperty(style, "PageScale", Any(sal_Int16(zoom.AsInteger())));
        });
    }
    void SetFitToPagesWide(const Variant& pages) override { SetPages("ScaleToPagesX", pages); }
    void SetFitToPagesTall(const Variant& pages) override { SetPages("ScaleToPagesY", pages); }
    Variant Zoom() override
    {
        return S->Guard([&] {
            const auto style = Style();
            if (GetProperty<sal_Int16>(style, "ScaleToPagesX") > 0 ||
                GetProperty<sal_Int16>(style, "ScaleToPagesY") > 0)
                return Variant(false);
            return Variant(int(GetProperty<sal_Int16>(style, "PageScale")));
        });
    }
    Variant FitToPagesWide() override { return Pages("ScaleToPagesX"); }
    Variant FitToPagesTall() override { return Pages("ScaleToPagesY"); }
    void SetOrientation(int orientation) override
    {
        const bool landscape = orientation == poLandscape;
        S->Guard([&] {
            const auto style = OwnStyle();
            if (GetProperty<bool>(style, "IsLandscape") == landscape)
                return;
            const auto size = GetProperty<css::awt::Size>(style, "Size");
            SetProperty(style, "IsLandscape", Any(landscape));
            SetProperty(style, "Size", Any(css::awt::Size(size.Height, size.Width)));
        });
    }
    int Orientation() override
    {
        return S->Guard([&] {
            return GetProperty<bool>(Style(), "IsLandscape") ? int(poLandscape) : int(poPortrait);
        });
    }
    void SetHeaderFooterShown(bool shown) override
    {
        S->Guard([&] {
            const auto style = OwnStyle();
            SetProperty(style, "HeaderIsOn", Any(shown));
            SetProperty(style, "FooterIsOn", Any(shown));
        });
    }
    bool HeaderFooterShown() override
    {
        return S->Guard([&] {
            const auto style = Style();
            return GetProperty<bool>(style, "HeaderIsOn") || GetProperty<bool>(style, "FooterIsOn");
        });
    }

private:
    void SetPages(const char* property, const Variant& pages)
    {
        const sal_Int16 count = pages.VarType() == varBoolean ? 0 : sal_Int16(pages.AsInteger());
        S->Guard([&] { SetProperty(OwnStyle(), property, Any(count)); });
    }
    Variant Pages(const char* property)
    {
        return S->Guard([&] {
            const sal_Int16 count = GetProperty<sal_Int16>(Style(), property);
            return count > 0 ? Variant(int(count)) : Variant(false);
        });
    }
    Reference<css::container::XNameContainer> Styles() const
    {
        const auto families =
            Query<css::style::XStyleFamiliesSupplier>(FDocument->Doc)->getStyleFamilies();
        return Query<css::container::XNameContainer>(
            families->getByName(rtl::OUString("PageStyles")));
    }
    Reference<css::beans::XPropertySet> Style() const
    {
        const auto name = GetProperty<rtl::OUString>(FSheet, "PageStyle");
        return Query<css::beans::XPropertySet>(Styles()->getByName(name));
    }
    Reference<css::beans::XPropertySet> OwnStyle() const
    {
        const QString own = QStringLiteral("PageStyle_") + SheetName(FSheet);
        const auto current = GetProperty<rtl::OUString>(FSheet, "PageStyle");
        if (ToQString(current) == own)
            return Style();
        const auto styles = Styles();
        const auto copy = Query<css::beans::XPropertySet>(
            Query<css::lang::XMultiServiceFactory>(FDocument->Doc)
                ->createInstance(rtl::OUString("com.sun.star.style.PageStyle")));
        if (styles->hasByName(ToOUString(own)))
            styles->removeByName(ToOUString(own));
        styles->insertByName(ToOUString(own), Any(copy));
        const auto shared = Style();
        for (const auto& property : shared->getPropertySetInfo()->getProperties()) {
            if (property.Attributes & css::beans::PropertyAttribute::READONLY)
                continue;
            try {
                copy->setPropertyValue(property.Name, shared->getPropertyValue(property.Name));
            } catch (const css::uno::RuntimeException&) {
                throw;
            } catch (const css::uno::Exception&) {
                // a property the new style does not take keeps its default
            }
        }
        SetProperty(FSheet, "PageStyle", Any(ToOUString(own)));
        return copy;
    }

    TCalcSessionPtr S;
    TDocumentPtr FDocument;
    CellRangeRef FSheet;
};

class TCalcWorksheet : public IWorksheet {
public:
    TCalcWorksheet(TCalcSessionPtr session, TDocumentPtr document, CellRangeRef sheet,
                   TSheetCellsPtr whole)
        : S(std::move(session)), FDocument(std::move(document)), FSheet(std::move(sheet)),
          FWhole(std::move(whole))
    {
    }

    QString Name() override
    {
        if (const auto known = FWhole->KnownName(*FDocument))
            return *known;
        return S->Guard([&] {
            const QString name = SheetName(FSheet);
            FWhole->KnowName(name, *FDocument);
            return name;
        });
    }
    void SetName(const QString& name) override
    {
        S->Guard([&] {
            // The sheet's own name is asked only when the new one is taken: it may be its own.
            const bool taken = SheetNames(FDocument).contains(name, Qt::CaseInsensitive) &&
                               SheetName(FSheet).compare(name, Qt::CaseInsensitive) != 0;
            if (name.trimmed().isEmpty() || taken)
                throw NameTaken(name);
            Query<css::container::XNamed>(FSheet)->setName(ToOUString(name));
            // Names known of the document's sheets hold no longer.
            ++FDocument->SheetMoves;
        });
    }
    int Visible() override
    {
        return S->Guard([&] {
            return GetProperty<bool>(FSheet, "IsVisible") ? int(svVisible) : int(svHidden);
        });
    }
    // The office has no sheet hidden from its own unhide command: "very hidden" is hidden. It
    // quietly keeps the last visible sheet shown, which the sheet read back tells: two calls,
    // where counting the visible sheets first would ask every sheet. The sheet's properties are
    // held for both, so they are asked for once.
    void SetVisible(int visible) override
    {
        const bool show = visible == svVisible;
        S->Guard([&] {
            const auto properties = Query<css::beans::XPropertySet>(FSheet);
            SetProperty(properties, "IsVisible", Any(show));
            if (!show && GetProperty<bool>(properties, "IsVisible"))
                throw ESpreadsheetError(
                    QStringLiteral("A workbook must keep at least one visible sheet."));
        });
    }

    ISheetRangePtr Range(const QString& address) override { return Area(Parse(address)); }
    ISheetRangePtr Range(const QString& cell1, const QString& cell2) override
    {
        const TCellArea a = Parse(cell1);
        const TCellArea b = Parse(cell2);
        return Area({QString(), std::min(a.Top, b.Top), std::min(a.Left, b.Left),
                     std::max(a.Bottom, b.Bottom), std::max(a.Right, b.Right)});
    }
    ISheetRangePtr Cells(int row, int column) override
    {
        if (row < 1 || column < 1)
            throw ESpreadsheetError(
                QStringLiteral("The cell (%1, %2) lies outside the sheet.").arg(row).arg(column));
        return Area({QString(), row, column, row, column});
    }
    ISheetRangePtr UsedRange() override
    {
        return S->Guard([&] {
            const auto sheet = FWhole->Cells(*FDocument);
            const auto cursor = FWhole->Sheet(*FDocument)->createCursor();
            Query<css::sheet::XUsedAreaCursor>(cursor)->gotoEndOfUsedArea(false);
            const auto end = Query<css::sheet::XCellRangeAddressable>(cursor)->getRangeAddress();
            return MakeRange(S, FDocument,
                             sheet->getCellRangeByPosition(0, 0, end.EndColumn, end.EndRow));
        });
    }

    // The office protects a sheet as one: drawings and scenarios go with its cells. Its text
    // formulas are entered again first, while it can be changed, for the file it is saved in.
    void Protect(const QString& password, bool, bool contents, bool) override
    {
        if (contents)
            S->Guard([&] {
                ReenterTextFormulas(FWhole->Cells(*FDocument));
                Query<css::util::XProtectable>(FSheet)->protect(ToOUString(password));
            });
    }
    bool ProtectContents() override
    {
        return S->Guard(
            [&] { return bool(Query<css::util::XProtectable>(FSheet)->isProtected()); });
    }
    IPageSetupPtr PageSetup() override
    {
        return std::make_shared<TCalcPageSetup>(S, FDocument, FSheet);
    }

    void Copy(const IWorksheetPtr& after) override
    {
        auto* target = dynamic_cast<TCalcWorksheet*>(after.get());
        if (!target)
            throw ESpreadsheetError(
                QStringLiteral("The sheet to copy after is not of this application."));
        S->Guard([&] {
            const QString name = SheetName(FSheet);
            const QString free = FreeSheetName(SheetNames(target->FDocument), name);
            const auto sheets = SheetsOf(*target->FDocument);
            const auto position = sal_Int16(SheetIndex(target->FSheet) + 1);
            ++target->FDocument->SheetMoves;
            if (target->FDocument == FDocument) {
                sheets->copyByName(ToOUString(name), ToOUString(free), position);
                return;
            }
            const sal_Int32 index = Query<css::sheet::XSpreadsheets2>(sheets)->importSheet(
                FDocument->Doc, ToOUString(name), position);
            const auto copy = Query<css::container::XIndexAccess>(sheets)->getByIndex(index);
            Query<css::container::XNamed>(copy)->setName(ToOUString(free));
        });
    }
    void Activate() override
    {
        S->Guard(
            [&] { ViewOf(*FDocument)->setActiveSheet(Query<css::sheet::XSpreadsheet>(FSheet)); });
    }
    void Select() override { Activate(); }
    const TDocumentPtr& Document() const { return FDocument; }
    int Index() override
    {
        return S->Guard([&] { return FWhole->Index(*FDocument) + 1; });
    }
    // The office asks nothing when a sheet is removed through its programming interface.
    void Delete() override
    {
        S->Guard([&] {
            if (GetProperty<bool>(FSheet, "IsVisible") && OnlyVisibleSheet())
                throw ESpreadsheetError(
                    QStringLiteral("A workbook must keep at least one visible sheet."));
            ++FDocument->SheetMoves;
            SheetsOf(*FDocument)->removeByName(ToOUString(SheetName(FSheet)));
        });
    }
    // The office's showLevel(n) shows the rows inside at most n outline groups, where k levels
    // shown are the rows inside fewer than k. Its subtotals also nest the grand total of every
    // level in a group of its own, where the workbook application keeps all grand totals on the
    // top level: with L levels of subtotals, a level shown is L - 1 groups deeper.
    void ShowLevels(int rowLevels, int columnLevels) override
    {
        S->Guard([&] {
            const auto outline = Query<css::sheet::XSheetOutline>(FSheet);
            if (rowLevels > 0)
                outline->showLevel(sal_Int16(rowLevels - 1 + NestedGrandTotals()),
                                   css::table::TableOrientation_ROWS);
            if (columnLevels > 0)
                outline->showLevel(sal_Int16(columnLevels - 1),
                                   css::table::TableOrientation_COLUMNS);
        });
    }
    IPivotTablesPtr PivotTables() override { return MakePivotTables(S, FDocument, FSheet); }

private:
    static TCellArea Parse(const QString& address)
    {
        const auto area = ParseA1Reference(address);
        if (!area)
            throw ESpreadsheetError(QStringLiteral("'%1' is not a cell address.").arg(address));
        return *area;
    }
    // The range's cells are asked of the office when the range is first used.
    ISheetRangePtr Area(const TCellArea& area)
    {
        return MakeRange(S, FDocument, CellRangeRef(), FWhole,
                         TCellArea{QString(), area.Top, area.Left, area.Bottom, area.Right});
    }
    // The groups of grand totals the office's subtotals on this sheet add beyond the one the
    // workbook application makes.
    int NestedGrandTotals() const
    {
        if (FDocument->SubtotalArea.Sheet != SheetName(FSheet))
            return 0;
        return std::max(int(FDocument->SubtotalLevels.size()) - 1, 0);
    }
    // Whether this visible sheet is the only one: the sheets are asked until a second is found.
    bool OnlyVisibleSheet() const
    {
        const auto sheets = IndexedSheetsOf(*FDocument);
        int count = 0;
        for (sal_Int32 i = 0, n = sheets->getCount(); i < n && count < 2; ++i)
            count +=
                GetProperty<bool>(Query<css::uno::XInterface>(sheets->getByIndex(i)), "IsVisible");
        return count == 1;
    }

    TCalcSessionPtr S;
    TDocumentPtr FDocument;
    // The sheet for its name and properties; its cells are counted through FWhole.
    CellRangeRef FSheet;
    // The sheet as a range of all its cells, taken again once cells have moved.
    TSheetCellsPtr FWhole;
};

class TCalcWorksheets : public IWorksheets {
public:
    TCalcWorksheets(TCalcSessionPtr session, TDocumentPtr document)
        : S(std::move(session)), FDocument(std::move(document))
    {
    }
    // The count is asked for again only once sheets may have come or gone.
    int Count() override
    {
        return S->Guard([&] {
            TDocument& document = *FDocument;
            if (document.SheetCount < 0 || document.Shown ||
                document.SheetCountMoves != document.SheetMoves) {
                document.SheetCount = int(Sheets()->getCount());
                document.SheetCountMoves = document.SheetMoves;
            }
            return document.SheetCount;
        });
    }
    // The office tells a place past the last sheet itself: no call asks for the count first.
    IWorksheetPtr Item(int index) override
    {
        return S->Guard([&] {
            try {
                if (index >= 1)
                    return Make(Sheets()->getByIndex(index - 1));
            } catch (const css::lang::IndexOutOfBoundsException&) {
            }
            throw ESpreadsheetError(QString::fromUtf8(SIndexOutOfRange));
        });
    }
    IWorksheetPtr Item(const QString& name) override
    {
        return S->Guard([&] {
            for (const QString& candidate : SheetNames(FDocument))
                if (candidate.compare(name, Qt::CaseInsensitive) == 0)
                    return Make(SheetsOf(*FDocument)->getByName(ToOUString(candidate)));
            throw ESpreadsheetError(QString::fromUtf8(SNoSheet).arg(name));
        });
    }
    IWorksheetPtr Add() override
    {
        return S->Guard([&] {
            const QStringList taken = SheetNames(FDocument);
            return Append(FreeName(taken), int(taken.size()));
        });
    }
    IWorksheetPtr Add(const QString& name) override
    {
        return S->Guard([&] {
            const QStringList taken = SheetNames(FDocument);
            if (name.trimmed().isEmpty() || taken.contains(name, Qt::CaseInsensitive))
                throw NameTaken(name);
            return Append(name, int(taken.size()));
        });
    }
    IWorksheetPtr Add(const IWorksheetPtr& before, int count) override
    {
        auto* target = dynamic_cast<TCalcWorksheet*>(before.get());
        if (!target || target->Document() != FDocument)
            throw ESpreadsheetError(
                QStringLiteral("The sheet to add before is not of this workbook."));
        if (count < 1)
            throw ESpreadsheetError(QStringLiteral("At least one sheet must be added."));
        return S->Guard([&] {
            const int position = target->Index() - 1;
            QStringList taken = SheetNames(FDocument);
            ++FDocument->SheetMoves;
            for (int i = 0; i < count; ++i) {
                taken.append(FreeName(taken));
                SheetsOf(*FDocument)
                    ->insertNewByName(ToOUString(taken.back()), sal_Int16(position + i));
            }
            return Make(Sheets()->getByIndex(position));
        });
    }

private:
    // "Sheet<n>" with the first n from the sheet count on that is free.
    static QString FreeName(const QStringList& taken)
    {
        int n = int(taken.size()) + 1;
        while (taken.contains(QStringLiteral("Sheet%1").arg(n), Qt::CaseInsensitive))
            ++n;
        return QStringLiteral("Sheet%1").arg(n);
    }
    Reference<css::container::XIndexAccess> Sheets() const { return IndexedSheetsOf(*FDocument); }
    // A new sheet after the Count there are: the sheets' count and its place are known.
    IWorksheetPtr Append(const QString& name, int count) const
    {
        TDocument& document = *FDocument;
        ++document.SheetMoves;
        const auto& sheets = SheetsOf(document);
        sheets->insertNewByName(ToOUString(name), sal_Int16(count));
        document.SheetCount = count + 1;
        document.SheetCountMoves = document.SheetMoves;
        const auto spreadsheet =
            Query<css::sheet::XSpreadsheet>(sheets->getByName(ToOUString(name)));
        return MakeWorksheet(
            S, FDocument, CellRangeRef(spreadsheet.get()),
            std::make_shared<TSheetCells>(spreadsheet, document, sal_Int16(count)));
    }
    // A sheet the container has just handed out covers all its cells: it is its worksheet's
    // whole sheet, and the office is not asked for another one.
    IWorksheetPtr Make(const Any& sheet) const
    {
        const auto spreadsheet = Query<css::sheet::XSpreadsheet>(sheet);
        return MakeWorksheet(S, FDocument, CellRangeRef(spreadsheet.get()),
                             std::make_shared<TSheetCells>(spreadsheet, *FDocument));
    }

    TCalcSessionPtr S;
    TDocumentPtr FDocument;
};

} // namespace

IWorksheetsPtr MakeWorksheets(const TCalcSessionPtr& session, const TDocumentPtr& document)
{
    return std::make_shared<TCalcWorksheets>(session, document);
}

IWorksheetPtr MakeWorksheet(const TCalcSessionPtr& session, const TDocumentPtr& document,
                            const Reference<css::table::XCellRange>& sheet,
                            const TSheetCellsPtr& whole)
{
    return std::make_shared<TCalcWorksheet>(session, document, sheet, whole);
}

} // namespace calc
