// TCustomListBox and TCheckListBox: the list boxes, shown by a Qt list widget whose items the
// control draws.
#include "platform/forms/list_controls.h"

#include "platform/forms/detail/widget_host.h"
#include "platform/rtl/type_registry.h"
#include "platform/winapi/gdi.h"
#include "platform/winapi/system_colors.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

// The list widget of a list box; its items are drawn by the control.
class TListHost : public TWidgetHost {
public:
    TListHost(TCustomListBox* Control, QWidget* Parent)
        : TWidgetHost(Control, Parent), List(new QListWidget(this)) // a Qt child of the host
    {
        List->setFrameShape(QFrame::NoFrame);
        // Qt may then take one item's size for all of them, which holds because sizeHint ignores
        // the index.
        List->setUniformItemSizes(true);
        // Scrolling by item makes the vertical scroll bar's value a row number, which GetTopIndex
        // and SetTopIndex rely on.
        List->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        List->setItemDelegate(new TDelegate(Control, List)); // owned by the list
        AdoptInnerWidget(List);
    }
    QWidget* InnerWidget() const override { return List; }

    QListWidget* List;

private:
    class TDelegate : public QStyledItemDelegate {
    public:
        TDelegate(TCustomListBox* Owner, QObject* Parent)
            : QStyledItemDelegate(Parent), FOwner(Owner)
        {
        }
        void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
                   const QModelIndex& Index) const override
        {
            // QRect's right and bottom are the last pixels inside, while TRect's lie one past
            // them, hence the + 1: a left of 0 and a width of 100 give right() 99 and a TRect
            // right of 100.
            const QRect& r = Option.rect;
            FOwner->PaintItem(
                Painter, Index.row(), TRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1),
                Option.state & QStyle::State_Selected, Option.state & QStyle::State_HasFocus);
        }
        QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override
        {
            (void)Index;
            int width = FOwner->GetColumns() > 0 ? FOwner->ColumnWidth() : Option.rect.width();
            return QSize(width, FOwner->GetItemHeight());
        }

    private:
        TCustomListBox* FOwner;
    };
};

LT_BEGIN_CLASS(TCustomListBox, TWinControl)
LT_END_CLASS

LT_BEGIN_CLASS(TListBox, TCustomListBox)
    LT_PROPERTY_DEFAULT(BorderStyle, GetBorderStyle, SetBorderStyle, bsSingle)
    LT_PROPERTY_DEFAULT(Columns, GetColumns, SetColumns, 0)
    LT_PROPERTY_DEFAULT(Ctl3D, GetCtl3D, SetCtl3D, true)
    LT_PROPERTY_DEFAULT(IntegralHeight, GetIntegralHeight, SetIntegralHeight, false)
    LT_PROPERTY_DEFAULT(ItemHeight, GetItemHeight, SetItemHeight, 16)
    LT_PROPERTY(Items, GetItems, SetItems)
    LT_PROPERTY_DEFAULT(MultiSelect, GetMultiSelect, SetMultiSelect, false)
    LT_PROPERTY_DEFAULT(Sorted, GetSorted, SetSorted, false)
    LT_PROPERTY_DEFAULT(Style, GetStyle, SetStyle, lbStandard)
    LT_EVENT(OnDrawItem)
LT_END_CLASS

TCustomListBox::TCustomListBox(TComponent* AOwner)
    : TWinControl(AOwner), FItems(std::make_unique<TStringList>()),
      FCanvas(std::make_unique<TCanvas>())
{
    FTabStop = true;
    FParentColor = false;
    FColor = clWindow;
    SetBounds(0, 0, 121, 97);
    // Any change to the strings, also one made directly through GetItems, reaches the widget by
    // this callback.
    FItems->SetOnChange([this](TObject*) { ItemsChanged(); });
}

TCustomListBox::~TCustomListBox()
{
    // The callback goes first, so nothing done to the strings during teardown can reach a
    // half-destroyed control. The handle is destroyed here, while this class's DestroyWnd and
    // fields still exist.
    FItems->SetOnChange(nullptr);
    DestroyHandle();
}

std::unique_ptr<THostWidget> TCustomListBox::CreateHostWidget(const TCreateParams& Params,
                                                              QWidget* ParentWidget)
{
    // Without a parent widget the base class's host is used and FListHost stays null. The control
    // then works from its fields alone, which is why the methods test FListHost.
    if (!ParentWidget)
        return TWinControl::CreateHostWidget(Params, ParentWidget);
    auto host = std::make_unique<TListHost>(this, ParentWidget);
    // A plain pointer beside the owning one that is returned; DestroyWnd must clear it before the
    // host goes away.
    FListHost = host.get();
    return host;
}

