/*
 * Keeps a list of texts in order of last use, newest at the end, so trimming to the limit removes
 * entries from the front. Add either moves a matching entry to the end or appends the text and
 * trims; a changed limit trims at once. Opening and closing the drop-down is left to the handlers
 * in OnSetDropDown and OnSetCloseUp, which may be unset.
 */
#include "editors/mru_list.h"

#include "platform/rtl/collation.h"
#include "platform/rtl/type_registry.h"

#include <algorithm>

LT_BEGIN_CLASS(TMRUListEh, TPersistent)
    LT_PROPERTY_DEFAULT(Active, GetActive, SetActive, false)
    LT_PROPERTY_DEFAULT(CaseSensitive, GetCaseSensitive, SetCaseSensitive, false)
    LT_PROPERTY(Items, GetItems, SetItems)
    LT_PROPERTY_DEFAULT(Limit, GetLimit, SetLimit, 100)
    LT_PROPERTY_DEFAULT(Rows, GetRows, SetRows, 7)
LT_END_CLASS

TMRUListEh::TMRUListEh(TPersistent* Owner) : FOwner(Owner), FItems(std::make_unique<TStringList>())
{
}

TMRUListEh::~TMRUListEh() = default;

void TMRUListEh::SetActive(bool Value)
{
    if (Value == FActive)
        return;
    FActive = Value;
    if (OnActiveChanged)
        OnActiveChanged(this);
}

void TMRUListEh::SetItems(TStrings* Value)
{
    FItems->Assign(Value);
}

void TMRUListEh::SetLimit(int Value)
{
    Value = std::max(0, Value);
    if (Value == FLimit)
        return;
    FLimit = Value;
    DropBeyondLimit();
}

void TMRUListEh::DropBeyondLimit()
{
    // With a limit of 3 and five texts the first two go; a limit of 0 empties the list.
    while (FItems->Count() > FLimit)
        FItems->Delete(0);
}

void TMRUListEh::Add(const QString& Text)
{
    if (Text.trimmed().isEmpty())
        return;
    // With FCaseSensitive off, adding "ABC" to "abc", "x" gives "x", "abc".
    for (int i = 0; i < FItems->Count(); ++i) {
        QString stored = FItems->Strings(i);
        bool equal = FCaseSensitive ? stored == Text : AnsiCompareText(stored, Text) == 0;
        if (equal) {
            FItems->Move(i, FItems->Count() - 1);
            return;
        }
    }
    FItems->Add(Text);
    DropBeyondLimit();
}

void TMRUListEh::CloseUp(bool Accept)
{
    if (OnSetCloseUp)
        OnSetCloseUp(this, Accept);
}

void TMRUListEh::DropDown()
{
    if (OnSetDropDown)
        OnSetDropDown(this);
}

void TMRUListEh::Assign(TPersistent* Source)
{
    auto* source = ObjectAs<TMRUListEh>(Source);
    if (!source)
        return TPersistent::Assign(Source);
    // Active comes first, so an OnActiveChanged handler still sees the old items and limit.
    SetActive(source->FActive);
    SetItems(source->FItems.get());
    SetLimit(source->FLimit);
    SetRows(source->FRows);
    SetCaseSensitive(source->FCaseSensitive);
}
