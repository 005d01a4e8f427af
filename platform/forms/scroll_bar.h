#pragma once
// TScrollBar: a stand-alone scroll bar, shown by a real Qt scroll bar. What the user does reaches
// the window procedure as the reflected CN_HSCROLL/CN_VSCROLL notification (the classic scroll
// code in the low word of wParam, the thumb position in the high word for the thumb's codes, the
// bar's window in lParam), and from there OnScroll (the position changeable) and then OnChange.
// The keys of a focused bar scroll it by a line, a page or to an end, then end the scroll.
#include "platform/forms/win_control.h"

class TScrollBarHost;

enum TScrollBarKind { sbHorizontal, sbVertical };
LT_REGISTER_ENUM(TScrollBarKind, sbHorizontal, sbVertical);
enum TScrollCode {
    scLineUp,
    scLineDown,
    scPageUp,
    scPageDown,
    scPosition,
    scTrack,
    scTop,
    scBottom,
    scEndScroll
};
using TScrollEvent = std::function<void(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos)>;

class TScrollBar : public TWinControl {
    LT_DECLARE_CLASS(TScrollBar)
public:
    explicit TScrollBar(TComponent* AOwner);
    ~TScrollBar() override;

    TScrollBarKind GetKind() const { return FKind; }
    void SetKind(TScrollBarKind Value);
    int GetMin() const { return FMin; }
    void SetMin(int Value) { SetParams(FPosition, Value, FMax); }
    int GetMax() const { return FMax; }
    void SetMax(int Value) { SetParams(FPosition, FMin, Value); }
    int GetPosition() const { return FPosition; }
    void SetPosition(int Value) { SetParams(Value, FMin, FMax); }
    int GetSmallChange() const { return FSmallChange; }
    void SetSmallChange(int Value);
    int GetLargeChange() const { return FLargeChange; }
    void SetLargeChange(int Value);
    int GetPageSize() const { return FPageSize; }
    void SetPageSize(int Value);
    // Position within [Min, Max]; OnChange when the position changed.
    void SetParams(int APosition, int AMin, int AMax);

    TNotifyEvent FOnChange;
    TScrollEvent FOnScroll;

    void Dispatch(TMessage& Message) override;
    void DefaultHandler(TMessage& Message) override;

protected:
    std::unique_ptr<THostWidget> CreateHostWidget(const TCreateParams& Params,
                                                  QWidget* ParentWidget) override;
    void CreateWnd() override;
    void DestroyWnd() override;

private:
    void UpdateWidget();
    // The greatest position the thumb can reach (the page takes the end of the range).
    int MaxPosition() const { return std::max(FMin, FMax - std::max(0, FPageSize - 1)); }
    void UserScrolled(TScrollCode Code, int Position);
    bool ScrollByKey(WORD Key);
    void DoScroll(TMessage& Message);

    TScrollBarHost* FScrollHost = nullptr;
    TScrollBarKind FKind = sbHorizontal;
    int FMin = 0;
    int FMax = 100;
    int FPosition = 0;
    int FSmallChange = 1;
    int FLargeChange = 1;
    int FPageSize = 0;
    bool FSyncing = false;
};
