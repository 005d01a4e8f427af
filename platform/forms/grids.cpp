// TCustomGrid: construction, settings, the in-place editor and message dispatch.
#include "platform/forms/grids.h"

#include "platform/forms/inplace_edit.h"
#include "platform/rtl/type_registry.h"
#include "platform/winapi/handles.h"
#include "platform/winapi/system_colors.h"

// Sets up the grid and its window, applies changed settings, runs the in-place editor and routes
// window messages to the grid's handlers. Most setters store the value and then refresh what
// depends on it: scroll range, cells, editor or frame. Editor changes meet in UpdateEdit, which
// compares FEditorMode, the options and CanEditShow and then shows, moves, reloads or hides the
// editor. Dispatch offers each message to the scroll bars' thumb tracking first, and passes what
// the grid does not take to TCustomControl.
LT_BEGIN_CLASS(TCustomGrid, TCustomControl)
LT_END_CLASS

namespace {

// The value of the property Name when the grid's parent publishes one.
bool ParentPublishedValue(const TControl* Grid, const char* Name, Variant& Value)
{
    TWinControl* parent = Grid->GetParent();
    // Without a parent, or without such a property, the answer is false and Value is left
    // untouched.
    const TPropInfo* prop = parent ? GetPropInfo(parent, QLatin1String(Name)) : nullptr;
    if (!prop)
        return false;
    Value = GetPropValue(parent, prop);
    return true;
}

} // namespace

// FBars gets a function for the border width rather than a number, so a later change of
// FBorderStyle or FCtl3D is seen without telling the bars.
TCustomGrid::TCustomGrid(TComponent* AOwner)
    : TCustomControl(AOwner), FFixedColor(clBtnFace),
      FBars(this, [this] { return BorderWidth(FBorderStyle, FCtl3D); })
{
    // The bars start as ScrollBars allows. CreateParams reads this state for the window styles,
    // and UpdateScrollRange later narrows it to the bars that are needed.
    FBars.SetStyle(FScrollBars);
    FControlStyle = TControlStyle{csCaptureMouse, csOpaque, csDoubleClicks, csClickEvents};
    FTabStop = true;
    FParentColor = false;
    FColor = clWindow;
    SetBounds(0, 0, 320, 120);
}

TCustomGrid::~TCustomGrid() = default;

void TCustomGrid::CreateParams(TCreateParams& Params)
{
    TCustomControl::CreateParams(Params);
    if (FBorderStyle == bsSingle) {
        Params.Style |= WS_BORDER;
        Params.ExStyle |= WS_EX_CLIENTEDGE;
    }
    if (ScrollBarShown(SB_VERT))
        Params.Style |= WS_VSCROLL;
    if (ScrollBarShown(SB_HORZ))
        Params.Style |= WS_HSCROLL;
}

void TCustomGrid::CreateWnd()
{
    TCreateParams params;
    CreateParams(params);
    // The parameters are built once more just to see what a descendant's CreateParams left of the
    // border. Both styles must be gone for the border to count as removed; one remaining style
    // keeps it. The flag is set before the window is created because WindowBorderStyle reads it
    // for the non-client area.
    FBorderRemoved = FBorderStyle == bsSingle && !(params.Style & WS_BORDER) &&
                     !(params.ExStyle & WS_EX_CLIENTEDGE);
    TCustomControl::CreateWnd();
    UpdateScrollRange();
}

void TCustomGrid::SetOptions(TGridOptions Value)
{
    if (Value == FOptions)
        return;
    // Row selection rules out a permanent editor, so goRowSelect wins when both are given.
    if (Value.Contains(goRowSelect))
        Value.Exclude(goAlwaysShowEditor);
    FOptions = Value;
    if (!FOptions.Contains(goEditing) || FOptions.Contains(goRowSelect))
        HideEditor();
    // The anchor joins the current row, so a range over several rows shrinks to one row.
    if (FOptions.Contains(goRowSelect))
        FAnchor.Y = FCurrent.Y;
    if (FOptions.Contains(goAlwaysShowEditor))
        FEditorMode = true;
    UpdateScrollRange();
    InvalidateGrid();
    UpdateEdit();
}

void TCustomGrid::SetScrollBars(TScrollStyle Value)
{
    if (Value == FScrollBars)
        return;
    FScrollBars = Value;
    UpdateScrollRange();
}

void TCustomGrid::SetBorderStyle(TBorderStyle Value)
{
    if (Value == FBorderStyle)
        return;
    FBorderStyle = Value;
    FrameChanged();
}

