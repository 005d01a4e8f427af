// Processes of ours share the clipboard of a real X server, with each other and with others.
//   clipboard_demo copy RTF_FILE    puts three records of a grid on the clipboard, writes the RTF
//                                   writer's bytes of them to RTF_FILE, prints "copied" and serves
//                                   the clipboard until SIGTERM
//   clipboard_demo paste RTF_FILE   pastes into an empty grid, prints its records one a line
//                                   ("NAME|NUM|AMOUNT|DAY") and writes what the clipboard holds as
//                                   "text/rtf" to RTF_FILE
//   clipboard_demo window           shows the three records in a grid that copies, pastes and
//                                   selects all by its keys, prints "shown" and, when the window
//                                   closes (SIGTERM), prints the records as "paste" does
#include "grid/clipboard/db_grid_clipboard.h"
#include "grid/db_grid.h"
#include "grid/export/db_grid_export_rtf.h"
#include "grid/grid_unit.h"
#include "memtable/memory_dataset.h"
#include "platform/db/data_source.h"
#include "platform/db/field_kinds.h"
#include "platform/forms/application.h"
#include "platform/forms/clipboard.h"
#include "platform/forms/form.h"
#include "platform/forms/program_main.h"
#include "platform/rtl/stream.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

TField* AddDemoField(TRxMemoryData* Data, TField* Field, const char* Name, int Size = 0)
{
    Field->SetFieldName(QString::fromLatin1(Name));
    if (Size > 0)
        Field->SetSize(Size);
    Field->SetDataSet(Data);
    return Field;
}

struct DemoGrid {
    TForm* Form = nullptr;
    TRxMemoryData* Data = nullptr;
    TDBGridEh* Grid = nullptr;
};

DemoGrid MakeDemoGrid()
{
    DemoGrid demo;
    demo.Form = new TForm(nullptr);
    demo.Form->SetBounds(0, 0, 420, 200);
    demo.Data = new TRxMemoryData(demo.Form);
    AddDemoField(demo.Data, new TStringField(demo.Data), "NAME", 20);
    AddDemoField(demo.Data, new TIntegerField(demo.Data), "NUM");
    AddDemoField(demo.Data, new TFloatField(demo.Data), "AMOUNT");
    AddDemoField(demo.Data, new TDateField(demo.Data), "DAY");
    demo.Data->Open();
    auto* source = new TDataSource(demo.Form);
    source->SetDataSet(demo.Data);
    demo.Grid = new TDBGridEh(demo.Form);
    demo.Grid->SetParent(demo.Form);
    demo.Grid->SetBounds(0, 0, 400, 180);
    demo.Grid->SetDataSource(source);
    return demo;
}

bool WriteFile(const QString& Name, const QByteArray& Bytes)
{
    QFile file(Name);
    return file.open(QIODevice::WriteOnly) && file.write(Bytes) == Bytes.size();
}

void AppendDemoRecords(TRxMemoryData* Data)
{
    const Variant null = Variant::Null();
    Data->AppendRecord(
        {Variant(QStringLiteral("Иванов")), Variant(5), Variant(1234.5), Variant(45352.0)});
    Data->AppendRecord({Variant(QStringLiteral("Ёлка € Ω")), null, Variant(-0.25), null});
    Data->AppendRecord({null, Variant(-7), null, Variant(45354.0)});
}

void PrintRecords(TRxMemoryData* Data)
{
    for (Data->First(); !Data->GetEof(); Data->Next()) {
        QStringList cells;
        for (int i = 0; i < Data->GetFieldCount(); ++i)
            cells << Data->GetFields()->Fields(i)->GetAsString();
        std::printf("%s\n", cells.join(QLatin1Char('|')).toUtf8().constData());
    }
    std::fflush(stdout);
}

int Copy(const QString& RtfFile)
{
    DemoGrid demo = MakeDemoGrid();
    AppendDemoRecords(demo.Data);
    Application->SetMainForm(demo.Form);
    demo.Form->Show();
    Application->ProcessMessages();
    CopyDBGridEhSelection(demo.Grid, true);
    TMemoryStream rtf;
    ExportDBGridEhToStream(NewDBGridEhExport<TDBGridEhExportAsRTF>, demo.Grid, &rtf, true);
    if (!WriteFile(RtfFile, QByteArray(rtf.Memory(), qsizetype(rtf.Size()))))
        return 1;
    std::printf("copied\n");
    std::fflush(stdout);
    Application->Run();
    demo.Form->FreeForm();
    return 0;
}

int Paste(const QString& RtfFile)
{
    DemoGrid demo = MakeDemoGrid();
    demo.Grid->HandleNeeded();
    if (Clipboard()->HasFormat(InterchangeClipboardFormat()))
        std::printf("VCLDBIF\n");
    PasteIntoDBGridEh(demo.Grid, false);
    PrintRecords(demo.Data);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    const bool written =
        WriteFile(RtfFile, data ? data->data(QStringLiteral("text/rtf")) : QByteArray());
    delete demo.Form;
    return written ? 0 : 1;
}

// The grid as a user meets it: its keys copy and paste through the desktop's clipboard.
int Window()
{
    DemoGrid demo = MakeDemoGrid();
    AppendDemoRecords(demo.Data);
    demo.Data->First();
    demo.Grid->SetOptions(demo.Grid->GetOptions() | TDBGridOptions{dgMultiSelect});
    demo.Grid->SetEditActions({geaCopyEh, geaPasteEh, geaSelectAllEh});
    Application->SetMainForm(demo.Form);
    demo.Form->Show();
    demo.Grid->SetFocus();
    Application->ProcessMessages();
    std::printf("shown\n");
    std::fflush(stdout);
    Application->Run();
    PrintRecords(demo.Data);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    const bool window = argc == 2 && mode == "window";
    if (!window && (argc != 3 || (mode != "copy" && mode != "paste"))) {
        std::fprintf(stderr, "Usage: %s copy|paste RTF_FILE, or %s window\n", argv[0], argv[0]);
        return 2;
    }
    const QString rtfFile = window ? QString() : QString::fromLocal8Bit(argv[2]);
    return RunWindowedProgram(argc, argv, [&] {
        Application->Initialize();
        StartGridUnit();
        const int code = window ? Window() : mode == "copy" ? Copy(rtfFile) : Paste(rtfFile);
        EndGridUnit();
        return code;
    });
}
