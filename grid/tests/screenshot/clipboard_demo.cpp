// Two processes of ours share the clipboard of a real X server.
//   clipboard_demo copy RTF_FILE    puts three records of a grid on the clipboard, writes the RTF
//                                   writer's bytes of them to RTF_FILE, prints "copied" and serves
//                                   the clipboard until SIGTERM
//   clipboard_demo paste RTF_FILE   pastes into an empty grid, prints its records one a line
//                                   ("NAME|NUM|AMOUNT|DAY") and writes what the clipboard holds as
//                                   "text/rtf" to RTF_FILE
#include "grid/db_grid.h"
#include "grid/db_grid_clipboard.h"
#include "grid/db_grid_export_rtf.h"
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

int Copy(const QString& RtfFile)
{
    DemoGrid demo = MakeDemoGrid();
    const Variant null = Variant::Null();
    demo.Data->AppendRecord(
        {Variant(QStringLiteral("Иванов")), Variant(5), Variant(1234.5), Variant(45352.0)});
    demo.Data->AppendRecord({Variant(QStringLiteral("Ёлка € Ω")), null, Variant(-0.25), null});
    demo.Data->AppendRecord({null, Variant(-7), null, Variant(45354.0)});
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
    for (demo.Data->First(); !demo.Data->GetEof(); demo.Data->Next()) {
        QStringList cells;
        for (int i = 0; i < demo.Data->GetFieldCount(); ++i)
            cells << demo.Data->GetFields()->Fields(i)->GetAsString();
        std::printf("%s\n", cells.join(QLatin1Char('|')).toUtf8().constData());
    }
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    const bool written =
        WriteFile(RtfFile, data ? data->data(QStringLiteral("text/rtf")) : QByteArray());
    delete demo.Form;
    return written ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || (std::strcmp(argv[1], "copy") != 0 && std::strcmp(argv[1], "paste") != 0)) {
        std::fprintf(stderr, "Usage: %s copy|paste RTF_FILE\n", argv[0]);
        return 2;
    }
    const bool copy = std::strcmp(argv[1], "copy") == 0;
    const QString rtfFile = QString::fromLocal8Bit(argv[2]);
    return RunWindowedProgram(argc, argv, [&] {
        Application->Initialize();
        StartGridUnit();
        const int code = copy ? Copy(rtfFile) : Paste(rtfFile);
        EndGridUnit();
        return code;
    });
}
