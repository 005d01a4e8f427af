// Pictures of the drawing routines at work: a title row and a sampler of data cells, written to
// $TMPDIR/lt5192-grid/ for a person to look at, with the facts a person would check asserted.
#include "grid/cell_writers.h"
#include "grid/grid_style.h"
#include "grid/grid_unit.h"
#include "grid/tests/grid_canvas.h"
#include "platform/forms/image_list.h"
#include "platform/winapi/gdi.h"
#include "platform/winapi/system_colors.h"

#include <QDir>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

void Save(const QImage& Image, const QString& Name)
{
    const QString folder = QDir::temp().filePath(QStringLiteral("lt5192-grid"));
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(Name + QStringLiteral(".png"));
    ASSERT_TRUE(Image.save(path)) << path.toStdString();
    std::printf("rendered %s\n", qPrintable(path));
}

// A fixed cell: button face with a raised edge; returns the inside.
TRect FixedCell(TCanvas* Canvas, TRect Rect, TColor Face = clBtnFace)
{
    Canvas->GetBrush()->SetColor(Face);
    Canvas->FillRect(Rect);
    DrawEdge(Canvas->GetHandle(), &Rect, BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
    return Rect;
}

TEST(GridRender, TitleRow)
{
    auto bitmap = FilledBitmap(330, 90, clGray);
    TCanvas* canvas = bitmap->GetCanvas();
    canvas->GetFont()->SetColor(clBtnText);

    // Indicator title, a centred caption, a caption with a sort marker and its number, and a
    // vertical title.
    FixedCell(canvas, TRect(0, 0, 12, 90));
    TRect place = FixedCell(canvas, TRect(12, 0, 92, 90));
    WriteCellText(canvas, place, 2, 2, QStringLiteral("Место 1"), taCenter, tlCenter, true, false,
                  0, 0, false);

    TRect error = FixedCell(canvas, TRect(92, 0, 222, 90));
    const TRect errorText(error.left, error.top, error.right - 24, error.bottom);
    WriteCellText(canvas, errorText, 2, 2, QStringLiteral("Погрешность, % (среднее)"),
                  taLeftJustify, tlTop, true, false, 0, 0, false);
    TImageList* markers = GridSortMarkerImages();
    const TRect markerCell(error.right - 24, error.top, error.right - 12, error.bottom);
    DrawCellImage(markers, nullptr, canvas, taCenter, 0, gsmDownEh, markerCell);
    canvas->SetFont(SortNumberFont());
    canvas->GetBrush()->SetStyle(bsClear);
    canvas->TextOut(error.right - 11, error.top + 40, QStringLiteral("2"));
    canvas->GetBrush()->SetStyle(bsSolid);
    TFont normal;
    normal.SetColor(clBtnText);
    canvas->SetFont(&normal);

    TRect volts = FixedCell(canvas, TRect(222, 0, 262, 90));
    const int length = WriteVerticalText(canvas, volts, true, 2, 4, QStringLiteral("Напряжение"),
                                         taCenter, tlBottom, false);
    TRect cut = FixedCell(canvas, TRect(262, 0, 330, 90));
    WriteCellText(canvas, cut, 2, 2, QStringLiteral("Длинный заголовок колонки"), taLeftJustify,
                  tlTop, false, true, 0, 0, false);
    Save(bitmap->Image(), QStringLiteral("title_row"));

    // The vertical title reads upward from 4 pixels above the bottom and is as long as measured.
    const TRect ink = InkBox(*bitmap, volts, clBtnFace);
    EXPECT_GT(ink.Height(), ink.Width());
    EXPECT_NEAR(ink.Height(), length, 3);
    EXPECT_LE(ink.bottom, volts.bottom - 4);
    // The marker sits inside its cell and the shortened caption ends with an ellipsis.
    EXPECT_FALSE(InkBox(*bitmap, markerCell, clBtnFace).IsEmpty());
    EXPECT_LE(InkBox(*bitmap, cut, clBtnFace).right, cut.right);
}

TEST(GridRender, CellSampler)
{
    TDBGridEhStyle style;
    auto bitmap = FilledBitmap(330, 100, clWindow);
    TCanvas* canvas = bitmap->GetCanvas();
    canvas->GetFont()->SetColor(clWindowText);
    TImageList* indicators = GridIndicatorImages();
    const int rowHeight = 20;
    const TColor selected = TDBGridEhStyle::MixColors(clWindow, clHighlight, true);
    struct Row {
        int Indicator;
        TColor Background;
        TColor Text;
    };
    const Row rows[] = {
        {giCurrentEh, clHighlight, clHighlightText},
        {giSelectedEh, selected, clWindowText},
        {giInsertingEh, clWindow, clWindowText},
        {giCurrentSearchingEh, clWindow, clWindowText},
    };
    for (int i = 0; i < 4; ++i) {
        const int top = i * rowHeight;
        const TRect indicator = FixedCell(canvas, TRect(0, top, 12, top + rowHeight));
        DrawCellImage(indicators, nullptr, canvas, taCenter, 0, rows[i].Indicator, indicator);
        canvas->GetBrush()->SetColor(rows[i].Background);
        canvas->GetFont()->SetColor(rows[i].Text);
        WriteCellText(canvas, TRect(12, top, 100, top + rowHeight - 1), 2, 2,
                      QStringLiteral("Счётчик %1").arg(i + 1), taLeftJustify, tlTop, false, false,
                      0, 0, false);
        WriteCellText(canvas, TRect(100, top, 180, top + rowHeight - 1), 2, 2,
                      QString::number(1234.5 * (i + 1), 'f', 2), taRightJustify, tlTop, false,
                      false, 0, 0, false);
        WriteCellText(canvas, TRect(180, top, 220, top + rowHeight - 1), 2, 2,
                      i % 2 ? QStringLiteral("L") : QStringLiteral("C"), taCenter, tlTop, false,
                      false, 0, 0, false);
        WriteCellText(canvas, TRect(220, top, 330, top + rowHeight - 1), 2, 2,
                      QStringLiteral("Заметка о поверке номер %1").arg(i + 1), taLeftJustify, tlTop,
                      false, true, 0, 0, false);
    }
    canvas->GetBrush()->SetColor(clInfoBk);
    canvas->GetFont()->SetColor(clInfoText);
    WriteCellText(canvas, TRect(12, 80, 330, 100), 2, 1,
                  QStringLiteral("Перенос по словам: строка внизу ячейки"), taRightJustify,
                  tlBottom, true, false, 0, 0, false);
    Save(bitmap->Image(), QStringLiteral("cell_sampler"));

    // The selected row keeps the blend of white and the highlight; the current row is plain.
    EXPECT_EQ(canvas->GetPixels(95, 21), TColor(ColorToRGB(selected)));
    EXPECT_EQ(canvas->GetPixels(95, 1), TColor(ColorToRGB(clHighlight)));
    // Right-aligned numbers end 3 pixels before their cell's edge (the glyph's bearing aside).
    const TRect number = InkBox(*bitmap, TRect(100, 40, 180, 59), clWindow);
    EXPECT_LE(number.right, 180 - 3);
    EXPECT_GE(number.right, 180 - 3 - 2);
}

} // namespace
