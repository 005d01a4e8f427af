#pragma once
// Paged containers: TNotebook with its TPage children (one page shown, no tabs), the stand-alone
// tab row TTabSet, and TPageControl with its TTabSheet children (tabs shown, or hidden when no
// sheet shows its tab). A container's pages are its children of the page class, in order.
#include "platform/forms/control_look.h"
#include "platform/forms/custom_control.h"
#include "platform/rtl/string_list.h"

#include <memory>

class TNotebook;
class TPageControl;

class TPage : public TCustomControl {
    LT_DECLARE_CLASS(TPage)
public:
    explicit TPage(TComponent* AOwner);
    void SetParent(TWinControl* AParent) override;

protected:
    void Paint() override;
};

class TNotebook : public TCustomControl {
    LT_DECLARE_CLASS(TNotebook)
public:
    explicit TNotebook(TComponent* AOwner);
    ~TNotebook() override;

    int PageCount() const { return int(PageList().size()); }
    TPage* Page(int Index) const { return PageList().value(Index); }
    int GetPageIndex() const { return FPageIndex; }
    void SetPageIndex(int Value);
    // The caption of the shown page; setting it shows the page with that caption.
    QString GetActivePage() const;
    void SetActivePage(const QString& Value);
    // The pages by caption, in order, each with its TPage as the object; adding a string adds a
    // page, deleting one frees it.
    TStrings* GetPages() const { return FPages.get(); }
    void SetPages(TStrings* Value) { FPages->Assign(Value); }

    TNotifyEvent FOnPageChanged;

    void Loaded() override;
    void ShowControl(TControl* AControl) override;
    // A page joined or left the notebook.
    void PagesChanged();

private:
    friend class TNotebookPages;
    QList<TPage*> PageList() const;
    void ShowPage();

    std::unique_ptr<TStrings> FPages;
    int FPageIndex = 0;
};

using TTabChangeEvent = std::function<void(TObject* Sender, int NewTab, bool& AllowChange)>;

class TTabSet : public TCustomControl {
    LT_DECLARE_CLASS(TTabSet)
public:
    explicit TTabSet(TComponent* AOwner);
    ~TTabSet() override;

    TStrings* GetTabs() const { return FTabs.get(); }
    void SetTabs(TStrings* Value) { FTabs->Assign(Value); }
    int GetTabIndex() const { return FTabIndex; }
    // OnChange may refuse the new tab; OnClick follows a change.
    void SetTabIndex(int Value);
    // The tab at a client point, or -1.
    int TabAtPos(TPoint Pos);

    TTabChangeEvent FOnChange;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    QList<TRect> TabRects();

    std::unique_ptr<TStringList> FTabs;
    int FTabIndex = -1;
};

class TTabSheet : public TCustomControl {
    LT_DECLARE_CLASS(TTabSheet)
public:
    explicit TTabSheet(TComponent* AOwner);

    TPageControl* GetPageControl() const;
    void SetPageControl(TPageControl* Value);
    void SetParent(TWinControl* AParent) override;
    bool GetTabVisible() const { return FTabVisible; }
    void SetTabVisible(bool Value);
    int PageIndex() const;

protected:
    void Paint() override;

private:
    bool FTabVisible = true;
};

using TTabChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;

class TPageControl : public TCustomControl {
    LT_DECLARE_CLASS(TPageControl)
public:
    explicit TPageControl(TComponent* AOwner);

    int PageCount() const { return int(Sheets().size()); }
    TTabSheet* Pages(int Index) const { return Sheets().value(Index); }
    TTabSheet* GetActivePage() const { return FActivePage; }
    // Shows the sheet without asking OnChanging or firing OnChange (as code does).
    void SetActivePage(TTabSheet* Value);
    int GetActivePageIndex() const { return Sheets().indexOf(FActivePage); }
    void SetActivePageIndex(int Value) { SetActivePage(Pages(Value)); }
    // The tab at a client point, or -1; with every tab hidden there are none.
    int TabAtPos(TPoint Pos) const;
    // Lays out the sheets after one joined, left or changed its tab.
    void SheetsChanged();

    TNotifyEvent FOnChange;
    TTabChangingEvent FOnChanging;

    void Loaded() override;
    void Dispatch(TMessage& Message) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void ShowControl(TControl* AControl) override;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    QList<TTabSheet*> Sheets() const;
    QList<std::pair<TTabSheet*, TRect>> TabRects() const;
    bool TabsShown() const;
    TRect DisplayRect() const;

    TTabSheet* FActivePage = nullptr;
};
