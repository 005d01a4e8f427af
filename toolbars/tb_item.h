#pragma once
// The item tree of toolbars and menus. Every button and menu entry is an item; a toolbar or popup
// menu holds an invisible root item whose children are its entries, and a submenu item holds the
// entries of its submenu. The tree never draws: whoever shows the children of an item registers
// a listener on it and hears of every change (insertions, removals, looks, sizes), so that it can
// lay itself out again or repaint one entry.
#include "platform/forms/actions.h"
#include "platform/forms/image_list.h"
#include "platform/forms/shortcuts.h"
#include "platform/rtl/component.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/set.h"

#include <QList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TTBBaseSkin;
class TTBCustomItem;
class TTBItemViewer;
class TTBView;

LT_EXCEPTION_CLASS(ETBItemError, Exception);

enum TTBItemOption {
    tboDefault,
    tboDropdownArrow,
    tboImageAboveCaption,
    tboLongHintInMenuOnly,
    tboShowHint,
    tboToolbarStyle,
    tboToolbarSize
};
LT_REGISTER_ENUM(TTBItemOption, tboDefault, tboDropdownArrow, tboImageAboveCaption,
                 tboLongHintInMenuOnly, tboShowHint, tboToolbarStyle, tboToolbarSize);
using TTBItemOptions = TSet<TTBItemOption>;

enum TTBItemDisplayMode : uint8_t {
    nbdmDefault,
    nbdmTextOnly,
    nbdmTextOnlyInMenus,
    nbdmImageAndText
};
LT_REGISTER_ENUM(TTBItemDisplayMode, nbdmDefault, nbdmTextOnly, nbdmTextOnlyInMenus,
                 nbdmImageAndText);

enum TTBChangeKind {
    ckInserted = 0,
    ckRemoving = 1,
    ckLinkChanged = 2,
    ckBeginUpdate = 3,
    ckEndUpdate = 4,
    ckRepaint = 5,
    ckRelayout = 6,
    ckNameChanged = 8,
    ckSubmenuImages = 9
};

// What kind of item an item is; set by the constructors only.
enum : uint16_t {
    ikHasSubmenu = 0x0001,
    ikSelectable = 0x0002,
    ikInlineGroup = 0x0008,
    ikWrapsControl = 0x0010,
    ikSplitButton = 0x0020,
    ikNoAutoOpen = 0x0040,
    ikRepaintOnSelect = 0x0800,
    ikRepaintOnHeldMouse = 0x1000,
};

// A listener of an item: a method of an object, so that the same method of the same object is
// recognised when it registers again or leaves.
struct TTBItemChangedProc {
    using TCode = void (*)(void* Data, TTBCustomItem* Origin, bool Relayed, TTBCustomItem* Child,
                           int Index, TTBChangeKind Kind);
    TCode Code = nullptr;
    void* Data = nullptr;

    template <auto Method, class C> static TTBItemChangedProc Of(C* Object)
    {
        return {&Invoke<Method, C>, Object};
    }
    void operator()(TTBCustomItem* Origin, bool Relayed, TTBCustomItem* Child, int Index,
                    TTBChangeKind Kind) const
    {
        Code(Data, Origin, Relayed, Child, Index, Kind);
    }
    bool operator==(const TTBItemChangedProc&) const = default;

private:
    template <auto Method, class C>
    static void Invoke(void* Data, TTBCustomItem* Origin, bool Relayed, TTBCustomItem* Child,
                       int Index, TTBChangeKind Kind)
    {
        (static_cast<C*>(Data)->*Method)(Origin, Relayed, Child, Index, Kind);
    }
};

using TTBPopupEvent = std::function<void(TTBCustomItem* Sender, bool FromLink)>;
using TTBSelectEvent =
    std::function<void(TTBCustomItem* Sender, TTBItemViewer* Viewer, bool Selecting)>;

// A change link that remembers the size of the image list as it was last seen.
class TTBImageChangeLink : public TChangeLink {
    LT_DECLARE_CLASS(TTBImageChangeLink)
public:
    int FLastWidth = -1;
    int FLastHeight = -1;
};

// The link an item follows its action through.
class TTBCustomItemActionLink : public TActionLink {
    LT_DECLARE_CLASS(TTBCustomItemActionLink)
public:
    explicit TTBCustomItemActionLink(TTBCustomItem* AClient) : FClient(AClient) {}

    bool IsCaptionLinked() override;
    bool IsCheckedLinked() override;
    bool IsEnabledLinked() override;
    bool IsHelpContextLinked() override;
    bool IsHintLinked() override;
    bool IsImageIndexLinked() override;
    bool IsOnExecuteLinked() override;
    bool IsShortCutLinked() override;
    bool IsVisibleLinked() override;
    void SetCaption(const QString& Value) override;
    void SetChecked(bool Value) override;
    void SetEnabled(bool Value) override;
    void SetHelpContext(int Value) override;
    void SetHint(const QString& Value) override;
    void SetImageIndex(int Value) override;
    void SetShortCut(TShortCut Value) override;
    void SetVisible(bool Value) override;

protected:
    TCustomAction* Action() const { return static_cast<TCustomAction*>(GetAction()); }
    TTBCustomItem* FClient;
};