// Brings a new widget to the state kept in the fields: look, selection mode, columns, items, then
// scroll position. The position comes after the items because an empty list has nothing to scroll
// to.
void TCustomListBox::CreateWnd()
{
    TWinControl::CreateWnd();
    if (!FListHost)
        return;
    QListWidget* list = FListHost->List;
    ApplyWidgetLook(list, this);
    FListHost->PlaceInnerWidget(FInsets);
    list->setSelectionMode(FMultiSelect ? QAbstractItemView::ExtendedSelection
                                        : QAbstractItemView::SingleSelection);
    ApplyColumns();
    int top = FTopIndex;
    ItemsChanged();
    SetTopIndex(top);
    // Connected after the first filling, with the list as context, so the connection ends with the
    // widget. FSyncing filters out selection changes that ItemsChanged causes itself; only the
    // user's reach SelectionChanged.
    QObject::connect(list, &QListWidget::itemSelectionChanged, list, [this] {
        if (!FSyncing)
            SelectionChanged();
    });
}

void TCustomListBox::DestroyWnd()
{
    if (FListHost) {
        // The scroll position has to be read while the widget is alive; CreateWnd puts it back
        // when the window is made again.
        FTopIndex = GetTopIndex();
        FListHost = nullptr;
    }
    TWinControl::DestroyWnd();
}

// Rebuilds the widget's rows from FItems and the stored selection. It serves both changed strings
// and selections set by code, so rows and FSelection keep the same indexes and count.
void TCustomListBox::ItemsChanged()
{
    FSelection.resize(FItems->Count());
    // An index past the new end is dropped, not moved to the last item: with index 4 and the count
    // falling from 5 to 4, it becomes -1.
    if (FItemIndex >= FItems->Count())
        FItemIndex = -1;
    if (!FListHost)
        return;
    FSyncing = true;
    QListWidget* list = FListHost->List;
    list->clear();
    for (int i = 0; i < FItems->Count(); ++i) {
        list->addItem(FItems->Strings(i));
        if (FMultiSelect && FSelection[i])
            list->item(i)->setSelected(true);
    }
    // In a multiple selection the current row must move without touching the rows selected just
    // above. In a single selection the current row is the selection, and -1 leaves nothing
    // selected.
    list->setCurrentRow(FItemIndex, FMultiSelect ? QItemSelectionModel::NoUpdate
                                                 : QItemSelectionModel::ClearAndSelect);
    FSyncing = false;
}

// Copies the widget's selection into the fields before Click, so a click handler that asks
// GetSelected sees the new state. Needs FListHost, which exists whenever the signal can fire.
void TCustomListBox::SelectionChanged()
{
    QListWidget* list = FListHost->List;
    FItemIndex = list->currentRow();
    for (int i = 0; i < FSelection.size(); ++i)
        FSelection[i] = list->item(i)->isSelected();
    Click();
}

void TCustomListBox::SetItemIndex(int Value)
{
    // Out-of-range values are clamped: with 3 items, 7 becomes 2 and -5 becomes -1. An empty list
    // gives -1 for any value.
    FItemIndex = std::clamp(Value, -1, FItems->Count() - 1);
    // A multiple selection keeps its selected items and only its current item moves.
    if (!FMultiSelect)
        for (int i = 0; i < FSelection.size(); ++i)
            FSelection[i] = i == FItemIndex;
    ItemsChanged();
}

void TCustomListBox::SetStyle(TListBoxStyle Value)
{
    FStyle = Value;
    Invalidate();
}

void TCustomListBox::SetItemHeight(int Value)
{
    // Keeps the height at 1 or more, since RowsPerColumn and ItemAtPos divide by it.
    if (Value <= 0)
        return;
    FItemHeight = Value;
    // A new layout makes the list ask the delegate for its size hint again.
    if (FListHost)
        FListHost->List->doItemsLayout();
}

int TCustomListBox::GetTopIndex() const
{
    if (!FListHost)
        return FTopIndex;
    QListWidget* list = FListHost->List;
    if (FColumns == 0)
        return list->verticalScrollBar()->value();
    // With columns the list scrolls sideways and the vertical bar says nothing about the first
    // item, so the item at the top-left corner is looked up. An empty spot yields row -1, which
    // becomes 0.
    return std::max(0, list->indexAt(QPoint(1, 1)).row());
}

