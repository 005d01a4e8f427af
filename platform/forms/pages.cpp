/*
 * Two containers here keep no page list of their own: their pages are the child controls of the
 * page class, gathered afresh for each query, so child order is page order. A page whose parent
 * changes tells both the old and the new container, which then shows the chosen page and hides the
 * others. TNotebook remembers its choice as an index, TPageControl as a pointer to the sheet, and
 * in both the settling waits for Loaded while csLoading is set. TTabSet has no pages, just
 * captions and an index. A click on a tab goes through a handler that may refuse it before the
 * choice changes.
 */
#include "platform/forms/pages.h"

#include "platform/rtl/type_registry.h"
#include "platform/winapi/gdi.h"
#include "platform/winapi/system_colors.h"

namespace {

// The height of TPageControl's tab row; TTabSet takes the height of its tabs from its own bounds
// instead.
const int TabHeight = 20;

// Leaves the canvas brush solid and in Color, so code that needs another brush must set it again
// afterwards.
void FillWith(TCanvas* Canvas, const TRect& Rect, TColor Color)
{
    Canvas->GetBrush()->SetStyle(bsSolid);
    Canvas->GetBrush()->SetColor(Color);
    Canvas->FillRect(Rect);
}

// Children of other classes are skipped, so an index into the result is not an index among the
// parent's children.
template <class T> QList<T*> ChildrenOf(const TWinControl* Parent)
{
    QList<T*> result;
    for (int i = 0; i < Parent->ControlCount(); ++i)
        if (auto* child = ObjectAs<T>(Parent->Controls(i)))
            result.append(child);
    return result;
}

} // namespace

// ---- TPage and TNotebook ------------------------------------------------------------------------

LT_BEGIN_CLASS(TPage, TCustomControl)
LT_END_CLASS

TPage::TPage(TComponent* AOwner) : TCustomControl(AOwner)
{
    FControlStyle.Include(csAcceptsControls);
    // A page starts hidden and waits for ShowPage to pick it.
    FVisible = false;
    SetAlign(alClient);
}

void TPage::SetParent(TWinControl* AParent)
{
    // The base call changes FParent, so the old parent is read first. Both notebooks have to
    // settle: the old one may have lost its shown page, and the new one decides whether this page
    // shows.
    TWinControl* old = FParent;
    TCustomControl::SetParent(AParent);
    for (TWinControl* notebook : {old, AParent})
        if (auto* n = ObjectAs<TNotebook>(notebook))
            n->PagesChanged();
}

void TPage::Paint()
{
    FillWith(Canvas(), GetClientRect(), GetColor());
}

// The notebook's pages seen as strings: the captions, with the pages as objects.
class TNotebookPages : public TStrings {
public:
    explicit TNotebookPages(TNotebook* Notebook) : FNotebook(Notebook) {}

    void Clear() override
    {
        // Deleting from the end keeps the indexes of the remaining pages unchanged.
        while (FNotebook->PageCount() > 0)
            Delete(FNotebook->PageCount() - 1);
    }
    void Delete(int Index) override
    {
        // An index out of range throws before anything is freed. PagesChanged is called here
        // explicitly because, once ~TPage has run, a virtual SetParent call from a base destructor
        // would no longer reach TPage's override.
        delete CheckedPage(Index);
        FNotebook->PagesChanged();
    }
    void Insert(int Index, const QString& S) override
    {
        // The notebook becomes the page's owner and its parent, so PageCount below already
        // includes the new page. With pages A, B, C and Index 1 the count is 4, 1 < 3 holds, and
        // the page takes B's place; with Index 3 it stays last.
        auto* page = new TPage(FNotebook);
        page->SetCaption(S);
        page->SetParent(FNotebook);
        // The new page is the last child; the page now at Index gives up its place to it.
        if (Index < FNotebook->PageCount() - 1)
            FNotebook->SetChildOrder(page, ChildIndex(FNotebook->Page(Index)));
        // The order may have changed since SetParent reported the page. FPageIndex stays the same
        // number, so whichever page now stands there is shown.
        FNotebook->PagesChanged();
    }

protected:
    QString Get(int Index) const override { return CheckedPage(Index)->GetCaption(); }
    int GetCount() const override { return FNotebook->PageCount(); }
    TObject* GetObject(int Index) const override { return CheckedPage(Index); }
    void Put(int Index, const QString& S) override { CheckedPage(Index)->SetCaption(S); }

private:
    // A position among all children, which differs from the page index as soon as the notebook
    // also holds other controls.
    int ChildIndex(TControl* Child) const
    {
        for (int i = 0; i < FNotebook->ControlCount(); ++i)
            if (FNotebook->Controls(i) == Child)
                return i;
        return -1;
    }
    // Page returns null outside the list, as QList::value does; turning that into an exception
    // here lets the accessors use the result unchecked.
    TPage* CheckedPage(int Index) const
    {
        if (TPage* page = FNotebook->Page(Index))
            return page;
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    }

