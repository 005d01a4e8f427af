#pragma once
// The modal loop the drag and the resize of a bar share: it reads the thread's messages while
// Capture holds the mouse capture, hands new cursor positions and Ctrl changes to its caller,
// swallows other key and mouse input and dispatches everything else. Escape, another button
// press, the loss of the capture and a quit message (posted again) end it without a release.
#include "platform/winapi/messages.h"

#include <functional>

struct TTBMouseLoopHandlers {
    // A new cursor position, in screen coordinates.
    std::function<void(TPoint Cursor)> Move;
    // Ctrl went down (true) or up; none: Ctrl means nothing.
    std::function<void(bool Down)> Ctrl;
};

// Runs until the loop ends; true when it ended by a left release. Last is the last position
// handed to Move (a move to the same position is not handed on).
bool RunMouseLoop(HWND Capture, TPoint& Last, const TTBMouseLoopHandlers& Handlers);
