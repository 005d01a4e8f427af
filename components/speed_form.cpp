/*
 * Implements a dialog that lives as a control on a form and becomes a window of its own when run.
 * Its controls sit in a scroll box, FContent, which is the part that moves: ShowModal builds a
 * host form, hands it the scroll box, runs it, and takes the box back with whatever size it then
 * has. The dialog's size is kept in FStoredWidth and FStoredHeight apart from the control's real
 * size, because the icon style shows a strip of fixed size instead. In window style the control
 * paints its own frame and caption and answers hit tests so that it can be moved and sized like a
 * window.
 */
#include "components/speed_form.h"

#include "platform/forms/application.h"
#include "platform/rtl/type_registry.h"

namespace {

// Where the content lies inside the control: a 4-pixel frame and a caption area of 23 pixels.
constexpr int FrameWidth = 4;
// Frame and caption together take 8 pixels of width and 27 of height (23 + 4), the literals used
// further down. A dialog of 200 by 150 therefore has content of 192 by 123.
constexpr int CaptionHeight = 23;
constexpr int IconStripWidth = 180;
constexpr int IconStripHeight = 26;
// Lies beyond the strip's width of 180, so in icon style the content is clipped out of sight
// instead of being hidden.
constexpr int ParkedContentLeft = 200;
// The minimum leaves content of 96 by 1 pixels, so its size cannot turn negative in window style.
constexpr int MinWidth = 104;
constexpr int MinHeight = 28;

} // namespace

LT_BEGIN_CLASS(TSpeedForm, TCustomControl)
    LT_PROPERTY_DEFAULT(AutoScroll, GetAutoScroll, SetAutoScroll, true)
    LT_PROPERTY_DEFAULT(Position, GetPosition, SetPosition, poScreenCenter)
    LT_PROPERTY_DEFAULT(Align, GetHostAlign, SetHostAlign, alNone)
    LT_PROPERTY_DEFAULT(Style, GetStyle, SetStyle, dsWindow)
    LT_PROPERTY_DEFAULT(Width, GetDialogWidth, SetDialogWidth, 200)
    LT_PROPERTY_DEFAULT(Height, GetDialogHeight, SetDialogHeight, 150)
    LT_PROPERTY_DEFAULT(Visible, GetVisibleAtRunTime, SetVisibleAtRunTime, false)
    // The dialog's size is streamed as Width and Height.
    LT_PROPERTY(ClientHeight, GetDialogClientHeight, SetDialogClientHeight)
    LT_STORED(false)
    LT_PROPERTY(ClientWidth, GetDialogClientWidth, SetDialogClientWidth)
    LT_STORED(false)
    LT_PROPERTY_DEFAULT(TabStop, GetTabStop, SetTabStop, true)
    LT_PROPERTY(ActiveControl, GetActiveControl, SetActiveControl)
    LT_PROPERTY_DEFAULT(BorderStyle, GetBorderStyle, SetBorderStyle, bsDialog)
    LT_PROPERTY_DEFAULT(StayOnTop, GetStayOnTop, SetStayOnTop, false)
    LT_PROPERTY_DEFAULT(ShowOnTaskBar, GetShowOnTaskBar, SetShowOnTaskBar, false)
    LT_PROPERTY_DEFAULT(KeyPreview, GetKeyPreview, SetKeyPreview, false)
    LT_PROPERTY_DEFAULT(WindowState, GetWindowState, SetWindowState, wsNormal)
    LT_EVENT(OnActivate)
    LT_EVENT(OnClose)
    LT_EVENT(OnCloseQuery)
    LT_EVENT(OnCreate)
    LT_EVENT(OnDeactivate)
    LT_EVENT(OnDestroy)
    LT_EVENT(OnHide)
    LT_EVENT(OnResize)
    LT_EVENT(OnShow)
LT_END_CLASS

