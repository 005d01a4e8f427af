#pragma once
// Menus: a tree of TMenuItem under a TMainMenu (the menu bar of a form) or a TPopupMenu (shown
// at a point). Items may follow an action. The menus of a form take part in its shortcut
// handling: a key that is the shortcut of an enabled item clicks it. A menu is shown as a real Qt
// menu built from the items when it opens, so it always shows their current state.
#include "platform/forms/actions.h"
#include "platform/rtl/exceptions.h"

#include <QList>
#include <memory>

class QMenu;
class QMenuBar;
class QWidget;
class TMenu;

LT_EXCEPTION_CLASS(EMenuError, Exception);

class TMenuItem : public TComponent {
    LT_DECLARE_CLASS(TMenuItem)
public:
    explicit TMenuItem(TComponent* AOwner);
    // Frees the sub-items too.
    ~TMenuItem() override;

    QString GetCaption() const { return FCaption; }
    void SetCaption(const QString& Value);
    // A caption of "-" makes a separator line.
    bool IsLine() const { return FCaption == QLatin1String("-"); }
    bool GetChecked() const { return FChecked; }
    // Checking a radio item unchecks the radio items of its group among its siblings.
    void SetChecked(bool Value);
    bool GetRadioItem() const { return FRadioItem; }
    void SetRadioItem(bool Value);
    int GetGroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int Value);
    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value);
    TShortCut GetShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut Value);
    // The default item of a menu is shown in bold.
    bool GetDefault() const { return FDefault; }
    void SetDefault(bool Value);
    bool GetAutoCheck() const { return FAutoCheck; }
    void SetAutoCheck(bool Value) { FAutoCheck = Value; }
    QString GetHint() const { return FHint; }
    void SetHint(const QString& Value) { FHint = Value; }
    int GetHelpContext() const { return FHelpContext; }
    void SetHelpContext(int Value) { FHelpContext = Value; }
    int GetImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value);

    // The action the item follows (caption, checked, enabled, visible, hint, shortcut...) and
    // executes when clicked without an OnClick of its own.
    TBasicAction* GetAction() const;
    void SetAction(TBasicAction* Value);

    int Count() const { return int(FItems.size()); }
    TMenuItem* Items(int Index) const { return FItems.at(Index); }
    int IndexOf(const TMenuItem* Item) const;
    void Add(TMenuItem* Item);
    void Insert(int Index, TMenuItem* Item);
    // Takes the item out without freeing it.
    void Remove(TMenuItem* Item);
    void Delete(int Index) { Remove(Items(Index)); }
    // Frees every sub-item.
    void Clear();
    TMenuItem* Parent() const { return FParent; }
    // The menu whose tree holds the item, if any.
    TMenu* GetParentMenu() const;
    // The sub-item with this caption, ignoring '&' and case; nullptr when none.
    TMenuItem* Find(const QString& ACaption) const;

    // Does nothing when disabled; otherwise toggles Checked with AutoCheck and runs OnClick, or
    // else executes the action.
    virtual void Click();
    // Lets the action update the item (before the item is shown or its shortcut is used).
    void InitiateAction();

    bool HasParent() override { return true; }
    TComponent* GetParentComponent() override;
    void SetParentComponent(TComponent* Value) override;
    void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

    TNotifyEvent FOnClick;

protected:
    // Takes over the action's values: all of them, or with CheckDefaults only where the item
    // still has its default.
    virtual void ActionChange(TObject* Sender, bool CheckDefaults);

private:
    friend class TMenu;

    LT_EXCEPTION_CLASS(EMenuError, Exception);
    friend class TMenuActionLink;
    void TurnSiblingsOff();
    void Changed();

    QString FCaption;
    bool FChecked = false;
    bool FRadioItem = false;
    int FGroupIndex = 0;
    bool FEnabled = true;
    bool FVisible = true;
    TShortCut FShortCut = scNone;
    bool FDefault = false;
    bool FAutoCheck = false;
    QString FHint;
    int FHelpContext = 0;
    int FImageIndex = -1;
    std::unique_ptr<TActionLink> FActionLink;
    QList<TMenuItem*> FItems;
    TMenuItem* FParent = nullptr;
    TMenu* FMenu = nullptr;
};

class TMenu : public TComponent {
    LT_DECLARE_CLASS(TMenu)
public:
    explicit TMenu(TComponent* AOwner);
    ~TMenu() override;

    // The invisible root whose sub-items are the menu's entries.
    TMenuItem* Items() const { return FItems; }
    // The item with this shortcut anywhere in the tree (enabled or not), or nullptr.
    TMenuItem* FindItemByShortCut(TShortCut ShortCut) const;
    // Lets every item's action update it.
    void UpdateItems();
    // Clicks the item whose shortcut the key message is, when it and its parents are enabled.
    virtual bool IsShortCut(TMessage& Message);

    void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;

    // An item of the menu changed (a menu bar that shows the menu rebuilds its entries).
    TNotifyEvent FOnChange;

private:
    friend class TMenuItem;
    TMenuItem* FItems;
};

// The menu bar of the form that owns it.
class TMainMenu : public TMenu {
    LT_DECLARE_CLASS(TMainMenu)
public:
    explicit TMainMenu(TComponent* AOwner);

private:
    TFormActionClientSlot FFormClient;
};

enum TPopupAlignment { paLeft, paRight, paCenter };
LT_REGISTER_ENUM(TPopupAlignment, paLeft, paRight, paCenter);
enum TTrackButton { tbRightButton, tbLeftButton };
LT_REGISTER_ENUM(TTrackButton, tbRightButton, tbLeftButton);

class TPopupMenu : public TMenu {
    LT_DECLARE_CLASS(TPopupMenu)
public:
    explicit TPopupMenu(TComponent* AOwner);

    TPopupAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TPopupAlignment Value) { FAlignment = Value; }
    TTrackButton GetTrackButton() const { return FTrackButton; }
    void SetTrackButton(TTrackButton Value) { FTrackButton = Value; }
    bool GetAutoPopup() const { return FAutoPopup; }
    void SetAutoPopup(bool Value) { FAutoPopup = Value; }
    // The control (or other component) the menu was last opened for.
    TComponent* GetPopupComponent() const { return FPopupComponent; }
    void SetPopupComponent(TComponent* Value) { FPopupComponent = Value; }

    // Fires OnPopup, then shows the menu with its left edge, right edge or centre (Alignment)
    // at the screen point and waits until it closes; a chosen item is clicked.
    virtual void Popup(int X, int Y);
    // The popup notice: OnPopup with Sender.
    virtual void DoPopup(TObject* Sender);
    // Shortcuts count only while the focused control (or one of its parents) uses this menu.
    bool IsShortCut(TMessage& Message) override;

    TNotifyEvent FOnPopup;

private:
    TPopupAlignment FAlignment = paLeft;
    TTrackButton FTrackButton = tbRightButton;
    bool FAutoPopup = true;
    TComponent* FPopupComponent = nullptr;
    TFormActionClientSlot FFormClient;
};

// Fills a Qt menu with the visible entries under Parent: separators, checks, the default entry in
// bold, shortcut texts, disabled entries greyed; a sub-menu is filled when it opens (after its
// item's click). Choosing an entry clicks its item (the Qt menu has hidden by then).
void FillQtMenu(QMenu* Menu, TMenuItem* Parent);
// The same for a menu bar: an entry with sub-items drops its menu down, one without is clicked.
void FillQtMenu(QMenuBar* Menu, TMenuItem* Parent);
// The text of an entry for Qt: the caption and, after a tab, the shortcut text.
QString QtMenuText(const TMenuItem* Item);
