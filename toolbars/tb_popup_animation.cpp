/*
 * Slides a window's picture into view from one shared record, so a single window is animated at a
 * time. The timer callback turns elapsed time into a step and posts it; DrawShowAnimationStep then
 * moves the offset and the window region and invalidates, and the paint that follows copies the
 * picture through PaintShowAnimation. When the time is up or the cursor moves into the client
 * area, a last posted step stops the animation, which frees the picture, removes the region and
 * notifies the window.
 */
#include "toolbars/tb_popup_animation.h"

#include "platform/forms/win_control.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/math_utils.h"
#include "platform/winapi/gdi.h"
#include "platform/winapi/handles.h"
#include "platform/winapi/message_queue.h"
#include "platform/winapi/regions.h"
#include "platform/winapi/timers.h"
#include "toolbars/tb_popup_placement.h"

#include <algorithm>
#include <utility>

namespace {

constexpr UINT_PTR ShowAnimationTimerId = 0x955;
constexpr LPARAM ShowAnimationPrintFlags = 0x1E; // frame, client, background and children

struct TShowAnimation {
    TWinControl* Window = nullptr;
    int Duration = 0;
    uint8_t Directions = 0;
    HDC PictureDC = nullptr;
    HBITMAP Picture = nullptr;
    HGDIOBJ OldPicture = nullptr;
    int Width = 0;
    int Height = 0;
    int Step = 0;
    // Can trail Step: while a post is pending, Step goes on rising, and the draw then jumps
    // straight to the newest value.
    int DrawnStep = 0;
    TPoint Offset;
    TPoint LastCursor;
    TRect ClientOnScreen;
    qint64 Start = 0;
    bool Done = false;
    // A step was posted and not drawn yet: steps never pile up in the queue.
    bool StepPending = false;
    uint32_t Serial = 0;
};

TShowAnimation& Animation()
{
    static TShowAnimation animation;
    return animation;
}

qint64 NowMs()
{
    return Clock::Current().MonotonicMs();
}

void PostStep()
{
    TShowAnimation& a = Animation();
    a.StepPending = true;
    PostMessage(a.Window->Handle(), WM_TB_ANIMATION_STEP, 0, LPARAM(a.Serial));
}

void FinishSteps()
{
    // The timer callback only posts; the step that finds Done set stops the animation. If an older
    // step is still queued, that one does it, and the second is dropped because no window is
    // animated any more.
    TShowAnimation& a = Animation();
    KillTimer(a.Window->Handle(), ShowAnimationTimerId);
    a.Done = true;
    PostStep();
}

bool CursorEnteredWindow()
{
    TShowAnimation& a = Animation();
    TPoint cursor;
    GetCursorPos(&cursor);
    // A cursor that rests inside the window from the start does not count; it has to move.
    if (cursor != a.LastCursor && a.ClientOnScreen.Contains(cursor))
        return true;
    a.LastCursor = cursor;
    return false;
}

// One look at the clock: the next step, or the end.
void AnimationTick(HWND, UINT, UINT_PTR, DWORD)
{
    TShowAnimation& a = Animation();
    if (!a.Window || a.Done)
        return;
    const qint64 elapsed = NowMs() - a.Start;
    // Progress runs from 0 to 255 and is rounded down to sixteens: 40 ms of 150 give 68, so step
    // 64. A zero duration makes MulDiv return -1, which rounds to -16 and ends the animation.
    const int raw = MulDiv(255, int(elapsed), a.Duration);
    const int step = raw & ~15;
    if (step < 0 || step >= 255 || elapsed >= a.Duration || CursorEnteredWindow())
        return FinishSteps();
    if (step > a.Step) {
        a.Step = step;
        if (!a.StepPending)
            PostStep();
    }
    // Sleeps until the next multiple of sixteen is due: at progress 68 with step 64, 12 units are
    // left, about 7 of 150 ms.
    const int wait = std::max(1, MulDiv(a.Step - raw + 16, a.Duration, 255));
    SetTimer(a.Window->Handle(), ShowAnimationTimerId, UINT(wait), AnimationTick);
}

int PartOf(int Size, int Step)
{
    return MulDiv(Size, Step, 255);
}

TPoint OffsetForStep(int Step)
{
    // Step 0 puts the picture wholly outside the window. From the top with height 200, step 64
    // gives 50 - 200 = -150, so the picture's lowest 50 rows show at the window's top. Top wins
    // over bottom and left over right.
    const TShowAnimation& a = Animation();
    TPoint offset;
    if (a.Directions & tbpdFromTop)
        offset.y = PartOf(a.Height, Step) - a.Height;
    else if (a.Directions & tbpdFromBottom)
        offset.y = a.Height - PartOf(a.Height, Step);
    if (a.Directions & tbpdFromLeft)
        offset.x = PartOf(a.Width, Step) - a.Width;
    else if (a.Directions & tbpdFromRight)
        offset.x = a.Width - PartOf(a.Width, Step);
    return offset;
}

// Masks the window to the part of the picture that has slid into it; the window stays hidden
// while that part is empty.
void ShowPart()
{
    TShowAnimation& a = Animation();
    const TRect moved(a.Offset.x, a.Offset.y, a.Offset.x + a.Width, a.Offset.y + a.Height);
    const TRect whole(0, 0, a.Width, a.Height);
    TRect part;
    IntersectRect(&part, &moved, &whole);
    HWND wnd = a.Window->Handle();
    if (part.IsEmpty())
        return;
    // The system owns the region once it is set, so it is not deleted here.
    SetWindowRgn(wnd, CreateRectRgnIndirect(&part), TRUE);
    InvalidateRect(wnd, nullptr, FALSE);
    if (!IsWindowVisible(wnd))
        SetWindowPos(wnd, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void TakePicture()
{
    TShowAnimation& a = Animation();
    a.PictureDC = CreateCompatibleDC(nullptr);
    a.Picture = CreateCompatibleBitmap(a.PictureDC, a.Width, a.Height);
    a.OldPicture = SelectObject(a.PictureDC, a.Picture);
    SendMessage(a.Window->Handle(), WM_PRINT, WPARAM(a.PictureDC), ShowAnimationPrintFlags);
}

void FreePicture()
{
    TShowAnimation& a = Animation();
    SelectObject(a.PictureDC, a.OldPicture);
    DeleteObject(a.Picture);
    DeleteDC(a.PictureDC);
}

} // namespace

void StartShowAnimation(TWinControl* Window, int Milliseconds, uint8_t Directions)
{
    StopShowAnimation(nullptr);
    TShowAnimation& a = Animation();
    // The serial outlives the reset of the record and grows, so that steps still queued from the
    // previous run no longer match.
    const uint32_t serial = a.Serial + 1;
    a = TShowAnimation();
    a.Serial = serial;
    a.Window = Window;
    a.Duration = Milliseconds;
    a.Directions = Directions;
    a.Width = Window->GetWidth();
    a.Height = Window->GetHeight();
    GetCursorPos(&a.LastCursor);
    const TPoint origin = Window->ClientToScreen(TPoint(0, 0));
    a.ClientOnScreen = TRect(origin.x, origin.y, origin.x + Window->ClientWidth(),
                             origin.y + Window->ClientHeight());
    TakePicture();
    a.Offset = OffsetForStep(0);
    a.Start = NowMs();
    ShowPart();
    SetTimer(Window->Handle(), ShowAnimationTimerId, 1, AnimationTick);
}

void StopShowAnimation(TWinControl* Window)
{
    TShowAnimation& a = Animation();
    if (!a.Window || (Window && Window != a.Window))
        return;
    // Cleared before anything else, so that a paint or step arriving during the clean-up finds no
    // animation and leaves the freed picture alone.
    TWinControl* window = std::exchange(a.Window, nullptr);
    HWND wnd = window->Handle();
    KillTimer(wnd, ShowAnimationTimerId);
    FreePicture();
    SetWindowRgn(wnd, nullptr, TRUE);
    // Stopped before its first visible part, the window is still hidden and has to be shown here.
    if (window->GetVisible() && !IsWindowVisible(wnd))
        SetWindowPos(wnd, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    InvalidateRect(wnd, nullptr, FALSE);
    PostMessage(wnd, WM_TB_ANIMATION_FINISHED, 0, 0);
}

void DrawShowAnimationStep(TWinControl* Window, LPARAM Serial)
{
    TShowAnimation& a = Animation();
    if (Window != a.Window || uint32_t(Serial) != a.Serial)
        return;
    if (a.Done)
        return StopShowAnimation(Window);
    a.DrawnStep = a.Step;
    a.Offset = OffsetForStep(a.Step);
    ShowPart();
    a.StepPending = false;
}

bool PaintShowAnimation(TWinControl* Window, HDC DC, TPoint Origin)
{
    const TShowAnimation& a = Animation();
    if (!a.Window || Window != a.Window)
        return false;
    BitBlt(DC, Origin.x + a.Offset.x, Origin.y + a.Offset.y, a.Width, a.Height, a.PictureDC, 0, 0,
           SRCCOPY);
    return true;
}

bool ShowAnimationRunning(const TWinControl* Window)
{
    return Animation().Window && Animation().Window == Window;
}

int ShowAnimationDrawnStep()
{
    return Animation().DrawnStep;
}

uint32_t ShowAnimationSerial()
{
    return Animation().Serial;
}
