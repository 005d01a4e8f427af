// A grid of meters on a form, for the screenshot test: shown in a real window until it is closed,
// or with "--png FILE" rendered off-screen into a PNG file. The error of the second meter is out
// of its limits and drawn in light red by the grid's OnDrawColumnCell.
#include "grid/db_grid.h"
#include "grid/grid_unit.h"
#include "memtable/memory_dataset.h"
#include "platform/db/data_source.h"
#include "platform/db/field_kinds.h"
#include "platform/forms/application.h"
#include "platform/forms/canvas.h"
#include "platform/forms/detail/host_widget.h"
#include "platform/forms/form.h"
#include "platform/forms/program_main.h"

#include <QImage>
#include <QPixmap>
#include <cstdio>
#include <cstring>

namespace {

// The name and size are set before the field joins the dataset, and the fields must be in place
// before Open, because the memory table takes its structure from them. A size of 0 leaves the
// field's own default. The dataset owns the field.
template <class T> T* AddField(TDataSet* DataSet, const QString& Name, int Size = 0)
{
    auto* field = new T(DataSet);
    field->SetFieldName(Name);
    if (Size > 0)
        field->SetSize(Size);
    field->SetDataSet(DataSet);
    return field;
}

// The form owns the dataset, the source and the grid, so freeing the form frees them all; the
// caller must do that.
TForm* MakeDemoForm()
{
    auto* form = new TForm(nullptr);
    form->SetName(QStringLiteral("GridDemo"));
    form->SetCaption(QStringLiteral("Grid demo"));
    form->SetBounds(40, 40, 360, 200);
    auto* data = new TRxMemoryData(form);
    AddField<TStringField>(data, QStringLiteral("NAME"), 20);
    AddField<TFloatField>(data, QStringLiteral("ERROR"));
    data->Open();
    const double errors[] = {0.25, -1.5, 0.5, 0.125};
    for (int i = 0; i < 4; ++i) {
        data->Append();
        data->GetFields()->Fields(0)->SetValue(Variant(QStringLiteral("Meter %1").arg(i + 1)));
        data->GetFields()->Fields(1)->SetValue(Variant(errors[i]));
        data->Post();
    }
    // Appending leaves the last record current; this puts the grid's current row back on the first
    // meter.
    data->First();
    auto* source = new TDataSource(form);
    source->SetDataSet(data);
    auto* grid = new TDBGridEh(form);
    grid->SetName(QStringLiteral("DBGrid"));
    grid->SetParent(form);
    grid->SetBounds(0, 0, 360, 200);
    grid->SetDataSource(source);
    // The grid pointer is captured by value, since the local variable is gone by the time the grid
    // draws. The handler is stored in the grid itself, so the pointer stays valid as long as the
    // handler does.
    grid->FOnDrawColumnCell = [grid](TObject*, const TRect& Rect, int, TColumnEh* Column,
                                     TGridDrawState) {
        // The name is tested first, so the text field is never read as a number. Of the four
        // errors only -1.5 is below -1.
        if (Column->GetFieldName() == QStringLiteral("ERROR") &&
            Column->GetField()->GetAsFloat() < -1) {
            grid->Canvas()->GetBrush()->SetColor(TColor(0x0000FF));
            grid->Canvas()->FillRect(Rect);
        }
    };
    return form;
}

} // namespace

int main(int argc, char** argv)
{
    QString png;
    if (argc == 3 && std::strcmp(argv[1], "--png") == 0) {
        png = QString::fromLocal8Bit(argv[2]);
        // Must come before the application object is made, because Qt chooses its platform plugin
        // at that moment.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    } else if (argc != 1) {
        std::fprintf(stderr, "Usage: %s [--png FILE]\n", argv[0]);
        return 2;
    }
    return RunWindowedProgram(argc, argv, [&png] {
        Application->Initialize();
        StartGridUnit();
        TForm* form = MakeDemoForm();
        Application->SetMainForm(form);
        form->Show();
        // Handles the pending show and layout events first, so that the grab below finds the form
        // laid out.
        Application->ProcessMessages();
        // Stays true in window mode, so closing the window gives exit code 0; only a failed PNG
        // save gives 1.
        bool saved = true;
        if (!png.isEmpty())
            saved = form->Host()->grab().toImage().save(png, "PNG");
        else
            Application->Run();
        // The grid is freed before the shared images and styles that it draws with.
        form->FreeForm();
        EndGridUnit();
        return saved ? 0 : 1;
    });
}
