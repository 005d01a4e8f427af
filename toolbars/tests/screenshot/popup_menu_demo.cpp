// A popup menu of item trees over a string grid, for the screenshot test: the form is shown, the
// menu pops up over the grid with the Office XP look and shadows, and the keyboard opens its
// submenu beside it. Once both are open, the pixels the test checks are printed one a line,
// "check X Y #RRGGBB": the corners of both frames in the skin's border colour, a point of each
// frame's inner line in the popup colour, and a point of each popup's right and bottom shadow,
// the grid's colour there (taken before the menu opened) darkened as the strip's edge is. The menu
// stays open until the program is ended.
#include "platform/forms/application.h"
#include "platform/forms/form.h"
#include "platform/forms/forms_registration.h"
#include "platform/forms/program_main.h"
#include "platform/forms/standard_controls.h"
#include "platform/forms/string_grid.h"
#include "platform/winapi/capture.h"
#include "platform/winapi/message_queue.h"
#include "platform/winapi/screen_capture.h"
#include "platform/winapi/timers.h"
#include "toolbars/tb_popup_menu.h"
#include "toolbars/tb_popup_window.h"
#include "toolbars/tb_skin.h"
#include "toolbars/toolbars_registration.h"

#include <QImage>
#include <QThread>
#include <cstdio>

namespace {

TTBSkin* DemoSkin = nullptr;
// The screen under the form before the menu opened: what the shadows darken.
QImage ScreenBefore;
TRect ScreenBeforeRect;

void PrintColorCheck(int X, int Y, COLORREF Color)
{
    std::printf("check %d %d #%02X%02X%02X\n", X, Y, GetRValue(Color), GetGValue(Color),
                GetBValue(Color));
}

void PrintCheck(int X, int Y, TTBColorRole Role)
{
    PrintColorCheck(X, Y, ColorToRGB(DemoSkin->GetColors()->GetColor(Role)));
}

// The right strip's first column and the bottom strip's first row, away from their corners, take
// 60 off every channel of what lay there.
void PrintShadowChecks(const TRect& Bounds)
{
    for (const TPoint point :
         {TPoint(Bounds.right, Bounds.top + 14), TPoint(Bounds.left + 14, Bounds.bottom)}) {
        const QRgb under =
            ScreenBefore.pixel(point.x - ScreenBeforeRect.left, point.y - ScreenBeforeRect.top);
        PrintColorCheck(point.x, point.y,
                        Darken(TColor(RGB(qRed(under), qGreen(under), qBlue(under))), 60));
    }
}

void PrintFrameChecks(const TRect& Bounds)
{
    PrintCheck(Bounds.left, Bounds.top, tcBorder);
    PrintCheck(Bounds.right - 1, Bounds.bottom - 1, tcBorder);
    PrintCheck(Bounds.right - 4, Bounds.bottom - 2, tcPopup);
}

// Once the submenu is open: where the test looks.
void PrintChecksWhenOpen(HWND Wnd, UINT, UINT_PTR Id, DWORD)
{
    auto* top = dynamic_cast<TTBPopupWindow*>(FindControl(GetCapture()));
    if (!top || !top->View()->OpenWindow())
        return;
    KillTimer(Wnd, Id);
    for (const TRect& bounds : {top->BoundsRect(), top->View()->OpenWindow()->BoundsRect()}) {
        PrintFrameChecks(bounds);
        PrintShadowChecks(bounds);
    }
    std::fflush(stdout);
}

TTBCustomItem* AddEntry(TTBCustomItem* Parent, const char* Caption, TTBCustomItem* Item)
{
    Item->SetCaption(QString::fromUtf8(Caption));
    Parent->Add(Item);
    return Item;
}

void FillGrid(TStringGrid* Grid)
{
    Grid->SetColCount(5);
    Grid->SetRowCount(12);
    const char* const titles[] = {"Место", "Тип", "Номер", "Погрешность, %", "Результат"};
    for (int col = 0; col < 5; ++col)
        Grid->SetCells(col, 0, QString::fromUtf8(titles[col]));
    for (int row = 1; row < 12; ++row) {
        Grid->SetCells(0, row, QString::number(row));
        Grid->SetCells(1, row, QStringLiteral("СО-505"));
        Grid->SetCells(2, row, QString::number(100230 + row));
        Grid->SetCells(3, row, QString::number(0.1 * (row % 5) - 0.2, 'f', 2));
        Grid->SetCells(4, row, row % 4 ? QStringLiteral("годен") : QStringLiteral("брак"));
    }
}

} // namespace

int main(int argc, char** argv)
{
    return RunWindowedProgram(argc, argv, [] {
        Application->Initialize();
        RegisterFormsClasses();
        RegisterStandardControls();
        RegisterToolbarClasses();
        auto* form = new TForm(nullptr);
        form->SetBounds(40, 40, 560, 360);
        form->SetCaption(QStringLiteral("Popup menu demo"));
        auto* grid = new TStringGrid(form);
        grid->SetAlign(alClient);
        grid->SetParent(form);
        FillGrid(grid);
        DemoSkin = new TTBSkin(form);
        DemoSkin->SetSkinType(tbsOfficeXP);
        DemoSkin->SetOptions(TTBOptions{tboShadow});
        auto* menu = new TTBPopupMenu(form);
        TTBCustomItem* root = menu->GetItems();
        AddEntry(root, "&Открыть протокол", new TTBItem(form));
        AddEntry(root, "&Сохранить", new TTBItem(form))->SetEnabled(false);
        TTBCustomItem* exportItem = AddEntry(root, "&Экспорт", new TTBSubmenuItem(form));
        AddEntry(exportItem, "В &CSV", new TTBItem(form));
        AddEntry(exportItem, "В &HTML", new TTBItem(form));
        AddEntry(exportItem, "В &Excel", new TTBItem(form));
        AddEntry(root, "&Печать", new TTBItem(form));
        Application->SetMainForm(form);
        form->Show();
        // The window manager maps the form in its own time; the shadows photograph the screen.
        for (int i = 0; i < 20; ++i) {
            Application->ProcessMessages();
            QThread::msleep(50);
        }
        ScreenBeforeRect = form->BoundsRect();
        ScreenBefore = GrabScreenRect(ScreenBeforeRect);
        for (WORD key : {VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT})
            PostMessage(nullptr, WM_KEYDOWN, key, 0);
        SetTimer(nullptr, 0, 100, PrintChecksWhenOpen);
        const TPoint point = grid->ClientToScreen(TPoint(120, 60));
        menu->Popup(point.x, point.y);
        Application->Run();
        form->FreeForm();
        return 0;
    });
}
