#pragma once
// Tg2ObjectList: a list of objects that frees the ones it deletes when it owns them.
#include "platform/rtl/list.h"

class Tg2ObjectList : public TList {
public:
    explicit Tg2ObjectList(bool OwnsObjects) : FOwnsObjects(OwnsObjects) {}
    ~Tg2ObjectList() override { Clear(); }

    TObject* Items(int Index) const { return static_cast<TObject*>(TList::Items(Index)); }
    bool OwnsObjects() const { return FOwnsObjects; }

protected:
    void Notify(void* Ptr, TListNotification Action) override
    {
        if (FOwnsObjects && Action == lnDeleted)
            delete static_cast<TObject*>(Ptr);
    }

private:
    bool FOwnsObjects;
};
