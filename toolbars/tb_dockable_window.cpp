/*
 * Implements the base of the bars that sit in a dock, float in a frame of their own or lie
 * directly on a form. The parent decides which of these holds: SetParent fires the announcing
 * events, ApplyParent moves the bar under locks, and RestorePlacementFromParent derives the dock,
 * docked and floating fields from the new parent. Size requests go through Arrange, which hands a
 * docked bar over to its dock and otherwise calls SetBounds, where a floating bar's frame is
 * resized along with it. Arrange only notes the request while the size lock is up or the form is
 * loading, and EndSizeLock or Loaded catches up.
 */
#include "toolbars/tb_dockable_window.h"

#include "platform/forms/application.h"
#include "platform/rtl/filer.h"
#include "toolbars/tb_dock.h"
#include "toolbars/tb_floating_window_parent.h"
#include "toolbars/tb_skin.h"

#include <algorithm>

// Floating is tested first, so it wins even if a dock is passed as well.
TTBDockType DockTypeOf(TTBDock* Dock, bool Floating)
{
    if (Floating)
        return dtFloating;
    if (!Dock)
        return dtNotDocked;
    return Dock->Vertical() ? dtLeftRight : dtTopBottom;
}

// The properties that toolbars and tool windows both publish (a toolbar adds AutoResize).
LT_BEGIN_CLASS(TTBCustomDockableWindow, TCustomControl)
    LT_PROPERTY(Width, GetWidth, SetWidth)
    LT_STORED(&Self::IsSizeStored)
    LT_PROPERTY(Height, GetHeight, SetHeight)
    LT_STORED(&Self::IsSizeStored)
    LT_PROPERTY_DEFAULT(ActivateParent, GetActivateParent, SetActivateParent, true)
    LT_PROPERTY_DEFAULT(BorderStyle, GetBorderStyle, SetBorderStyle, bsSingle)
    LT_PROPERTY_DEFAULT(CloseButton, GetCloseButton, SetCloseButton, true)
    LT_PROPERTY_DEFAULT(CloseButtonWhenDocked, GetCloseButtonWhenDocked, SetCloseButtonWhenDocked,
                        false)
    LT_PROPERTY(CurrentDock, GetCurrentDock, SetCurrentDock)
    LT_STORED(false)
    LT_PROPERTY(DefaultDock, GetDefaultDock, SetDefaultDock)
    LT_PROPERTY_DEFAULT(DockableTo, GetDockableTo, SetDockableTo,
                        TTBDockableTo{dpTop, dpBottom, dpLeft, dpRight})
    LT_PROPERTY_DEFAULT(DockMode, GetDockMode, SetDockMode, dmCanFloat)
    LT_PROPERTY_DEFAULT(DockPos, GetDockPos, SetDockPos, -1)
    LT_PROPERTY_DEFAULT(DockRow, GetDockRow, SetDockRow, 0)
    LT_PROPERTY_DEFAULT(DockTextAlign, GetDockTextAlign, SetDockTextAlign, taLeftJustify)
    LT_PROPERTY_DEFAULT(DragHandleStyle, GetDragHandleStyle, SetDragHandleStyle, dhSingle)
    LT_PROPERTY_DEFAULT(FloatingMode, GetFloatingMode, SetFloatingMode, fmOnTopOfParentForm)
    LT_PROPERTY_DEFAULT(FullSize, GetFullSize, SetFullSize, false)
    LT_PROPERTY_DEFAULT(HideWhenInactive, GetHideWhenInactive, SetHideWhenInactive, true)
    LT_PROPERTY(LastDock, GetLastDock, SetLastDock)
    LT_STORED(&Self::IsLastDockStored)
    LT_PROPERTY_DEFAULT(Resizable, GetResizable, SetResizable, true)
    LT_PROPERTY_DEFAULT(ShowCaption, GetShowCaption, SetShowCaption, true)
    LT_PROPERTY(Skin, GetSkin, SetSkin)
    LT_STORED(&Self::IsSkinStored)
    LT_PROPERTY_DEFAULT(SmoothDrag, GetSmoothDrag, SetSmoothDrag, true)
    LT_PROPERTY_DEFAULT(Stretch, GetStretch, SetStretch, false)
    LT_PROPERTY_DEFAULT(UseLastDock, GetUseLastDock, SetUseLastDock, true)
    LT_PROPERTY(Color, GetColor, SetColor)
    LT_TYPE(ColorTypeInfo())
    LT_DEFAULT(clBtnFace)
    LT_EVENT(OnClose)
    LT_EVENT(OnCloseQuery)
    LT_EVENT(OnDockChanged)
    LT_EVENT(OnDockChanging)
    LT_EVENT(OnDockChangingHidden)
    LT_EVENT(OnMove)
    LT_EVENT(OnRecreated)
    LT_EVENT(OnRecreating)
    LT_EVENT(OnResize)
    LT_EVENT(OnVisibleChanged)
