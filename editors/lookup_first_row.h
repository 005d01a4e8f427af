#pragma once
// TSpecRowEh: the special first row of a lookup list. It stands for one key value (usually Null)
// with its own cell texts, font and colour; the texts are one ';'-separated line, a cell in
// double quotes may contain ';'.
#include "platform/forms/graphics.h"
#include "platform/forms/shortcuts.h"
#include "platform/rtl/persistent.h"
#include "platform/rtl/string_list.h"
#include "platform/rtl/variant.h"

#include <memory>

class TSpecRowEh : public TPersistent {
    LT_DECLARE_CLASS(TSpecRowEh)
public:
    explicit TSpecRowEh(TPersistent* Owner);
    ~TSpecRowEh() override;

    void Assign(TPersistent* Source) override;
    TPersistent* GetOwner() override { return FOwner; }
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    void Changed();

    QString GetCellsText() const { return FCellsText; }
    void SetCellsText(const QString& Value);
    TStrings* GetCellsStrings() const { return FCellsStrings.get(); }
    // The text of cell Index, empty when there is none.
    QString GetCellText(int Index) const;
    // The own colour when set, else the owner control's.
    TColor GetColor() const;
    void SetColor(TColor Value);
    bool GetColorAssigned() const { return FColorAssigned; }
    // The own font when changed once, else a copy that follows the owner control's font.
    TFont* GetFont();
    void SetFont(TFont* Value);
    bool GetFontAssigned() const { return FFontAssigned; }
    Variant GetValue() const { return FValue; }
    void SetValue(const Variant& Value);
    // A form keeps a value other than Null.
    bool IsValueStored() const;
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value);
    bool GetShowIfNotInKeyList() const { return FShowIfNotInKeyList; }
    void SetShowIfNotInKeyList(bool Value);
    TShortCut GetShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut Value) { FShortCut = Value; }
    bool GetSelected() const { return FSelected; }
    void SetSelected(bool Value) { FSelected = Value; }

    // Visible, and its Value equals V as a key.
    bool MatchesValue(const Variant& V) const;

    TNotifyEvent OnChanged;

private:
    void FontChanged();

    TPersistent* FOwner;
    std::unique_ptr<TStringList> FCellsStrings;
    QString FCellsText;
    TColor FColor = clWindow;
    std::unique_ptr<TFont> FFont;
    bool FSelected = false;
    TShortCut FShortCut;
    bool FShowIfNotInKeyList = true;
    int FUpdateCount = 0;
    Variant FValue = Variant::Null();
    bool FVisible = false;
    bool FColorAssigned = false;
    bool FFontAssigned = false;
    bool FCopyingOwnerFont = false;
};

// Splits a ';'-separated line of cell texts; a text in double quotes may hold ';' and doubled
// quotes; control characters separate cells too.
QStringList SplitCellsText(const QString& Text);
