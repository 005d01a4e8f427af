#pragma once
// TTBCustomToolbar: a dockable window whose contents are an item tree shown by a toolbar view.
// It sizes itself from the view's layout for its placement, wraps the controls dropped on it in
// control items, shows its entries' hints, runs the menus' loop when an entry is pressed or its
// accelerator typed, and can act as its form's menu bar and take the form's shortcuts.
#include "platform/forms/application.h"
#include "toolbars/tb_dockable_window.h"
#include "toolbars/tb_item.h"
#include "toolbars/tb_toolbar_sizing.h"
#include "toolbars/tb_view.h"

#include <memory>
#include <vector>

class TTBChevronItem;
class TTBControlItem;
class TTBToolbarView;

class TTBCustomToolbar : public TTBCustomDockableWindow {
    LT_DECLARE_CLASS(TTBCustomToolbar)
public:
    explicit TTBCustomToolbar(TComponent* AOwner);
    ~TTBCustomToolbar() override;

    // Published properties.
    QString GetChevronHint() const;
    void SetChevronHint(const QString& Value);
    bool IsChevronHintStored() const;
    int GetFloatingWidth() const { return FFloatingWidth; }
    void SetFloatingWidth(int Value);
    TCustomImageList* GetImages() const;
    void SetImages(TCustomImageList* Value);
    TTBRootItem* GetItems() const { return FItems; }
    TTBCustomItem* GetLinkSubitems() const;
    void SetLinkSubitems(TTBCustomItem* Value);
    bool GetMenuBar() const { return FMenuBar; }
    void SetMenuBar(bool Value);
    TTBItemOptions GetOptions() const;
    void SetOptions(TTBItemOptions Value);
    bool GetProcessShortCuts() const { return FProcessShortCuts; }
    void SetProcessShortCuts(bool Value);
    TTBShrinkMode GetShrinkMode() const override { return FShrinkMode; }
    void SetShrinkMode(TTBShrinkMode Value);
    bool GetSystemFont() const { return FSystemFont; }
    void SetSystemFont(bool Value);
    bool GetUpdateActions() const { return FUpdateActions; }
    void SetUpdateActions(bool Value) { FUpdateActions = Value; }
    TShortCutEvent FOnShortCut;

    TTBToolbarView* View() const { return FView; }
    TTBChevronItem* ChevronItem() const { return FChevronItem; }
    // Set while a press on an entry runs the menus' loop.
    bool InMousePress() const { return FInMousePress; }
    // The number of lines of the last trial layout.
    int LineCount() const { return FLineCount; }
    // Selects or carries out the entry whose accelerator Key is (0: the first selectable entry
    // through the loop); with RequirePrimary only an accelerator marked with '&' counts. True
    // when an entry was found.
    bool OpenByAccelerator(QChar Key, bool RequirePrimary);
    // The sizes at which the floating layout changes, one per number of lines, widest first.
    std::vector<TPoint> FloatingWidths();
    // Gives the view its orientation, chevron size and length limits for the placement.
    void UpdateViewLayoutParameters();

    TPoint CalcSizeFor(bool Exact, TTBDockType Orientation, bool AFloating, TTBDock* Dock) override;
    TPoint GetBaseSize() override;
    void GetMinShrinkSize(int& Size) override;
    bool ChildAtPoint(TPoint Point) override;
    void SetSkin(TTBBaseSkin* Value) override;
    void ReadPositionData(const TTBReadPositionData& Data) override;
    void WritePositionData(const TTBWritePositionData& Data) override;
    void ResizeBegin(TTBSizeHandle SizeHandle) override;
    void ResizeTrack(TRect& NewRect, const TRect& OldRect) override;
    void ResizeTrackAccept() override;
    void ResizeEnd() override;

    void Loaded() override;
    void InitiateAction() override;
    void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
    // Only entries are ordered by a form resource.
    void SetChildOrder(TComponent* Child, int Order);

    // The toolbar view's side of its layout.
    void ViewContentFitted(TPoint BaseSize, int AWidth, int AHeight);

protected:
    void Paint() override;
    void Dispatch(TMessage& Message) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;

private:
    friend class TTBToolbarShortCuts;

    void WrapControls();
    TTBControlItem* AddControlItem(TControl* Control);
    void ControlChanged(TControl* Control, bool Inserting);
    int ChevronRoom(TTBDock* Dock, TTBViewOrientation Orientation) const;
    int WrapWidth(TTBDock* Dock) const;
    TTBCustomItem* SelectedItem() const;
    void ClearSelection();
    void HintShow(THintInfo& Info);
    bool EraseBackground(TMessage& Message);
    bool SystemCommand(TMessage& Message);
    bool DialogChar(TMessage& Message);
    void EnterLoopFromPress();
    void UpdateShortCutMembership();
    static void MenuBarHookProc(TTBHookEvent Event, HWND Wnd, WPARAM wParam, LPARAM lParam);

    TPoint FBaseSize;
    // The client size of the last layout.
    TPoint FFittedSize;
    TTBChevronItem* FChevronItem = nullptr;
    int FFloatingWidth = 0;
    bool FMenuBarHookInstalled = false;
    bool FInMousePress = false;
    TTBRootItem* FItems = nullptr;
    int FLineCount = 1;
    bool FMenuBar = false;
    bool FProcessShortCuts = false;
    bool FRegisteredForShortCuts = false;
    TTBShrinkMode FShrinkMode = tbsmChevron;
    std::unique_ptr<TTBFloatingResize> FResize;
    bool FSystemFont = true;
    bool FUpdateActions = true;
    TTBToolbarView* FView = nullptr;
};

class TTBToolbar : public TTBCustomToolbar {
    LT_DECLARE_CLASS(TTBToolbar)
public:
    using TTBCustomToolbar::TTBCustomToolbar;
};