LT_END_CLASS

namespace {
// One list for all bars, built on the first call so that it does not depend on the order in which
// static objects are set up.
std::vector<TTBCustomDockableWindow*>& FloatingBarList()
{
    static std::vector<TTBCustomDockableWindow*> bars;
    return bars;
}

const TTBHookEvents DockableWindowHookEvents{tbheActivateApp, tbheWindowPosChanged,
                                             tbheDestroyWindow};
} // namespace

TTBCustomDockableWindow::TTBCustomDockableWindow(TComponent* AOwner) : TCustomControl(AOwner)
{
    // From here on FSkin is never null: a bar without a skin of its own uses the shared default.
    // Each AddWindow is matched by a RemoveWindow when the bar changes skins or goes away.
    FSkin = TBSkin();
    FSkin->AddWindow(this);
    FControlStyle.Exclude(csCaptureMouse);
    FControlStyle.Exclude(csOpaque);
    FControlStyle.Include(csAcceptsControls);
    FControlStyle.Include(csClickEvents);
    FControlStyle.Include(csSetCaption);
    FControlStyle.Include(csDoubleClicks);
    FParentColor = false;
    FColor = clBtnFace;
    InstallHookClient(HookProc, DockableWindowHookEvents,
                      GetComponentState().Contains(csDesigning));
}

TTBCustomDockableWindow::~TTBCustomDockableWindow()
{
    // Docks leave a bar that is going away out of their lists and arrangements.
    IncludeState(csDestroying);
    // A floating bar leaves its frame before the frame goes, so that the frame does not take the
    // bar's window with it.
    if (FFloating)
        TCustomControl::SetParent(nullptr);
    // Cleared before the update, because UpdateFloatingList removes the bar only when it no longer
    // counts as floating.
    FFloating = false;
    UpdateFloatingList();
    if (FFloatingParent)
        FFloatingParent->FreeForm();
    // A bar that has left its last dock can still be in that dock's list, so the current dock
    // alone is not enough. When both fields name one dock, it is told twice.
    for (TTBDock* dock : {FCurrentDock, FLastDock})
        if (dock)
            dock->ChangeDockList(false, this);
    RemoveHookClient(HookProc);
    FSkin->RemoveWindow(this);
}

// ---- Published properties ----------------------------------------------------------------------

void TTBCustomDockableWindow::SetAutoResize(bool Value)
{
    if (Value == FAutoResize)
        return;
    // Switching this off leaves the bar at its present size; only switching it on asks for a new
    // one.
    FAutoResize = Value;
    if (Value)
        Arrange();
}

void TTBCustomDockableWindow::SetBorderStyle(TBorderStyle Value)
{
    FBorderStyle = Value;
    RecalcNCArea();
}

void TTBCustomDockableWindow::SetCloseButton(bool Value)
{
    FCloseButton = Value;
    // A floating bar always has a frame in FFloatingParent, since both fields are set together
    // from the parent. The other setters here depend on this too.
    if (FFloating)
        FFloatingParent->RedrawCaption();
}