TSpeedForm::TSpeedForm(TComponent* AOwner) : TCustomControl(AOwner)
{
    FContent = new TScrollBox(this);
    FContent->SetBorderStyle(bsNone);
    FContent->SetParent(this);
    FContent->SetBounds(FrameWidth, CaptionHeight, FStoredWidth - 8, FStoredHeight - 27);
    SetTabStop(true);
    TControl::SetVisible(false);
    // SetBounds ignores calls until this is set, so it has to precede the call below.
    FConstructed = true;
    SetBounds(0, 0, FStoredWidth, FStoredHeight);
}

TSpeedForm::~TSpeedForm()
{
    *FAlive = false;
    if (FHost) {
        // The dialog goes while its host still runs: end the run, take the content back and
        // let the host go once its loop has returned.
        if (FRunning)
            FHost->SetModalResult(mrCancel);
        else
            FHost->Hide();
        // The host outlives this object until its release is carried out, so the handlers are
        // detached first. A running host leaves its loop after this point and closes without
        // calling them; a host hidden just above could still report OnHide.
        FHost->FOnShow = FHost->FOnHide = FHost->FOnActivate = FHost->FOnDeactivate = nullptr;
        FHost->FOnResize = FHost->FOnDestroy = nullptr;
        FHost->FOnClose = nullptr;
        FHost->FOnCloseQuery = nullptr;
        // The content must leave the host before the host goes, since a window control takes its
        // child controls down with it.
        FContent->SetParent(this);
        FHost->Release();
        FHost = nullptr;
    }
}

int TSpeedForm::ShowModal()
{
    FModalResult = -1;
    // A dialog that is already running or showing is not started twice; the caller gets -1.
    if (FRunning || (FHost && FHost->GetVisible()))
        return -1;
    if (!FHost)
        CreateHostForm();
    FRunning = true;
    // A handler may delete this object while the loop runs. The flag and the host are held in
    // locals because members must not be read afterwards until the flag has been checked.
    auto alive = FAlive;
    TCustomForm* host = FHost;
    try {
        const int result = host->ShowModal();
        if (!*alive)
            return result;
        FModalResult = result;
    } catch (...) {
        // A failed run is cleaned up like a finished one, so the dialog can be shown again, and
        // the exception then goes on to the caller.
        if (*alive) {
            FRunning = false;
            ReleaseHostForm();
        }
        throw;
    }
    // Saved first because ReleaseHostForm overwrites FModalResult with the value it reads from the
    // host.
    const int result = FModalResult;
    FRunning = false;
    ReleaseHostForm();
    return result;
}

void TSpeedForm::CreateHostForm()
{
    // The application owns the host, not this control, so destroying the dialog during a run does
    // not destroy the host under its own loop.
    auto* host = new TTaskBarForm(Application);
    host->SetAlign(FHostAlign);
    host->SetBorderStyle(FBorderStyle);
    host->SetCaption(GetCaption());
    // The host's client area takes the content's size, not the dialog's: 192 by 123 for a stored
    // size of 200 by 150.
    host->SetClientWidth(FContent->GetWidth());
    host->SetClientHeight(FContent->GetHeight());
    host->SetPosition(FPosition);
    // A dialog is a window of its own: it takes the system's dialog colour, not that of the form
    // it lives on (a frame's dark work space), unless it was given a colour of its own.
    host->SetColor(GetParentColor() ? clBtnFace : GetColor());
    host->SetEnabled(GetEnabled());
    host->SetFont(GetFont());
    host->SetKeyPreview(FKeyPreview);
    host->SetShowHint(GetShowHint());
    host->SetWindowState(FWindowState);
    if (FStayOnTop)
        host->SetFormStyle(fsStayOnTop);
    host->SetAnchors(GetAnchors());
    // The handlers run with the host as their sender.
    host->FOnShow = FOnShow;
    host->FOnHide = FOnHide;
    host->FOnActivate = FOnActivate;
    host->FOnDeactivate = FOnDeactivate;
    host->FOnDestroy = FOnDestroy;
    host->FOnResize = FOnResize;
    host->FOnClose = FOnClose;
    host->FOnCloseQuery = FOnCloseQuery;
    host->FOnClick = FOnClick;
    host->FOnDblClick = FOnDblClick;
    host->FOnMouseDown = FOnMouseDown;
    host->FOnMouseMove = FOnMouseMove;
    host->FOnMouseUp = FOnMouseUp;
    host->FOnMouseWheel = FOnMouseWheel;
    host->FOnMouseWheelDown = FOnMouseWheelDown;
    host->FOnMouseWheelUp = FOnMouseWheelUp;
    host->FOnKeyDown = FOnKeyDown;
    host->FOnKeyPress = FOnKeyPress;
    host->FOnKeyUp = FOnKeyUp;
    host->SetShowOnTaskBar(FShowOnTaskBar);
    FContent->SetBounds(0, 0, FContent->GetWidth(), FContent->GetHeight());
    FContent->SetParent(host);
    // From here the content follows the host's size, which is how a resize by the user reaches
    // ReleaseHostForm.
    FContent->SetAlign(alClient);
    // Has to wait until the content has its new parent, because a form's active control must lie
    // within that form.
    if (FActiveControl)
        host->SetActiveControl(FActiveControl);
    // Set last, so that an exception during the setup leaves FHost null and the next ShowModal
    // builds a new host.
    FHost = host;
}

