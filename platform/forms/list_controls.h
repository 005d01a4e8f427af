#pragma once
// The list controls, shown by real Qt widgets: TComboBox (a drop-down list, editable or not),
// TCustomListBox/TListBox (items drawn by DrawItem on a canvas, owner-drawn with a fixed height
// when asked) and TCheckListBox. User choices fire the events; choices made by code do not.
#include "platform/forms/canvas.h"
#include "platform/forms/check_buttons.h"
#include "platform/forms/edits.h"
#include "platform/rtl/string_list.h"

#include <algorithm>
#include <memory>

class TComboHost;
class TListHost;

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
LT_REGISTER_ENUM(TComboBoxStyle, csDropDown, csSimple, csDropDownList, csOwnerDrawFixed,
                 csOwnerDrawVariable);
enum TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable };
LT_REGISTER_ENUM(TListBoxStyle, lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable);
enum TOwnerDrawStateItem { odSelected, odGrayed, odDisabled, odChecked, odFocused, odDefault };
using TOwnerDrawState = TSet<TOwnerDrawStateItem>;
using TDrawItemEvent =
    std::function<void(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State)>;

class TCustomComboBox : public TWinControl {
    LT_DECLARE_CLASS(TCustomComboBox)
public:
    explicit TCustomComboBox(TComponent* AOwner);
    ~TCustomComboBox() override;

    TStrings* GetItems() const { return FItems.get(); }
    void SetItems(TStrings* Value) { FItems->Assign(Value); }
    int GetItemIndex() const { return FItemIndex; }
    void SetItemIndex(int Value);
    TComboBoxStyle GetStyle() const { return FStyle; }
    void SetStyle(TComboBoxStyle Value);
    int GetDropDownCount() const { return FDropDownCount; }
    void SetDropDownCount(int Value);
    bool GetSorted() const { return FItems->Sorted(); }
    void SetSorted(bool Value) { FItems->SetSorted(Value); }
    int GetMaxLength() const { return FMaxLength; }
    void SetMaxLength(int Value);
    // The height of an owner-drawn item; the other styles keep it for the form's sake.
    int GetItemHeight() const { return FItemHeight; }
    void SetItemHeight(int Value) { FItemHeight = std::max(1, Value); }
    bool GetDroppedDown() const;
    void SetDroppedDown(bool Value);
    // Editable styles only: the typed text.
    bool Editable() const { return FStyle == csDropDown || FStyle == csSimple; }

    TNotifyEvent FOnChange;
    TNotifyEvent FOnSelect;
    TNotifyEvent FOnDropDown;
    TNotifyEvent FOnCloseUp;

    void Dispatch(TMessage& Message) override;
    void DefaultHandler(TMessage& Message) override;

protected:
    virtual void Change();
    // The user chose an item: Text follows, then OnClick and OnSelect (OnChange without one).
    virtual void Select();
    QString GetTextBuf() const override;
    std::unique_ptr<THostWidget> CreateHostWidget(const TCreateParams& Params,
                                                  QWidget* ParentWidget) override;
    void CreateWnd() override;
    void DestroyWnd() override;

private:
    void ItemsChanged();
    void UserChose(int Index);
    void UserTyped(const QString& Text);
    void TypeChar(TMessage& Message);

    std::unique_ptr<TStringList> FItems;
    TComboHost* FComboHost = nullptr;
    int FItemIndex = -1;
    TComboBoxStyle FStyle = csDropDown;
    int FDropDownCount = 8;
    int FMaxLength = 0;
    int FItemHeight = 16;
    bool FSyncing = false;
};

class TComboBox : public TCustomComboBox {
    LT_DECLARE_CLASS(TComboBox)
public:
    using TCustomComboBox::TCustomComboBox;
};

class TCustomListBox : public TWinControl {
    LT_DECLARE_CLASS(TCustomListBox)
public:
    explicit TCustomListBox(TComponent* AOwner);
    ~TCustomListBox() override;