void TCustomGrid::SetCtl3D(bool Value)
{
    // Setting the value directly ends following the parent, even when the value stays the same.
    FParentCtl3D = false;
    if (Value == FCtl3D)
        return;
    FCtl3D = Value;
    // The message comes back through Dispatch, which recreates the window if there is one.
    Perform(CM_CTL3DCHANGED, 0, 0);
}

void TCustomGrid::SetParentCtl3D(bool Value)
{
    Variant parents;
    if (Value && ParentPublishedValue(this, "Ctl3D", parents))
        SetCtl3D(parents.AsBoolean());
    // Stored last, because SetCtl3D above clears the flag.
    FParentCtl3D = Value;
}

void TCustomGrid::SetBiDiMode(TBiDiMode Value)
{
    FParentBiDiMode = false;
    FBiDiMode = Value;
}

void TCustomGrid::SetParentBiDiMode(bool Value)
{
    Variant parents;
    if (Value && ParentPublishedValue(this, "BiDiMode", parents))
        SetBiDiMode(TBiDiMode(parents.AsInteger()));
    // Stored last here too, since SetBiDiMode clears it.
    FParentBiDiMode = Value;
}

bool TCustomGrid::ContextPopupHandled(TPoint ScreenPos)
{
    if (!FOnContextPopup)
        return false;
    const TPoint fromKeyboard(-1, -1);
    bool handled = false;
    // (-1, -1) marks a request from the keyboard and is passed on as it is; converting it to
    // client coordinates would lose that meaning.
    FOnContextPopup(this, ScreenPos == fromKeyboard ? fromKeyboard : ScreenToClient(ScreenPos),
                    handled);
    return handled;
}

void TCustomGrid::SetFixedColor(TColor Value)
{
    if (Value == FFixedColor)
        return;
    FFixedColor = Value;
    InvalidateGrid();
}

// --- hooks with their default behaviour ---

bool TCustomGrid::SelectCell(int ACol, int ARow)
{
    (void)ACol;
    (void)ARow;
    return true;
}

void TCustomGrid::TopLeftChanged()
{
    // The current cell has moved on the screen, so the open editor follows it. Its text is not
    // reloaded.
    if (FEditorMode && FInplaceEdit)
        FInplaceEdit->UpdateLoc(CellRect(FCurrent.X, FCurrent.Y));
}

void TCustomGrid::ColWidthsChanged()
{
    // New widths change how many columns fit, so the range comes first; the editor is then placed
    // over the resized cell.
    UpdateScrollRange();
    InvalidateGrid();
    UpdateEdit();
}

void TCustomGrid::RowHeightsChanged()
{
    UpdateScrollRange();
    InvalidateGrid();
    UpdateEdit();
}

void TCustomGrid::ColumnMoved(int FromIndex, int ToIndex)
{
    (void)FromIndex;
    (void)ToIndex;
}

void TCustomGrid::RowMoved(int FromIndex, int ToIndex)
{
    (void)FromIndex;
    (void)ToIndex;
}

// --- the in-place editor ---

TInplaceEdit* TCustomGrid::CreateEditor()
{
    return new TInplaceEdit(this);
}

bool TCustomGrid::CanEditShow()
{
    // Besides the options, this needs at least one scrollable cell and an existing window. Until
    // then UpdateEdit creates no editor.
    return FOptions.Contains(goEditing) && !FOptions.Contains(goRowSelect) &&
           FColCount > FFixedCols && FRowCount > FFixedRows && HandleAllocated();
}

QString TCustomGrid::GetEditText(int ACol, int ARow)
{
    (void)ACol;
    (void)ARow;
    return QString();
}

void TCustomGrid::SetEditText(int ACol, int ARow, const QString& Value)
{
    (void)ACol;
    (void)ARow;
    (void)Value;
}

QString TCustomGrid::GetEditMask(int ACol, int ARow)
{
    (void)ACol;
    (void)ARow;
    return QString();
}

void TCustomGrid::SetEditorMode(bool Value)
{
    // With goAlwaysShowEditor, a request to turn the editor off is ignored.
    if (Value)
        ShowEditor();
    else if (!FOptions.Contains(goAlwaysShowEditor))
        HideEditor();
}

void TCustomGrid::ShowEditor()
{
    if (!CanEditShow())
        return;
    FEditorMode = true;
    UpdateEdit();
}

