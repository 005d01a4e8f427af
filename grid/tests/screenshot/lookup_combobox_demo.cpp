// The bench main window's two pickers on a form read from a form resource, for the screenshot
// test: the test program's picker is shown with its drop-down open (two columns of 150 in a
// 300-pixel box) until the window is closed.
#include "grid/grid_registration.h"
#include "grid/grid_unit.h"
#include "grid/lookup/db_lookup_combobox.h"
#include "memtable/memory_dataset.h"
#include "platform/db/data_source.h"
#include "platform/db/db_registration.h"
#include "platform/db/field_kinds.h"
#include "platform/forms/application.h"
#include "platform/forms/form.h"
#include "platform/forms/forms_registration.h"
#include "platform/forms/program_main.h"
#include "platform/forms/standard_controls.h"
#include "platform/rtl/type_registry.h"

namespace {

// The list fields and keys here match what MakeList creates: PIndex as the key, then the two text
// fields in the order of ListField. The data sources carry no dataset; main binds them after
// loading. The second picker's box is 300 wide, which its two columns of 150 fill exactly.
const char* const PickersForm = R"(object Pickers: TForm
  Left = 40
  Top = 40
  Width = 440
  Height = 240
  Caption = 'Lookup combo box demo'
  object DSTipStend1: TDataSource
  end
  object DSTest1: TDataSource
  end
  object DBTipF: TDBLookupComboboxEh
    Left = 8
    Top = 16
    Width = 200
    Height = 23
    DropDownBox.Columns = <
      item
        FieldName = 'PTip'
      end
      item
        FieldName = 'PIdentificator'
      end>
    KeyField = 'PIndex'
    ListField = 'PTip;PIdentificator'
    ListSource = DSTipStend1
  end
  object DBLTest: TDBLookupComboboxEh
    Left = 224
    Top = 16
    Width = 200
    Height = 23
    DropDownBox.Columns = <
      item
        FieldName = 'PNameTable'
        Width = 150
      end
      item
        FieldName = 'PDescription'
        Width = 150
      end>
    DropDownBox.Width = 300
    Flat = True
    KeyField = 'PIndex'
    ListField = 'PNameTable;PDescription'
    ListSource = DSTest1
  end
end
)";

// The new field is owned by DataSet. Its name, and its size when one is given, are set before it
// joins the dataset; a Size of 0 leaves the field type's own size untouched.
template <class T> void AddField(TDataSet* DataSet, const QString& Name, int Size = 0)
{
    auto* field = new T(DataSet);
    field->SetFieldName(Name);
    if (Size > 0)
        field->SetSize(Size);
    field->SetDataSet(DataSet);
}

// A list of PIndex and two texts.
TDataSet* MakeList(TComponent* Owner, const QString& First, const QString& Second,
                   const QList<std::pair<QString, QString>>& Rows)
{
    auto* list = new TRxMemoryData(Owner);
    // The order of these three calls fixes the indexes 0, 1 and 2 used in the loop below, and the
    // fields must be in place before Open.
    AddField<TIntegerField>(list, QStringLiteral("PIndex"));
    AddField<TStringField>(list, First, 40);
    AddField<TStringField>(list, Second, 40);
    list->Open();
    int key = 0;
    for (const auto& [first, second] : Rows) {
        list->Append();
        // Keys are counted from 1, so three rows get PIndex 1, 2 and 3.
        list->GetFields()->Fields(0)->SetValue(Variant(++key));
        list->GetFields()->Fields(1)->SetValue(Variant(first));
        list->GetFields()->Fields(2)->SetValue(Variant(second));
        list->Post();
    }
    // Appending leaves the cursor on the last row, so it is moved back before the list is handed
    // over.
    list->First();
    return list;
}

void Bind(TForm* Form, const char* Source, TDataSet* List)
{
    ObjectAs<TDataSource>(Form->FindComponent(QString::fromLatin1(Source)))->SetDataSet(List);
}

} // namespace

int main(int argc, char** argv)
{
    return RunWindowedProgram(argc, argv, [] {
        Application->Initialize();
        // The resource names its classes as text, so the classes must be registered before
        // LoadFromResource can create the components.
        RegisterFormsClasses();
        RegisterStandardControls();
        RegisterDbClasses();
        RegisterGridClasses();
        StartGridUnit();
        auto* form = new TForm(nullptr);
        form->LoadFromResource(QString::fromUtf8(PickersForm), QStringLiteral("pickers.form"));
        // Both lists are owned by the form and go with it in FreeForm.
        Bind(form, "DSTipStend1",
             MakeList(form, QStringLiteral("PTip"), QStringLiteral("PIdentificator"),
                      {{QStringLiteral("ДЕМО-1Ф"), QStringLiteral("И1")},
                       {QStringLiteral("ДЕМО-3Ф"), QStringLiteral("Т4")},
                       {QStringLiteral("СО-505"), QStringLiteral("С1")}}));
        Bind(form, "DSTest1",
             MakeList(form, QStringLiteral("PNameTable"), QStringLiteral("PDescription"),
                      {{QStringLiteral("Поверка 1ф"), QStringLiteral("Однофазные счетчики")},
                       {QStringLiteral("Поверка 3ф"), QStringLiteral("Трехфазные счетчики")},
                       {QStringLiteral("Регулировка"), QStringLiteral("Все счетчики")}}));
        auto* tip = ObjectAs<TDBLookupComboboxEh>(form->FindComponent(QStringLiteral("DBTipF")));
        auto* test = ObjectAs<TDBLookupComboboxEh>(form->FindComponent(QStringLiteral("DBLTest")));
        // Each text is the first list column of the second row, so both pickers show a value that
        // is in their lists.
        tip->SetText(QStringLiteral("ДЕМО-3Ф"));
        test->SetText(QStringLiteral("Поверка 3ф"));
        Application->SetMainForm(form);
        form->Show();
        // Pending events are handled first, so that the drop-down opens from a window already on
        // the screen.
        Application->ProcessMessages();
        test->DropDown();
        Application->Run();
        // Run returns once the window is closed. The form goes before EndGridUnit because its
        // pickers belong to the grid unit started above.
        form->FreeForm();
        EndGridUnit();
        return 0;
    });
}
