/*
 * Presents a Qt scroll bar as a classic scroll bar control. The position, range and steps live in
 * the control's fields, and UpdateWidget copies them to the Qt bar. Mouse actions and keys go the
 * other way: UserScrolled turns them into a CN_HSCROLL or CN_VSCROLL message to the control
 * itself, Dispatch hands it to DoScroll, and that works out the new position, calls OnScroll and
 * stores the result.
 */
#include "platform/forms/scroll_bar.h"

#include "platform/forms/detail/widget_host.h"
#include "platform/rtl/type_registry.h"

#include <QScrollBar>

class TScrollBarHost : public TWidgetHost {
public:
    TScrollBarHost(TWinControl* Control, QWidget* Parent)
        : TWidgetHost(Control, Parent), Bar(new QScrollBar(this)) // a Qt child of the host
    {
        AdoptInnerWidget(Bar);
    }
    QWidget* InnerWidget() const override { return Bar; }

    QScrollBar* Bar;
};

LT_BEGIN_CLASS(TScrollBar, TWinControl)
    LT_PROPERTY_DEFAULT(Kind, GetKind, SetKind, sbHorizontal)
    LT_PROPERTY_DEFAULT(LargeChange, GetLargeChange, SetLargeChange, 1)
    LT_PROPERTY_DEFAULT(Max, GetMax, SetMax, 100)
    LT_PROPERTY_DEFAULT(Min, GetMin, SetMin, 0)
    LT_PROPERTY_DEFAULT(PageSize, GetPageSize, SetPageSize, 0)
    LT_PROPERTY_DEFAULT(Position, GetPosition, SetPosition, 0)
    LT_PROPERTY_DEFAULT(SmallChange, GetSmallChange, SetSmallChange, 1)
    LT_EVENT(OnChange)
    LT_EVENT(OnScroll)
LT_END_CLASS

TScrollBar::TScrollBar(TComponent* AOwner) : TWinControl(AOwner)
{
    FTabStop = true;
    SetBounds(0, 0, 121, 16);
}

TScrollBar::~TScrollBar()
{
    // Done here because virtual calls from a base class destructor would no longer reach this
    // class's DestroyWnd.
    DestroyHandle();
}

std::unique_ptr<THostWidget> TScrollBar::CreateHostWidget(const TCreateParams& Params,
                                                          QWidget* ParentWidget)
{
    // Without a parent widget no scroll host is made; FScrollHost stays null, and the methods that
    // need the Qt bar return early.
    if (!ParentWidget)
        return TWinControl::CreateHostWidget(Params, ParentWidget);
    auto host = std::make_unique<TScrollBarHost>(this, ParentWidget);
    // A non-owning pointer; the host belongs to whoever takes the returned unique_ptr, and
    // DestroyWnd clears this one before the base class tears the window down.
    FScrollHost = host.get();
    return host;
}

void TScrollBar::CreateWnd()
{
    TWinControl::CreateWnd();
    if (!FScrollHost)
        return;
    FScrollHost->PlaceInnerWidget(FInsets);
    UpdateWidget();
    QScrollBar* bar = FScrollHost->Bar;
    // Qt emits actionTriggered when sliderPosition has already moved but value has not, so
    // sliderPosition is what gets read. The action number indexes the table: 1, a single step
    // forward, gives scLineDown, and 7, a slider move, gives scTrack.
    QObject::connect(bar, &QScrollBar::actionTriggered, bar, [this, bar](int action) {
        // In the order of QAbstractSlider::SliderAction.
        static const TScrollCode codes[] = {scEndScroll, scLineDown, scLineUp, scPageDown,
                                            scPageUp,    scTop,      scBottom, scTrack};
        TScrollCode code = action >= 0 && action < 8 ? codes[action] : scPosition;
        UserScrolled(code, bar->sliderPosition());
    });
    // Letting go of the thumb ends a drag as the classic bar does: the final position, then the
    // end.
    QObject::connect(bar, &QScrollBar::sliderReleased, bar, [this, bar] {
        UserScrolled(scPosition, bar->sliderPosition());
        UserScrolled(scEndScroll, bar->sliderPosition());
    });
}

void TScrollBar::DestroyWnd()
{
    FScrollHost = nullptr;
    TWinControl::DestroyWnd();
}

void TScrollBar::UpdateWidget()
{
    if (!FScrollHost)
        return;
    // While this is set, UserScrolled ignores whatever the bar reports, so an update from the
    // fields is not taken for scrolling by the user.
    FSyncing = true;
    QScrollBar* bar = FScrollHost->Bar;
    bar->setOrientation(FKind == sbHorizontal ? Qt::Horizontal : Qt::Vertical);
    // The range has to precede the value, which Qt clamps to the range in force: a position of 150
    // set while the old maximum is 100 would end at 100.
    bar->setRange(FMin, MaxPosition());
    bar->setSingleStep(FSmallChange);
    // The same rule as in DoScroll: with LargeChange 1 and PageSize 20, a page moves by 20.
    bar->setPageStep(std::max(FLargeChange, FPageSize));
    bar->setValue(FPosition);
    FSyncing = false;
}