    TStrings* GetItems() const { return FItems.get(); }
    void SetItems(TStrings* Value) { FItems->Assign(Value); }
    int GetItemIndex() const { return FItemIndex; }
    void SetItemIndex(int Value);
    TListBoxStyle GetStyle() const { return FStyle; }
    void SetStyle(TListBoxStyle Value);
    int GetItemHeight() const { return FItemHeight; }
    void SetItemHeight(int Value);
    // The first visible item.
    int GetTopIndex() const;
    void SetTopIndex(int Value);
    bool GetMultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool Value);
    // Above 0 the items flow top to bottom through that many columns of equal width, scrolling
    // sideways.
    int GetColumns() const { return FColumns; }
    void SetColumns(int Value);
    bool GetSelected(int Index) const;
    void SetSelected(int Index, bool Value);
    bool GetSorted() const { return FItems->Sorted(); }
    void SetSorted(bool Value) { FItems->SetSorted(Value); }
    bool GetIntegralHeight() const { return FIntegralHeight; }
    void SetIntegralHeight(bool Value) { FIntegralHeight = Value; }
    TBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    bool GetCtl3D() const { return FCtl3D; }
    void SetCtl3D(bool Value);
    int Count() const { return FItems->Count(); }

    // The item at a client point; past the last item -1 when Existing, else the item count.
    int ItemAtPos(TPoint Pos, bool Existing) const;
    TRect ItemRect(int Index) const;
    // The canvas the items are drawn on (it has a device context only while an item is drawn).
    TCanvas* Canvas() const { return FCanvas.get(); }

    TDrawItemEvent FOnDrawItem;

    void Dispatch(TMessage& Message) override;
    void DefaultHandler(TMessage& Message) override;
    // Draws one item on Canvas: OnDrawItem for an owner-drawn list, else the text.
    virtual void DrawItem(int Index, const TRect& Rect, TOwnerDrawState State);

protected:
    std::unique_ptr<THostWidget> CreateHostWidget(const TCreateParams& Params,
                                                  QWidget* ParentWidget) override;
    void CreateWnd() override;
    void DestroyWnd() override;
    // The user changed the selection.
    virtual void SelectionChanged();

    std::unique_ptr<TStringList> FItems;
    TListHost* FListHost = nullptr;

private:
    void ItemsChanged();
    void ApplyColumns();
    TSize ItemArea() const;
    int ColumnWidth() const;
    int RowsPerColumn() const;
    void PaintItem(QPainter* Painter, int Index, const TRect& Rect, bool Selected, bool Focused);
    friend class TListHost;

    std::unique_ptr<TCanvas> FCanvas;
    int FItemIndex = -1;
    TListBoxStyle FStyle = lbStandard;
    int FItemHeight = 16;
    int FTopIndex = 0;
    int FColumns = 0;
    bool FMultiSelect = false;
    QList<bool> FSelection;
    bool FIntegralHeight = false;
    TBorderStyle FBorderStyle = bsSingle;
    bool FCtl3D = true;
    bool FSyncing = false;
};

class TListBox : public TCustomListBox {
    LT_DECLARE_CLASS(TListBox)
public:
    using TCustomListBox::TCustomListBox;
};

// A list box whose items carry a check box; a click on the box or the space bar toggles it.
class TCheckListBox : public TCustomListBox {
    LT_DECLARE_CLASS(TCheckListBox)
public:
    explicit TCheckListBox(TComponent* AOwner);

    bool GetChecked(int Index) const { return GetState(Index) == cbChecked; }
    void SetChecked(int Index, bool Value) { SetState(Index, Value ? cbChecked : cbUnchecked); }
    TCheckBoxState GetState(int Index) const;
    void SetState(int Index, TCheckBoxState Value);
    bool GetAllowGrayed() const { return FAllowGrayed; }
    void SetAllowGrayed(bool Value) { FAllowGrayed = Value; }

    TNotifyEvent FOnClickCheck;

    void DefaultHandler(TMessage& Message) override;
    void DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) override;

private:
    void Toggle(int Index);

    // By item; items added later start unchecked.
    mutable QList<TCheckBoxState> FStates;
    bool FAllowGrayed = false;
};
