/*
 * Draws the three window buttons for a maximized MDI child and turns a click on one into a
 * WM_SYSCOMMAND for that child. ButtonRect supplies the geometry to both Paint and CommandAt, so
 * what is drawn and what is hit agree. A press stores the command in FHeld, moves switch FPushed
 * as the mouse leaves and re-enters the button, and the release clears both before the command is
 * sent. Follow matches the control's visibility to MaximizedChild.
 */
#include "platform/forms/mdi_buttons.h"

#include "platform/forms/application.h"
#include "platform/forms/form.h"
#include "platform/rtl/type_registry.h"
#include "platform/winapi/gdi.h"
#include "platform/winapi/system_colors.h"

LT_BEGIN_CLASS(TMDIChildButtons, TGraphicControl)
LT_END_CLASS

namespace {

// Left to right order; ButtonRect walks it backwards from the right edge, so reordering moves the
// buttons on screen.
constexpr WPARAM Commands[] = {SC_MINIMIZE, SC_RESTORE, SC_CLOSE};

} // namespace

TMDIChildButtons::TMDIChildButtons(TComponent* AOwner)
    : TGraphicControl(AOwner), FFormClient(this, {nullptr, [this] { Follow(); }})
{
    const int width = GetSystemMetrics(SM_CXMENUSIZE) - 2;
    // With an SM_CXMENUSIZE of 18 each button is 16 wide and the control 52: two pixels part close
    // from restore, and two stay free at the left.
    SetBounds(0, 0, 3 * width + 4, GetSystemMetrics(SM_CYMENU));
    SetVisible(false);
}

TCustomForm* TMDIChildButtons::MaximizedChild()
{
    TCustomForm* frame = ObjectAs<TCustomForm>(GetOwner());
    if (!frame || frame->GetFormStyle() != fsMDIForm)
        return nullptr;
    TCustomForm* child = frame->ActiveMDIChild();
    return child && child->GetWindowState() == wsMaximized ? child : nullptr;
}

void TMDIChildButtons::Follow()
{
    const bool shown = MaximizedChild() != nullptr;
    // Follow runs repeatedly, so SetVisible is called only on a real change.
    if (shown != GetVisible())
        SetVisible(shown);
}

// Right to left: close, then a gap, restore and minimize, centred in the height.
TRect TMDIChildButtons::ButtonRect(WPARAM Command) const
{
    const int width = GetSystemMetrics(SM_CXMENUSIZE) - 2;
    const int height = GetSystemMetrics(SM_CYMENUSIZE) - 4;
    const int top = (GetHeight() - height) / 2;
    int right = GetWidth();
    for (auto it = std::rbegin(Commands); it != std::rend(Commands); ++it) {
        if (*it == Command)
            return TRect(right - width, top, right, top + height);
        // At a control width of 52 and a button width of 16, close spans 36 to 52, restore 18 to
        // 34 and minimize 2 to 18.
        right -= width + (*it == SC_CLOSE ? 2 : 0);
    }
    return TRect();
}

WPARAM TMDIChildButtons::CommandAt(int X, int Y) const
{
    for (WPARAM command : Commands)
        if (ButtonRect(command).Contains(TPoint(X, Y)))
            return command;
    return 0;
}

void TMDIChildButtons::Paint()
{
    for (WPARAM command : Commands) {
        TRect r = ButtonRect(command);
        UINT kind = command == SC_MINIMIZE  ? DFCS_CAPTIONMIN
                    : command == SC_RESTORE ? DFCS_CAPTIONRESTORE
                                            : DFCS_CAPTIONCLOSE;
        if (command == FHeld && FPushed)
            kind |= DFCS_PUSHED;
        DrawFrameControl(Canvas()->GetHandle(), &r, DFC_CAPTION, kind);
    }
}

void TMDIChildButtons::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft)
        return;
    FHeld = CommandAt(X, Y);
    FPushed = FHeld != 0;
    Invalidate();
}

void TMDIChildButtons::MouseMove(TShiftState Shift, int X, int Y)
{
    TGraphicControl::MouseMove(Shift, X, Y);
    const bool over = FHeld && CommandAt(X, Y) == FHeld;
    if (over != FPushed) {
        FPushed = over;
        Invalidate();
    }
}

// A button acts when the mouse is let go over the button it pressed.
void TMDIChildButtons::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    if (Button != mbLeft || !FHeld)
        return;
    const WPARAM command = CommandAt(X, Y) == FHeld ? FHeld : 0;
    // The held state is cleared before the command goes out, since the child may close or change
    // its state while handling it.
    FHeld = 0;
    FPushed = false;
    Invalidate();
    // The child is looked up again at release, so a press whose child is no longer maximized sends
    // nothing.
    if (TCustomForm* child = MaximizedChild(); child && command)
        child->Perform(WM_SYSCOMMAND, command, 0);
    Follow();
}
