// The column widths and row heights of a grid in form resources.
#include "platform/forms/grids.h"

#include "platform/rtl/filer.h"

namespace {

// One size per cell along an axis, written only when one of them is not the default.
void DefineSizes(TFiler* Filer, const QString& Name, int Count, int Default,
                 const std::function<int(int)>& Get, const std::function<void(int, int)>& Set)
{
    bool custom = false;
    for (int i = 0; i < Count && !custom; ++i)
        custom = Get(i) != Default;
    Filer->DefineProperty(
        Name,
        [Count, Set](TReader* Reader) {
            Reader->ReadListBegin();
            for (int i = 0; !Reader->EndOfList(); ++i) {
                const int size = Reader->ReadInteger();
                if (i < Count)
                    Set(i, size);
            }
            Reader->ReadListEnd();
        },
        [Count, Get](TWriter* Writer) {
            Writer->WriteListBegin();
            for (int i = 0; i < Count; ++i)
                Writer->WriteInteger(Get(i));
            Writer->WriteListEnd();
        },
        custom);
}

} // namespace

void TCustomGrid::DefineProperties(TFiler* Filer)
{
    TCustomControl::DefineProperties(Filer);
    if (!FSaveCellExtents)
        return;
    DefineSizes(
        Filer, QStringLiteral("ColWidths"), FColCount, FDefaultColWidth,
        [this](int Index) { return GetColWidths(Index); },
        [this](int Index, int Value) { SetColWidths(Index, Value); });
    DefineSizes(
        Filer, QStringLiteral("RowHeights"), FRowCount, FDefaultRowHeight,
        [this](int Index) { return GetRowHeights(Index); },
        [this](int Index, int Value) { SetRowHeights(Index, Value); });
}
