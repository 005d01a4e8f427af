// The query strip (a tool window with two toolbars, read from its form resource) for the
// screenshot test: the form is shown, the pointer is put over the second entry of the left
// toolbar, and once the entry is hot the pixels the test checks are printed one a line,
// "check X Y #RRGGBB": two corners of the entry's frame in the skin's colour for it. The form
// stays until the program is ended.
#include "platform/forms/actions.h"
#include "platform/forms/application.h"
#include "platform/forms/form.h"
#include "platform/forms/forms_registration.h"
#include "platform/forms/program_main.h"
#include "platform/forms/standard_controls.h"
#include "platform/rtl/form_resource.h"
#include "platform/rtl/type_registry.h"
#include "platform/winapi/handles.h"
#include "platform/winapi/timers.h"
#include "toolbars/tb_item_viewer.h"
#include "toolbars/tb_skin.h"
#include "toolbars/tb_toolbar.h"
#include "toolbars/tb_toolbar_view.h"
#include "toolbars/toolbars_registration.h"

#include <QThread>
#include <cstdio>

namespace {

TTBToolbar* DemoBar = nullptr;
TTBSkin* DemoSkin = nullptr;

void PrintCheck(TPoint Point, TTBColorRole Role)
{
    const COLORREF color = DemoSkin->GetColors()->CachedColor(Role);
    std::printf("check %ld %ld #%02X%02X%02X\n", long(Point.x), long(Point.y), GetRValue(color),
                GetGValue(color), GetBValue(color));
}

// Once the entry under the pointer is hot: where the test looks.
void PrintChecksWhenHot(HWND Wnd, UINT, UINT_PTR Id, DWORD)
{
    TTBView* view = DemoBar->View();
    if (!view->Selected() || view->Selected() != view->Viewers(1))
        return;
    KillTimer(Wnd, Id);
    const TRect bounds = view->Selected()->BoundsRect();
    PrintCheck(DemoBar->ClientToScreen(bounds.TopLeft()), tcSelBarBorder);
    PrintCheck(DemoBar->ClientToScreen(TPoint(bounds.right - 1, bounds.bottom - 1)),
               tcSelBarBorder);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "Usage: %s FORM_FILE\n", argv[0]);
        return 2;
    }
    const QString formFile = QString::fromLocal8Bit(argv[1]);
    return RunWindowedProgram(argc, argv, [formFile] {
        Application->Initialize();
        RegisterFormsClasses();
        RegisterStandardControls();
        RegisterToolbarClasses();
        RegisterClasses({TTBItem::StaticClass()});
        auto* form = new TForm(nullptr);
        ReadFormResourceFile(formFile, form);
        // An action without a handler is disabled at the first idle moment.
        for (int i = 0; i < form->GetComponentCount(); ++i)
            if (auto* action = dynamic_cast<TAction*>(form->GetComponent(i)))
                action->FOnExecute = [](TObject*) {};
        DemoBar = static_cast<TTBToolbar*>(form->FindComponent("TBMain"));
        DemoSkin = static_cast<TTBSkin*>(form->FindComponent("XPSkin"));
        Application->SetMainForm(form);
        form->Show();
        // The window manager maps the form in its own time.
        for (int i = 0; i < 20; ++i) {
            Application->ProcessMessages();
            QThread::msleep(50);
        }
        const TRect entry = DemoBar->View()->Viewers(1)->BoundsRect();
        const TPoint centre = DemoBar->ClientToScreen(
            TPoint((entry.left + entry.right) / 2, (entry.top + entry.bottom) / 2));
        SetCursorPos(centre.x, centre.y);
        SetTimer(nullptr, 0, 100, PrintChecksWhenHot);
        Application->Run();
        form->FreeForm();
        return 0;
    });
}
