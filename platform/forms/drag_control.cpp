#include "platform/forms/drag_control.h"

#include "platform/forms/screen.h"
#include "platform/forms/win_control.h"
#include "platform/winapi/capture.h"
#include "platform/winapi/system_colors.h"

#include <cstdlib>
#include <memory>

TCursor TDragObject::GetDragCursor(bool Accepted, int, int)
{
    return Accepted ? crDrag : crNoDrop;
}

TCursor TDragControlObject::GetDragCursor(bool Accepted, int, int)
{
    return Accepted ? FControl->GetDragCursor() : crNoDrop;
}

// One drag: pending until the mouse passes the threshold, then running until it ends.
class TDragSession {
public:
    TDragSession(TControl* Source, TPoint Start, int Threshold)
        : FSource(Source), FStart(Start), FThreshold(Threshold)
    {
    }
    TControl* Source() const { return FSource; }
    bool Running() const { return FObject != nullptr; }
    // The mouse is at Pos (screen): starts the drag past the threshold; false while pending.
    bool MoveTo(TPoint Pos);
    void Start(TPoint Pos);
    void Finish(bool Drop);
    void Forget(TControl* Control);
    // The source went away: the drag ends without telling anyone.
    void Abandon();

private:
    LRESULT Notify(TControl* Target, TDragMessage Kind, TPoint Pos);
    void ShowCursor(TPoint Pos);

    TControl* FSource;
    TPoint FStart;
    int FThreshold;
    TDragObject* FObject = nullptr;
    std::unique_ptr<TDragObject> FOwnObject;
    TControl* FTarget = nullptr;
    bool FAccepted = false;
    TCursor FSavedCursor = crDefault;
};

namespace {

std::unique_ptr<TDragSession> Session;
// Where the last mouse message a control saw happened (screen): a drag starts from the press.
TPoint LastMousePos;

TPoint MessageScreenPoint(TControl* Receiver, const TMessage& Message)
{
    return Receiver->ClientToScreen(LParamToPoint(Message.LParam));
}

} // namespace

bool TDragSession::MoveTo(TPoint Pos)
{
    if (!Running()) {
        if (std::abs(Pos.x - FStart.x) <= FThreshold && std::abs(Pos.y - FStart.y) <= FThreshold)
            return false;
        Start(Pos);
        return true;
    }
    FObject->FDragPos = Pos;
    TControl* target = FindDragTarget(Pos, false);
    if (target != FTarget) {
        if (FTarget)
            Notify(FTarget, dmDragLeave, Pos);
        FTarget = target;
        FAccepted = target && Notify(target, dmDragEnter, Pos);
    } else
        FAccepted = target && Notify(target, dmDragMove, Pos);
    FObject->FDragTarget = FAccepted ? FTarget : nullptr;
    ShowCursor(Pos);
    return true;
}

void TDragSession::Start(TPoint Pos)
{
    // From here on the press is a drag, not a click: the release belongs to the drag.
    TControlState state = FSource->ControlState();
    state.Exclude(csClicked);
    state.Exclude(csLButtonDown);
    FSource->SetControlState(state);
    if (GetCaptureControl() != FSource)
        SetCaptureControl(FSource);
    FSavedCursor = Screen->GetCursor();
    TDragObject* object = nullptr;
    FSource->DoStartDrag(object);
    if (!object) {
        FOwnObject = std::make_unique<TDragControlObject>(FSource);
        object = FOwnObject.get();
    }
    FObject = object;
    MoveTo(Pos);
}

void TDragSession::Finish(bool Drop)
{
    if (!Running())
        return;
    TPoint pos = FObject->FDragPos;
    TControl* target = FTarget;
    bool dropped = Drop && target && FAccepted;
    if (target)
        Notify(target, dropped ? dmDragDrop : dmDragLeave, pos);
    Screen->SetCursor(FSavedCursor);
    if (GetCaptureControl() == FSource)
        SetCaptureControl(nullptr);
    TControl* end = dropped ? target : FSource;
    TPoint p = end->ScreenToClient(pos);
    FSource->DoEndDrag(dropped ? target : nullptr, p.x, p.y);
}

void TDragSession::Forget(TControl* Control)
{
    if (FTarget == Control) {
        FTarget = nullptr;
        FAccepted = false;
        if (FObject)
            FObject->FDragTarget = nullptr;
    }
}

