/*
 * Mirrors the window list of an MDI main form as toolbar items. A hidden menu is handed to the
 * form as its window menu, and UpdateFromAction copies the captions and checks found there into
 * generated child items. Each child's tag keeps the position of its menu entry, and a click on the
 * child is passed on to that entry. The hidden menu belongs to this item, so the form must be
 * released before the menu is freed.
 */
#include "toolbars/tb_mdi_window_item.h"

#include "platform/forms/application.h"
#include "platform/forms/menus.h"
#include "platform/forms/screen.h"
#include "platform/rtl/type_registry.h"
#include "toolbars/tb_consts.h"

LT_BEGIN_CLASS(TTBMDIWindowItem, TTBCustomItem)
    LT_PROPERTY_DEFAULT(Enabled, GetEnabled, SetEnabled, true)
    LT_EVENT(OnUpdate)
LT_END_CLASS

TTBMDIWindowItem::TTBMDIWindowItem(TComponent* AOwner)
    : TTBCustomItem(AOwner), FWindowMenu(new TMenuItem(nullptr))
{
    FItemStyle |= ikInlineGroup;
    SetCaption(SWindowListCaption.ToString());
    if (IsDesigning())
        return;
    // Without a main form the first form on the screen serves for now; UpdateFromAction switches
    // to the main form once there is one.
    TCustomForm* form = Application ? Application->MainForm() : nullptr;
    if (!form && Screen && Screen->FormCount() > 0)
        form = Screen->Forms(0);
    SetForm(form);
}

TTBMDIWindowItem::~TTBMDIWindowItem()
{
    // Detaching comes first, or the form would keep a pointer to the freed menu.
    SetForm(nullptr);
    FWindowMenu->Free();
}

void TTBMDIWindowItem::SetForm(TCustomForm* Form)
{
    if (Form != FForm) {
        // The old form loses its window menu only if that is still ours; one set by someone else
        // in the meantime is left alone.
        if (FForm && FForm->GetWindowMenu() == FWindowMenu)
            FForm->SetWindowMenu(nullptr);
        FForm = Form;
        if (Form)
            Form->FreeNotification(this);
    }
    // Runs even when the form is unchanged, which restores our menu if it was replaced.
    if (FForm)
        FForm->SetWindowMenu(FWindowMenu);
}

void TTBMDIWindowItem::Notification(TComponent* AComponent, TOperation Operation)
{
    TTBCustomItem::Notification(AComponent, Operation);
    // The form is half destroyed by now, its window menu going with it: only let go of it.
    if (Operation == opRemove && AComponent == FForm)
        FForm = nullptr;
}

// Separators are left out, so a place in this list can differ from the place in the menu.
QList<TMenuItem*> TTBMDIWindowItem::WindowEntries() const
{
    QList<TMenuItem*> entries;
    for (int i = 0; i < FWindowMenu->Count(); ++i)
        if (!FWindowMenu->Items(i)->IsLine())
            entries.append(FWindowMenu->Items(i));
    return entries;
}

void TTBMDIWindowItem::UpdateFromAction()
{
    TTBCustomItem::UpdateFromAction();
    if (!IsDesigning()) {
        if (TCustomForm* main = Application ? Application->MainForm() : nullptr)
            SetForm(main);
        if (FForm) {
            const QList<TMenuItem*> entries = WindowEntries();
            // Afterwards Count() equals entries.size(), which keeps entries[i] in range below.
            SyncEntryCount(int(entries.size()));
            for (int i = 0; i < Count(); ++i) {
                TTBCustomItem* entry = Items(i);
                // The tag is the menu position, not i. With a separator at position 1, the entries
                // at 0 and 2 become items 0 and 1 with tags 0 and 2.
                entry->SetTag(FWindowMenu->IndexOf(entries[i]));
                entry->SetCaption(entries[i]->GetCaption());
                entry->SetChecked(entries[i]->GetChecked());
            }
        }
    }
    if (FOnUpdate)
        FOnUpdate(this);
}

void TTBMDIWindowItem::SyncEntryCount(int Wanted)
{
    while (Count() < Wanted) {
        auto* entry = new TTBCustomItem(this);
        entry->SetEnabled(GetEnabled());
        entry->FOnClick = [this](TObject* Sender) { EntryClick(Sender); };
        Add(entry);
    }
    // Surplus entries go from the end, so the remaining ones keep their order. The loop counts on
    // Free taking the entry out of this item.
    while (Count() > Wanted)
        Items(Count() - 1)->Free();
}

void TTBMDIWindowItem::EntryClick(TObject* Sender)
{
    // The entry's tag is the position of its window in the form's window list, which activates
    // the window when clicked.
    if (!Application || !Application->MainForm())
        return;
    const int position = static_cast<TComponent*>(Sender)->GetTag();
    // The menu may have shrunk since the tags were set, so a position outside it is ignored.
    if (position >= 0 && position < FWindowMenu->Count())
        FWindowMenu->Items(position)->Click();
}

void TTBMDIWindowItem::EnabledStateChanged()
{
    TTBCustomItem::EnabledStateChanged();
    for (int i = 0; i < Count(); ++i)
        Items(i)->SetEnabled(GetEnabled());
}

void TTBMDIWindowItem::GetChildren(const TGetChildProc& Proc, TComponent* Root)
{
    (void)Proc;
    (void)Root;
}
