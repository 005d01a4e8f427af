// The keys of the menus' modal loop and the search for an entry by its accelerator.
#include "platform/winapi/messages.h"
#include "toolbars/tb_common.h"
#include "toolbars/tb_item_viewer.h"
#include "toolbars/tb_menu_loop.h"
#include "toolbars/tb_view.h"

#include <algorithm>
#include <array>

// Carries out the keys of a menu's modal loop and finds entries by accelerator. A known key is
// consumed and then moves the selection, opens or closes a popup, or reports through the shared
// loop object, whose Done flag ends the loop. Closing a popup by key frees the view that is
// handling it, so nothing may touch that view afterwards. The accelerator search stands apart: it
// validates the layout, then tries ever weaker kinds of match in turn.
void TTBView::HandleKey(WORD& Key, TShiftState Shift, TTBMenuLoop& Loop)
{
    const WORD key = Key;
    constexpr std::array handled{VK_TAB, VK_RETURN, VK_MENU,  VK_F10, VK_ESCAPE, VK_HOME,
                                 VK_END, VK_LEFT,   VK_RIGHT, VK_UP,  VK_DOWN,   VK_F1};
    if (std::find(handled.begin(), handled.end(), key) == handled.end())
        return;
    // Zero marks the key as consumed for the caller, so the switch works on the copy; a key
    // outside the list is left as it was.
    Key = 0;
    switch (key) {
    case VK_TAB:
        SelectNext(!Shift.Contains(ssShift));
        break;
    case VK_RETURN:
        if (FSelected && FSelected->Item()->GetEnabled())
            CarryOutSelected(Loop);
        else
            Loop.Done = true;
        break;
    case VK_MENU:
    case VK_F10:
        Loop.Done = true;
        break;
    case VK_ESCAPE:
        if (this == Loop.View)
            Loop.Done = true;
        else
            CloseByKey();
        break;
    case VK_HOME:
        SetSelected(NextSelectable(nullptr, true));
        break;
    case VK_END:
        SetSelected(NextSelectable(nullptr, false));
        break;
    case VK_LEFT:
    case VK_RIGHT:
        HandleSideKey(key == VK_LEFT, Loop);
        break;
    case VK_UP:
    case VK_DOWN:
        if (FIsPopup || FOrientation == tbvoVertical)
            SelectNext(key == VK_DOWN);
        else
            OpenSelectedByKey();
        break;
    default: // VK_F1
        AskForHelp(Loop);
        break;
    }
}

void TTBView::OpenSelectedByKey()
{
    if (OpenSelectedPopup(true))
        IncludeViewState(tbvsDropDown);
}

// Closes this popup through its parent, which frees it.
void TTBView::CloseByKey()
{
    // Read first because ClosePopups frees this view, and its members are gone when the toolbar's
    // drop-down state is cleared.
    TTBView* parent = FParentView;
    if (!parent)
        return;
    parent->ClosePopups();
    if (parent->IsToolbarView())
        parent->ExcludeViewState(tbvsDropDown);
}

void TTBView::CarryOutSelected(TTBMenuLoop& Loop)
{
    TTBCustomItem* item = FSelected ? FSelected->Item() : nullptr;
    // A submenu takes precedence over carrying out the entry, except on a split button. When no
    // popup opens, the entry is treated as a plain command.
    if (item && !(item->ItemStyle() & ikSplitButton) && OpenSelectedPopup(true)) {
        if (IsToolbarView())
            IncludeViewState(tbvsDropDown);
        return;
    }
    if (!item || !(item->ItemStyle() & ikSelectable)) {
        Loop.Done = true;
        return;
    }
    MarkUsed(FSelected);
    Loop.ChooseItem(item, this != Loop.View || Loop.View->IsPopup());
}