    TNotebook* FNotebook;
};

LT_BEGIN_CLASS(TNotebook, TCustomControl)
    LT_PROPERTY(ActivePage, GetActivePage, SetActivePage)
    LT_PROPERTY_DEFAULT(PageIndex, GetPageIndex, SetPageIndex, 0)
    LT_EVENT(OnPageChanged)
LT_END_CLASS

TNotebook::TNotebook(TComponent* AOwner)
    : TCustomControl(AOwner), FPages(std::make_unique<TNotebookPages>(this))
{
    FControlStyle.Include(csAcceptsControls);
    SetBounds(0, 0, 150, 150);
}

TNotebook::~TNotebook() = default;

QList<TPage*> TNotebook::PageList() const
{
    return ChildrenOf<TPage>(this);
}

void TNotebook::SetPageIndex(int Value)
{
    // The pages may not have been read yet, so the index is kept unchecked; Loaded calls ShowPage,
    // which lowers one that is too large.
    if (GetComponentState().Contains(csLoading)) {
        FPageIndex = Value;
        return;
    }
    if (Value < 0 || Value >= PageCount() || Value == FPageIndex)
        return;
    FPageIndex = Value;
    ShowPage();
    // The handler runs after the switch, so it already sees the new page.
    if (FOnPageChanged)
        FOnPageChanged(this);
}

QString TNotebook::GetActivePage() const
{
    TPage* page = Page(FPageIndex);
    return page ? page->GetCaption() : QString();
}

void TNotebook::SetActivePage(const QString& Value)
{
    // The first caption that matches, ignoring case, wins; without a match the shown page stays.
    QList<TPage*> pages = PageList();
    for (int i = 0; i < pages.size(); ++i)
        if (pages[i]->GetCaption().compare(Value, Qt::CaseInsensitive) == 0)
            return SetPageIndex(i);
}

void TNotebook::Loaded()
{
    TCustomControl::Loaded();
    // PagesChanged did nothing during loading, so the pages are settled once here.
    ShowPage();
}

void TNotebook::ShowControl(TControl* AControl)
{
    int index = PageList().indexOf(ObjectAs<TPage>(AControl));
    if (index >= 0)
        SetPageIndex(index);
    TCustomControl::ShowControl(AControl);
}

void TNotebook::PagesChanged()
{
    if (!GetComponentState().Contains(csLoading))
        ShowPage();
}

// The shown page first, so the focus never lands on a page about to hide. Pages are not brought
// to the front: their order among the children is the page order, and only one shows anyway.
void TNotebook::ShowPage()
{
    QList<TPage*> pages = PageList();
    // Pages may have been removed: index 2 with two pages left becomes 1, and an empty notebook
    // goes back to 0. OnPageChanged is not called for such a move.
    if (FPageIndex >= pages.size())
        FPageIndex = pages.isEmpty() ? 0 : int(pages.size()) - 1;
    // The pages keep their order: it is the notebook's page order.
    if (TPage* shown = pages.value(FPageIndex))
        shown->SetVisible(true);
    for (int i = 0; i < pages.size(); ++i)
        if (i != FPageIndex)
            pages[i]->SetVisible(false);
    // A page shown while it is still being read asks for no alignment of its own.
    Realign();
}

