#pragma once
// The settings of a data grid's two scroll bars (its HorzScrollBar and VertScrollBar): whether the
// bar shows, whether the grid scrolls while the thumb is dragged, and an external scroll-bar
// control that the grid drives instead of its own bar. The grid hears the external bar's user
// scrolling through the bar's window procedure, which the settings replace while it is attached.
#include "platform/forms/grids.h"
#include "platform/forms/scroll_bar.h"
#include "platform/rtl/persistent.h"

class TCustomDBGridEh;

enum TScrollBarVisibleModeEh { sbAlwaysShowEh, sbNeverShowEh, sbAutoShowEh };
LT_REGISTER_ENUM(TScrollBarVisibleModeEh, sbAlwaysShowEh, sbNeverShowEh, sbAutoShowEh);

class TDBGridEhScrollBar : public TPersistent {
    LT_DECLARE_CLASS(TDBGridEhScrollBar)
public:
    TDBGridEhScrollBar(TCustomDBGridEh* AGrid, TScrollBarKind AKind);
    // Gives an attached bar its own window procedure back.
    ~TDBGridEhScrollBar() override;

    void Assign(TPersistent* Source) override;

    TScrollBar* GetExtScrollBar() const { return FExtScrollBar; }
    // Attaches the bar (nullptr detaches); fails when another object already drives it.
    void SetExtScrollBar(TScrollBar* Value);
    TScrollBarKind GetKind() const { return FKind; }
    bool GetTracking() const { return FTracking; }
    void SetTracking(bool Value) { FTracking = Value; }
    bool GetVisible() const { return FVisibleMode != sbNeverShowEh; }
    void SetVisible(bool Value);
    TScrollBarVisibleModeEh GetVisibleMode() const { return FVisibleMode; }
    void SetVisibleMode(TScrollBarVisibleModeEh Value);

    // Whether the bar is on screen: the external bar's visibility, else the grid's own bar.
    bool IsShowing() const;
    // Range, page and position of the external bar, else of the grid's own bar of this kind.
    TCustomGrid::TScrollInfo ReadScrollInfo() const;
    // Gives the external bar, if any, the range, page and position when they differ from its own.
    void WriteExtScrollInfo(const TCustomGrid::TScrollInfo& Info);

    // The grid passes its removal notifications on: a freed external bar is forgotten.
    void Notification(TComponent* AComponent, TOperation Operation);

private:
    int GridBar() const { return FKind == sbHorizontal ? SB_HORZ : SB_VERT; }
    bool GridDesigned() const;
    // Gives the attached bar its own window procedure back and forgets it.
    void Detach();
    void ForwardScroll(TScrollBar* Bar, TMessage& Message);
    void UpdateGrid();

    TCustomDBGridEh* FGrid;
    TScrollBar* FExtScrollBar = nullptr;
    TScrollBarKind FKind;
    bool FTracking = false;
    TScrollBarVisibleModeEh FVisibleMode = sbAutoShowEh;
};

// The vertical bar's settings also publish VisibleMode.
class TVertDBGridEhScrollBar : public TDBGridEhScrollBar {
    LT_DECLARE_CLASS(TVertDBGridEhScrollBar)
public:
    TVertDBGridEhScrollBar(TCustomDBGridEh* AGrid, TScrollBarKind AKind)
        : TDBGridEhScrollBar(AGrid, AKind)
    {
    }
};
