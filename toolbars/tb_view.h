#pragma once
// A view: one laid-out, interactive presentation of the children of one item, the entries of a
// toolbar or of an open popup. It keeps one viewer per child, listens to the item tree and turns
// its notices into new viewers, a new layout or a repaint; it places the viewers in rows, hides
// what does not fit behind the chevron, sizes its window to the result and paints the viewers.
// It also keeps what the keyboard, the mouse and the menus' modal loop work on: the selected
// viewer, the open submenu and the chain of views down to the deepest open popup.
#include "platform/forms/control.h"
#include "platform/rtl/component.h"
#include "platform/winapi/messages.h"
#include "toolbars/tb_item.h"

#include <cstdint>
#include <memory>
#include <vector>

class TCanvas;
class TFont;
class TList;
class TTBBaseSkin;
class TTBItemViewer;
class TWinControl;
struct TTBMenuLoop;

enum TTBViewOrientation : uint8_t { tbvoHorizontal, tbvoVertical, tbvoFloating };

// State flags of a view.
enum : uint8_t {
    tbvsLoopRunning = 0x01,    // the modal loop runs on this view
    tbvsMouseInWindow = 0x02,  // the mouse is inside the view's window
    tbvsPaintInOrder = 0x04,   // paint the viewers in array order (a new popup's first paint)
    tbvsPlacedLeft = 0x08,     // this popup was placed to the left of its parent entry
    tbvsIgnoreMouseUp = 0x10,  // ignore the next mouse-up outside any entry
    tbvsShowAccels = 0x20,     // accelerator underlines are shown
    tbvsDropDown = 0x40,       // an entry that becomes selected opens its submenu
    tbvsPopupDestroyed = 0x80, // a popup of this toolbar view was destroyed since the loop began
};

// Option flags of a view, set by its toolbar.
enum : uint8_t {
    tbvoptHideAccelsUntilKey = 0x01, // underlines wait until the keyboard is used
    tbvoptShowAllHints = 0x02,       // show the hint of every entry
};

// The margins around a view's entries.
struct TTBMargins {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

// The smallest content of a view without shown entries.
constexpr int TBEmptyViewWidth = 23;
constexpr int TBEmptyViewHeight = 22;

class TTBView : public TComponent {
    LT_DECLARE_CLASS(TTBView)
public:
    TTBView(TComponent* AOwner, bool AUsePriorityList, bool ACustomizing, bool AIsToolbar,
            TWinControl* AWindow, TTBCustomItem* AParentItem, TTBView* AParentView);
    ~TTBView() override;

    void Notification(TComponent* AComponent, TOperation Operation) override;

    // Sets the window's bounds so that its client area is AWidth by AHeight.
    virtual void FitWindowToContent(int AWidth, int AHeight);
    // Lays the viewers out, sizes the window and repaints it once.
    virtual void LayOut();
    // The special entries: the toolbar's chevron, its trailing buttons and its leading menu;
    // none for a plain view. The base constructor cannot see a derived view's answers, so a
    // view that has special entries runs RecreateViewers once it is built.
    virtual TTBCustomItem* ChevronItem() const { return nullptr; }
    virtual TTBMargins ContentMargins(TTBViewOrientation AOrientation) const;
    virtual TTBCustomItem* TrailingButtonsItem() const { return nullptr; }
    virtual TTBCustomItem* LeadingMenuItem() const { return nullptr; }
    // The font the entries are measured and drawn in.
    virtual TFont* ViewFont() const;
    // Marks the positions invalid and has the whole window repainted (erased).
    virtual void InvalidateLayout();
    // Whether this is a toolbar's own view (not a popup's, not even a chevron's popup); the
    // toolbar's view class answers true.
    virtual bool IsToolbarView() const { return false; }
    // Whether the view's window is a menu bar; a toolbar's view answers for its toolbar.
    virtual bool IsMenuBar() const { return false; }
    // The smallest bounds a layout starts from; a docked toolbar's view keeps its row's
    // thickness.
    virtual TPoint LayoutStartSize() const { return TPoint(0, 0); }