void TCustomGrid::HideEditor()
{
    HideInplaceEdit(true);
}

void TCustomGrid::HideInplaceEdit(bool TakeFocus)
{
    // Cleared before the early return, so the mode ends even when no editor has been created or
    // shown.
    FEditorMode = false;
    if (!FInplaceEdit || !FInplaceEdit->Visible() || FHidingEditor)
        return;
    // While this is set, a nested call returns at once, and WM_SETFOCUS does not hand the focus
    // back to the editor being hidden.
    FHidingEditor = true;
    try {
        // The grid takes the focus (and keeps it) before its editor goes: a hidden editor
        // that had it would send it on to the form's next control, and the grid would be left
        // on the way, which drops an untouched new record.
        if (TakeFocus && FInplaceEdit->Focused() && CanFocus())
            SetFocus();
        FInplaceEdit->Hide();
    } catch (...) {
        // Reset on failure too, or every later hide would return early.
        FHidingEditor = false;
        throw;
    }
    FHidingEditor = false;
}

void TCustomGrid::ShowEditorChar(QChar Ch)
{
    ShowEditor();
    // ShowEditor may have declined, in which case the character is dropped.
    if (!FInplaceEdit || !FInplaceEdit->Visible())
        return;
    // With all the text selected, the typed character replaces the old content instead of being
    // added to it.
    FInplaceEdit->SelectAll();
    FInplaceEdit->Perform(WM_CHAR, Ch.unicode(), 0);
}

void TCustomGrid::InvalidateEditor()
{
    // No real cell matches (-1, -1), so UpdateEdit reloads the text even though the current cell
    // is the same.
    FEditCell = {-1, -1};
    UpdateEdit();
}

void TCustomGrid::UpdateText()
{
    // The text goes to the cell it was loaded from, which need not be the current one. The tests
    // skip the (-1, -1) state and a cell that a smaller column or row count has cut off.
    if (FInplaceEdit && FEditCell.X >= 0 && FEditCell.X < FColCount && FEditCell.Y < FRowCount)
        SetEditText(FEditCell.X, FEditCell.Y, FInplaceEdit->GetText());
}

void TCustomGrid::UpdateEdit()
{
    const bool wanted = (FEditorMode || FOptions.Contains(goAlwaysShowEditor)) && CanEditShow();
    if (!wanted) {
        if (FInplaceEdit && FInplaceEdit->Visible())
            HideEditor();
        return;
    }
    // An editor shown through goAlwaysShowEditor counts as editor mode as well, so TopLeftChanged
    // keeps it in place.
    FEditorMode = true;
    // The editor is created on first need and then reused for each cell.
    if (!FInplaceEdit) {
        FInplaceEdit = CreateEditor();
        FInplaceEdit->SetGrid(this);
        FInplaceEdit->SetParent(this);
    }
    // The text is reloaded only for another cell or a hidden editor. A mere change of size or
    // position thus keeps what the user has typed.
    if (!(FEditCell == FCurrent) || !FInplaceEdit->Visible()) {
        FEditCell = FCurrent;
        FInplaceEdit->UpdateContents();
    }
    FInplaceEdit->Move(CellRect(FCurrent.X, FCurrent.Y));
    // The focus goes to the editor only if the grid itself has it, so an update does not take it
    // from another control.
    if (Focused() && FInplaceEdit->Visible())
        FInplaceEdit->SetFocus();
}

bool TCustomGrid::IsActiveControl()
{
    return Focused() || (FInplaceEdit && FInplaceEdit->Focused());
}

void TCustomGrid::DoExit()
{
    TCustomControl::DoExit();
    // The focus is on its way to another control: the grid does not take it back.
    if (!FOptions.Contains(goAlwaysShowEditor))
        HideInplaceEdit(false);
}

// --- messages ---

LRESULT TCustomGrid::DialogCode() const
{
    LRESULT code = DLGC_WANTARROWS;
    // Without goTabs the grid does not ask for the Tab key, which leaves it to move between
    // controls.
    if (FOptions.Contains(goTabs))
        code |= DLGC_WANTTAB;
    if (FOptions.Contains(goEditing))
        code |= DLGC_WANTCHARS;
    return code;
}

