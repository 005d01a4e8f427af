// The print preview's window with three recorded pages, for the screenshot test: shown in a real
// window until it is closed. Each page holds a red block in the top left quarter of its printable
// area. What the screenshot must show is printed one a line, "check X Y #RRGGBB" in screen
// coordinates: a point of the red block on the page and a point of the page's dark shadow.
#include "grid/grid_unit.h"
#include "grid/print/preview_box.h"
#include "grid/print/preview_form.h"
#include "grid/print/printer_preview.h"
#include "platform/forms/application.h"
#include "platform/forms/canvas.h"
#include "platform/forms/program_main.h"

#include <cstdio>

namespace {

void RecordDemoPages(TPrinterPreview* Printer)
{
    Printer->SetTitle(QStringLiteral("Tabular information"));
    Printer->BeginDoc();
    for (int page = 1; page <= 3; ++page) {
        if (page > 1)
            Printer->NewPage();
        TCanvas* canvas = Printer->GetCanvas();
        canvas->GetBrush()->SetColor(TColor(0x0000FF));
        canvas->FillRect(TRect(0, 0, Printer->GetPageWidth() / 2, Printer->GetPageHeight() / 4));
        canvas->GetBrush()->SetStyle(bsClear);
        canvas->GetFont()->SetSize(24);
        canvas->TextOut(Printer->GetPageWidth() / 2, Printer->GetPageHeight() / 2,
                        QStringLiteral("Page %1").arg(page));
    }
    Printer->EndDoc();
}

void PrintCheck(TControl* Control, int X, int Y, const char* Colour)
{
    const TPoint at = Control->ClientToScreen(TPoint(X, Y));
    std::printf("check %d %d %s\n", int(at.x), int(at.y), Colour);
}

} // namespace

int main(int argc, char** argv)
{
    return RunWindowedProgram(argc, argv, [] {
        Application->Initialize();
        StartGridUnit();
        auto* window = new TPreviewFormEh(nullptr);
        window->SetWindowState(wsNormal);
        window->SetBounds(40, 40, window->GetWidth(), window->GetHeight());
        Application->SetMainForm(window);
        RecordDemoPages(window->PreviewEh1->Printer());
        window->Show();
        Application->ProcessMessages();
        const TDrawPanel* page = window->PreviewEh1->DrawPanel();
        PrintCheck(window->PreviewEh1->DrawPanel(), page->ClientWidth() / 5,
                   page->ClientHeight() / 10, "#FF0000");
        PrintCheck(window->PreviewEh1->ShadowPanel(), page->GetWidth() - 2, page->GetHeight() - 2,
                   "#404040");
        std::fflush(stdout);
        Application->Run();
        window->FreeForm();
        EndGridUnit();
        return 0;
    });
}