void TCustomListBox::SetTopIndex(int Value)
{
    FTopIndex = std::max(0, Value);
    if (!FListHost)
        return;
    QListWidget* list = FListHost->List;
    // The bar limits the value to its own range. With columns the index is capped at the last
    // item; an empty list asks for item -1, gets null and does not scroll.
    if (FColumns == 0)
        list->verticalScrollBar()->setValue(FTopIndex);
    else if (QListWidgetItem* item = list->item(std::min(FTopIndex, Count() - 1)))
        list->scrollToItem(item, QAbstractItemView::PositionAtTop);
}

void TCustomListBox::SetColumns(int Value)
{
    FColumns = std::max(0, Value);
    ApplyColumns();
}

// The room the items have: the client area less a scroll bar that the list shows. Columns show
// none; their room is the client area also before the list widget was first laid out (its
// viewport keeps a default size until it is shown).
TSize TCustomListBox::ItemArea() const
{
    if (FListHost && FColumns == 0) {
        QSize size = FListHost->List->viewport()->size();
        return TSize(size.width(), size.height());
    }
    TRect client = GetClientRect();
    return TSize(client.Width(), client.Height());
}

int TCustomListBox::ColumnWidth() const
{
    // Whole pixels only: a width of 121 in 3 columns gives 40 each and leaves 1 pixel over. The
    // maximum avoids a division by zero when there are no columns.
    return ItemArea().cx / std::max(1, FColumns);
}

// As the Qt list lays out its columns: a row fits when it ends before the last pixel.
int TCustomListBox::RowsPerColumn() const
{
    // With a height of 16, an area 97 high holds 96 / 16 = 6 rows, but one 96 high holds 95 / 16 =
    // 5. At least 1 is returned because ItemRect divides by it.
    return std::max(1, (ItemArea().cy - 1) / FItemHeight);
}

// Has to run again whenever the column count or the client size changes, as the grid cells are
// computed from both.
void TCustomListBox::ApplyColumns()
{
    if (!FListHost)
        return;
    QListWidget* list = FListHost->List;
    list->setWrapping(FColumns > 0);
    // An empty size turns the grid off, and the delegate's size hint counts again.
    list->setGridSize(FColumns > 0 ? QSize(ColumnWidth(), FItemHeight) : QSize());
    list->setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    // Columns scroll by the keyboard only: a scroll bar that comes and goes would change the
    // number of rows under the items already placed.
    Qt::ScrollBarPolicy bars = FColumns > 0 ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
    list->setVerticalScrollBarPolicy(bars);
    list->setHorizontalScrollBarPolicy(bars);
    list->doItemsLayout();
}

void TCustomListBox::SetMultiSelect(bool Value)
{
    FMultiSelect = Value;
    // The widget gets its selection mode in CreateWnd, so the window is made anew. Items,
    // selection and top index survive in the fields.
    RecreateWnd();
}