void TSpeedForm::ReleaseHostForm()
{
    if (!FHost)
        return;
    // Read before the content changes parent: it is still aligned to its parent's client area
    // then, and the move can resize it. Content of 300 by 200 gives a new dialog size of 308 by
    // 227.
    const int w = FContent->GetWidth(), h = FContent->GetHeight();
    FContent->SetParent(this);
    FContent->SetAlign(alNone);
    SetBounds(FLeft, FTop, w + 8, h + 27);
    PlaceContent();
    FModalResult = FHost->GetModalResult();
    FHost->Release();
    FHost = nullptr;
}

void TSpeedForm::PlaceContent()
{
    FContent->SetBounds(FStyle == dsWindow ? FrameWidth : ParkedContentLeft, CaptionHeight,
                        FStoredWidth - 8, FStoredHeight - 27);
}

void TSpeedForm::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    // Also drops calls made while the control has no parent, since SetParent clears the flag then;
    // the stored size survives and is applied with the next parent.
    if (!FConstructed)
        return;
    if (FStyle == dsWindow) {
        // A window asked to be 50 by 10 becomes 104 by 28. The icon style has no such minimum, as
        // its real size is fixed.
        AWidth = std::max(AWidth, MinWidth);
        AHeight = std::max(AHeight, MinHeight);
    } else if (AWidth == IconStripWidth && AHeight == IconStripHeight) {
        // The strip placed again by its form's realignment (a window manager sizing the form
        // that shows it) only moves: its size is not the dialog's.
        AWidth = FStoredWidth;
        AHeight = FStoredHeight;
    }
    FStoredWidth = AWidth;
    FStoredHeight = AHeight;
    // The icon strip keeps its size; the dialog's size is what is stored.
    if (FStyle == dsIcon)
        TCustomControl::SetBounds(ALeft, ATop, IconStripWidth, IconStripHeight);
    else
        TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    // While a host holds the content, the host's alignment decides where it lies, so it is left
    // alone.
    if (FContent && FContent->GetParent() == this)
        PlaceContent();
}

void TSpeedForm::SetDialogWidth(int Value)
{
    // Compared with the stored width, because in icon style the control's real width is 180
    // whatever the dialog's is.
    if (Value != FStoredWidth)
        SetBounds(FLeft, FTop, Value, FStoredHeight);
}

void TSpeedForm::SetDialogHeight(int Value)
{
    if (Value != FStoredHeight)
        SetBounds(FLeft, FTop, FStoredWidth, Value);
}

int TSpeedForm::GetDialogClientWidth() const
{
    return FStoredWidth - 2 * FrameWidth;
}

void TSpeedForm::SetDialogClientWidth(int Value)
{
    SetDialogWidth(Value + 2 * FrameWidth);
}

