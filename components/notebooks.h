#pragma once
// Notebooks around the platform's page notebook: one that keeps only the shown page's window
// alive, one whose pages host forms created by class name, and a tab set whose tabs are the pages
// of the notebook it is linked to.
#include "platform/forms/form.h"
#include "platform/forms/pages.h"

// A notebook that switches pages with drawing held back and drops the windows of hidden pages.
class TabcLRNoteBook : public TNotebook {
    LT_DECLARE_CLASS(TabcLRNoteBook)
public:
    explicit TabcLRNoteBook(TComponent* AOwner);

    // Nothing for the current index or one outside the pages.
    void SetPageIndex(int Value);
    // Shows the page of that caption (nothing for an unknown one).
    void SetActivePage(const QString& Value);

protected:
    virtual void PageHidden(int Index);
    virtual void PageShown(int Index);
};

enum TabcFormCreateDestroyOption { fcOnLoad, fcOnPageChange };
LT_REGISTER_ENUM(TabcFormCreateDestroyOption, fcOnLoad, fcOnPageChange);

using TabcFormNotifyEvent = std::function<void(TObject* Sender, TCustomForm* Form)>;

// A notebook whose pages host forms, named by class in Forms (without the leading "T").
class TabcFormNoteBook : public TabcLRNoteBook {
    LT_DECLARE_CLASS(TabcFormNoteBook)
public:
    explicit TabcFormNoteBook(TComponent* AOwner);
    ~TabcFormNoteBook() override;

    TStrings* GetForms() const { return FForms.get(); }
    // Raises EInvalidOperation "Forms can be replaced at design time only".
    void SetForms(TStrings* Value);
    TabcFormCreateDestroyOption GetFormCreateDestroy() const { return FFormCreateDestroy; }
    void SetFormCreateDestroy(TabcFormCreateDestroyOption Value) { FFormCreateDestroy = Value; }
    bool GetHandleException() const { return FHandleException; }
    void SetHandleException(bool Value) { FHandleException = Value; }
    QString GetActiveForm() const;
    void SetActiveForm(const QString& Value);

    // The form of a page, if it has one now.
    TControl* PageForm(int Index) const;

    TabcFormNotifyEvent FOnCreateForm;
    TabcFormNotifyEvent FOnDestroyForm;

    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

protected:
    void PageHidden(int Index) override;
    void PageShown(int Index) override;
    virtual void CreatePageForm(int Index);
    virtual void DestroyPageForm(int Index);

private:
    // The pages that may hold a form: those with both an entry and a page.
    int FormPageCount() const;
    void ShowPageForm(int Index);
    // Runs Step; a platform error is shown instead of passed on when HandleException is set.
    template <class F> void Guarded(F Step);

    TabcFormCreateDestroyOption FFormCreateDestroy = fcOnLoad;
    bool FHandleException = true;
    std::unique_ptr<TStringList> FForms;
};

// A tab set that shows the pages of its notebook and turns it when a tab is chosen.
class TabcAutoTabSet : public TTabSet {
    LT_DECLARE_CLASS(TabcAutoTabSet)
public:
    explicit TabcAutoTabSet(TComponent* AOwner);

    TNotebook* GetNoteBook() const { return FNoteBook; }
    void SetNoteBook(TNotebook* Value);

    // Asked before the notebook turns; it may refuse the new tab.
    TTabChangeEvent FOnChange;

    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void RebuildTabs();
    void TabChanging(int NewTab, bool& AllowChange);

    TNotebook* FNoteBook = nullptr;
};