// ---- TTabSet ------------------------------------------------------------------------------------

LT_BEGIN_CLASS(TTabSet, TCustomControl)
    LT_PROPERTY_DEFAULT(TabIndex, GetTabIndex, SetTabIndex, -1)
    LT_PROPERTY(Tabs, GetTabs, SetTabs)
    LT_EVENT(OnChange)
LT_END_CLASS

TTabSet::TTabSet(TComponent* AOwner)
    : TCustomControl(AOwner), FTabs(std::make_unique<TStringList>())
{
    FParentColor = false;
    FColor = clBtnFace;
    SetBounds(0, 0, 185, 21);
    // Removing tabs can leave the index past the end. It then moves to the last tab, or to -1 when
    // none is left (0 >= 0 gives 0 - 1), without OnChange or Click.
    FTabs->SetOnChange([this](TObject*) {
        if (FTabIndex >= FTabs->Count())
            FTabIndex = FTabs->Count() - 1;
        Invalidate();
    });
}

TTabSet::~TTabSet()
{
    // The handler captures this, and FTabs is destroyed after this body; detaching it keeps a late
    // notification from calling into a half-destroyed control.
    FTabs->SetOnChange(nullptr);
}

void TTabSet::SetTabIndex(int Value)
{
    if (GetComponentState().Contains(csLoading)) {
        FTabIndex = Value;
        return;
    }
    // Here -1 is a valid value meaning no chosen tab.
    if (Value == FTabIndex || Value < -1 || Value >= FTabs->Count())
        return;
    // The handler is asked while FTabIndex still holds the old tab, so a refusal needs no undoing.
    bool allow = true;
    if (FOnChange)
        FOnChange(this, Value, allow);
    if (!allow)
        return;
    FTabIndex = Value;
    Invalidate();
    Click();
}

QList<TRect> TTabSet::TabRects()
{
    QList<TRect> rects;
    TCanvas* canvas = Canvas();
    int left = 4;
    for (int i = 0; i < FTabs->Count(); ++i) {
        // Without a canvas handle the text cannot be measured, so seven pixels a character stand
        // in: "Log" gives 3 * 7 + 12 = 33, a tab from 4 to 37, and the next one starts at 37.
        int width = canvas->HandleAllocated() ? canvas->TextWidth(FTabs->Strings(i)) + 12
                                              : int(FTabs->Strings(i).size()) * 7 + 12;
        rects.append(TRect(left, 0, left + width, FHeight - 2));
        left += width;
    }
    return rects;
}

int TTabSet::TabAtPos(TPoint Pos)
{
    QList<TRect> rects = TabRects();
    for (int i = 0; i < rects.size(); ++i)
        if (rects[i].Contains(Pos))
            return i;
    return -1;
}

void TTabSet::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button == mbLeft) {
        int tab = TabAtPos(TPoint(X, Y));
        if (tab >= 0)
            SetTabIndex(tab);
    }
}

// Tabs hang from the top edge: the chosen one in the window colour, joined to the line above.
void TTabSet::Paint()
{
    TCanvas* canvas = Canvas();
    HDC dc = canvas->GetHandle();
    FillWith(canvas, GetClientRect(), FColor);
    QList<TRect> rects = TabRects();
    for (int i = 0; i < rects.size(); ++i) {
        TRect r = rects[i];
        bool chosen = i == FTabIndex;
        // The chosen tab overlaps its neighbours by two pixels. Painting runs left to right, so
        // the neighbour on the right is drawn over that overlap again.
        if (chosen)
            r = TRect(r.left - 2, r.top, r.right + 2, r.bottom + 1);
        FillWith(canvas, r, chosen ? clWindow : FColor);
        TRect edge = r;
        DrawEdge(dc, &edge, EDGE_RAISED, BF_LEFT | BF_RIGHT | BF_BOTTOM);
        DrawCaption(canvas, FTabs->Strings(i), r, DT_SINGLELINE | DT_CENTER | DT_VCENTER,
                    GetEnabled());
    }
    // Drawn last, so that the line along the top edge lies over the tabs.
    HPEN pen = CreatePen(PS_SOLID, 1, ColorToRGB(clBtnShadow));
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, 0, 0, nullptr);
    LineTo(dc, FWidth, 0);
    // GDI does not delete a pen that is still selected, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(pen);
}

