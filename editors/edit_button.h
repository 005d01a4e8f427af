#pragma once
// The description of an edit's button (TEditButtonEh) and the collection of an edit's additional
// buttons (TEditButtonsEh). The edits own the items and decide what a press does; the control
// that shows an item inside an edit is TEditButtonControlEh.
#include "platform/forms/bitmap.h"
#include "platform/forms/shortcuts.h"
#include "platform/rtl/collection.h"

#include <functional>
#include <memory>

class TPopupMenu;
class TWinControl;
class TEditButtonControlEh;

enum TEditButtonStyleEh {
    ebsDropDownEh,
    ebsEllipsisEh,
    ebsGlyphEh,
    ebsUpDownEh,
    ebsPlusEh,
    ebsMinusEh
};
LT_REGISTER_ENUM(TEditButtonStyleEh, ebsDropDownEh, ebsEllipsisEh, ebsGlyphEh, ebsUpDownEh,
                 ebsPlusEh, ebsMinusEh);

using TButtonClickEventEh = std::function<void(TObject* Sender, bool& Handled)>;
using TButtonDownEventEh =
    std::function<void(TObject* Sender, bool TopButton, bool& AutoRepeat, bool& Handled)>;

class TEditButtonEh : public TCollectionItem {
    LT_DECLARE_CLASS(TEditButtonEh)
public:
    // An item of an edit's button collection.
    explicit TEditButtonEh(TCollection* Collection);
    // The built-in button of EditControl, outside any collection.
    explicit TEditButtonEh(TWinControl* EditControl);
    ~TEditButtonEh() override;

    TPopupMenu* GetDropdownMenu() const { return FDropdownMenu; }
    void SetDropdownMenu(TPopupMenu* Value) { FDropdownMenu = Value; }
    TBitmap* GetGlyph() const { return FGlyph.get(); }
    void SetGlyph(TBitmap* Value);
    QString GetHint() const { return FHint; }
    void SetHint(const QString& Value);
    int GetNumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(int Value);
    TShortCut GetShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut Value) { FShortCut = Value; }
    TEditButtonStyleEh GetStyle() const { return FStyle; }
    void SetStyle(TEditButtonStyleEh Value);
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value);
    int GetWidth() const { return FWidth; }
    void SetWidth(int Value);

    // Called instead of the collection's notification when set (the built-in button's edit).
    std::function<void(TObject* Sender)> OnChanged;
    TButtonClickEventEh FOnClick;
    TButtonDownEventEh FOnDown;

    void Assign(TPersistent* Source) override;
    // A control showing this button, owned and parented by the item's edit.
    virtual TEditButtonControlEh* CreateEditButtonControl();

protected:
    void NotifyChanged();
    // The item's constructor body, under the collection's BeginUpdate/EndUpdate when in one.
    void InitDefaults(bool Visible, TShortCut ShortCut);

private:
    TWinControl* FEditControl = nullptr;
    TPopupMenu* FDropdownMenu = nullptr;
    std::unique_ptr<TBitmap> FGlyph;
    QString FHint;
    int FNumGlyphs = 1;
    TShortCut FShortCut = scNone;
    TEditButtonStyleEh FStyle = ebsDropDownEh;
    bool FVisible = false;
    int FWidth = 0;
};

// Alt+Down by default: the built-in button of the number edit.
class TDropDownEditButtonEh : public TEditButtonEh {
    LT_DECLARE_CLASS(TDropDownEditButtonEh)
public:
    explicit TDropDownEditButtonEh(TCollection* Collection);
    explicit TDropDownEditButtonEh(TWinControl* EditControl);
};

// Visible and Alt+Down by default: the combo box's built-in button and every additional button.
class TVisibleEditButtonEh : public TEditButtonEh {
    LT_DECLARE_CLASS(TVisibleEditButtonEh)
public:
    explicit TVisibleEditButtonEh(TCollection* Collection);
    explicit TVisibleEditButtonEh(TWinControl* EditControl);
};

class TEditButtonsEh : public TCollection {
    LT_DECLARE_CLASS(TEditButtonsEh)
public:
    TEditButtonsEh(TPersistent* Owner, const TClass* ItemClass, TCollectionItemFactory Factory);

    TEditButtonEh* Items(int Index) const
    {
        return static_cast<TEditButtonEh*>(TCollection::Items(Index));
    }
    TEditButtonEh* Add() { return static_cast<TEditButtonEh*>(TCollection::Add()); }

    // Called with the changed item (nullptr: all of them) after the collection's own update.
    std::function<void(TObject* Sender)> OnChanged;

protected:
    void Update(TCollectionItem* Item) override;
};
