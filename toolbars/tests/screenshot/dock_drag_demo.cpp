// A form with a top and a left dock and three toolbars, driven by real Qt mouse events on a
// virtual X server: the third toolbar is dragged by its handle from the top dock into the left
// one, dragged out to float, its frame widened by its right edge, its close button pointed at
// and left, its context menu opened by a right click on its caption, and docked back by a double
// click on its caption. A screenshot of the screen is saved after each step into OUTPUT_DIR; each
// step's result is printed, and the program ends with 1 when one is not what it should be. With
// "--hold" the form only shows, for someone else's mouse, until the program is ended.
#include "platform/forms/application.h"
#include "platform/forms/detail/host_widget.h"
#include "platform/forms/form.h"
#include "platform/forms/forms_registration.h"
#include "platform/forms/program_main.h"
#include "platform/winapi/capture.h"
#include "platform/winapi/handles.h"
#include "platform/winapi/message_queue.h"
#include "platform/winapi/screen_capture.h"
#include "platform/winapi/timers.h"
#include "toolbars/tb_common.h"
#include "toolbars/tb_dock.h"
#include "toolbars/tb_floating_window_parent.h"
#include "toolbars/tb_item.h"
#include "toolbars/tb_popup_menu.h"
#include "toolbars/tb_popup_window.h"
#include "toolbars/tb_toolbar.h"
#include "toolbars/toolbars_registration.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>
#include <cstdio>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace {

struct DemoState {
    QString OutputDir;
    TForm* Form = nullptr;
    TTBDock* Top = nullptr;
    TTBDock* Left = nullptr;
    TTBToolbar* Moved = nullptr;
    std::vector<std::function<void()>> Steps;
    size_t Next = 0;
    int Failures = 0;
};
DemoState Demo;

TTBToolbar* AddDemoToolbar(TTBDock* Dock, const QString& Name, int Row, int Pos)
{
    auto* bar = new TTBToolbar(Demo.Form);
    bar->SetName(Name);
    bar->SetCaption(Name);
    for (const char* caption : {"Open", "Save", "Print"}) {
        auto* item = new TTBItem(Demo.Form);
        item->SetCaption(QString::fromLatin1(caption));
        bar->GetItems()->Add(item);
    }
    bar->SetDockRow(Row);
    bar->SetDockPos(Pos);
    bar->SetParent(Dock);
    return bar;
}