    void ValidateLayout();
    // Validates unless updates are pending or the items are being loaded from a form resource.
    void TryValidateLayout();
    // Places the viewers (Commit) or only measures them. AvailableLength and WrapLength of 0 or
    // less mean no limit. BoundsSize is the content size with margins; TotalSize the size of all
    // shown entries in one row. True when Commit changed a viewer's place or visibility.
    bool CalculatePositions(bool Commit, TTBViewOrientation AOrientation, int AWrapLength,
                            int AAvailableLength, int AChevronSize, int& RowCount,
                            TPoint& BoundsSize, TPoint& TotalSize);

    // The first shown viewer whose bounds hold the client point.
    TTBItemViewer* ViewerAt(TPoint Point);
    int IndexOfViewer(const TTBItemViewer* Viewer) const;
    void SetSelected(TTBItemViewer* Value);
    // Opens the selected entry's submenu; true when one is open afterwards.
    bool OpenSelectedPopup(bool SelectFirstItem);
    // Closes the open popup and those below it, the deepest first.
    void ClosePopups();
    // The next shown, visible, selectable viewer after From (before the start when nullptr),
    // going round; nullptr when none.
    TTBItemViewer* NextSelectable(TTBItemViewer* From, bool GoForward);
    TTBItemViewer* FirstSelectable() { return NextSelectable(nullptr, true); }
    void SelectNext(bool GoForward);
    // The menu loop's keys, for this view as the deepest open one: moves the selection, opens,
    // closes or carries out entries. A key it handles becomes 0. This view may be freed (Esc,
    // Left), so the caller touches it no more once the key was handled.
    void HandleKey(WORD& Key, TShiftState Shift, TTBMenuLoop& Loop);

    // Has the viewer repainted (its background erased first) at the window's next paint.
    void RepaintViewer(TTBItemViewer* Viewer);
    // Paints one viewer onto the window's paint canvas (client coordinates).
    void PaintViewer(TTBItemViewer* Viewer, TCanvas* Canvas, bool Full);
    // Paints every viewer, the selected one last.
    void PaintAll(TCanvas* Canvas);

    // An entry was carried out: it moves to the front of the priority list.
    void MarkUsed(TTBItemViewer* Viewer);
    void RecreateViewers();
    // Whether this view lies up AView's chain of parent views (or is AView).
    bool IsAncestorOf(const TTBView* AView) const;
    // This view or the first of its ancestors that is a toolbar's view.
    TTBView* NearestToolbarView();
    void ShowAccelerators(bool Force);
    // The first shown viewer in priority order (array order without a priority list).
    TTBItemViewer* FirstShownByPriority();
    // Appends the windowed controls of the entries that went behind the chevron.
    void AppendHiddenControls(TList* List);
    void UpdateItemsFromActions();

    // Accessors.
    int ViewerCount() const { return int(FViewers.size()); }
    TTBItemViewer* Viewers(int Index) const { return FViewers.at(Index).get(); }
    TPoint BaseSize() const { return FBaseSize; }
    bool ButtonHeld() const { return FButtonHeld; }
    void SetButtonHeld(bool Value);
    int GetAvailableLength() const { return FAvailableLength; }
    void SetAvailableLength(int Value) { FAvailableLength = Value; }
    TTBView* ChevronSourceView() const { return FChevronSourceView; }
    void SetChevronSourceView(TTBView* Value);
    void SetChevronSize(int Value) { FChevronSize = Value; }
    TTBCustomItem* CurrentParentItem() const { return FCurrentParentItem; }
    bool Customizing() const { return FCustomizing; }
    int LeadingSpecialCount() const { return FLeadingSpecialCount; }
    int TrailingSpecialCount() const { return FTrailingSpecialCount; }
    bool IsPopup() const { return FIsPopup; }
    bool IsToolbar() const { return FIsToolbar; }
    TRect MonitorRect() const { return FMonitorRect; }
    void SetMonitorRect(const TRect& Value) { FMonitorRect = Value; }
    bool MouseOverSelected() const { return FMouseOverSelected; }
    TTBItemViewer* OpenViewer() const { return FOpenViewer; }
    TTBView* OpenView() const { return FOpenView; }
    TWinControl* OpenWindow() const { return FOpenWindow; }
    TTBView* ParentView() const { return FParentView; }
    TTBCustomItem* ParentItem() const { return FParentItem; }
    // The viewers most recently used first; empty when the view keeps no priority list.
    const std::vector<TTBItemViewer*>& PriorityList() const { return FPriorityList; }
    TTBViewOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TTBViewOrientation Value) { FOrientation = Value; }
    TTBItemViewer* Selected() const { return FSelected; }
    TTBBaseSkin* Skin() const { return FSkin; }
    void SetSkin(TTBBaseSkin* Value) { FSkin = Value; }
    uint8_t State() const { return FState; }
    void SetState(uint8_t Value) { FState = Value; }
    void IncludeViewState(uint8_t Flags) { FState |= Flags; }
    void ExcludeViewState(uint8_t Flags) { FState &= uint8_t(~Flags); }
    uint8_t Options() const { return FOptions; }
    void SetOptions(uint8_t Value) { FOptions = Value; }
    unsigned& OpenDelayTimer() { return FOpenDelayTimer; }
    unsigned& CloseDelayTimer() { return FCloseDelayTimer; }
    int UpdateCount() const { return FUpdateCount; }
    bool PositionsValid() const { return FPositionsValid; }
    TWinControl* Window() const { return FWindow; }
    int GetWrapLength() const { return FWrapLength; }
    void SetWrapLength(int Value) { FWrapLength = Value; }

private:
    struct TPlace;
    class TLayoutPass;
    friend class TLayoutPass;