void TTBCustomDockableWindow::SetCloseButtonWhenDocked(bool Value)
{
    FCloseButtonWhenDocked = Value;
    RecalcNCArea();
}

// Null sends the bar to its parent form, which throws when there is none. While the form loads,
// the value is ignored.
void TTBCustomDockableWindow::SetCurrentDock(TTBDock* Value)
{
    if (GetComponentState().Contains(csLoading))
        return;
    if (Value)
        SetParent(Value);
    else
        MoveToParentForm();
}

void TTBCustomDockableWindow::SetDefaultDock(TTBDock* Value)
{
    FDefaultDock = Value;
    // Asks for the notice by which Notification clears this pointer once the dock is destroyed.
    if (Value)
        Value->FreeNotification(this);
}

void TTBCustomDockableWindow::SetDockPos(int Value)
{
    // This is the requested position. The dock works out the real one from it, at once if the bar
    // is docked, otherwise when it is next arranged there.
    FDockPos = Value;
    if (FDocked)
        FCurrentDock->ArrangeBars();
}

void TTBCustomDockableWindow::SetDockRow(int Value)
{
    FDockRow = Value;
    if (FDocked)
        FCurrentDock->ArrangeBars();
}

void TTBCustomDockableWindow::SetDockTextAlign(TAlignment Value)
{
    FDockTextAlign = Value;
    RedrawDockedNCArea();
    if (FFloating)
        FFloatingParent->RedrawCaption();
}

void TTBCustomDockableWindow::SetDragHandleStyle(TTBDragHandleStyle Value)
{
    FDragHandleStyle = Value;
    RecalcNCArea();
}

void TTBCustomDockableWindow::SetFloatingMode(TTBFloatingMode Value)
{
    FFloatingMode = Value;
    UpdateVisibility();
}

void TTBCustomDockableWindow::SetFullSize(bool Value)
{
    FFullSize = Value;
    if (FDocked)
        FCurrentDock->ArrangeBars();
}

void TTBCustomDockableWindow::SetHideWhenInactive(bool Value)
{
    FHideWhenInactive = Value;
    UpdateVisibility();
}

void TTBCustomDockableWindow::SetLastDock(TTBDock* Value)
{
    // While the bar is docked and remembers its last dock, that dock can only be the current one,
    // so any other value is replaced.
    if (FUseLastDock && FDocked)
        Value = FCurrentDock;
    if (Value == FLastDock)
        return;
    // A dock that is still the parent keeps the bar in its list, because the bar still sits there.
    if (FLastDock && FLastDock != FParent)
        FLastDock->ChangeDockList(false, this);
    FLastDock = Value;
    if (Value) {
        // Naming a dock switches the remembering on; passing null does not switch it off.
        FUseLastDock = true;
        Value->FreeNotification(this);
        Value->ChangeDockList(true, this);
    }
}

void TTBCustomDockableWindow::SetResizable(bool Value)
{
    // The early return spares a floating bar's frame from having its window recreated for nothing.
    if (Value == FResizable)
        return;
    FResizable = Value;
    // The frame's window style holds the sizing border.
    if (FFloating)
        FFloatingParent->RecreateWnd();
}

void TTBCustomDockableWindow::SetShowCaption(bool Value)
{
    if (Value == FShowCaption)
        return;
    FShowCaption = Value;
    if (FFloating) {
        // The caption belongs to the frame's non-client area, so that is recalculated before the
        // bar is arranged again.
        FFloatingParent->RecalcNCArea();
        Arrange();
    }
}

// The skin is kept even while the window does not exist yet (a skin read from a form arrives
// before the window); only the redraw waits for the window.
void TTBCustomDockableWindow::SetSkin(TTBBaseSkin* Value)
{
    // Null stands for the shared default skin, so passing null to a bar that already uses it
    // changes nothing.
    TTBBaseSkin* skin = Value ? Value : TBSkin();
    if (skin == FSkin)
        return;
    FSkin->RemoveWindow(this);
    FSkin = skin;
    FSkin->AddWindow(this);
    if (Value)
        Value->FreeNotification(this);
    if (HandleAllocated()) {
        RedrawDockedNCArea();
        Invalidate();
    }
}