void TDragSession::Abandon()
{
    if (Running())
        Screen->SetCursor(FSavedCursor);
}

LRESULT TDragSession::Notify(TControl* Target, TDragMessage Kind, TPoint Pos)
{
    TDragRec rec{Pos, FObject, Target};
    return Target->Perform(CM_DRAG, Kind, LPARAM(&rec));
}

void TDragSession::ShowCursor(TPoint Pos)
{
    TPoint p = FTarget ? FTarget->ScreenToClient(Pos) : Pos;
    Screen->SetCursor(FObject->GetDragCursor(FAccepted, p.x, p.y));
}

TControl* DragControl()
{
    return Session ? Session->Source() : nullptr;
}

namespace {

// Takes the drag down before telling anyone, so that handlers see no drag running.
void EndSession(bool Drop)
{
    std::unique_ptr<TDragSession> session = std::move(Session);
    if (session)
        session->Finish(Drop);
}

} // namespace

void CancelDrag()
{
    EndSession(false);
}

bool DragInputHandled(TControl* Receiver, TMessage& Message)
{
    if (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST && Message.Msg != WM_MOUSEWHEEL)
        LastMousePos = MessageScreenPoint(Receiver, Message);
    if (!Session)
        return false;
    switch (Message.Msg) {
    case WM_MOUSEMOVE:
        return Session->MoveTo(LastMousePos);
    case WM_LBUTTONUP: {
        // Before the threshold the release is the end of a click.
        bool running = Session->Running();
        if (running)
            Session->MoveTo(LastMousePos);
        EndSession(true);
        return running;
    }
    case WM_KEYDOWN: {
        if (Message.WParam != VK_ESCAPE)
            return false;
        bool running = Session->Running();
        CancelDrag();
        return running;
    }
    case WM_CANCELMODE:
    case CM_CANCELMODE:
        if (Receiver == Session->Source())
            CancelDrag();
        return false;
    default:
        return false;
    }
}

void DragControlDestroyed(TControl* Control)
{
    if (!Session)
        return;
    if (Session->Source() == Control) {
        Session->Abandon();
        Session.reset();
        return;
    }
    Session->Forget(Control);
}

void TControl::BeginDrag(bool Immediate, int Threshold)
{
    if (Session)
        return;
    if (Threshold < 0)
        Threshold = GetSystemMetrics(SM_CXDRAG);
    Session = std::make_unique<TDragSession>(this, LastMousePos, Threshold);
    if (Immediate)
        Session->Start(LastMousePos);
}

void TControl::EndDrag(bool Drop)
{
    if (Dragging())
        EndSession(Drop);
}

bool TControl::Dragging() const
{
    return Session && Session->Source() == this;
}

void TControl::DoStartDrag(TDragObject*& DragObject)
{
    if (FOnStartDrag)
        FOnStartDrag(this, DragObject);
}

void TControl::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept)
{
    Accept = bool(FOnDragOver);
    if (FOnDragOver)
        FOnDragOver(this, Source, X, Y, State, Accept);
}

void TControl::DragDrop(TObject* Source, int X, int Y)
{
    if (FOnDragDrop)
        FOnDragDrop(this, Source, X, Y);
}

void TControl::DoEndDrag(TObject* Target, int X, int Y)
{
    if (FOnEndDrag)
        FOnEndDrag(this, Target, X, Y);
}

void TControl::DoDragMsg(TMessage& Message)
{
    auto* rec = reinterpret_cast<TDragRec*>(Message.LParam);
    TObject* source = rec->Source->SourceObject();
    TPoint p = ScreenToClient(rec->Pos);
    bool accept = false;
    switch (TDragMessage(Message.WParam)) {
    case dmDragEnter:
        DragOver(source, p.x, p.y, dsDragEnter, accept);
        break;
    case dmDragMove:
        DragOver(source, p.x, p.y, dsDragMove, accept);
        break;
    case dmDragLeave:
    case dmDragCancel:
        DragOver(source, p.x, p.y, dsDragLeave, accept);
        break;
    case dmDragDrop:
        DragDrop(source, p.x, p.y);
        break;
    }
    Message.Result = accept;
}
