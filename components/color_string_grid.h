#pragma once
// TColorStringGrid: a string grid in which every cell has its own background colour, font colour
// and an optional marker square, and whose fixed cells take their look from three shared
// parameter objects. All text is centred in its cell.
#include "platform/forms/string_grid.h"

#include <map>
#include <memory>
#include <utility>

class TColorStringGrid;

// The look of one cell, or of a kind of fixed cell.
class TCellProperties : public TPersistent {
    LT_DECLARE_CLASS(TCellProperties)
public:
    explicit TCellProperties(TColorStringGrid* AGrid);
    ~TCellProperties() override;

    TColorStringGrid* Grid() const { return FGrid; }
    int Col() const { return FCol; }
    int Row() const { return FRow; }

    TColor GetColor() const { return FColor; }
    // Repaints the whole grid at once when the colour changes.
    void SetColor(TColor Value);
    TFont* GetFont() const { return FFont.get(); }
    void SetFont(TFont* Value);
    int GetUserData() const { return FUserData; }
    void SetUserData(int Value);
    // 0 shows no marker.
    TColor MarkerColor = 0;

    // The grid's text of this object's cell.
    QString GetText() const;
    // Writes the text into the cell and updates the grid at once, when it differs.
    void SetText(const QString& Value);

    // Copies colour, font, marker colour and user data; the cell stays.
    void Assign(TPersistent* Source) override;

private:
    friend class TColorStringGrid;
    TColorStringGrid* FGrid;
    int FCol = 0;
    int FRow = 0;
    TColor FColor = clWindow;
    std::unique_ptr<TFont> FFont;
    int FUserData = 0;
};

class TColorStringGrid : public TStringGrid {
    LT_DECLARE_CLASS(TColorStringGrid)
public:
    explicit TColorStringGrid(TComponent* AOwner);
    ~TColorStringGrid() override;

    // The properties of a cell, made on first use with the grid's colour and font. Raises
    // EInvalidGridOperation "Grid index out of range" for a cell outside the grid.
    TCellProperties* GetCellProperties(int ACol, int ARow);

    TCellProperties* GetFixedRowParam() const { return FFixedRowParam.get(); }
    void SetFixedRowParam(TCellProperties* Value) { FFixedRowParam->Assign(Value); }
    TCellProperties* GetFixedColParam() const { return FFixedColParam.get(); }
    void SetFixedColParam(TCellProperties* Value) { FFixedColParam->Assign(Value); }
    TCellProperties* GetTopLeftCorner() const { return FTopLeftCorner.get(); }
    void SetTopLeftCorner(TCellProperties* Value) { FTopLeftCorner->Assign(Value); }

    // Where text of Size starts so that it is centred in Rect (halves rounded to even).
    static TPoint CenteredTextOrigin(const TRect& Rect, TSize Size);

protected:
    // Only the grid's font: DrawCell fills every cell in its own colour, over any fill before it.
    void PaintCellBackground(const TRect& ARect, TGridDrawState AState) override;
    void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) override;
    // Every mouse button selects and focuses cells as the left one does.
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    // Cell properties move with their cells.
    void ColumnMoved(int FromIndex, int ToIndex) override;
    void RowMoved(int FromIndex, int ToIndex) override;

private:
    friend class TCellProperties;
    // Shows a new colour of Cell at once: only its own cell, unless it is one of the shared
    // parameters of the fixed cells, which colour many.
    void RepaintCellOf(TCellProperties* Cell);
    TCellProperties* ParamsFor(int ACol, int ARow, TGridDrawState AState);
    void DrawMarker(const TRect& ARect, TColor Color);
    void RekeyCells();

    // Owns every cell's properties, keyed by (column, row).
    std::map<std::pair<int, int>, std::unique_ptr<TCellProperties>> FCells;
    std::unique_ptr<TCellProperties> FFixedRowParam;
    std::unique_ptr<TCellProperties> FFixedColParam;
    std::unique_ptr<TCellProperties> FTopLeftCorner;
};
