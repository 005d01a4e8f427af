/*
 * Notebooks here react to page changes with PageShown and PageHidden, which create and destroy
 * window handles as pages come and go. TabcFormNoteBook builds on that: the string at index i of
 * FForms names the form for page i, and the object beside it is the living form. Depending on
 * FFormCreateDestroy, forms are created together after loading or one at a time with the page
 * change. TabcAutoTabSet mirrors a notebook's pages as tabs and turns the page when a tab change
 * is allowed. Free notifications clear stored pointers when the component behind them goes away.
 */
#include "components/notebooks.h"

#include "platform/forms/application.h"
#include "platform/forms/redraw_lock.h"
#include "platform/rtl/type_registry.h"

// ---- TabcLRNoteBook -----------------------------------------------------------------------------

LT_BEGIN_CLASS(TabcLRNoteBook, TNotebook)
    LT_PROPERTY_DEFAULT(PageIndex, GetPageIndex, SetPageIndex, 0)
    LT_PROPERTY(ActivePage, GetActivePage, SetActivePage)
LT_END_CLASS

TabcLRNoteBook::TabcLRNoteBook(TComponent* AOwner) : TNotebook(AOwner) {}

void TabcLRNoteBook::SetPageIndex(int Value)
{
    // While loading, only the index is set; PageShown and PageHidden are not run.
    if (GetComponentState().Contains(csLoading)) {
        TNotebook::SetPageIndex(Value);
        return;
    }
    if (Value == GetPageIndex() || Value < 0 || Value >= PageCount())
        return;
    // Held back only when there is a form to hold, and released however the change ends.
    TRedrawLock lock(GetParentForm(this));
    const int previous = GetPageIndex();
    TNotebook::SetPageIndex(Value);
    // The new page is prepared before the old one loses its window, and the redraw lock covers the
    // step between.
    PageShown(Value);
    if (previous >= 0 && previous < PageCount())
        PageHidden(previous);
}

void TabcLRNoteBook::SetActivePage(const QString& Value)
{
    // The first page with this caption wins, and an unknown caption changes nothing.
    for (int i = 0; i < PageCount(); ++i)
        if (Page(i)->GetCaption() == Value) {
            SetPageIndex(i);
            return;
        }
}

void TabcLRNoteBook::PageShown(int Index)
{
    TPage* page = Page(Index);
    if (page->GetParent() != this)
        page->SetParent(this);
    // A window for the page makes sense only once the notebook has one itself.
    if (HandleAllocated())
        page->HandleNeeded();
}

void TabcLRNoteBook::PageHidden(int Index)
{
    // Only the window goes; the page object stays, and PageShown asks for a new handle.
    Page(Index)->DestroyHandle();
}

// ---- TabcFormNoteBook ---------------------------------------------------------------------------

LT_BEGIN_CLASS(TabcFormNoteBook, TabcLRNoteBook)
    LT_PROPERTY(ActiveForm, GetActiveForm, SetActiveForm)
    LT_PROPERTY_DEFAULT(FormCreateDestroy, GetFormCreateDestroy, SetFormCreateDestroy, fcOnLoad)
    LT_PROPERTY(Forms, GetForms, SetForms)
    LT_PROPERTY_DEFAULT(HandleException, GetHandleException, SetHandleException, true)
    LT_EVENT(OnCreateForm)
    LT_EVENT(OnDestroyForm)
LT_END_CLASS

TabcFormNoteBook::TabcFormNoteBook(TComponent* AOwner)
    : TabcLRNoteBook(AOwner), FForms(std::make_unique<TStringList>())
{
}

TabcFormNoteBook::~TabcFormNoteBook()
{
    // Done here because the body runs while FForms and the event handlers still exist.
    for (int i = 0; i < FForms->Count(); ++i)
        DestroyPageForm(i);
}

void TabcFormNoteBook::SetForms(TStrings* Value)
{
    (void)Value;
    throw EInvalidOperation(QStringLiteral("Forms can be replaced at design time only"));
}

QString TabcFormNoteBook::GetActiveForm() const
{
    const int index = GetPageIndex();
    return index >= 0 && index < FForms->Count() ? FForms->Strings(index) : QString();
}

void TabcFormNoteBook::SetActiveForm(const QString& Value)
{
    const int index = FForms->IndexOf(Value);
    if (index >= 0)
        SetPageIndex(index);
}

int TabcFormNoteBook::FormPageCount() const
{
    // Names and pages are paired by index, so a surplus on either side is ignored: 5 names and 3
    // pages give 3.
    return std::min(FForms->Count(), PageCount());
}

TControl* TabcFormNoteBook::PageForm(int Index) const
{
    return Index >= 0 && Index < FForms->Count() ? ObjectAs<TControl>(FForms->Objects(Index))
                                                 : nullptr;
}

template <class F> void TabcFormNoteBook::Guarded(F Step)
{
    // Exceptions of type Exception are shown to the user, or passed on when FHandleException is
    // off. Other types pass through either way.
    try {
        Step();
    } catch (const Exception& e) {
        if (!FHandleException)
            throw;
        Application->ShowException(e);
    }
}

