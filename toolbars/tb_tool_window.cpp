/*
 * Keeps the client size of a window that holds ordinary controls and reports it to the docking
 * code. SizeChanged records it as the bar size, CalcSizeFor and GetBaseSize answer from it through
 * SizeInDock, and the position data saves it. Setting either client dimension ends in
 * SetClientAreaSize, which converts to whole window bounds.
 */
#include "toolbars/tb_tool_window.h"

#include "platform/winapi/gdi.h"
#include "toolbars/detail/tb_item_painter.h"
#include "toolbars/tb_dock.h"
#include "toolbars/tb_skin.h"

// The defaults repeat the initial values of the fields (32 and 0). A property equal to its default
// is not stored, so the two must change together.
LT_BEGIN_CLASS(TTBToolWindow, TTBCustomDockableWindow)
    LT_PROPERTY(ClientAreaHeight, GetClientAreaHeight, SetClientAreaHeight)
    LT_PROPERTY(ClientAreaWidth, GetClientAreaWidth, SetClientAreaWidth)
    LT_PROPERTY_DEFAULT(MaxClientHeight, GetMaxClientHeight, SetMaxClientHeight, 0)
    LT_PROPERTY_DEFAULT(MaxClientWidth, GetMaxClientWidth, SetMaxClientWidth, 0)
    LT_PROPERTY_DEFAULT(MinClientHeight, GetMinClientHeight, SetMinClientHeight, 32)
    LT_PROPERTY_DEFAULT(MinClientWidth, GetMinClientWidth, SetMinClientWidth, 32)
LT_END_CLASS

TTBToolWindow::TTBToolWindow(TComponent* AOwner) : TTBCustomDockableWindow(AOwner)
{
    SetBounds(FLeft, FTop, 32, 32);
}

int TTBToolWindow::GetClientAreaWidth() const
{
    return FParent ? ClientWidth() : FWidth;
}

void TTBToolWindow::SetClientAreaWidth(int Value)
{
    SetClientAreaSize(Value, GetClientAreaHeight());
}

int TTBToolWindow::GetClientAreaHeight() const
{
    return FParent ? ClientHeight() : FHeight;
}

void TTBToolWindow::SetClientAreaHeight(int Value)
{
    SetClientAreaSize(GetClientAreaWidth(), Value);
}

void TTBToolWindow::SetClientAreaSize(int AWidth, int AHeight)
{
    if (!FParent) {
        SetBounds(FLeft, FTop, AWidth, AHeight);
        return;
    }
    // The frame is the difference between whole and client size: with a width of 108 and a client
    // width of 100, asking for 120 sets 128.
    SetBounds(FLeft, FTop, AWidth + FWidth - ClientWidth(), AHeight + FHeight - ClientHeight());
}

void TTBToolWindow::SizeChanged(int AWidth, int AHeight)
{
    FBarWidth = AWidth;
    FBarHeight = AHeight;
    // Without a parent the whole size counts as client size, as in GetClientAreaWidth.
    if (FParent) {
        FBarWidth -= FWidth - ClientWidth();
        FBarHeight -= FHeight - ClientHeight();
    }
}

TPoint TTBToolWindow::SizeInDock(TTBDock* Dock) const
{
    TPoint size(FBarWidth, FBarHeight);
    // A 200 x 50 bar with the minimums at 32 reports 32 x 50 in a horizontal dock and 200 x 32 in
    // a vertical one.
    if (Dock && (GetFullSize() || GetStretch())) {
        if (Dock->Vertical())
            size.y = FMinClientHeight;
        else
            size.x = FMinClientWidth;
    }
    return size;
}

TPoint TTBToolWindow::CalcSizeFor(bool Exact, TTBDockType Orientation, bool AFloating,
                                  TTBDock* Dock)
{
    (void)Exact;
    (void)Orientation;
    (void)AFloating;
    return SizeInDock(Dock);
}

TPoint TTBToolWindow::GetBaseSize()
{
    return SizeInDock(Docked() ? GetCurrentDock() : nullptr);
}

void TTBToolWindow::GetMinMaxSize(int& MinClientWidth, int& MinClientHeight, int& MaxClientHeight,
                                  int& MaxClientWidth)
{
    // The maximums come height first, unlike the minimums. All four are int references, so a
    // swapped call would still compile.
    MinClientWidth = FMinClientWidth;
    MinClientHeight = FMinClientHeight;
    MaxClientHeight = FMaxClientHeight;
    MaxClientWidth = FMaxClientWidth;
}

void TTBToolWindow::ReadPositionData(const TTBReadPositionData& Data)
{
    if (!GetResizable() || !Data.ReadIntProc)
        return;
    // Both values are read before the size is set, because setting it can change the bar size
    // passed along here.
    const int height =
        Data.ReadIntProc(GetName(), QStringLiteral("ClientHeight"), FBarHeight, Data.Data);
    const int width =
        Data.ReadIntProc(GetName(), QStringLiteral("ClientWidth"), FBarWidth, Data.Data);
    SetClientAreaSize(width, height);
}

void TTBToolWindow::WritePositionData(const TTBWritePositionData& Data)
{
    if (!Data.WriteIntProc)
        return;
    Data.WriteIntProc(GetName(), QStringLiteral("ClientWidth"), FBarWidth, Data.Data);
    Data.WriteIntProc(GetName(), QStringLiteral("ClientHeight"), FBarHeight, Data.Data);
}

void TTBToolWindow::Paint()
{
    if (!GetComponentState().Contains(csDesigning))
        return;
    // The designer's outline of an otherwise invisible window.
    TCanvas* canvas = Canvas();
    canvas->GetPen()->SetColor(clBtnShadow);
    canvas->GetPen()->SetStyle(psDot);
    canvas->GetBrush()->SetStyle(bsClear);
    canvas->Rectangle(GetClientRect());
}

bool TTBToolWindow::FillsWithToolbarColor() const
{
    // The Docked() test comes first because the dock is dereferenced below.
    if (GetSkin()->GetSkinType() != tbsOfficeXP || !Docked())
        return false;
    TTBDock* dock = GetCurrentDock();
    return !dock->UsingBackground() || !dock->GetBackgroundOnToolbars();
}

void TTBToolWindow::Dispatch(TMessage& Message)
{
    if (Message.Msg == WM_ERASEBKGND && FillsWithToolbarColor()) {
        // Result 1 tells Windows that the background is erased; returning here keeps the base
        // class from painting over the fill.
        tb_detail::FillWithColor(HDC(Message.WParam), GetClientRect(),
                                 ColorToRGB(GetSkin()->GetColors()->GetColor(tcToolbar)));
        Message.Result = 1;
        return;
    }
    TTBCustomDockableWindow::Dispatch(Message);
}