class TTBCustomItem : public TComponent {
    LT_DECLARE_CLASS(TTBCustomItem)
public:
    explicit TTBCustomItem(TComponent* AOwner);
    // Frees the children (the last one first) and leaves the parent.
    ~TTBCustomItem() override;

    // The tree. An index outside the children raises ETBItemError and changes nothing.
    int Count() const { return int(FItems.size()); }
    TTBCustomItem* Items(int Index) const;
    // Index 0 .. Count; an item that has a parent already is refused.
    void Insert(int Index, TTBCustomItem* Item);
    void Add(TTBCustomItem* Item) { Insert(Count(), Item); }
    // Takes the child out of the tree without freeing it.
    void Delete(int Index);
    void Remove(TTBCustomItem* Item);
    int IndexOf(const TTBCustomItem* Item) const;
    void Move(int CurIndex, int NewIndex);
    TTBCustomItem* Parent() const { return FParent; }
    // The item whose children the views of this one show.
    TTBCustomItem* LinkTarget() { return FLinkSubitems ? FLinkSubitems : this; }

    void RegisterListener(const TTBItemChangedProc& Proc);
    void UnregisterListener(const TTBItemChangedProc& Proc);
    // Tells this item's parent's listeners of a change of its look (or of its size).
    virtual void NotifyChanged(bool Relayout);

    // Opens this item's submenu in a popup window, placed and shown, and returns the popup's
    // view (its window is the popup window, which the parent view owns from then on). Beside:
    // next to the parent entry rather than below it. Without a parent view the popup opens at
    // PopupPoint, with Alignment 0 (left edge there), 1 (right edge) or 2 (centred).
    virtual TTBView* CreatePopup(TTBView* ParentView, TTBItemViewer* ParentViewer, bool Beside,
                                 bool SelectFirstItem, bool Customizing, const TPoint* PopupPoint,
                                 int Alignment);
    // Called just before the submenu is shown and before a shortcut is searched in it.
    virtual void NotifyPopup(TTBCustomItem* Sender, bool FromLink);
    // Runs the menu loop on this item's children popped up at a screen point and carries out
    // what was chosen; the popup is gone when it returns.
    void PopupAt(int X, int Y, int Alignment, bool TrackRightButton);
    virtual void EnabledStateChanged();
    // The toolbar view whose hidden entries this item's popup shows (the chevron); nullptr.
    virtual TTBView* ChevronOwnerView() const { return nullptr; }
    // A new viewer to show this item in View.
    virtual std::unique_ptr<TTBItemViewer> CreateViewer(TTBView* View);
    // Whether the layout must replace the viewer by a new one from CreateViewer.
    virtual bool ViewerNeedsRecreate(TTBItemViewer*) { return false; }
    virtual void Click();
    // Lets the action update the item.
    virtual void UpdateFromAction();

    // The child with this shortcut anywhere below (depth first; a child before its subtree),
    // with the child of this item on whose branch it lies (nullptr for a direct child).
    TTBCustomItem* FindByShortCut(TShortCut ShortCut, TTBCustomItem*& TopChild);
    // Offers a key to the items: clicks the enabled item whose shortcut it is, opening the
    // submenus on its way as a menu would. True when one was clicked.
    bool DispatchShortCut(const TMessage& KeyMessage);
    QString ShortCutText() const;
    QString HintText() const;

