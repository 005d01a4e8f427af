#include "platform/forms/drag_control.h"

#include "platform/forms/screen.h"
#include "platform/forms/win_control.h"
#include "platform/winapi/capture.h"
#include "platform/winapi/system_colors.h"

#include <cstdlib>
#include <memory>
#include <utility>

TCursor TDragObject::GetDragCursor(bool Accepted, int, int)
{
    return Accepted ? crDrag : crNoDrop;
}

TCursor TDragControlObject::GetDragCursor(bool Accepted, int, int)
{
    return Accepted ? FControl->GetDragCursor() : crNoDrop;
}

// One drag: pending until the mouse passes the threshold, then running until it ends. Handlers
// called from it may end it or free its source or target; it checks for that after each call.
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
    // Control is going away: it is no longer the source or the target.
    void Forget(TControl* Control);

private:
    LRESULT Notify(TControl* Target, TDragMessage Kind, TPoint Pos);
    void ShowCursor(TPoint Pos);
    void RestoreCursor();

    TControl* FSource;
    TPoint FStart;
    int FThreshold;
    TDragObject* FObject = nullptr;
    std::unique_ptr<TDragObject> FOwnObject;
    TControl* FTarget = nullptr;
    bool FAccepted = false;
    bool FEnded = false;
    TCursor FSavedCursor = crDefault;
};

namespace {

// The drag of the moment; whoever works on it holds a copy, so that it outlives its own end.
std::shared_ptr<TDragSession> Session;
// Where the last mouse message a control saw happened (screen): a drag starts from the press.
TPoint LastMousePos;

TPoint MessageScreenPoint(TControl* Receiver, const TMessage& Message)
{
    return Receiver->ClientToScreen(LParamToPoint(Message.LParam));
}

// The drag being ended, while its handlers run.
TDragSession* Ending = nullptr;

// Takes the drag down before telling anyone, so that handlers see no drag running.
void EndSession(bool Drop)
{
    std::shared_ptr<TDragSession> session = std::move(Session);
    if (!session)
        return;
    TDragSession* outer = std::exchange(Ending, session.get());
    session->Finish(Drop);
    Ending = outer;
}

} // namespace

bool TDragSession::MoveTo(TPoint Pos)
{
    if (FEnded)
        return true;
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
    if (FEnded)
        return true;
    FAccepted = FAccepted && FTarget;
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
    if (FEnded)
        return;
    if (!object) {
        FOwnObject = std::make_unique<TDragControlObject>(FSource);
        object = FOwnObject.get();
    }
    FObject = object;
    MoveTo(Pos);
}

void TDragSession::Finish(bool Drop)
{
    bool running = Running() && !FEnded;
    FEnded = true;
    if (!running)
        return;
    TPoint pos = FObject->FDragPos;
    bool dropped = Drop && FTarget && FAccepted;
    if (FTarget)
        Notify(FTarget, dropped ? dmDragDrop : dmDragLeave, pos);
    RestoreCursor();
    if (!FSource)
        return;
    if (GetCaptureControl() == FSource)
        SetCaptureControl(nullptr);
    TControl* target = dropped ? FTarget : nullptr;
    TPoint p = (target ? target : FSource)->ScreenToClient(pos);
    FSource->DoEndDrag(target, p.x, p.y);
}

void TDragSession::Forget(TControl* Control)
{
    if (FSource == Control) {
        // A source going away ends its drag without telling it.
        FSource = nullptr;
        if (Running() && !FEnded)
            RestoreCursor();
        FEnded = true;
    }
    if (FTarget == Control) {
        FTarget = nullptr;
        FAccepted = false;
        if (FObject)
            FObject->FDragTarget = nullptr;
    }
}

LRESULT TDragSession::Notify(TControl* Target, TDragMessage Kind, TPoint Pos)
{
    TDragRec rec{Pos, FObject};
    return Target->Perform(CM_DRAG, Kind, LPARAM(&rec));
}

void TDragSession::ShowCursor(TPoint Pos)
{
    TPoint p = FTarget ? FTarget->ScreenToClient(Pos) : Pos;
    Screen->SetCursor(FObject->GetDragCursor(FAccepted, p.x, p.y));
}

void TDragSession::RestoreCursor()
{
    Screen->SetCursor(FSavedCursor);
}

TControl* DragControl()
{
    return Session ? Session->Source() : nullptr;
}

void CancelDrag()
{
    EndSession(false);
}

bool DragInputHandled(TControl* Receiver, TMessage& Message)
{
    if (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST && Message.Msg != WM_MOUSEWHEEL)
        LastMousePos = MessageScreenPoint(Receiver, Message);
    std::shared_ptr<TDragSession> session = Session;
    if (!session)
        return false;
    switch (Message.Msg) {
    case WM_MOUSEMOVE:
        return session->MoveTo(LastMousePos);
    case WM_LBUTTONUP: {
        // Before the threshold the release is the end of a click.
        bool running = session->Running();
        if (running)
            session->MoveTo(LastMousePos);
        if (Session == session)
            EndSession(true);
        return running;
    }
    case CN_KEYDOWN: // before the form's dialog keys: Esc is not its Cancel button's now
    case WM_KEYDOWN: {
        if (Message.WParam != VK_ESCAPE)
            return false;
        bool running = session->Running();
        CancelDrag();
        Message.Result = running;
        return running;
    }
    case WM_CANCELMODE:
    case CM_CANCELMODE:
        if (Receiver == session->Source())
            CancelDrag();
        return false;
    default:
        return false;
    }
}

void DragControlDestroyed(TControl* Control)
{
    if (Ending)
        Ending->Forget(Control);
    std::shared_ptr<TDragSession> session = Session;
    if (!session)
        return;
    session->Forget(Control);
    if (!session->Source())
        Session.reset();
}

void TControl::BeginDrag(bool Immediate, int Threshold)
{
    if (Session)
        return;
    if (Threshold < 0)
        Threshold = GetSystemMetrics(SM_CXDRAG);
    auto session = std::make_shared<TDragSession>(this, LastMousePos, Threshold);
    Session = session;
    if (Immediate)
        session->Start(LastMousePos);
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
        DragOver(source, p.x, p.y, dsDragLeave, accept);
        break;
    case dmDragDrop:
        DragDrop(source, p.x, p.y);
        break;
    }
    Message.Result = accept;
}
