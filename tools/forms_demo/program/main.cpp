// The forms demo. Without arguments it shows the demo form in a window until it is closed; with
// "--png FILE" it renders the form off-screen into a PNG file and ends. "--place LEFT TOP WIDTH
// HEIGHT" shows the form at that place, "--maximized" maximized.
#include "platform/forms/application.h"
#include "platform/forms/detail/host_widget.h"
#include "tools/forms_demo/demo_form.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>

namespace {

int RenderToPng(TFDemo* Form, const QString& FileName)
{
    Form->Show();
    Application->ProcessMessages();
    if (!Form->Host()->grab().toImage().save(FileName, "PNG")) {
        std::fprintf(stderr, "Cannot write %s\n", qPrintable(FileName));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QString png;
    std::optional<TRect> place;
    bool maximized = false;
    if (argc == 3 && std::strcmp(argv[1], "--png") == 0) {
        png = QString::fromLocal8Bit(argv[2]);
        qputenv("QT_QPA_PLATFORM", "offscreen");
    } else if (argc == 6 && std::strcmp(argv[1], "--place") == 0) {
        place =
            Bounds(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
    } else if (argc == 2 && std::strcmp(argv[1], "--maximized") == 0) {
        maximized = true;
    } else if (argc != 1) {
        std::fprintf(stderr,
                     "Usage: %s [--png FILE | --place LEFT TOP WIDTH HEIGHT | --maximized]\n",
                     argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    try {
        RegisterDemoClasses();
        Application->Initialize();
        TFDemo* form = nullptr;
        Application->CreateForm(form);
        if (!png.isEmpty())
            return RenderToPng(form, png);
        if (place)
            form->SetBoundsRect(*place);
        if (maximized)
            form->SetWindowState(wsMaximized);
        Application->Run();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
