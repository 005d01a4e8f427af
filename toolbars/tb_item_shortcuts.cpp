// Finding an item by its shortcut and clicking it as a menu would: every submenu on the way
// updates its entries from their actions and hears that it opens first.
#include "platform/forms/application.h"
#include "toolbars/tb_item.h"

namespace {

// Beyond this many links on one branch the links go round in a circle.
constexpr int MaxShortCutLinkDepth = 25;

TTBCustomItem* SearchShortCut(TTBCustomItem* Item, TShortCut ShortCut, TTBCustomItem*& TopChild,
                              int LinkDepth)
{
    if (TTBCustomItem* linked = Item->GetLinkSubitems()) {
        if (++LinkDepth > MaxShortCutLinkDepth)
            return nullptr;
        Item = linked;
    }
    for (int i = 0; i < Item->Count(); ++i) {
        TTBCustomItem* child = Item->Items(i);
        if (child->GetShortCut() == ShortCut)
            return child;
        if (TTBCustomItem* found = SearchShortCut(child, ShortCut, TopChild, LinkDepth)) {
            TopChild = child;
            return found;
        }
    }
    return nullptr;
}

// Runs a handler on behalf of a menu: what it raises is reported and the menu goes on.
template <class F> void ReportingExceptions(TObject* Sender, F&& Code)
{
    try {
        Code();
    } catch (...) {
        if (!Application)
            throw;
        Application->HandleException(Sender);
    }
}

} // namespace

TTBCustomItem* TTBCustomItem::FindByShortCut(TShortCut ShortCut, TTBCustomItem*& TopChild)
{
    TopChild = nullptr;
    return SearchShortCut(this, ShortCut, TopChild, 0);
}

bool TTBCustomItem::DispatchShortCut(const TMessage& KeyMessage)
{
    const TShortCut shortCut = ShortCutFromMessage(KeyMessage);
    TTBCustomItem* topChild = nullptr;
    for (;;) {
        if (!FindByShortCut(shortCut, topChild))
            return false;
        TTBCustomItem* level = this;
        for (;;) {
            if (!level->FEnabled)
                return false;
            TTBCustomItem* target = level->LinkTarget();
            // By index: an action's update may add or free entries of the menu.
            if (!IsDesigning())
                for (int i = 0; i < target->Count(); ++i)
                    target->FItems[i]->UpdateFromAction();
            if (!(level->FItemStyle & ikInlineGroup)) {
                if (target != level)
                    ReportingExceptions(this, [&] { target->NotifyPopup(level, true); });
                ReportingExceptions(this, [&] { level->NotifyPopup(level, false); });
            }
            TTBCustomItem* found = level->FindByShortCut(shortCut, topChild);
            if (!found)
                break; // the updates moved it: search from the top again
            if (!topChild) {
                if (!found->FEnabled)
                    return false;
                ReportingExceptions(this, [found] { found->Click(); });
                return true;
            }
            level = topChild;
        }
    }
}