void TTBCustomDockableWindow::SetStretch(bool Value)
{
    FStretch = Value;
    if (FDocked)
        FCurrentDock->ArrangeBars();
}

void TTBCustomDockableWindow::SetUseLastDock(bool Value)
{
    if (Value == FUseLastDock)
        return;
    // The flag must change first: if it were still set for a docked bar, SetLastDock would replace
    // the null with the current dock and forget nothing.
    FUseLastDock = Value;
    SetLastDock(Value ? FCurrentDock : nullptr);
}

// ---- Placement ---------------------------------------------------------------------------------

TCustomForm* TTBCustomDockableWindow::BarParentForm() const
{
    // A floating bar asks its frame for the form instead of climbing up from itself, so
    // MoveToParentForm takes it out of the frame.
    if (auto* frame = ObjectAs<TTBFloatingWindowParent>(FParent))
        return frame->GetParentForm();
    return GetParentForm(this);
}

void TTBCustomDockableWindow::MoveToParentForm()
{
    TCustomForm* form = BarParentForm();
    if (!form)
        throw EInvalidOperation(QStringLiteral("Control '%1' has no parent window").arg(GetName()));
    SetParent(form);
}

void TTBCustomDockableWindow::RestorePlacementFromParent()
{
    // All placement fields come from FParent and nothing else, so this can be called at any time,
    // also after a failed change, to make them agree with the real parent.
    FCurrentDock = ObjectAs<TTBDock>(FParent);
    FDocked = FCurrentDock != nullptr;
    auto* frame = ObjectAs<TTBFloatingWindowParent>(FParent);
    FFloating = frame != nullptr;
    // The frame a bar floats in is always its own, whoever put the bar there.
    if (frame && frame != FFloatingParent) {
        if (FFloatingParent)
            FFloatingParent->FreeForm();
        FFloatingParent = frame;
        frame->SetDockableWindow(this);
    }
}

// Calling this twice does no harm: a bar is added only if absent and removed only if present, so
// the list holds no duplicates.
void TTBCustomDockableWindow::UpdateFloatingList()
{
    auto& bars = FloatingBarList();
    auto it = std::find(bars.begin(), bars.end(), this);
    if (FFloating && it == bars.end())
        bars.push_back(this);
    else if (!FFloating && it != bars.end())
        bars.erase(it);
}

const std::vector<TTBCustomDockableWindow*>& TTBCustomDockableWindow::FloatingBars()
{
    // This is the live list, not a copy. A bar that docks or starts to float changes it, so a loop
    // that may cause this needs its own copy.
    return FloatingBarList();
}

void TTBCustomDockableWindow::SetParent(TWinControl* AParent)
{
    TWinControl* oldParent = FParent;
    // Setting the same parent again fires no events and takes no locks, but still brings the
    // fields and the floating list into line.
    if (AParent == oldParent) {
        TCustomControl::SetParent(AParent);
        RestorePlacementFromParent();
        UpdateFloatingList();
        return;
    }
    auto* newDock = ObjectAs<TTBDock>(AParent);
    const bool newFloating = ObjectAs<TTBFloatingWindowParent>(AParent) != nullptr;
    // A bar that loses its parent or is being destroyed changes place without these events.
    const bool announce = AParent && !GetComponentState().Contains(csDestroying);
    if (announce) {
        if (FOnDockChanging)
            FOnDockChanging(this, newFloating, newDock);
        if (FOnRecreating)
            FOnRecreating(this);
    }
    ApplyParent(oldParent, AParent);
    // Moves inside ApplyParent are silent because of its lock, so the whole change is reported
    // here as a single move.
    if (FParent && FMoveEventLock == 0 && !GetComponentState().Contains(csLoading) && FOnMove)
        FOnMove(this);
    if (announce) {
        if (FOnRecreated)
            FOnRecreated(this);
        if (FOnDockChanged)
            FOnDockChanged(this);
    }
}