// ---- TTabSheet ----------------------------------------------------------------------------------

LT_BEGIN_CLASS(TTabSheet, TCustomControl)
    LT_PROPERTY(PageControl, GetPageControl, SetPageControl)
    LT_PROPERTY_DEFAULT(TabVisible, GetTabVisible, SetTabVisible, true)
LT_END_CLASS

TTabSheet::TTabSheet(TComponent* AOwner) : TCustomControl(AOwner)
{
    FControlStyle.Include(csAcceptsControls);
    FVisible = false;
}

TPageControl* TTabSheet::GetPageControl() const
{
    return ObjectAs<TPageControl>(FParent);
}

void TTabSheet::SetPageControl(TPageControl* Value)
{
    SetParent(Value);
}

void TTabSheet::SetParent(TWinControl* AParent)
{
    // GetPageControl reads FParent, so it must be asked before the base call changes it. The old
    // control then drops this sheet if it was the active one.
    TPageControl* old = GetPageControl();
    TCustomControl::SetParent(AParent);
    for (TPageControl* control : {old, GetPageControl()})
        if (control)
            control->SheetsChanged();
}

void TTabSheet::SetTabVisible(bool Value)
{
    // Hiding the tab does not hide the sheet: an active sheet stays in view, and when the last tab
    // goes it gains the height of the tab row.
    FTabVisible = Value;
    if (TPageControl* control = GetPageControl())
        control->SheetsChanged();
}

int TTabSheet::PageIndex() const
{
    TPageControl* control = GetPageControl();
    if (!control)
        return -1;
    // Sheets with hidden tabs count too, so this is not the position of the tab in the row.
    for (int i = 0; i < control->PageCount(); ++i)
        if (control->Pages(i) == this)
            return i;
    return -1;
}

void TTabSheet::Paint()
{
    FillWith(Canvas(), GetClientRect(), GetColor());
}

// ---- TPageControl -------------------------------------------------------------------------------

LT_BEGIN_CLASS(TPageControl, TCustomControl)
    LT_PROPERTY(ActivePage, GetActivePage, SetActivePage)
    LT_EVENT(OnChange)
    LT_EVENT(OnChanging)
LT_END_CLASS

TPageControl::TPageControl(TComponent* AOwner) : TCustomControl(AOwner)
{
    FControlStyle.Include(csAcceptsControls);
    FTabStop = true;
    SetBounds(0, 0, 289, 193);
}

QList<TTabSheet*> TPageControl::Sheets() const
{
    return ChildrenOf<TTabSheet>(this);
}

bool TPageControl::TabsShown() const
{
    for (TTabSheet* sheet : Sheets())
        if (sheet->GetTabVisible())
            return true;
    return false;
}

// Four pixels inside the client area and below any tab row: a client of 289 by 193 gives (4, 24,
// 285, 189) with tabs and (4, 4, 285, 189) without.
TRect TPageControl::DisplayRect() const
{
    TRect client = GetClientRect();
    int top = TabsShown() ? TabHeight : 0;
    return TRect(client.left + 4, client.top + top + 4, client.right - 4, client.bottom - 4);
}

QList<std::pair<TTabSheet*, TRect>> TPageControl::TabRects() const
{
    QList<std::pair<TTabSheet*, TRect>> rects;
    int left = 2;
    for (TTabSheet* sheet : Sheets()) {
        if (!sheet->GetTabVisible())
            continue;
        // Widths are estimated from the character count, so hit testing needs no canvas: "Main"
        // takes 4 * 7 + 16 = 44 pixels, from 2 to 46.
        int width = int(sheet->GetCaption().size()) * 7 + 16;
        rects.append({sheet, TRect(left, 2, left + width, TabHeight + 1)});
        left += width;
    }
    return rects;
}

