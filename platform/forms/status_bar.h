/*
 * Splits the bar into three classes: TStatusBar owns the TStatusPanels collection, which holds the
 * TStatusPanel items and points back to the bar. Changes travel from a panel through the
 * collection to the bar, and painting reads the panels in the other direction.
 */
#pragma once
// TStatusBar: a bar of panels (or one simple text) at the bottom of a window, drawn by us, with a
// size grip at the right.
#include "platform/forms/control_look.h"
#include "platform/forms/custom_control.h"
#include "platform/rtl/alignment.h"
#include "platform/rtl/collection.h"

#include <memory>

enum TStatusPanelStyle { psText, psOwnerDraw };
LT_REGISTER_ENUM(TStatusPanelStyle, psText, psOwnerDraw);
enum TStatusPanelBevel { pbNone, pbLowered, pbRaised };
LT_REGISTER_ENUM(TStatusPanelBevel, pbNone, pbLowered, pbRaised);

class TStatusPanel : public TCollectionItem {
    LT_DECLARE_CLASS(TStatusPanel)
public:
    explicit TStatusPanel(TCollection* Collection);

    QString GetText() const { return FText; }
    void SetText(const QString& Value);
    int GetWidth() const { return FWidth; }
    void SetWidth(int Value);
    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    TStatusPanelBevel GetBevel() const { return FBevel; }
    void SetBevel(TStatusPanelBevel Value);
    TStatusPanelStyle GetStyle() const { return FStyle; }
    void SetStyle(TStatusPanelStyle Value);

private:
    QString FText;
    // In pixels, without the gap to the next panel. It has no effect on the last panel, which
    // fills the rest of the bar.
    int FWidth = 50;
    TAlignment FAlignment = taLeftJustify;
    TStatusPanelBevel FBevel = pbLowered;
    TStatusPanelStyle FStyle = psText;
};

class TStatusPanels : public TCollection {
    LT_DECLARE_CLASS(TStatusPanels)
public:
    explicit TStatusPanels(TControl* StatusBar);

    // The cast relies on the constructor, which names TStatusPanel as the item class and supplies
    // the factory for it.
    TStatusPanel* Items(int Index) const
    {
        return static_cast<TStatusPanel*>(TCollection::Items(Index));
    }
    TStatusPanel* Add() { return static_cast<TStatusPanel*>(TCollection::Add()); }

protected:
    void Update(TCollectionItem* Item) override;

private:
    // Not owned. The bar passes itself in and owns this collection, so it must outlive it.
    TControl* FStatusBar;
};

class TStatusBar : public TCustomControl {
    LT_DECLARE_CLASS(TStatusBar)
public:
    explicit TStatusBar(TComponent* AOwner);
    ~TStatusBar() override;

    TStatusPanels* GetPanels() const { return FPanels.get(); }
    // Value is assigned to the existing collection, which is not replaced, so a pointer from
    // GetPanels stays valid and the caller keeps Value.
    void SetPanels(TStatusPanels* Value) { FPanels->Assign(Value); }
    bool GetSimplePanel() const { return FSimplePanel; }
    void SetSimplePanel(bool Value);
    QString GetSimpleText() const { return FSimpleText; }
    void SetSimpleText(const QString& Value);
    bool GetSizeGrip() const { return FSizeGrip; }
    void SetSizeGrip(bool Value);

protected:
    void Paint() override;

private:
    void PaintPanel(const TRect& Rect, const QString& Text, TAlignment Alignment,
                    TStatusPanelBevel Bevel);

    std::unique_ptr<TStatusPanels> FPanels;
    // Hides the panels behind the simple text without removing them; they return when it is
    // switched off.
    bool FSimplePanel = false;
    QString FSimpleText;
    bool FSizeGrip = true;
};