// The middle of a change of parent: everything between the announcing and the announced events.
// The locks keep the bar from showing, moving or arranging itself half-way; whatever fails, they
// come down again and the placement fields tell the parent the bar really has.
void TTBCustomDockableWindow::ApplyParent(TWinControl* OldParent, TWinControl* NewParent)
{
    auto* oldDock = ObjectAs<TTBDock>(OldParent);
    auto* newDock = ObjectAs<TTBDock>(NewParent);
    const bool newFloating = ObjectAs<TTBFloatingWindowParent>(NewParent) != nullptr;
    // What the locks were on entry, for a change that fails half-way.
    const int arrangeLock = FArrangeLock;
    const int sizeLock = FSizeLock;
    ++FHideLock;
    ++FMoveEventLock;
    // Counts the docks whose BeginUpdate still needs its EndUpdate, so that the handler below ends
    // exactly those.
    int updates = 0;
    try {
        UpdateVisibility();
        for (TTBDock* dock : {oldDock, newDock})
            if (dock) {
                dock->BeginUpdate();
                ++updates;
            }
        ++FArrangeLock;
        if (NewParent)
            DoDockChangingHidden(newFloating, newDock);
        ++FSizeLock;
        FRowLength = 0;
        if (oldDock) {
            // With UseLastDock the bar stays in the old dock's list, so its place there is
            // remembered while it is elsewhere.
            if (!FUseLastDock)
                oldDock->ChangeDockList(false, this);
            // Removal is forced because the old dock is still the parent and would otherwise find
            // the bar sitting in it.
            oldDock->ChangeVisibleList(this, true);
        }
        TCustomControl::SetParent(NewParent);
        // Must come straight after the change of parent, as the steps below read the dock and
        // floating fields it sets.
        RestorePlacementFromParent();
        FEffectiveDockRow = -1;
        FloatingFrameLeft(OldParent);
        if (newDock) {
            if (FUseLastDock) {
                SetLastDock(newDock);
                // Needed because SetLastDock returns early when the bar comes back to the dock it
                // remembers, and then touches no list.
                newDock->ChangeVisibleList(this, false);
            } else {
                newDock->ChangeDockList(true, this);
            }
        }
        UpdateFloatingList();
        if (FFloating)
            FFloatingParent->SetBounds(FFloatingPosition.x, FFloatingPosition.y,
                                       FFloatingParent->GetWidth(), FFloatingParent->GetHeight());
        FLastOrientation = DockTypeOf(FCurrentDock, FFloating);
        FLastOrientationValid = true;
        // The size lock is still up, so this only marks the arrangement as pending. EndSizeLock
        // then runs it, unless an outer caller holds that lock as well.
        Arrange();
        EndSizeLock();
        --FArrangeLock;
        for (TTBDock* dock : {oldDock, newDock})
            if (dock) {
                // Counted down before the call, because EndUpdate may arrange the dock and throw;
                // the handler must not end the same dock twice.
                --updates;
                dock->EndUpdate();
            }
    } catch (...) {
        RestorePlacementFromParent();
        UpdateFloatingList();
        FArrangeLock = arrangeLock;
        FSizeLock = sizeLock;
        // The new dock comes first here. If ending the old dock threw, one update is left and it
        // belongs to the new one.
        for (TTBDock* dock : {newDock, oldDock})
            if (dock && updates > 0) {
                --updates;
                dock->EndUpdate();
            }
        --FHideLock;
        --FMoveEventLock;
        throw;
    }
    --FHideLock;
    --FMoveEventLock;
    // Only now is the hide lock back at its value on entry, so this call can settle whether the
    // bar shows.
    UpdateVisibility();
}