int TPageControl::TabAtPos(TPoint Pos) const
{
    // Hidden tabs have no rectangle, so the sheet is asked for its page index instead of counting
    // rectangles.
    for (const auto& [sheet, rect] : TabRects())
        if (rect.Contains(Pos))
            return sheet->PageIndex();
    return -1;
}

void TPageControl::SetActivePage(TTabSheet* Value)
{
    // A sheet of another control is ignored; null is accepted and leaves no sheet shown.
    if (Value && Value->GetPageControl() != this)
        return;
    if (FActivePage && FActivePage != Value)
        FActivePage->RemoveFreeNotification(this);
    FActivePage = Value;
    // The sheet may be freed by others; its notification lets Notification clear FActivePage
    // before the pointer dangles.
    if (Value)
        Value->FreeNotification(this);
    SheetsChanged();
}

void TPageControl::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FActivePage)
        FActivePage = nullptr;
}

void TPageControl::SheetsChanged()
{
    if (GetComponentState().Contains(csLoading))
        return;
    QList<TTabSheet*> sheets = Sheets();
    // A sheet that moved elsewhere is no longer active. No other sheet is chosen in its place, so
    // all stay hidden until SetActivePage is called.
    if (FActivePage && !sheets.contains(FActivePage))
        FActivePage = nullptr;
    TRect display = DisplayRect();
    // The active sheet is shown before the others are hidden, as in TNotebook::ShowPage. Hidden
    // sheets get the new bounds as well.
    for (TTabSheet* sheet : sheets) {
        sheet->SetBoundsRect(display);
        if (sheet == FActivePage)
            sheet->SetVisible(true);
    }
    for (TTabSheet* sheet : sheets)
        if (sheet != FActivePage)
            sheet->SetVisible(false);
    Invalidate();
}

void TPageControl::ShowControl(TControl* AControl)
{
    if (auto* sheet = ObjectAs<TTabSheet>(AControl); sheet && Sheets().contains(sheet))
        SetActivePage(sheet);
    TCustomControl::ShowControl(AControl);
}

void TPageControl::Loaded()
{
    // The base call must come first: SheetsChanged returns at once while csLoading is still set.
    TCustomControl::Loaded();
    SheetsChanged();
}

void TPageControl::Dispatch(TMessage& Message)
{
    TCustomControl::Dispatch(Message);
    // The sheets have no alignment set here, so a new size reaches them through this call.
    if (Message.Msg == WM_SIZE)
        SheetsChanged();
}

void TPageControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseDown(Button, Shift, X, Y);
    // A click beside the tabs or on the active one asks no handler.
    int index = Button == mbLeft ? TabAtPos(TPoint(X, Y)) : -1;
    if (index < 0 || Pages(index) == FActivePage)
        return;
    bool allow = true;
    if (FOnChanging)
        FOnChanging(this, allow);
    if (!allow)
        return;
    SetActivePage(Pages(index));
    if (FOnChange)
        FOnChange(this);
}

void TPageControl::Paint()
{
    TCanvas* canvas = Canvas();
    HDC dc = canvas->GetHandle();
    FillWith(canvas, GetClientRect(), FColor);
    bool tabs = TabsShown();
    TRect frame = GetClientRect();
    frame.top += tabs ? TabHeight : 0;
    // The frame goes first, so that the tabs can cover its top edge.
    DrawEdge(dc, &frame, EDGE_RAISED, BF_RECT);
    for (const auto& [sheet, rect] : TabRects()) {
        bool chosen = sheet == FActivePage;
        // The chosen tab grows to rows 0 to 21. The frame's raised edge takes rows 20 and 21, so
        // the fill removes it there and the tab joins the sheet.
        TRect r =
            chosen ? TRect(rect.left - 2, rect.top - 2, rect.right + 2, rect.bottom + 1) : rect;
        FillWith(canvas, r, FColor);
        TRect edge = r;
        DrawEdge(dc, &edge, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT);
        DrawCaption(canvas, sheet->GetCaption(), r, DT_SINGLELINE | DT_CENTER | DT_VCENTER,
                    GetEnabled());
    }
}