bool TCustomListBox::GetSelected(int Index) const
{
    if (Index < 0 || Index >= FSelection.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return FSelection[Index];
}

void TCustomListBox::SetSelected(int Index, bool Value)
{
    // Called for its range check alone; it throws before anything is changed.
    GetSelected(Index);
    if (!FMultiSelect) {
        // Deselecting an item that is not the current one must leave the current one as it is:
        // with item 2 current, clearing item 5 keeps 2, while clearing item 2 gives -1.
        SetItemIndex(Value ? Index : (FItemIndex == Index ? -1 : FItemIndex));
        return;
    }
    FSelection[Index] = Value;
    ItemsChanged();
}

void TCustomListBox::SetBorderStyle(TBorderStyle Value)
{
    FBorderStyle = Value == bsNone ? bsNone : bsSingle;
    FrameChanged();
}

void TCustomListBox::SetCtl3D(bool Value)
{
    FCtl3D = Value;
    FrameChanged();
}

// Works by arithmetic from the top item, matching ItemRect. Without columns, a height of 16 and
// top item 5, y = 40 gives 5 + 40 / 16 = 7.
int TCustomListBox::ItemAtPos(TPoint Pos, bool Existing) const
{
    TRect client = GetClientRect();
    if (Pos.y < 0 || Pos.x < 0 || Pos.x >= client.right)
        return -1;
    int index = GetTopIndex() + Pos.y / FItemHeight;
    if (FColumns > 0) {
        // The strip below the last full row of a column holds no item; without this test it would
        // count as the first row of the next column.
        if (Pos.y / FItemHeight >= RowsPerColumn())
            return -1;
        // Evaluated from left to right: the column number first, then the items in the columns
        // before it. With columns 50 wide and 6 rows, x = 130 gives 2 * 6 = 12, and y = 20 at
        // height 16 adds row 1, so item 13 when the top is 0.
        index += Pos.x / std::max(1, ColumnWidth()) * RowsPerColumn();
    }
    if (index < Count())
        return index;
    return Existing ? -1 : Count();
}

// The index is not checked, and an item scrolled out of view gets a rectangle outside the client
// area. In 6-row columns, the item 13 places after the top one lies in column 2, row 1.
TRect TCustomListBox::ItemRect(int Index) const
{
    int shown = Index - GetTopIndex();
    if (FColumns == 0)
        return TRect(0, shown * FItemHeight, GetClientRect().right, (shown + 1) * FItemHeight);
    int column = shown / RowsPerColumn(), row = shown % RowsPerColumn();
    return Bounds(column * ColumnWidth(), row * FItemHeight, ColumnWidth(), FItemHeight);
}

// Lends the canvas a device context over Qt's painter for the length of one item. Brush and font
// colours are set before DrawItem, so an owner-draw handler starts with the right ones for a
// selected or plain item.
void TCustomListBox::PaintItem(QPainter* Painter, int Index, const TRect& Rect, bool Selected,
                               bool Focused)
{
    HDC dc = CreatePainterDC(Painter);
    FCanvas->SetHandle(dc);
    // Set again for each item, so the highlight text colour of a selected item does not carry over
    // to the next.
    FCanvas->SetFont(GetFont());
    FCanvas->GetBrush()->SetColor(Selected ? clHighlight : FColor);
    if (Selected)
        FCanvas->GetFont()->SetColor(clHighlightText);
    TOwnerDrawState state;
    if (Selected)
        state.Include(odSelected);
    if (Focused)
        state.Include(odFocused);
    if (!GetEnabled())
        state.Include(odDisabled);
    DrawItem(Index, Rect, state);
    // Drawn after the item, so that the item's own drawing cannot cover it.
    if (Focused && Selected)
        FCanvas->DrawFocusRect(Rect);
    // The canvas lets go of the context before it is deleted and so never holds a dead handle.
    FCanvas->SetHandle(nullptr);
    DeleteDC(dc);
}

void TCustomListBox::DrawItem(int Index, const TRect& Rect, TOwnerDrawState State)
{
    // Owner drawing needs both a style other than lbStandard and a handler; lacking either, the
    // text is drawn.
    if (FStyle != lbStandard && FOnDrawItem)
        return FOnDrawItem(this, Index, Rect, State);
    FCanvas->FillRect(Rect);
    if (Index < Count())
        FCanvas->TextOut(Rect.left + 2, Rect.top, FItems->Strings(Index));
}

void TCustomListBox::Dispatch(TMessage& Message)
{
    if (BorderMessage(Message, FWidth, FHeight, FBorderStyle, FCtl3D))
        return;
    switch (Message.Msg) {
    case WM_GETDLGCODE:
        // Claims arrows and characters for the list; Tab is not asked for and stays with dialog
        // navigation.
        Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
        return;
    case CM_COLORCHANGED:
    case CM_FONTCHANGED:
        if (FListHost)
            ApplyWidgetLook(FListHost->List, this);
        return TWinControl::Dispatch(Message);
    case WM_SIZE:
        // The base class goes first, so the columns are computed from the new size.
        TWinControl::Dispatch(Message);
        if (FColumns > 0)
            ApplyColumns();
        return;
    default:
        TWinControl::Dispatch(Message);
    }
}

// Gives the Qt list the keys that the control's own handlers let through. A key that makes a
// character is held back at WM_KEYDOWN and delivered at WM_CHAR, so the list sees it once.
void TCustomListBox::DefaultHandler(TMessage& Message)
{
    if (!FListHost)
        return TWinControl::DefaultHandler(Message);
    switch (Message.Msg) {
    case WM_KEYDOWN:
        if (QKeyEvent* key = KeptKeyEvent(Message); key && !MakesCharacter(key))
            FListHost->Deliver(key);
        return;
    case WM_CHAR:
        // Delivered only while the message's character is still the one in the Qt event; if the
        // message carries another character, the list does not get the key.
        if (QKeyEvent* key = KeptKeyEvent(Message);
            key && key->text() == QString(QChar(char16_t(Message.WParam))))
            FListHost->Deliver(key);
        return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (!Focused() && CanFocus())
            SetFocus();
        return TWinControl::DefaultHandler(Message);
    default:
        TWinControl::DefaultHandler(Message);
    }
}

// ---- TCheckListBox ------------------------------------------------------------------------------

LT_BEGIN_CLASS(TCheckListBox, TCustomListBox)
    LT_PROPERTY_DEFAULT(AllowGrayed, GetAllowGrayed, SetAllowGrayed, false)
    LT_PROPERTY_DEFAULT(BorderStyle, GetBorderStyle, SetBorderStyle, bsSingle)
    LT_PROPERTY_DEFAULT(Columns, GetColumns, SetColumns, 0)
    LT_PROPERTY_DEFAULT(Ctl3D, GetCtl3D, SetCtl3D, true)
    LT_PROPERTY_DEFAULT(ItemHeight, GetItemHeight, SetItemHeight, 16)
    LT_PROPERTY(Items, GetItems, SetItems)
    LT_PROPERTY_DEFAULT(Sorted, GetSorted, SetSorted, false)
    LT_PROPERTY_DEFAULT(Style, GetStyle, SetStyle, lbStandard)
    LT_EVENT(OnClickCheck)
    LT_EVENT(OnDrawItem)
LT_END_CLASS

TCheckListBox::TCheckListBox(TComponent* AOwner) : TCustomListBox(AOwner) {}

TCheckBoxState TCheckListBox::GetState(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    // States are made on demand, as nothing here hears of added items. That is why FStates is
    // mutable and why it is read through this method.
    if (FStates.size() < Count())
        FStates.resize(Count(), cbUnchecked);
    return FStates[Index];
}

void TCheckListBox::SetState(int Index, TCheckBoxState Value)
{
    // Checks the range and grows FStates, so that the next line has an element to write.
    GetState(Index);
    FStates[Index] = Value;
    // The items themselves are unchanged, so a repaint is enough. No event fires here;
    // OnClickCheck comes from Toggle.
    if (FListHost)
        FListHost->List->viewport()->update();
}

// Goes from unchecked to checked, then to grayed if allowed, then back to unchecked. A grayed item
// set by code becomes unchecked even when AllowGrayed is false. The handler runs after the new
// state is stored.
void TCheckListBox::Toggle(int Index)
{
    TCheckBoxState state = GetState(Index);
    if (state == cbUnchecked)
        state = cbChecked;
    else if (state == cbChecked && FAllowGrayed)
        state = cbGrayed;
    else
        state = cbUnchecked;
    SetState(Index, state);
    if (FOnClickCheck)
        FOnClickCheck(this);
}

void TCheckListBox::DefaultHandler(TMessage& Message)
{
    if (Message.Msg == WM_LBUTTONDOWN) {
        TPoint p = LParamToPoint(Message.LParam);
        int index = ItemAtPos(p, true);
        // The box takes a square as wide as the item is high, as in DrawItem: at height 16, the
        // first 16 pixels of the item toggle it. The click then goes on to the base class, so it
        // can select the item too.
        if (index >= 0 && p.x - ItemRect(index).left < GetItemHeight())
            Toggle(index);
    } else if (Message.Msg == WM_CHAR && Message.WParam == ' ' && GetItemIndex() >= 0) {
        // The space bar ends here and does not reach the Qt list.
        return Toggle(GetItemIndex());
    }
    TCustomListBox::DefaultHandler(Message);
}

void TCheckListBox::DrawItem(int Index, const TRect& Rect, TOwnerDrawState State)
{
    TCanvas* canvas = Canvas();
    TRect box(Rect.left, Rect.top, Rect.left + GetItemHeight(), Rect.bottom);
    // The part under the box keeps the list's colour even when the item is selected; only the text
    // part is highlighted.
    canvas->GetBrush()->SetColor(FColor);
    canvas->FillRect(box);
    const int size = 13;
    // Centres the 13-pixel mark: in a box 16 wide the offset is (16 - 13) / 2 = 1. A box smaller
    // than the mark gives an offset of zero or less, and the mark sticks out.
    TRect mark = Bounds(box.left + (box.Width() - size) / 2, box.top + (box.Height() - size) / 2,
                        size, size);
    TCheckBoxState state = GetState(Index);
    // A grayed item is drawn as a three-state button that is also checked.
    UINT flags = (state == cbGrayed ? DFCS_BUTTON3STATE : DFCS_BUTTONCHECK) |
                 (state != cbUnchecked ? UINT(DFCS_CHECKED) : 0u) |
                 (GetEnabled() ? 0u : UINT(DFCS_INACTIVE));
    DrawFrameControl(canvas->GetHandle(), &mark, DFC_BUTTON, flags);
    // The inherited DrawItem fills with the current brush, which was changed for the box, so the
    // item's colour must be put back.
    canvas->GetBrush()->SetColor(State.Contains(odSelected) ? clHighlight : FColor);
    // The text, or the owner-draw handler, gets only the room right of the box.
    TCustomListBox::DrawItem(Index, TRect(box.right, Rect.top, Rect.right, Rect.bottom), State);
}