void TTBCustomDockableWindow::FloatingFrameLeft(TWinControl* OldParent)
{
    auto* frame = ObjectAs<TTBFloatingWindowParent>(OldParent);
    // A smooth drag may come back into the frame it left; the drag frees it at its end.
    if (!frame || FDragging)
        return;
    // The pointer is dropped before the frame is freed, so it does not outlive the frame.
    if (frame == FFloatingParent)
        FFloatingParent = nullptr;
    frame->FreeForm();
}

void TTBCustomDockableWindow::Arrange()
{
    if (FSizeLock > 0 || GetComponentState().Contains(csLoading) || !FParent) {
        FRearrangePending = true;
        return;
    }
    FRearrangePending = false;
    TPoint size = CalcSizeFor(true, DockTypeOf(FCurrentDock, FFloating), FFloating, FCurrentDock);
    // A bar lying on a form without AutoResize keeps the size it was given.
    if (!(FAutoResize || FDocked || FFloating))
        return;
    // The dock sets the bounds of its bars, since the size of one depends on the others in its
    // row.
    if (FDocked) {
        FCurrentDock->ArrangeBars();
        return;
    }
    const TPoint nonClient = GetDockedNCArea();
    size.x += nonClient.x;
    size.y += nonClient.y;
    if (!FFloating) {
        // Anchored to both opposite sides, the bar follows its parent in that direction, so the
        // calculated size gives way to the present one.
        if (FAnchors.Contains(akLeft) && FAnchors.Contains(akRight))
            size.x = FWidth;
        if (FAnchors.Contains(akTop) && FAnchors.Contains(akBottom))
            size.y = FHeight;
    }
    // Under this lock SetBounds does not report the new size to SizeChanged, which is meant for
    // sizes that come from outside.
    BeginArrangeLock();
    try {
        SetBounds(FLeft, FTop, size.x, size.y);
    } catch (...) {
        EndArrangeLock();
        throw;
    }
    EndArrangeLock();
}

void TTBCustomDockableWindow::EndSizeLock()
{
    if (--FSizeLock == 0 && FRearrangePending)
        Arrange();
}

void TTBCustomDockableWindow::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    const bool designing = GetComponentState().Contains(csDesigning);
    if (FFloating && !designing) {
        // The frame follows the bar's client size; the bar stays at the frame's client origin.
        TTBFloatingWindowParent* frame = FFloatingParent;
        // The frame grows by the difference between the new size and its client size. A frame 120
        // wide with a client width of 100 becomes 170 wide for a bar of 150.
        frame->SetBounds(frame->GetLeft(), frame->GetTop(),
                         frame->GetWidth() + AWidth - frame->ClientWidth(),
                         frame->GetHeight() + AHeight - frame->ClientHeight());
        ALeft = 0;
        ATop = 0;
    }
    if (!ArrangeLocked() && (AWidth != FWidth || AHeight != FHeight))
        SizeChanged(AWidth, AHeight);
    const bool moved = ALeft != FLeft || ATop != FTop;
    // Compared again instead of reusing the test above, since SizeChanged is virtual and an
    // override may already have changed the size.
    const bool resized = AWidth != FWidth || AHeight != FHeight;
    if (designing && FDocked && moved && !ArrangeLocked() &&
        !GetComponentState().Contains(csLoading)) {
        DesignerMovedDockedBar(ALeft, ATop, AWidth, AHeight);
        return;
    }
    TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    if (GetComponentState().Contains(csLoading))
        return;
    if (moved && FMoveEventLock == 0 && FOnMove)
        FOnMove(this);
    if (resized && FOnResize)
        FOnResize(this);
}

// The form designer dragged a docked bar: the place becomes its requested row and position, and
// the dock arranges it from there.
void TTBCustomDockableWindow::DesignerMovedDockedBar(int ALeft, int ATop, int AWidth, int AHeight)
{
    const bool vertical = FCurrentDock->Vertical();
    // The middle of the bar decides the row: in a horizontal dock, a top of 30 and a height of 20
    // ask for the row at 40.
    FDockRow = FCurrentDock->RowAt(vertical ? ALeft + AWidth / 2 : ATop + AHeight / 2);
    FDockPos = vertical ? ATop : ALeft;
    // Only the size is taken over here. The bar keeps its old place until the dock arranges it
    // from the new request.
    TCustomControl::SetBounds(FLeft, FTop, AWidth, AHeight);
    FCurrentDock->ArrangeBars();
}