int TSpeedForm::GetDialogClientHeight() const
{
    return FStoredHeight - CaptionHeight - FrameWidth;
}

void TSpeedForm::SetDialogClientHeight(int Value)
{
    SetDialogHeight(Value + CaptionHeight + FrameWidth);
}

void TSpeedForm::SetParent(TWinControl* AParent)
{
    // The dialog lives on its owner form: put on another control, it moves to the form and keeps
    // its place on the screen.
    auto* ownerForm = ObjectAs<TCustomForm>(GetOwner());
    if (AParent && ownerForm && AParent != ownerForm) {
        // With the parent's client origin at (30, 40) on the form, a position of (5, 6) becomes
        // (35, 46). The fields are set directly and applied by the SetBounds call below, once the
        // form is the parent.
        const TPoint local =
            ownerForm->ScreenToClient(AParent->ClientToScreen(TPoint(FLeft, FTop)));
        FLeft = local.x;
        FTop = local.y;
        AParent = ownerForm;
    }
    TCustomControl::SetParent(AParent);
    FConstructed = AParent != nullptr;
    if (AParent)
        SetBounds(FLeft, FTop, FStoredWidth, FStoredHeight);
}

void TSpeedForm::Loaded()
{
    TCustomControl::Loaded();
    // Controls read from a stream arrive as direct children and belong in the content. They are
    // collected first because each SetParent call changes the list being walked.
    QList<TControl*> strays;
    for (int i = 0; i < ControlCount(); ++i)
        if (Controls(i) != FContent)
            strays.append(Controls(i));
    for (TControl* child : strays)
        child->SetParent(FContent);
}

void TSpeedForm::GetChildren(const TGetChildProc& Proc, TComponent* Root)
{
    // Reports the content's children as if they were the dialog's own and leaves out the scroll
    // box, so they are stored directly under the dialog; Loaded moves them back when reading.
    for (int i = 0; i < FContent->ControlCount(); ++i)
        if (TControl* child = FContent->Controls(i); child->GetOwner() == Root)
            Proc(child);
}

void TSpeedForm::SetStyle(TStyle Value)
{
    if (Value == FStyle)
        return;
    FStyle = Value;
    // Applies the stored size under the new style: a strip grows back to the dialog's size, and
    // the content moves between its framed and its parked place.
    SetBounds(FLeft, FTop, FStoredWidth, FStoredHeight);
    TControl::SetVisible(FStyle == dsWindow && FStoredVisible);
    Repaint();
}

void TSpeedForm::SetVisibleAtRunTime(bool Value)
{
    // In icon style the value is just remembered; SetStyle applies it when the dialog turns back
    // into a window.
    FStoredVisible = Value;
    if (FStyle == dsWindow)
        TControl::SetVisible(Value);
}

void TSpeedForm::SetWindowState(TWindowState Value)
{
    // A request to minimise is ignored and the previous state kept, so the host does not open
    // minimised.
    if (Value != wsMinimized)
        FWindowState = Value;
}

void TSpeedForm::SetShowOnTaskBar(bool Value)
{
    FShowOnTaskBar = Value;
    // Without a host the cast gives null and the value waits for CreateHostForm; with one it takes
    // effect at once.
    if (auto* host = ObjectAs<TTaskBarForm>(FHost))
        host->SetShowOnTaskBar(Value);
}

void TSpeedForm::SetHostAlign(TAlign Value)
{
    FHostAlign = Value;
    if (FHost)
        FHost->SetAlign(Value);
}

void TSpeedForm::SetActiveControl(TWinControl* Value)
{
    // Accepts direct children of the content, or null to clear the choice. For other controls,
    // including one nested in a panel, the previous choice stays.
    if (!Value || Value->GetParent() == FContent)
        FActiveControl = Value;
}