    TTBItemChangedProc ItemListener();
    TTBItemChangedProc LinkListener();
    void ResolveCurrentParentItem();
    void AppendViewersOf(TTBCustomItem* Parent);
    void InsertViewer(int Index, std::unique_ptr<TTBItemViewer> Viewer);
    void DeleteViewer(int Index);
    void ReplaceViewer(int Index, std::unique_ptr<TTBItemViewer> Viewer);
    int IndexOfItemViewer(const TTBCustomItem* Item, int From, int To) const;
    // The viewers [First, Last) that show Origin's children; false when none show here.
    bool ViewerRangeOf(TTBCustomItem* Origin, int& First, int& Last) const;
    void InsertViewersFor(TTBCustomItem* Origin, TTBCustomItem* Item, int Index);
    void RemoveViewersFor(TTBCustomItem* Origin, TTBCustomItem* Item);
    void ItemNotification(TTBCustomItem* Origin, bool Relayed, TTBCustomItem* Item, int Index,
                          TTBChangeKind Kind);
    void LinkNotification(TTBCustomItem* Origin, bool Relayed, TTBCustomItem* Item, int Index,
                          TTBChangeKind Kind);
    void InvalidateOpenViewsLayout();
    // Closes the open popup whose view is Popup from inside that view's own notice: its window
    // is freed at the next idle moment, not under the notice.
    void ReleasePopup(TTBView* Popup);
    bool MouseOverViewer(TTBItemViewer* Viewer);
    // Keys.
    void CarryOutSelected(TTBMenuLoop& Loop);
    void OpenSelectedByKey();
    void CloseByKey();
    void HandleSideKey(bool Left, TTBMenuLoop& Loop);
    void AskForHelp(TTBMenuLoop& Loop);

    TPoint FBaseSize;
    bool FButtonHeld = false;
    int FAvailableLength = 0;
    TTBView* FChevronSourceView = nullptr;
    int FChevronSize = 0;
    TTBCustomItem* FCurrentParentItem = nullptr;
    bool FCustomizing;
    int FTrailingSpecialCount = 0;
    int FLeadingSpecialCount = 0;
    bool FIsPopup;
    bool FIsToolbar;
    TRect FMonitorRect;
    bool FMouseOverSelected = false;
    TTBItemViewer* FOpenViewer = nullptr;
    TTBView* FOpenView = nullptr;
    TWinControl* FOpenWindow = nullptr;
    TTBView* FParentView;
    TTBCustomItem* FParentItem;
    std::vector<TTBItemViewer*> FPriorityList;
    TTBViewOrientation FOrientation = tbvoHorizontal;
    TTBItemViewer* FSelected = nullptr;
    TTBBaseSkin* FSkin = nullptr;
    uint8_t FState = 0;
    uint8_t FOptions = 0;
    unsigned FOpenDelayTimer = 0;
    unsigned FCloseDelayTimer = 0;
    int FUpdateCount = 0;
    bool FKeepsPriorityList;
    bool FPositionsValid = false;
    std::vector<std::unique_ptr<TTBItemViewer>> FViewers;
    TWinControl* FWindow;
    int FWrapLength = 0;
};