void TTBCustomDockableWindow::Close()
{
    // Without an OnCloseQuery handler the bar may close. Closing only hides it, and OnClose comes
    // after that.
    bool canClose = true;
    if (FOnCloseQuery)
        FOnCloseQuery(this, canClose);
    if (!canClose)
        return;
    Hide();
    if (FOnClose)
        FOnClose(this);
}

// ---- Loading and notices -----------------------------------------------------------------------

void TTBCustomDockableWindow::DefineProperties(TFiler* Filer)
{
    TCustomControl::DefineProperties(Filer);
    // Written by every form stream made at run time, so that a design-time form (which lacks it)
    // can be told apart when it is loaded.
    Filer->DefineProperty(
        QStringLiteral("SavedAtRunTime"),
        [this](TReader* Reader) { FSavedAtRunTime = Reader->ReadBoolean(); },
        [](TWriter* Writer) { Writer->WriteBoolean(true); },
        !GetComponentState().Contains(csDesigning));
}

void TTBCustomDockableWindow::Loaded()
{
    TCustomControl::Loaded();
    // A design-time form stores a floating bar's place relative to the form's client area.
    if (FFloating && !FSavedAtRunTime && !GetComponentState().Contains(csDesigning)) {
        if (TCustomForm* form = BarParentForm()) {
            SetFloatingPosition(form->ClientToScreen(TPoint(FLeft, FTop)));
            MoveOnScreen(true);
        }
    }
    // Derived classes finish their own loading here, before the first real arrangement. Arrange
    // then makes up for the requests that were only noted during loading.
    LoadedEnd();
    Arrange();
}

void TTBCustomDockableWindow::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomControl::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    // Separate tests, not a chain, because one dock can be both the default and the last dock.
    if (AComponent == FDefaultDock)
        FDefaultDock = nullptr;
    if (AComponent == FLastDock)
        FLastDock = nullptr;
    std::erase(FDockForms, AComponent);
    if (AComponent == FSkin) {
        // The skin is already gone as a skin: the bar lets go of it without a word to it.
        FSkin = TBSkin();
        FSkin->AddWindow(this);
        if (HandleAllocated())
            Invalidate();
    }
}

bool TTBCustomDockableWindow::IsSizeStored() const
{
    // In a dock or a frame the size is worked out again, so only a bar lying on a form needs its
    // own size stored.
    return !FDocked && !FFloating;
}

bool TTBCustomDockableWindow::IsLastDockStored() const
{
    // A docked bar's last dock is its current dock, which the parent already tells.
    return !FDocked;
}

bool TTBCustomDockableWindow::IsSkinStored() const
{
    return FSkin != TBSkin();
}

void TTBCustomDockableWindow::SetResizeOptions(bool ByCorners, bool ClipCursor)
{
    FResizeByCorners = ByCorners;
    FClipCursorWhileResizing = ClipCursor;
}

void TTBCustomDockableWindow::CreateParams(TCreateParams& Params)
{
    TCustomControl::CreateParams(Params);
    // These class styles make Windows repaint the whole client area at every change of size.
    // Without them a resize at run time flickers less.
    if (!GetComponentState().Contains(csDesigning))
        Params.WindowClassStyle &= ~(CS_HREDRAW | CS_VREDRAW);
}

