/*
 * Counts nested captures in one static record, so that only the outermost begin takes the mouse
 * and only the matching last end gives it back. The last mouse position is kept beside it, with
 * the smallest LONG in X standing for unknown.
 */
#include "toolbars/tb_modal_capture.h"

#include "platform/winapi/capture.h"
#include "platform/winapi/message_queue.h"

#include <limits>

namespace {

struct TModalCapture {
    int Nesting = 0;
    HWND Window = nullptr;
};

TModalCapture& ModalCapture()
{
    static TModalCapture capture;
    return capture;
}

} // namespace

TPoint& LastMenuMousePos()
{
    static TPoint position;
    return position;
}

namespace {

constexpr LONG ForgottenMouseX = std::numeric_limits<LONG>::min();

} // namespace

void ForgetLastMenuMousePos()
{
    LastMenuMousePos().x = ForgottenMouseX;
}

bool LastMenuMousePosForgotten()
{
    return LastMenuMousePos().x == ForgottenMouseX;
}

void BeginModalCapture(HWND Window)
{
    TModalCapture& capture = ModalCapture();
    if (capture.Nesting++ > 0)
        return;
    capture.Window = Window;
    const DWORD position = GetMessagePos();
    LastMenuMousePos() = TPoint(GET_X_LPARAM(position), GET_Y_LPARAM(position));
    SetCapture(Window);
}

void EndModalCapture()
{
    TModalCapture& capture = ModalCapture();
    if (capture.Nesting == 0 || --capture.Nesting > 0)
        return;
    // Another window may have taken the capture in the meantime; it must not lose it here.
    if (GetCapture() == capture.Window)
        ReleaseCapture();
    capture.Window = nullptr;
}

HWND ModalCaptureWindow()
{
    return ModalCapture().Window;
}
