#pragma once
// TStringGrid: a draw grid that keeps a text and an object for every cell, draws the text and
// edits it in place. The objects are the application's: the grid neither owns nor frees them.
#include "platform/forms/draw_grid.h"

#include <vector>

class TStringGrid : public TCustomDrawGrid {
    LT_DECLARE_CLASS(TStringGrid)
public:
    explicit TStringGrid(TComponent* AOwner);

    QString GetCells(int ACol, int ARow) const;
    void SetCells(int ACol, int ARow, const QString& Value);
    TObject* GetObjects(int ACol, int ARow) const;
    void SetObjects(int ACol, int ARow, TObject* Value);

protected:
    void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) override;
    QString GetEditText(int ACol, int ARow) override;
    void SetEditText(int ACol, int ARow, const QString& Value) override;
    void ColumnMoved(int FromIndex, int ToIndex) override;
    void RowMoved(int FromIndex, int ToIndex) override;
    void SizeChanged(int OldColCount, int OldRowCount) override;

private:
    struct TCellData {
        QString Text;
        TObject* Object = nullptr;
    };
    // Rows are made when a cell of theirs is first written; an empty row holds nothing.
    const TCellData* CellAt(int ACol, int ARow) const;
    TCellData& EnsureCell(int ACol, int ARow);

    std::vector<std::vector<TCellData>> FRows;
};