void TTBCustomDockableWindow::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CM_VISIBLECHANGED:
        // In the designer a hidden bar keeps its place in the dock. At run time the dock is
        // updated before the message goes on, and OnVisibleChanged comes last.
        if (FDocked && !GetComponentState().Contains(csDesigning))
            FCurrentDock->ChangeVisibleList(this, false);
        TCustomControl::Dispatch(Message);
        if (FOnVisibleChanged)
            FOnVisibleChanged(this);
        return;
    case CM_TEXTCHANGED:
        TCustomControl::Dispatch(Message);
        // A floating bar shows its caption on the frame. A docked one needs a redraw only if the
        // skin draws captions on docked bars.
        if (FFloating)
            FFloatingParent->SetCaption(GetCaption());
        else if (FSkin->GetOptions().Contains(tboDockedCaptions))
            RedrawDockedNCArea();
        return;
    case CM_COLORCHANGED:
        TCustomControl::Dispatch(Message);
        RedrawDockedNCArea();
        return;
    case WM_ENABLE:
        TCustomControl::Dispatch(Message);
        if (FFloating && FFloatingMode == fmOnTopOfAllForms)
            FFloatingParent->UpdateTopmost();
        return;
    default:
        // The non-client handler sees the message first, and the base class gets only what it
        // leaves.
        if (!DispatchNonClient(Message))
            TCustomControl::Dispatch(Message);
    }
}

void TTBCustomDockableWindow::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseDown(Button, Shift, X, Y);
    // Only a left press on the bar's own surface counts. A press on a visible child leads to
    // neither a drag nor a double click, unless a derived class has that child skipped.
    if (Button != mbLeft || GetComponentState().Contains(csDesigning) || ChildAtPoint(TPoint(X, Y)))
        return;
    if (Shift.Contains(ssDouble))
        DoubleClick();
    else if (CanStartDrag())
        BeginMoving(X, Y);
}

// ---- Virtual operations with empty or plain answers --------------------------------------------

void TTBCustomDockableWindow::GetMinShrinkSize(int& Size)
{
    (void)Size;
}

// The limits stay as the caller set them. The maximum height comes before the maximum width, and
// since all four are plain integers, a mix-up in an override or a call still compiles.
void TTBCustomDockableWindow::GetMinMaxSize(int& MinClientWidth, int& MinClientHeight,
                                            int& MaxClientHeight, int& MaxClientWidth)
{
    (void)MinClientWidth;
    (void)MinClientHeight;
    (void)MaxClientHeight;
    (void)MaxClientWidth;
}

bool TTBCustomDockableWindow::ChildAtPoint(TPoint Point)
{
    for (TControl* child : FControls)
        if (child->GetVisible() && !IsChildSkippedAtPoint(child) &&
            child->BoundsRect().Contains(Point))
            return true;
    return false;
}

// Called from SetBounds before the new bounds are applied, so an override still finds the old size
// in FWidth and FHeight.
void TTBCustomDockableWindow::SizeChanged(int AWidth, int AHeight)
{
    (void)AWidth;
    (void)AHeight;
}

bool TTBCustomDockableWindow::IsChildSkippedAtPoint(TControl* Child) const
{
    (void)Child;
    return false;
}

// Runs in the middle of ApplyParent, with the locks up and the bar still in its old parent. It is
// not called when the new parent is null.
void TTBCustomDockableWindow::DoDockChangingHidden(bool NewFloating, TTBDock* DockingTo)
{
    if (!GetComponentState().Contains(csDestroying) && FOnDockChangingHidden)
        FOnDockChangingHidden(this, NewFloating, DockingTo);
}

void TTBCustomDockableWindow::LoadedEnd() {}

void TTBCustomDockableWindow::ReadPositionData(const TTBReadPositionData& Data)
{
    (void)Data;
}

void TTBCustomDockableWindow::WritePositionData(const TTBWritePositionData& Data)
{
    (void)Data;
}

void TTBCustomDockableWindow::ResizeBegin(TTBSizeHandle SizeHandle)
{
    (void)SizeHandle;
}

// NewRect is passed by reference, so an override can change the proposed rectangle; here it stays
// as it is.
void TTBCustomDockableWindow::ResizeTrack(TRect& NewRect, const TRect& OldRect)
{
    (void)NewRect;
    (void)OldRect;
}

void TTBCustomDockableWindow::ResizeTrackAccept() {}

void TTBCustomDockableWindow::ResizeEnd() {}
