#pragma once
// TMRUListEh: the recently used texts of one edit or grid column, oldest first. The owning edit
// offers them in a drop-down while the user types.
#include "platform/rtl/persistent.h"
#include "platform/rtl/string_list.h"

#include <functional>
#include <memory>

class TMRUListEh : public TPersistent {
    LT_DECLARE_CLASS(TMRUListEh)
public:
    explicit TMRUListEh(TPersistent* Owner);
    ~TMRUListEh() override;

    void Assign(TPersistent* Source) override;
    TPersistent* GetOwner() override { return FOwner; }

    bool GetActive() const { return FActive; }
    void SetActive(bool Value);
    bool GetCaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool Value) { FCaseSensitive = Value; }
    TStrings* GetItems() const { return FItems.get(); }
    void SetItems(TStrings* Value);
    int GetLimit() const { return FLimit; }
    // Negative limits count as 0; the oldest texts beyond the limit are dropped.
    void SetLimit(int Value);
    int GetRows() const { return FRows; }
    void SetRows(int Value) { FRows = Value; }
    int GetWidth() const { return FWidth; }
    void SetWidth(int Value) { FWidth = Value; }
    bool GetDroppedDown() const { return FDroppedDown; }
    void SetDroppedDown(bool Value) { FDroppedDown = Value; }

    // Adds a text that is not blank, or moves an equal one (kept as stored) to the end.
    void Add(const QString& Text);
    virtual void CloseUp(bool Accept);
    virtual void DropDown();

    TNotifyEvent OnActiveChanged;
    std::function<void(TObject* Sender, bool& Accept)> OnItemFilter;
    std::function<void(TObject* Sender, bool Accept)> OnSetCloseUp;
    TNotifyEvent OnSetDropDown;

private:
    void DropBeyondLimit();

    TPersistent* FOwner;
    bool FActive = false;
    bool FCaseSensitive = false;
    std::unique_ptr<TStringList> FItems;
    int FLimit = 100;
    int FRows = 7;
    int FWidth = 0;
    bool FDroppedDown = false;
};
