// TCustomForm: the MDI frame and its children (arranging them, stepping through them, the list
// of them in the window menu).
#include "platform/forms/form.h"

#include "platform/forms/application.h"
#include "platform/forms/detail/host_widget.h"
#include "platform/forms/menus.h"
#include "platform/forms/screen.h"
#include "platform/winapi/keyboard.h"

#include <utility>

namespace {

constexpr int CascadeStep = 24;

} // namespace

// Gives a result only for an MDI child whose application's main form is an MDI frame. Callers take
// null to mean that the form is placed and handled like an ordinary one.
TCustomForm* TCustomForm::MDIFrame() const
{
    if (FFormStyle != fsMDIChild || !Application)
        return nullptr;
    TCustomForm* main = Application->MainForm();
    return main && main != this && main->FFormStyle == fsMDIForm ? main : nullptr;
}

void TCustomForm::SetWindowMenu(TMenuItem* Value)
{
    if (Value == FWindowMenu)
        return;
    // The list items have to go while the old menu is still known: UpdateWindowMenu returns early
    // for a null menu and would leave them behind.
    if (FWindowMenu) {
        for (TMenuItem* item : std::exchange(FWindowListItems, {}))
            item->Free();
        FWindowMenu->RemoveFreeNotification(this);
    }
    FWindowMenu = Value;
    if (Value)
        Value->FreeNotification(this);
    UpdateWindowMenu();
}

void TCustomForm::WindowListChanged()
{
    if (TCustomForm* frame = MDIFrame())
        frame->UpdateWindowMenu();
}

void TCustomForm::UpdateWindowMenu()
{
    if (!FWindowMenu)
        return;
    // The list is rebuilt from nothing each time. The exchange empties the member first, so code
    // that runs during Free doesn't find items that are already going away.
    for (TMenuItem* item : std::exchange(FWindowListItems, {}))
        item->Free();
    // Nine keeps each shortcut to a single digit, &1 to &9.
    constexpr int Listed = 9;
    // In the order the children were made, as the screen keeps the forms.
    QList<TCustomForm*> shown;
    for (int i = 0; i < Screen->FormCount() && shown.size() < Listed; ++i) {
        TCustomForm* form = Screen->Forms(i);
        if (FMDIChildren.contains(form) && form->GetVisible())
            shown.append(form);
    }
    if (shown.isEmpty())
        return;
    auto add = [this](const QString& Caption) {
        auto* item = new TMenuItem(nullptr);
        item->SetCaption(Caption);
        FWindowMenu->Add(item);
        FWindowListItems.append(item);
        return item;
    };
    // The separator is needed only below other items. It joins FWindowListItems like the rest, so
    // the next rebuild removes it as well.
    if (FWindowMenu->Count() > 0)
        add(QStringLiteral("-"));
    TCustomForm* active = ActiveMDIChild();
    for (int i = 0; i < shown.size(); ++i) {
        TCustomForm* child = shown[i];
        // The second child with the caption Report becomes "&2 Report". The caption is filled in
        // last, so a percent sign with a digit in it is not taken for a placeholder.
        TMenuItem* item = add(QStringLiteral("&%1 %2").arg(i + 1).arg(child->GetCaption()));
        item->SetChecked(child == active);
        // The handler keeps a bare pointer to the child, so the list must be rebuilt before a
        // child goes away.
        item->FOnClick = [child](TObject*) { child->Show(); };
    }
}

// The order of FMDIChildren carries the meaning: the first visible child counts as the active one.
TCustomForm* TCustomForm::ActiveMDIChild() const
{
    for (TCustomForm* child : FMDIChildren)
        if (child->GetVisible())
            return child;
    return nullptr;
}

TRect TCustomForm::MDIClientRect() const
{
    // Until ChildrenAligned has stored a rectangle, the whole client area serves.
    return FMDIClientRect.value_or(GetClientRect());
}

// The same size moved to the origin, since child bounds are relative to the MDI area. An area from
// (0, 30) to (800, 600) gives (0, 0) to (800, 570), and HostOrigin adds the 30 back.
TRect TCustomForm::MDIChildArea() const
{
    const TRect area = MDIClientRect();
    return Bounds(0, 0, area.Width(), area.Height());
}

TPoint TCustomForm::HostOrigin() const
{
    if (TCustomForm* frame = MDIFrame()) {
        const TRect area = frame->MDIClientRect();
        return TPoint(frame->FInsets.left + area.left, frame->FInsets.top + area.top);
    }
    return TWinControl::HostOrigin();
}

