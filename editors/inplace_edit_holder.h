#pragma once
// IInplaceEditHolderEh: what a grid that shows an edit in place offers the edit. The holder sees
// the edit's messages and keys first and decides whether the edit may change its value.
#include "platform/forms/control.h"

class IInplaceEditHolderEh {
public:
    virtual ~IInplaceEditHolderEh() = default;
    virtual bool EditorCanModify(TControl* Editor) = 0;
    // The screen point and message time of the holder's last mouse press.
    virtual bool LastMouseDown(TPoint& Pos, DWORD& Time) = 0;
    // A non-zero Result ends the message.
    virtual void EditorWndProcHook(TControl* Editor, TMessage& Message) = 0;
    // A key set to 0 ends its handling.
    virtual void EditorKeyDown(TControl* Editor, WORD& Key, TShiftState Shift) = 0;
    virtual void EditorKeyPress(TControl* Editor, QChar& Key) = 0;
    virtual void EditorKeyUp(TControl* Editor, WORD& Key, TShiftState Shift) = 0;
};
