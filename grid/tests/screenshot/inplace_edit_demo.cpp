// A grid of test points with the cell editor of the PLC column open and its pick list dropped
// down, for the screenshot test; shown until the window is closed.
#include "grid/db_grid.h"
#include "grid/grid_registration.h"
#include "grid/grid_unit.h"
#include "grid/inplace_edit/db_grid_inplace_edit.h"
#include "memtable/memory_dataset.h"
#include "platform/db/data_source.h"
#include "platform/db/field_kinds.h"
#include "platform/forms/application.h"
#include "platform/forms/form.h"
#include "platform/forms/program_main.h"

namespace {

// The order of the calls sets the field order, and with it the column index that main uses to find
// PLC.
template <class T> void AddPointField(TDataSet* DataSet, const QString& Name)
{
    auto* field = new T(DataSet);
    field->SetFieldName(Name);
    field->SetDataSet(DataSet);
}

// The returned dataset belongs to Owner, so the caller must not free it.
TDataSet* MakePoints(TComponent* Owner)
{
    auto* points = new TRxMemoryData(Owner);
    AddPointField<TIntegerField>(points, QStringLiteral("PNumPoint"));
    AddPointField<TFloatField>(points, QStringLiteral("PPersentU"));
    AddPointField<TFloatField>(points, QStringLiteral("PPersentI"));
    AddPointField<TIntegerField>(points, QStringLiteral("PLC"));
    points->Open();
    for (int i = 1; i <= 4; ++i) {
        points->Append();
        points->GetFields()->Fields(0)->SetValue(Variant(i));
        points->GetFields()->Fields(1)->SetValue(Variant(100.0));
        points->GetFields()->Fields(2)->SetValue(Variant(10.0 * i));
        // Gives 1, 2, 0 and 1 for the four points, so each key of the pick list occurs at least
        // once.
        points->GetFields()->Fields(3)->SetValue(Variant(i % 3));
        points->Post();
    }
    points->First();
    return points;
}

} // namespace

int main(int argc, char** argv)
{
    return RunWindowedProgram(argc, argv, [] {
        Application->Initialize();
        RegisterGridClasses();
        StartGridUnit();
        auto* form = new TForm(nullptr);
        form->SetBounds(40, 40, 440, 240);
        form->SetCaption(QStringLiteral("Cell editor demo"));
        auto* source = new TDataSource(form);
        source->SetDataSet(MakePoints(form));
        auto* grid = new TDBGridEh(form);
        grid->SetParent(form);
        grid->SetBounds(8, 8, 410, 180);
        grid->SetDataSource(source);
        // Columns follow the fields, counted from 0, so 3 is PLC. The dataset is already open when
        // the source is attached, and the column exists by now.
        TColumnEh* plc = grid->GetColumns()->Items(3);
        plc->SetWidth(80);
        // The pick list and the key list are matched by position: a stored 0 is shown as "нет", 1
        // as "L" and 2 as "C". Both lists must keep the same length and order.
        for (const char* line : {"нет", "L", "C"})
            plc->GetPickList()->Add(QString::fromUtf8(line));
        for (const char* key : {"0", "1", "2"})
            plc->GetKeyList()->Add(QString::fromLatin1(key));
        Application->SetMainForm(form);
        form->Show();
        // The form must be on screen before the grid can take the focus and open its editor.
        Application->ProcessMessages();
        grid->SetFocus();
        grid->SetCurrentDataColumn(3);
        grid->ShowEditor();
        // Works only after ShowEditor on the PLC column: the editor has to exist, and the list it
        // drops down is that of the current column. The cast is unchecked and relies on the grid
        // making editors of this class.
        static_cast<TDBGridInplaceEdit*>(grid->InplaceEditor())->DropDown();
        Application->Run();
        // Frees the grid and its open editor while the shared objects still exist.
        form->FreeForm();
        EndGridUnit();
        return 0;
    });
}