// The children move with the area they share; a maximized one keeps filling it.
void TCustomForm::ChildrenAligned(const TRect& Room)
{
    // A frame being freed lays out controls it is letting go of; its children may be gone.
    if (FFormStyle != fsMDIForm || FMDIClientRect == Room ||
        GetComponentState().Contains(csDestroying))
        return;
    // Stored before the loop, because MDIChildArea and the children's HostOrigin both read it.
    FMDIClientRect = Room;
    for (TCustomForm* child : FMDIChildren) {
        if (child->FWindowState == wsMaximized)
            child->SetBoundsRect(MDIChildArea());
        // Needed for children of unchanged bounds too, since the origin they are placed from may
        // have moved.
        child->PlaceHost();
    }
}

void TCustomForm::ArrangeMDIChild(TCustomForm* Child, const TRect& Bounds)
{
    // A child still marked maximized would be stretched over the whole area again by the next
    // ChildrenAligned.
    Child->FWindowState = wsNormal;
    Child->SetBoundsRect(Bounds);
}

void TCustomForm::Tile(TTileMode Mode)
{
    QList<TCustomForm*> shown;
    for (TCustomForm* child : FMDIChildren)
        if (child->GetVisible() && child->FWindowState != wsMinimized)
            shown.append(child);
    if (shown.isEmpty())
        return;
    const TRect area = MDIChildArea();
    int n = int(shown.size());
    for (int i = 0; i < n; ++i) {
        if (Mode == tbHorizontal) {
            // Whole pixels only: three children in a height of 500 get 166 each, and 2 pixels stay
            // free at the bottom.
            int h = area.Height() / n;
            ArrangeMDIChild(shown[i], Bounds(area.left, area.top + i * h, area.Width(), h));
        } else {
            int w = area.Width() / n;
            ArrangeMDIChild(shown[i], Bounds(area.left + i * w, area.top, w, area.Height()));
        }
    }
}

void TCustomForm::Cascade()
{
    const TRect area = MDIChildArea();
    int w = area.Width() * 3 / 4, h = area.Height() * 3 / 4;
    // Counts the steps that fit before a window would leave the area. For 800 by 600 the windows
    // are 600 by 450, and min(200, 150) / 24 + 1 gives 7 positions, so the eighth child starts at
    // offset 0 again. The lower bound of 1 keeps the remainder below from dividing by zero.
    int positions = std::max(1, std::min(area.Width() - w, area.Height() - h) / CascadeStep + 1);
    int i = 0;
    // The active child ends on top: it is placed last.
    for (auto it = FMDIChildren.rbegin(); it != FMDIChildren.rend(); ++it) {
        if (!(*it)->GetVisible() || (*it)->FWindowState == wsMinimized)
            continue;
        // The counter moves only for children that are placed, so hidden and minimized ones leave
        // no gap.
        int offset = (i++ % positions) * CascadeStep;
        ArrangeMDIChild(*it, Bounds(area.left + offset, area.top + offset, w, h));
        if ((*it)->FHost)
            (*it)->FHost->raise();
    }
}

void TCustomForm::Next()
{
    if (FMDIChildren.size() < 2)
        return;
    // Rotates the list by one: A, B, C becomes B, C, A, and B is activated. With fewer than two
    // children there is nothing to step to.
    TCustomForm* active = FMDIChildren.first();
    FMDIChildren.removeFirst();
    FMDIChildren.append(active);
    TCustomForm* next = FMDIChildren.first();
    next->FActive = false;
    next->SetActive(true);
}

void TCustomForm::Previous()
{
    if (FMDIChildren.size() < 2)
        return;
    // Takes the child at the far end: from A, B, C it activates C.
    TCustomForm* previous = FMDIChildren.last();
    previous->SetActive(true);
}

// Handles Ctrl+F5 without Shift or Alt, pressed in the frame or one of its own children, by
// restoring the active child. True tells the caller that the key is used up.
bool TCustomForm::MDIKeyDown(TCustomForm* Target, WORD Key)
{
    if (FFormStyle != fsMDIForm || !Target || (Target != this && Target->MDIFrame() != this))
        return false;
    // GetKeyState gives a negative value while a key is held down.
    const bool ctrlAlone =
        GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_MENU) >= 0;
    TCustomForm* child = ActiveMDIChild();
    if (Key != VK_F5 || !ctrlAlone || !child)
        return false;
    child->Perform(WM_SYSCOMMAND, SC_RESTORE, 0);
    return true;
}