// While a selection is dragged, the timer scrolls towards the mouse held outside the cells.
void TCustomGrid::ScrollTowardsMouse()
{
    TGridScrollDirections direction;
    TGridDrawInfo info;
    CalcDrawInfo(info);
    // The axes are tested separately, so a mouse beyond a corner scrolls both ways. A last cell
    // that is only partly in view already counts as outside, which lets the drag bring it in.
    if (FLastMouse.x < info.Horz.FixedBoundary)
        direction.Include(sdLeft);
    else if (FLastMouse.x >= info.Horz.FullVisBoundary)
        direction.Include(sdRight);
    if (FLastMouse.y < info.Vert.FixedBoundary)
        direction.Include(sdUp);
    else if (FLastMouse.y >= info.Vert.FullVisBoundary)
        direction.Include(sdDown);
    if (!direction.IsEmpty())
        TimedScroll(direction);
}

void TCustomGrid::StepRowByWheel(int WheelDelta)
{
    // One message moves one row, whatever the size of the delta; a negative delta moves down. In a
    // grid of 5 rows with row 4 current, a step down gives 5, is limited to 4, and nothing moves.
    const int row = std::clamp(FCurrent.Y + (WheelDelta < 0 ? 1 : -1), FFixedRows, FRowCount - 1);
    if (row != FCurrent.Y)
        FocusCell(FCurrent.X, row, true);
}

void TCustomGrid::Dispatch(TMessage& Message)
{
    // A message used by a thumb drag ends here and does not reach the cells.
    if (FBars.DispatchThumbTracking(Message))
        return;
    switch (Message.Msg) {
    case WM_GETDLGCODE:
        Message.Result = DialogCode();
        return;
    case WM_COMMAND:
        // The window handle is compared so that a change reported by another child control does
        // not write into a cell.
        if (FInplaceEdit && HIWORD(Message.WParam) == EN_CHANGE &&
            HWND(Message.LParam) == FInplaceEdit->Handle())
            UpdateText();
        return;
    case WM_HSCROLL:
    case WM_VSCROLL: {
        TWMScroll scroll(Message);
        ModifyScrollBar(Message.Msg == WM_VSCROLL ? SB_VERT : SB_HORZ, scroll.ScrollCode(),
                        scroll.Pos());
        return;
    }
    case WM_NCCALCSIZE:
        return CalcNonClient(Message);
    case CM_CTL3DCHANGED:
        // The border's depth is a creation parameter of a descendant's window.
        if (HandleAllocated())
            RecreateWnd();
        return;
    case WM_CONTEXTMENU:
        // A handled request ends here with result 1; otherwise the base class gets it.
        if (ContextPopupHandled(LParamToPoint(Message.LParam))) {
            Message.Result = 1;
            return;
        }
        return TCustomControl::Dispatch(Message);
    case WM_NCPAINT:
        return PaintNonClient(HDC(Message.WParam));
    case WM_NCHITTEST:
        // A point on neither scroll bar gets the base class's answer.
        if (const LRESULT hit = FBars.HitTest(LParamToPoint(Message.LParam)); hit != HTNOWHERE) {
            Message.Result = hit;
            return;
        }
        return TCustomControl::Dispatch(Message);
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
        return FBars.ButtonDown(LRESULT(Message.WParam), LParamToPoint(Message.LParam));
    case WM_SIZE:
        // The base class deals with the new size first; the scroll range and the editor's place
        // are then worked out from it.
        TCustomControl::Dispatch(Message);
        UpdateScrollRange();
        UpdateEdit();
        return;
    case WM_SETFOCUS:
        TCustomControl::Dispatch(Message);
        // The editor shown takes the focus on, unless it is being hidden.
        if (FInplaceEdit && FInplaceEdit->Visible() && Focused() && !FHidingEditor)
            FInplaceEdit->SetFocus();
        InvalidateRectOf(GetSelection());
        return;
    case WM_KILLFOCUS:
        TCustomControl::Dispatch(Message);
        InvalidateRectOf(GetSelection());
        return;
    case WM_TIMER:
        // Only timer 1 during a selection drag scrolls the cells; other timers, and timer 1 in
        // other states, go to the base class.
        if (Message.WParam == 1 && FGridState == gsSelecting)
            return ScrollTowardsMouse();
        return TCustomControl::Dispatch(Message);
    case WM_SETCURSOR:
        SetCursorOverCells();
        // A nonzero result tells the system that the cursor is set, so it does not put its own in
        // place.
        Message.Result = 1;
        return;
    case WM_MOUSEWHEEL:
        StepRowByWheel(TWMMouseWheel(Message).WheelDelta());
        Message.Result = 1;
        return;
    default:
        TCustomControl::Dispatch(Message);
    }
}