void TabcFormNoteBook::CreatePageForm(int Index)
{
    if (Index < 0 || Index >= FormPageCount() || FForms->Strings(Index).isEmpty())
        return;
    Guarded([&] {
        // The list holds class names without their leading T, so "OrderForm" looks up TOrderForm.
        const TClass* cls = FindClass(QStringLiteral("T") + FForms->Strings(Index));
        auto* control = ObjectAs<TControl>(CreateComponent(cls, this));
        if (!control)
            return;
        // A form is to sit inside the page like a control, so it loses its border and any special
        // style before it gets its parent.
        if (auto* form = ObjectAs<TCustomForm>(control)) {
            form->SetBorderStyle(bsNone);
            form->SetFormStyle(fsNormal);
        }
        control->SetParent(Page(Index));
        // An alignment the control brings along is kept.
        if (control->GetAlign() == alNone)
            control->SetAlign(alClient);
        control->FreeNotification(this);
        // Stored before the event, so a handler can already find the form through the notebook.
        // The handler receives null when the control is not a form.
        FForms->SetObjects(Index, control);
        if (FOnCreateForm)
            FOnCreateForm(this, ObjectAs<TCustomForm>(control));
    });
}

void TabcFormNoteBook::DestroyPageForm(int Index)
{
    TControl* control = PageForm(Index);
    if (!control)
        return;
    Guarded([&] {
        if (FOnDestroyForm)
            FOnDestroyForm(this, ObjectAs<TCustomForm>(control));
    });
    // The entry is cleared before the control is freed, so nothing finds a dying form in the list.
    FForms->SetObjects(Index, nullptr);
    // A control already in destruction must not be freed a second time.
    if (control->GetComponentState().Contains(csDestroying))
        return;
    control->RemoveFreeNotification(this);
    // Release delays the freeing, so a form can finish a message handler it is still running.
    if (auto* form = ObjectAs<TCustomForm>(control))
        form->Release();
    else
        delete control;
}

void TabcFormNoteBook::ShowPageForm(int Index)
{
    TControl* control = PageForm(Index);
    if (!control)
        return;
    if (auto* form = ObjectAs<TCustomForm>(control)) {
        form->Show();
        // An embedded form is not activated as a top-level window is, so its handler is called
        // directly, with the notebook as sender.
        if (form->FOnActivate)
            form->FOnActivate(this);
    } else {
        control->SetVisible(true);
    }
}

void TabcFormNoteBook::Loaded()
{
    TabcLRNoteBook::Loaded();
    // Page changes during loading created no forms, so this catches up: the current page's form
    // alone, or those of all pages.
    if (FFormCreateDestroy == fcOnPageChange) {
        CreatePageForm(GetPageIndex());
    } else {
        for (int i = 0; i < FormPageCount(); ++i)
            CreatePageForm(i);
    }
    ShowPageForm(GetPageIndex());
}

void TabcFormNoteBook::PageShown(int Index)
{
    // The inherited step comes first, so the page has its parent, and if possible its window,
    // before a form is put on it.
    TabcLRNoteBook::PageShown(Index);
    if (FFormCreateDestroy == fcOnPageChange)
        CreatePageForm(Index);
    ShowPageForm(Index);
}

void TabcFormNoteBook::PageHidden(int Index)
{
    TabcLRNoteBook::PageHidden(Index);
    // In the other mode the form is kept for the next time its page is shown.
    if (FFormCreateDestroy == fcOnPageChange)
        DestroyPageForm(Index);
}

void TabcFormNoteBook::Notification(TComponent* AComponent, TOperation Operation)
{
    TabcLRNoteBook::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    // A control freed elsewhere would otherwise leave a dangling pointer for PageForm.
    for (int i = 0; i < FForms->Count(); ++i)
        if (FForms->Objects(i) == AComponent)
            FForms->SetObjects(i, nullptr);
}

// ---- TabcAutoTabSet -----------------------------------------------------------------------------

LT_BEGIN_CLASS(TabcAutoTabSet, TTabSet)
    LT_PROPERTY(NoteBook, GetNoteBook, SetNoteBook)
    // The tab set's own change event turns the notebook; a form binds this one.
    LT_EVENT(OnChange)
LT_END_CLASS

TabcAutoTabSet::TabcAutoTabSet(TComponent* AOwner) : TTabSet(AOwner)
{
    // The inherited event is taken up by the page turning, so outside handlers use this class's
    // own FOnChange, called from TabChanging.
    TTabSet::FOnChange = [this](TObject*, int NewTab, bool& AllowChange) {
        TabChanging(NewTab, AllowChange);
    };
}

void TabcAutoTabSet::SetNoteBook(TNotebook* Value)
{
    if (Value == FNoteBook)
        return;
    FNoteBook = Value;
    if (Value)
        Value->FreeNotification(this);
}

void TabcAutoTabSet::Loaded()
{
    TTabSet::Loaded();
    RebuildTabs();
}

void TabcAutoTabSet::RebuildTabs()
{
    GetTabs()->Clear();
    if (GetComponentState().Contains(csDesigning) || !FNoteBook)
        return;
    // Tabs follow page order, so a tab index can serve directly as a page index.
    for (int i = 0; i < FNoteBook->PageCount(); ++i)
        GetTabs()->Add(FNoteBook->Page(i)->GetCaption());
    SetTabIndex(FNoteBook->GetPageIndex());
}

void TabcAutoTabSet::TabChanging(int NewTab, bool& AllowChange)
{
    // The outside handler is asked first and can stop the page change by clearing AllowChange.
    if (FOnChange)
        FOnChange(this, NewTab, AllowChange);
    if (!AllowChange || !FNoteBook)
        return;
    // Called through its own type, so that the SetPageIndex with PageShown and PageHidden runs.
    if (auto* notebook = ObjectAs<TabcLRNoteBook>(FNoteBook))
        notebook->SetPageIndex(NewTab);
    else
        FNoteBook->SetPageIndex(NewTab);
}

void TabcAutoTabSet::Notification(TComponent* AComponent, TOperation Operation)
{
    TTabSet::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FNoteBook)
        FNoteBook = nullptr;
}