// A real mouse event at a screen point, sent to the window of Control the way the window system
// delivers it; the pointer is put there first.
void SendDemoMouse(TWinControl* Control, QEvent::Type Type, TPoint Screen,
                   Qt::MouseButton Button = Qt::LeftButton, bool Held = true)
{
    SetCursorPos(Screen.x, Screen.y);
    QWidget* host = Control->Host();
    const QPointF global(Screen.x, Screen.y);
    const QPointF local = host->mapFromGlobal(global);
    const bool press = Type == QEvent::MouseButtonPress || Type == QEvent::MouseButtonDblClick;
    QMouseEvent event(Type, local, global, Type == QEvent::MouseMove ? Qt::NoButton : Button,
                      press || (Type == QEvent::MouseMove && Held) ? Button : Qt::NoButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(host, &event);
}

TRect DemoWindowRect(TWinControl* Control)
{
    TRect rect;
    GetWindowRect(Control->Handle(), &rect);
    return rect;
}

void Shoot(const char* Name)
{
    const QImage screen = GrabScreenRect(DesktopArea(false));
    const QString file = Demo.OutputDir + QLatin1Char('/') + QString::fromLatin1(Name);
    std::printf("shot %s %s\n", Name, screen.save(file) ? "saved" : "NOT SAVED");
}

void Expect(bool Condition, const char* What)
{
    std::printf("%s %s\n", Condition ? "ok" : "FAILED", What);
    if (!Condition)
        ++Demo.Failures;
    std::fflush(stdout);
}

void RunNextStep(HWND, UINT, UINT_PTR Id, DWORD)
{
    if (Demo.Next >= Demo.Steps.size()) {
        KillTimer(nullptr, Id);
        Application->Terminate();
        return;
    }
    Demo.Steps[Demo.Next++]();
}

// Moves the pointer with the left button held from the press to Via and on to To, each a step,
// and releases it there. The points are taken when the step runs, from the window rectangle of
// Relative.
void PlanDrag(TWinControl* Window, TWinControl* Relative, TPoint Via, TPoint To)
{
    const auto at = [Relative](TPoint Offset) {
        const TRect r = DemoWindowRect(Relative);
        return TPoint(r.left + Offset.x, r.top + Offset.y);
    };
    for (const auto& [type, offset] :
         {std::pair{QEvent::MouseMove, Via}, std::pair{QEvent::MouseMove, To},
          std::pair{QEvent::MouseButtonRelease, To}})
        Demo.Steps.push_back(
            [Window, type, offset, at] { SendDemoMouse(Window, type, at(offset)); });
}

// The pointer over the floating frame's close button and off it onto the bar, then a right click
// on the caption; the step after it runs while the menu is open, and Escape closes it.
void PlanCloseButtonAndMenu(TTBToolbar* Bar)
{
    auto& s = Demo.Steps;
    s.push_back([Bar] {
        TTBFloatingWindowParent* frame = Bar->FloatingParent();
        const TRect r = DemoWindowRect(frame);
        const TRect button = frame->Geometry().CloseButtonRect();
        SendDemoMouse(frame, QEvent::MouseMove,
                      TPoint(r.left + (button.left + button.right) / 2,
                             r.top + (button.top + button.bottom) / 2),
                      Qt::LeftButton, false);
    });
    s.push_back([Bar] {
        Expect(Bar->FloatingParent()->CloseButtonHot(),
               "the close button is hot under the pointer");
        Shoot("dock_floating_close_hot.png");
        const TRect r = DemoWindowRect(Bar);
        SendDemoMouse(Bar, QEvent::MouseMove, TPoint(r.left + 10, r.bottom - 5), Qt::LeftButton,
                      false);
    });
    s.push_back([Bar] {
        Expect(!Bar->FloatingParent()->CloseButtonHot(),
               "the close button cooled down when the pointer left the frame");
        TTBFloatingWindowParent* frame = Bar->FloatingParent();
        const TRect r = DemoWindowRect(frame);
        const TPoint caption(r.left + 20, r.top + 8);
        SendDemoMouse(frame, QEvent::MouseButtonPress, caption, Qt::RightButton);
        SendDemoMouse(frame, QEvent::MouseButtonRelease, caption, Qt::RightButton);
    });
    s.push_back([] {
        auto* menu = dynamic_cast<TTBPopupWindow*>(FindControl(GetCapture()));
        Expect(menu != nullptr, "a right click on the caption opened the toolbar's menu");
        Shoot("dock_floating_menu.png");
        if (menu)
            PostMessage(menu->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    });
}

void PlanSteps()
{
    auto& s = Demo.Steps;
    TTBToolbar* bar = Demo.Moved;
    // Pressed on the drag handle, 4 pixels into the frame.
    s.push_back([] { Shoot("dock_start.png"); });
    s.push_back([bar] {
        const TRect r = DemoWindowRect(bar);
        SendDemoMouse(bar, QEvent::MouseButtonPress, TPoint(r.left + 4, r.top + r.Height() / 2));
    });
    PlanDrag(bar, Demo.Left, TPoint(1, 60), TPoint(2, 80));
    s.push_back([bar] {
        Expect(bar->GetCurrentDock() == Demo.Left, "the toolbar moved into the left dock");
        Shoot("dock_in_left_dock.png");
        const TRect r = DemoWindowRect(bar);
        SendDemoMouse(bar, QEvent::MouseButtonPress, TPoint(r.left + r.Width() / 2, r.top + 4));
    });
    PlanDrag(bar, Demo.Form, TPoint(200, 150), TPoint(220, 170));
    s.push_back([bar] {
        Expect(bar->Floating(), "the toolbar floats");
        Shoot("dock_floating.png");
    });
    s.push_back([bar] {
        TTBFloatingWindowParent* frame = bar->FloatingParent();
        const TRect r = DemoWindowRect(frame);
        std::printf("frame %ld x %ld\n", long(r.Width()), long(r.Height()));
        SendDemoMouse(frame, QEvent::MouseButtonPress, TPoint(r.right - 2, r.bottom - 10));
    });
    s.push_back([bar] {
        const TRect r = DemoWindowRect(bar->FloatingParent());
        SendDemoMouse(bar->FloatingParent(), QEvent::MouseMove,
                      TPoint(r.right - 2 - 60, r.bottom - 10));
    });
    s.push_back([bar] {
        const TRect r = DemoWindowRect(bar->FloatingParent());
        SendDemoMouse(bar->FloatingParent(), QEvent::MouseButtonRelease,
                      TPoint(r.right - 2, r.bottom - 10));
    });
    s.push_back([bar] {
        const TRect r = DemoWindowRect(bar->FloatingParent());
        std::printf("frame %ld x %ld\n", long(r.Width()), long(r.Height()));
        Shoot("dock_floating_resized.png");
    });
    PlanCloseButtonAndMenu(bar);
    s.push_back([bar] {
        const TRect r = DemoWindowRect(bar->FloatingParent());
        SendDemoMouse(bar->FloatingParent(), QEvent::MouseButtonPress,
                      TPoint(r.left + 20, r.top + 8));
        SendDemoMouse(bar->FloatingParent(), QEvent::MouseButtonRelease,
                      TPoint(r.left + 20, r.top + 8));
        SendDemoMouse(bar->FloatingParent(), QEvent::MouseButtonDblClick,
                      TPoint(r.left + 20, r.top + 8));
        SendDemoMouse(bar->FloatingParent(), QEvent::MouseButtonRelease,
                      TPoint(r.left + 20, r.top + 8));
    });
    s.push_back([bar] {
        Expect(bar->GetCurrentDock() == Demo.Left, "a double click docked the toolbar back");
        Shoot("dock_docked_back.png");
    });
}

} // namespace

int main(int argc, char** argv)
{
    const bool hold = argc == 3 && std::strcmp(argv[2], "--hold") == 0;
    if (argc != 2 && !hold) {
        std::fprintf(stderr, "Usage: %s OUTPUT_DIR [--hold]\n", argv[0]);
        return 2;
    }
    Demo.OutputDir = QString::fromLocal8Bit(argv[1]);
    return RunWindowedProgram(argc, argv, [hold] {
        Application->Initialize();
        RegisterFormsClasses();
        RegisterToolbarClasses();
        Demo.Form = new TForm(nullptr);
        Demo.Form->SetCaption(QStringLiteral("Docks"));
        Demo.Form->SetBounds(60, 60, 480, 320);
        Demo.Top = new TTBDock(Demo.Form);
        Demo.Top->SetParent(Demo.Form);
        Demo.Left = new TTBDock(Demo.Form);
        Demo.Left->SetPosition(dpLeft);
        Demo.Left->SetParent(Demo.Form);
        AddDemoToolbar(Demo.Top, QStringLiteral("File"), 0, 0);
        AddDemoToolbar(Demo.Top, QStringLiteral("Edit"), 0, 200);
        Demo.Moved = AddDemoToolbar(Demo.Left, QStringLiteral("View"), 0, 0);
        Demo.Moved->SetCurrentDock(Demo.Top);
        Demo.Moved->SetDockRow(1);
        auto* menu = new TTBPopupMenu(Demo.Form);
        for (const char* caption : {"Customize...", "Reset"}) {
            auto* item = new TTBItem(Demo.Form);
            item->SetCaption(QString::fromLatin1(caption));
            menu->GetItems()->Add(item);
        }
        Demo.Moved->SetPopupMenu(menu);
        Application->SetMainForm(Demo.Form);
        Demo.Form->Show();
        if (!hold) {
            PlanSteps();
            SetTimer(nullptr, 0, 400, RunNextStep);
        }
        Application->Run();
        Demo.Form->FreeForm();
        std::printf("%d failed\n", Demo.Failures);
        return Demo.Failures == 0 ? 0 : 1;
    });
}