LRESULT TSpeedForm::HitTest(TPoint P) const
{
    const TRect box = FContent->BoundsRect();
    // The left margin of 4 serves as the border thickness at the top too, since box.top is the
    // caption's lower edge. Corners are tested before edges and edges before the caption. For 200
    // by 150 the box is (4, 23, 196, 146): (2, 2) is the top left corner, (100, 2) the top edge,
    // (100, 10) the caption and (197, 80) the right edge.
    const int l = box.left;
    if (P.x < l && P.y < l)
        return HTTOPLEFT;
    if (P.x < l && P.y > box.bottom)
        return HTBOTTOMLEFT;
    if (P.x > box.right && P.y < l)
        return HTTOPRIGHT;
    if (P.x > box.right && P.y > box.bottom)
        return HTBOTTOMRIGHT;
    if (P.x < l)
        return HTLEFT;
    if (P.x > box.right)
        return HTRIGHT;
    if (P.y < l)
        return HTTOP;
    if (P.y > box.bottom)
        return HTBOTTOM;
    if (P.y < box.top)
        return HTCAPTION;
    return HTCLIENT;
}

void TSpeedForm::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_NCHITTEST:
        if (FStyle == dsWindow) {
            // Given these codes, Windows does the dragging and sizing itself. The base class must
            // not see the message, as it could replace the result.
            Message.Result = HitTest(ScreenToClient(LParamToPoint(Message.LParam)));
            return;
        }
        break;
    case CM_ENTER:
    case CM_EXIT:
        // Paint picks the active or inactive caption colours from this flag.
        FFocused = Message.Msg == CM_ENTER;
        Repaint();
        break;
    case CM_TEXTCHANGED:
        Repaint();
        return;
    default:
        break;
    }
    TCustomControl::Dispatch(Message);
}

void TSpeedForm::Paint()
{
    TCanvas* c = Canvas();
    const int w = GetWidth(), h = GetHeight();
    c->GetBrush()->SetColor(FFocused ? clActiveCaption : clInactiveCaption);
    c->FillRect(TRect(4, 4, w - 4, 22));
    // A clear brush lets the caption text keep the bar behind it; the solid style is restored
    // before the frame is filled.
    c->GetBrush()->SetStyle(bsClear);
    c->GetFont()->SetName(QStringLiteral("MS Sans Serif"));
    c->GetFont()->SetSize(8);
    c->GetFont()->SetStyle(TFontStyles{fsBold});
    c->GetFont()->SetColor(FFocused ? clCaptionText : clInactiveCaptionText);
    c->TextOut(24, 6, GetCaption());
    c->GetBrush()->SetStyle(bsSolid);
    c->GetBrush()->SetColor(clBtnFace);
    // The four sides of the frame and the strip below the caption bar; the content starts at 23
    // and covers that strip's second row.
    for (const TRect& r :
         {TRect(2, 2, 4, h - 2), TRect(w - 4, 2, w - 2, h - 2), TRect(4, 2, w - 4, 4),
          TRect(4, h - 4, w - 4, h - 2), TRect(4, 22, w - 4, 24)})
        c->FillRect(r);
    // Needs at least one point. LineTo does not paint its end point, so the lists run one pixel
    // past the last one wanted: ending at (-1, h - 1) still paints column 0.
    auto line = [c](TColor color, std::initializer_list<TPoint> points) {
        c->GetPen()->SetColor(color);
        const TPoint* p = points.begin();
        c->MoveTo(p->x, p->y);
        for (++p; p != points.end(); ++p)
            c->LineTo(p->x, p->y);
    };
    // Two rings make the raised edge: light inside and face colour outside at the top and left,
    // shadow inside and dark shadow outside at the bottom and right.
    line(clWindow, {TPoint(1, h - 3), TPoint(1, 1), TPoint(w - 2, 1)});
    line(clBtnShadow, {TPoint(w - 2, 1), TPoint(w - 2, h - 2), TPoint(0, h - 2)});
    line(cl3DDkShadow, {TPoint(w - 1, 0), TPoint(w - 1, h - 1), TPoint(-1, h - 1)});
    line(clBtnFace, {TPoint(0, h - 2), TPoint(0, 0), TPoint(w - 1, 0)});
}