// Only the thumb's messages carry a position; the others leave it to the receiver.
void TScrollBar::UserScrolled(TScrollCode Code, int Position)
{
    if (FSyncing)
        return;
    const bool thumb = Code == scTrack || Code == scPosition;
    Perform(FKind == sbHorizontal ? CN_HSCROLL : CN_VSCROLL, MAKEWPARAM(Code, thumb ? Position : 0),
            LPARAM(FHandle));
}

// The keys of a focused bar as the classic control takes them, whatever its orientation (a Qt
// scroll bar turns a horizontal bar's arrows the other way). False for a key it does not take.
bool TScrollBar::ScrollByKey(WORD Key)
{
    TScrollCode code;
    switch (Key) {
    case VK_LEFT:
    case VK_UP:
        code = scLineUp;
        break;
    case VK_RIGHT:
    case VK_DOWN:
        code = scLineDown;
        break;
    case VK_PRIOR:
        code = scPageUp;
        break;
    case VK_NEXT:
        code = scPageDown;
        break;
    case VK_HOME:
        code = scTop;
        break;
    case VK_END:
        code = scBottom;
        break;
    default:
        return false;
    }
    // Neither code is a thumb code, so FPosition is not sent along; DoScroll works out the step
    // itself. The closing scEndScroll moves nothing but still reaches OnScroll.
    UserScrolled(code, FPosition);
    UserScrolled(scEndScroll, FPosition);
    return true;
}

// The new position follows from the code; a thumb message carries its own.
void TScrollBar::DoScroll(TMessage& Message)
{
    TWMScroll scroll(Message);
    const auto code = TScrollCode(scroll.ScrollCode());
    const int page = std::max(FLargeChange, FPageSize);
    int position = FPosition;
    switch (code) {
    case scLineUp:
        position -= FSmallChange;
        break;
    case scLineDown:
        position += FSmallChange;
        break;
    case scPageUp:
        position -= page;
        break;
    case scPageDown:
        position += page;
        break;
    case scTrack:
    case scPosition:
        position = scroll.Pos();
        break;
    case scTop:
        position = FMin;
        break;
    case scBottom:
        position = MaxPosition();
        break;
    case scEndScroll:
        break;
    }
    // Clamped before OnScroll, so the handler is given a position within the range: from 95, a
    // page of 10 makes 105, which becomes 100 when that is the highest position. FPosition still
    // holds the old value during the call.
    position = std::clamp(position, FMin, MaxPosition());
    if (FOnScroll)
        FOnScroll(this, code, position);
    SetPosition(position);
    // Brings the Qt bar back in line with the fields, whatever the user's action did to it.
    UpdateWidget();
}

void TScrollBar::Dispatch(TMessage& Message)
{
    if (Message.Msg == CN_HSCROLL || Message.Msg == CN_VSCROLL)
        return DoScroll(Message);
    // The arrows scroll a focused bar rather than move the focus.
    if (Message.Msg == WM_GETDLGCODE) {
        Message.Result = DLGC_WANTARROWS;
        return;
    }
    TWinControl::Dispatch(Message);
}

void TScrollBar::SetParams(int APosition, int AMin, int AMax)
{
    FMin = AMin;
    // A maximum below the minimum is raised to it, since std::clamp needs ordered bounds: position
    // 50 with a range from 10 to 5 gives the range 10 to 10 and position 10.
    FMax = std::max(AMin, AMax);
    int position = std::clamp(APosition, FMin, FMax);
    bool changed = position != FPosition;
    FPosition = position;
    UpdateWidget();
    // The event comes last, when the fields and the widget already agree. A change of range that
    // leaves the position alone does not raise it, nor does loading.
    if (changed && FOnChange && !GetComponentState().Contains(csLoading))
        FOnChange(this);
}

// Changing the kind swaps width and height, so the initial 121 by 16 becomes 16 by 121; setting
// the same kind again keeps the size.
void TScrollBar::SetKind(TScrollBarKind Value)
{
    // A form gives the size it wants; code turning a bar turns its size too.
    if (Value != FKind && !GetComponentState().Contains(csLoading))
        SetBounds(FLeft, FTop, FHeight, FWidth);
    FKind = Value;
    UpdateWidget();
}

void TScrollBar::SetSmallChange(int Value)
{
    // A step of 0 would leave the line codes without effect.
    FSmallChange = std::max(1, Value);
    UpdateWidget();
}

void TScrollBar::SetLargeChange(int Value)
{
    FLargeChange = std::max(1, Value);
    UpdateWidget();
}

void TScrollBar::SetPageSize(int Value)
{
    // Zero is allowed here because the page step is the larger of this and LargeChange, which is
    // at least 1.
    FPageSize = std::max(0, Value);
    UpdateWidget();
}

void TScrollBar::DefaultHandler(TMessage& Message)
{
    // A key the bar takes ends here; any other continues to the base class.
    if (FScrollHost && Message.Msg == WM_KEYDOWN && ScrollByKey(WORD(Message.WParam)))
        return;
    // A click focuses the bar and is then still passed on.
    if (FScrollHost && Message.Msg == WM_LBUTTONDOWN && !Focused() && CanFocus())
        SetFocus();
    TWinControl::DefaultHandler(Message);
}
