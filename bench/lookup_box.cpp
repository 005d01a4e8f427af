/*
 * Keeps FKeys in step with the combo box's items, so that an item's index finds its key and a key
 * its item, and moves the list dataset along with the choice.
 */
#include "bench/lookup_box.h"

#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/forms/list_controls.h"

namespace bench {

namespace {

const QString KeyField = QStringLiteral("PIndex");

} // namespace

TLookupBox::TLookupBox(TComboBox* Box, TDataSet* List, QString TextField, TNotifyEvent Handler)
    : FBox(Box), FList(List), FTextField(std::move(TextField)), FHandler(std::move(Handler))
{
    // The lambda holds this, so the object must stay alive and in place for as long as the box can
    // close up.
    FBox->FOnCloseUp = [this](TObject* Sender) { CloseUp(Sender); };
}

void TLookupBox::Fill()
{
    FBox->GetItems()->Clear();
    FKeys.clear();
    if (!FList->GetActive())
        return;
    const TBookmark row = FList->GetBookmark();
    FList->DisableControls();
    for (FList->First(); !FList->GetEof(); FList->Next()) {
        FBox->GetItems()->Add(FList->FieldByName(FTextField)->GetAsString());
        FKeys << FList->FieldByName(KeyField)->GetAsInteger();
    }
    // Going back before the controls are enabled keeps bound controls from showing the last row
    // passed.
    FList->GotoBookmark(row);
    FList->EnableControls();
}

bool TLookupBox::SetKey(int Key)
{
    const int item = FKeys.indexOf(Key);
    // A row can vanish after Fill; its key is then still in FKeys, but Locate fails and the box is
    // emptied.
    if (item < 0 || !FList->Locate(KeyField, Key, {})) {
        Clear();
        return false;
    }
    FBox->SetItemIndex(item);
    return true;
}

void TLookupBox::Clear()
{
    FBox->SetItemIndex(-1);
}

int TLookupBox::Key() const
{
    const int item = FBox->GetItemIndex();
    return item >= 0 && item < FKeys.size() ? FKeys[item] : 0;
}

void TLookupBox::CloseUp(TObject* Sender)
{
    if (Key() != 0)
        FList->Locate(KeyField, Key(), {});
    if (FHandler)
        FHandler(Sender);
}

} // namespace bench
