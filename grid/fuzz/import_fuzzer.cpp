// Feeds arbitrary bytes to the grid's readers. The first byte picks the reader (interchange format
// or text), the selection kind and whether the dataset is inserting; the rest is the stream. Every
// input runs on a new grid over a memory dataset of an integer, a float, a date, a Boolean and a
// short string column, so values that fields refuse reach the per-cell question, which a script
// answers. Built only with clang (-DLT_FUZZ=ON), run by hand:
//   build-fuzz/grid/grid_import_fuzzer -max_total_time=300 grid/fuzz/corpus
#include "grid/clipboard/db_grid_import_interchange.h"
#include "grid/clipboard/db_grid_import_text.h"
#include "grid/db_grid.h"
#include "grid/selection/bookmark_list.h"
#include "grid/selection/grid_selection.h"
#include "memtable/memory_dataset.h"
#include "platform/db/data_source.h"
#include "platform/db/field_kinds.h"
#include "platform/forms/fake/dialog_script.h"
#include "platform/forms/form.h"
#include "platform/rtl/stream.h"

#include <QApplication>
#include <cstddef>
#include <cstdint>

namespace {

TField* AddFuzzField(TRxMemoryData* Data, TField* Field, const char* Name, int Size = 0)
{
    Field->SetFieldName(QString::fromLatin1(Name));
    if (Size > 0)
        Field->SetSize(Size);
    Field->SetDataSet(Data);
    return Field;
}

void Select(TDBGridEh* Grid, TRxMemoryData* Data, int Kind)
{
    switch (Kind) {
    case 1:
        for (int recNo : {1, 3}) {
            Data->SetRecNo(recNo);
            Grid->SelectedRows()->SetCurrentRowSelected(true);
        }
        break;
    case 2:
        Data->SetRecNo(2);
        Grid->Selection()->Rectangle()->MoveCorner(1, Data->GetBookmark(), false);
        Data->SetRecNo(3);
        Grid->Selection()->Rectangle()->MoveCorner(3, Data->GetBookmark(), true);
        break;
    case 3:
        Grid->Selection()->Columns()->SelectColumn(Grid->GetColumns()->Items(2), true);
        break;
    default:
        Data->SetRecNo(2);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(*argc, *argv); // lives as long as the process
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    TForm form(nullptr);
    auto* records = new TRxMemoryData(&form);
    AddFuzzField(records, new TIntegerField(records), "NUM");
    AddFuzzField(records, new TFloatField(records), "AMOUNT");
    AddFuzzField(records, new TDateField(records), "DAY");
    AddFuzzField(records, new TBooleanField(records), "OK");
    AddFuzzField(records, new TStringField(records), "NAME", 8);
    records->Open();
    for (int i = 1; i <= 4; ++i)
        records->AppendRecord({Variant(i), Variant(i / 4.0), Variant(45000.0 + i), Variant(true),
                               Variant(QStringLiteral("r%1").arg(i))});
    auto* source = new TDataSource(&form);
    source->SetDataSet(records);
    auto* grid = new TDBGridEh(&form);
    grid->SetParent(&form);
    grid->SetBounds(0, 0, 400, 200);
    grid->SetOptions(grid->GetOptions() | TDBGridOptions{dgMultiSelect});
    grid->SetDataSource(source);
    grid->HandleNeeded();
    Select(grid, records, (data[0] >> 1) % 5);
    if (data[0] & 0x40)
        records->Insert();

    TMemoryStream stream;
    stream.WriteBuffer(data + 1, int64_t(size - 1));
    stream.SetPosition(0);
    // Yes to the first refused value, All to the second: the rest of the input is read too.
    TDialogScript script;
    script.Answer(mrYes).Answer(mrAll);
    try {
        if (data[0] & 1)
            ImportDBGridEhFromStream(NewDBGridEhImport<TDBGridEhImportAsVCLDBIF>, grid, &stream,
                                     data[0] & 0x80);
        else
            ImportDBGridEhFromStream(NewDBGridEhImport<TDBGridEhImportAsText>, grid, &stream,
                                     data[0] & 0x80);
    } catch (const Exception&) {
        // Format errors and refused moves end an import; that is what they must do.
    }
    if (records->GetState() != dsBrowse)
        records->Cancel();
    return 0;
}