    // Properties.
    TBasicAction* GetAction() const;
    void SetAction(TBasicAction* Value);
    bool GetAutoCheck() const { return FAutoCheck; }
    void SetAutoCheck(bool Value) { FAutoCheck = Value; }
    QString GetCaption() const { return FCaption; }
    void SetCaption(const QString& Value);
    bool GetChecked() const { return FChecked; }
    void SetChecked(bool Value);
    TTBItemDisplayMode GetDisplayMode() const { return FDisplayMode; }
    void SetDisplayMode(TTBItemDisplayMode Value);
    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    int GetGroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int Value);
    int GetHelpContext() const { return FHelpContext; }
    void SetHelpContext(int Value) { FHelpContext = Value; }
    QString GetHint() const { return FHint; }
    void SetHint(const QString& Value) { FHint = Value; }
    int GetImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value);
    TCustomImageList* GetImages() const { return FImages; }
    void SetImages(TCustomImageList* Value);
    bool GetInheritOptions() const { return FInheritOptions; }
    void SetInheritOptions(bool Value);
    TTBItemOptions GetMaskOptions() const { return FMaskOptions; }
    void SetMaskOptions(TTBItemOptions Value);
    TTBItemOptions GetOptions() const { return FOptions; }
    void SetOptions(TTBItemOptions Value);
    // The options in force, from Options, MaskOptions and the parent's.
    TTBItemOptions EffectiveOptions() const { return FEffectiveOptions; }
    TShortCut GetShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut Value) { FShortCut = Value; }
    // The skin of this item's popups when the view they open from has none; not owned.
    TTBBaseSkin* GetSkin() const { return FSkin; }
    void SetSkin(TTBBaseSkin* Value);
    TCustomImageList* GetSubMenuImages() const { return FSubMenuImages; }
    void SetSubMenuImages(TCustomImageList* Value);
    TTBCustomItem* GetLinkSubitems() const { return FLinkSubitems; }
    void SetLinkSubitems(TTBCustomItem* Value);
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value);
    bool GetDropdownCombo() const { return (FItemStyle & ikSplitButton) != 0; }
    void SetDropdownCombo(bool Value);
    uint16_t ItemStyle() const { return FItemStyle; }
    // The toolbar or popup menu that holds a root item.
    void SetOwnerComponent(TComponent* Value) { FOwnerComponent = Value; }

    // The values an action link leaves out of a form resource.
    bool IsCaptionStored() const;
    bool IsCheckedStored() const;
    bool IsEnabledStored() const;
    bool IsHelpContextStored() const;
    bool IsHintStored() const;
    bool IsImageIndexStored() const;
    bool IsShortCutStored() const;
    bool IsVisibleStored() const;
    bool IsOnClickStored() const;

    // Streaming.
    void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
    void SetChildOrder(TComponent* Child, int Order);
    bool HasParent() override { return true; }
    TComponent* GetParentComponent() override;
    void SetParentComponent(TComponent* Value) override;
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void SetName(const QString& NewName) override;

    TNotifyEvent FOnClick;
    TTBPopupEvent FOnPopup;
    TTBSelectEvent FOnSelect;

protected:
    // Takes over the action's values: all of them, or with CheckDefaults only where the item
    // still has its default.
    virtual void ActionChange(TObject* Sender, bool CheckDefaults);
    virtual std::unique_ptr<TTBCustomItemActionLink> CreateActionLink();
    bool IsDesigning() const { return GetComponentState().Contains(csDesigning); }

    uint16_t FItemStyle = ikSelectable | ikRepaintOnSelect | ikRepaintOnHeldMouse;

private:
    friend class TTBCustomItemActionLink;

    void Notify(TTBCustomItem* Origin, TTBChangeKind Kind, TTBCustomItem* Child, int Index);
    void NotifyOwnListeners(TTBChangeKind Kind) { Notify(this, Kind, nullptr, 0); }
    void CheckIndex(int Index, int Last) const;
    void UpdateResolvedOptions();
    void UncheckRadioSiblings();
    bool SwapImageList(TCustomImageList*& Field, TCustomImageList* Value,
                       std::unique_ptr<TTBImageChangeLink>& Link);
    void ImagesChanged(TObject* Sender);
    void SubMenuImagesChanged(TObject* Sender);

    struct TListener {
        TTBItemChangedProc Proc;
        int Count;
    };

    std::unique_ptr<TTBCustomItemActionLink> FActionLink;
    bool FAutoCheck = false;
    QString FCaption;
    bool FChecked = false;
    TTBItemDisplayMode FDisplayMode = nbdmDefault;
    bool FEnabled = true;
    TTBItemOptions FEffectiveOptions;
    int FGroupIndex = 0;
    int FHelpContext = 0;
    QString FHint;
    int FImageIndex = -1;
    TCustomImageList* FImages = nullptr;
    std::unique_ptr<TTBImageChangeLink> FImagesLink;
    QList<TTBCustomItem*> FItems;
    QList<TTBCustomItem*> FLinkSources;
    TTBItemOptions FMaskOptions;
    TTBItemOptions FOptions;
    bool FInheritOptions = true;
    std::vector<TListener> FListeners;
    TTBCustomItem* FParent = nullptr;
    TComponent* FOwnerComponent = nullptr;
    TShortCut FShortCut = scNone;
    TCustomImageList* FSubMenuImages = nullptr;
    std::unique_ptr<TTBImageChangeLink> FSubMenuImagesLink;
    TTBCustomItem* FLinkSubitems = nullptr;
    TTBBaseSkin* FSkin = nullptr;
    bool FVisible = true;
};

// The plain clickable entry.
class TTBItem : public TTBCustomItem {
    LT_DECLARE_CLASS(TTBItem)
public:
    using TTBCustomItem::TTBCustomItem;
};

// An entry that opens a submenu (or, as a split button, opens it from its arrow only).
class TTBSubmenuItem : public TTBCustomItem {
    LT_DECLARE_CLASS(TTBSubmenuItem)
public:
    explicit TTBSubmenuItem(TComponent* AOwner);
};

// The invisible root of a toolbar's or popup menu's entries.
class TTBRootItem : public TTBCustomItem {
    LT_DECLARE_CLASS(TTBRootItem)
public:
    using TTBCustomItem::TTBCustomItem;
};
