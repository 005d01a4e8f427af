// TWinControl: laying the children out by Align and Anchors.
#include "platform/forms/win_control.h"

// Moves or stretches the alNone children by the change in this control's own size, one axis at a
// time. Children with any other Align are skipped, since AlignChildren sets their bounds.
void TWinControl::AnchorChildren(int OldWidth, int OldHeight)
{
    int dx = FWidth - OldWidth, dy = FHeight - OldHeight;
    if (OldWidth == 0 && OldHeight == 0)
        return;
    for (TControl* child : FControls) {
        if (child->GetAlign() != alNone)
            continue;
        TAnchors a = child->GetAnchors();
        TRect r = child->BoundsRect();
        // With delta 60, an edge pair anchored on both sides grows by 60, one anchored only high
        // moves by 60, one anchored only low stays, and one with neither anchor moves by 30.
        auto shift = [](bool low, bool high, int delta, LONG& from, LONG& to) {
            if (high && low)
                to += delta;
            else if (high) {
                from += delta;
                to += delta;
            } else if (!low) {
                from += delta / 2;
                to += delta / 2;
            }
        };
        shift(a.Contains(akLeft), a.Contains(akRight), dx, r.left, r.right);
        shift(a.Contains(akTop), a.Contains(akBottom), dy, r.top, r.bottom);
        child->SetBoundsRect(r);
    }
}

void TWinControl::Loaded()
{
    TControl::Loaded();
    // Realign does nothing while csLoading is set, so alignment waits for this call, after the
    // inherited Loaded.
    Realign();
}

void TWinControl::Realign()
{
    // FAligning makes a nested call return at once while AlignChildren is still moving children.
    if (FAligning || GetComponentState().Contains(csLoading))
        return;
    FAligning = true;
    AlignChildren();
    FAligning = false;
}

// Top and bottom bands first, then left and right, then the client fill, in list order.
void TWinControl::AlignChildren()
{
    // Each band cuts its thickness off room. In a 300 by 200 area, a top child 30 high leaves a
    // left child 80 wide with height 170, and the client fill gets 220 by 170.
    TRect room = GetClientRect();
    AdjustClientRect(room);
    for (TAlign kind : {alTop, alBottom, alLeft, alRight, alClient}) {
        for (TControl* child : FControls) {
            if (child->GetAlign() != kind || !child->GetVisible())
                continue;
            int w = child->GetWidth(), h = child->GetHeight();
            switch (kind) {
            case alTop:
                child->SetBounds(room.left, room.top, room.Width(), h);
                room.top += h;
                break;
            case alBottom:
                child->SetBounds(room.left, room.bottom - h, room.Width(), h);
                room.bottom -= h;
                break;
            case alLeft:
                child->SetBounds(room.left, room.top, w, room.Height());
                room.left += w;
                break;
            case alRight:
                child->SetBounds(room.right - w, room.top, w, room.Height());
                room.right -= w;
                break;
            default:
                // The fill does not shrink room, so several alClient children get the same
                // rectangle.
                child->SetBoundsRect(room);
            }
        }
    }
    ChildrenAligned(room);
}