// With File > Recent open from a horizontal toolbar, Left in Recent closes only Recent, while Left
// in File's submenu moves the toolbar to its previous entry. Right opens a submenu if there is one
// and otherwise moves the toolbar on, from whatever depth.
void TTBView::HandleSideKey(bool Left, TTBMenuLoop& Loop)
{
    TTBView* toolbar = NearestToolbarView();
    if (toolbar == this && FOrientation == tbvoVertical) {
        OpenSelectedByKey();
        return;
    }
    const bool toolbarAcross = toolbar && toolbar->Orientation() != tbvoVertical;
    if (Left) {
        if (!toolbarAcross) {
            if (this != Loop.View)
                CloseByKey();
            return;
        }
        if (this != toolbar && FParentView != toolbar) {
            CloseByKey();
            return;
        }
    } else {
        if (FIsPopup && OpenSelectedPopup(true))
            return;
        if (!toolbarAcross)
            return;
    }
    // This view may go with the toolbar's old submenu: only the toolbar is touched from here.
    toolbar->SelectNext(!Left);
    TTBItemViewer* selected = toolbar->Selected();
    // The neighbour's submenu opens only if one was already dropped down and the entry allows
    // automatic opening; otherwise the old popup just closes.
    if ((toolbar->State() & tbvsDropDown) && selected &&
        !(selected->Item()->ItemStyle() & ikNoAutoOpen))
        toolbar->OpenSelectedPopup(true);
    else
        toolbar->ClosePopups();
}

void TTBView::AskForHelp(TTBMenuLoop& Loop)
{
    // The innermost selected entry with a help context wins; if no view up the chain has one, the
    // loop goes on.
    for (TTBView* view = this; view; view = view->FParentView) {
        TTBItemViewer* selected = view->FSelected;
        if (!selected || selected->Item()->GetHelpContext() == 0)
            continue;
        Loop.Action->Kind = dkHelp;
        Loop.Action->Target = selected->Item()->GetHelpContext();
        Loop.Done = true;
        return;
    }
}

namespace {

bool SameLetter(QChar A, QChar B)
{
    return QString(A).compare(QString(B), Qt::CaseInsensitive) == 0;
}

// Whether the viewer takes part in pass 0..3 of the accelerator search: accelerators of enabled
// entries, of disabled ones, first letters of enabled entries, of disabled ones.
bool MatchesAccelPass(TTBItemViewer* Viewer, QChar Char, int Pass)
{
    TTBCustomItem* item = Viewer->Item();
    if (!Viewer->Shown() || !(item->ItemStyle() & ikSelectable) || !item->GetVisible() ||
        !Viewer->CaptionShown())
        return false;
    const QString caption = Viewer->CaptionForDisplay();
    // Even passes take enabled entries, odd passes disabled ones. The empty check also guards the
    // at(0) below.
    if (caption.isEmpty() || item->GetEnabled() != (Pass % 2 == 0))
        return false;
    const QChar accelerator = AcceleratorChar(caption);
    if (Pass < 2)
        return !accelerator.isNull() && SameLetter(accelerator, Char);
    return accelerator.isNull() && Char != QLatin1Char(' ') && SameLetter(caption.at(0), Char);
}

TTBItemViewer* NextAccelMatch(TTBView* View, int Start, QChar Char, int Pass)
{
    const int count = View->ViewerCount();
    // Start itself is tried last: from 1 among 3 viewers the order is 2, 0, 1, and a start of -1
    // gives 0, 1, 2.
    for (int step = 1; step <= count; ++step) {
        TTBItemViewer* viewer = View->Viewers(((Start + step) % count + count) % count);
        if (MatchesAccelPass(viewer, Char, Pass))
            return viewer;
    }
    return nullptr;
}

} // namespace

TTBItemViewer* FindAccelerator(TTBView* View, TTBItemViewer* From, QChar Char, bool& Unique,
                               bool RequirePrimary)
{
    View->ValidateLayout();
    Unique = false;
    const int start = From ? View->IndexOfViewer(From) : -1;
    for (int pass = 0; pass < (RequirePrimary ? 2 : 4); ++pass) {
        TTBItemViewer* found = NextAccelMatch(View, start, Char, pass);
        if (!found)
            continue;
        // An enabled match is unique if searching on from it wraps round to itself: with matches
        // at 1 and 3, the search from 1 stops at 3. A disabled match counts as unique without that
        // check.
        Unique =
            pass % 2 == 1 || NextAccelMatch(View, View->IndexOfViewer(found), Char, pass) == found;
        return found;
    }
    return nullptr;
}
