// A range's merged areas, row heights and column widths, and the look of its cells.
#include "platform/spreadsheet/detail/calc_range.h"

#include "platform/spreadsheet/detail/uno_properties.h"

#include <cmath>
#include <com/sun/star/awt/FontWeight.hpp>
#include <com/sun/star/sheet/XSheetCellCursor.hpp>
#include <com/sun/star/sheet/XSheetCellRange.hpp>
#include <com/sun/star/table/BorderLine2.hpp>
#include <com/sun/star/table/BorderLineStyle.hpp>
#include <com/sun/star/table/CellHoriJustify.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/util/NumberFormat.hpp>
#include <com/sun/star/util/XMergeable.hpp>

namespace calc {

namespace {

// Row heights in points, the office's in hundredths of a millimetre.
constexpr double HundredthMmPerPoint = 2540.0 / 72.0;
// The largest height in points that SetRowHeight accepts. Its error text repeats the number, so
// the two must change together.
constexpr double MaxRowHeight = 409;

// A thin cell border, in hundredths of a millimetre (three quarters of a point: saved as the
// workbook's thin line, not its hairline).
constexpr sal_Int16 ThinLineWidth = 26;

} // namespace

bool TCalcRange::MergeCells()
{
    // Speaks for the top left cell only; AnyMerged finds a merge elsewhere in the range.
    return S->Guard([&] { return MergedArea().has_value(); });
}

bool TCalcRange::AnyMerged()
{
    // The cursor first grows over merged areas that the range only cuts into, so a merge that
    // begins outside the range is found too.
    return S->Guard(
        [&] { return Query<css::util::XMergeable>(MergesCursor(Uno()))->getIsMerged(); });
}

ISheetRangePtr TCalcRange::MergeArea()
{
    // The result can reach beyond the range: with B2:C3 merged, the range C3 gives B2:C3. Without
    // a merge it is the top left cell alone, not the whole range.
    const auto merged = S->Guard([&] { return MergedArea(); });
    if (!merged)
        return At(FArea.Top, FArea.Left, FArea.Top, FArea.Left);
    return At(merged->Top, merged->Left, merged->Bottom, merged->Right);
}

void TCalcRange::Merge(bool across)
{
    S->Guard([&] {
        if (!across)
            return Query<css::util::XMergeable>(Uno())->merge(true);
        // Each row is merged by itself, so A1:C2 becomes the two areas A1:C1 and A2:C2.
        for (int row = 0; row < FArea.Rows(); ++row)
            Query<css::util::XMergeable>(
                Uno()->getCellRangeByPosition(0, row, FArea.Columns() - 1, row))
                ->merge(true);
    });
}

void TCalcRange::UnMerge()
{
    S->Guard([&] { Query<css::util::XMergeable>(Uno())->merge(false); });
}

void TCalcRange::AutoFitRows()
{
    S->Guard([&] {
        // The property belongs to whole rows, so cells outside the range but in the same rows are
        // affected as well.
        SetProperty(Query<css::table::XColumnRowRange>(Uno())->getRows(), "OptimalHeight",
                    Any(true));
    });
}

void TCalcRange::AutoFitColumns()
{
    S->Guard([&] {
        SetProperty(Query<css::table::XColumnRowRange>(Uno())->getColumns(), "OptimalWidth",
                    Any(true));
    });
}

double TCalcRange::RowHeight()
{
    return S->Guard([&] {
        const auto rows = Query<css::table::XColumnRowRange>(Uno())->getRows();
        // The office keeps whole hundredths of a millimetre, so a height that was set may come
        // back slightly changed: 15 points are stored as 529 and read as about 14.995.
        return GetProperty<sal_Int32>(rows, "Height") / HundredthMmPerPoint;
    });
}

void TCalcRange::SetRowHeight(double points)
{
    // Zero and 409 themselves are accepted.
    if (points < 0 || points > MaxRowHeight)
        throw ESpreadsheetError(QStringLiteral("A row height must lie between 0 and 409 points."));
    S->Guard([&] {
        // The conversion is rounded, not cut off: 409 points are 14428.6 hundredths of a
        // millimetre and are set as 14429.
        SetProperty(Query<css::table::XColumnRowRange>(Uno())->getRows(), "Height",
                    Any(sal_Int32(std::lround(points * HundredthMmPerPoint))));
    });
}

void TCalcRange::SetColumnWidth(double points)
{
    // The width is in points and uses the same factor as the row height. No upper limit is checked
    // here.
    if (points < 0)
        throw ESpreadsheetError(QStringLiteral("A column width cannot be negative."));
    S->Guard([&] {
        SetProperty(Query<css::table::XColumnRowRange>(Uno())->getColumns(), "Width",
                    Any(sal_Int32(std::lround(points * HundredthMmPerPoint))));
    });
}

void TCalcRange::SetNumberFormat(const QString& format)
{
    // The code must be in English notation, as FormatKey looks it up under that locale.
    S->Guard([&] { SetProperty(Uno(), "NumberFormat", Any(FormatKey(format))); });
}

void TCalcRange::SetBold(bool bold)
{
    S->Guard([&] {
        SetProperty(Uno(), "CharWeight",
                    Any(bold ? css::awt::FontWeight::BOLD : css::awt::FontWeight::NORMAL));
    });
}

void TCalcRange::SetCellBorders(bool shown)
{
    // A line left as created has zero widths, and setting it takes the border away; this is how
    // false works.
    css::table::BorderLine2 line;
    if (shown) {
        line.LineStyle = css::table::BorderLineStyle::SOLID;
        line.OuterLineWidth = ThinLineWidth;
        line.LineWidth = ThinLineWidth;
    }
    S->Guard([&] {
        for (const char* edge : {"TopBorder", "BottomBorder", "LeftBorder", "RightBorder"})
            SetProperty(Uno(), edge, Any(line));
    });
}

void TCalcRange::SetLeftAligned(bool left)
{
    S->Guard([&] {
        // The standard alignment lets the office choose by content, so false does not mean right
        // aligned.
        SetProperty(
            Uno(), "HoriJustify",
            Any(left ? css::table::CellHoriJustify_LEFT : css::table::CellHoriJustify_STANDARD));
    });
}

void TCalcRange::SetWrapText(bool wrap)
{
    S->Guard([&] { SetProperty(Uno(), "IsTextWrapped", Any(wrap)); });
}

Reference<css::sheet::XSheetCellCursor> TCalcRange::MergesCursor(const CellRangeRef& range) const
{
    const auto cursor = SheetCells()
                            ->Sheet(*FDocument)
                            ->createCursorByRange(Query<css::sheet::XSheetCellRange>(range));
    // Despite its name this call widens the cursor, until it contains the merged areas it touches.
    cursor->collapseToMergedArea();
    return cursor;
}

CellRangeAddress TCalcRange::GrownToMerges(const CellRangeRef& range) const
{
    return Address(Query<css::table::XCellRange>(MergesCursor(range)));
}

std::optional<TCellArea> TCalcRange::MergedArea() const
{
    // Starting from the top left cell alone keeps merges elsewhere in the range out of the answer.
    // If the area is still one cell after growing, that cell is not merged.
    const CellRangeAddress merged = GrownToMerges(Uno()->getCellRangeByPosition(0, 0, 0, 0));
    if (merged.StartRow == merged.EndRow && merged.StartColumn == merged.EndColumn)
        return std::nullopt;
    return TCellArea{QString(), merged.StartRow + 1, merged.StartColumn + 1, merged.EndRow + 1,
                     merged.EndColumn + 1};
}

} // namespace calc
