/*
 * Checks notebooks that show one page at a time, the forms their pages host by class name, and the
 * tab set tied to a notebook. AddNotebook builds a notebook with numbered pages on a shown form,
 * and the tests then turn pages by index, caption or tab. After a turn, even a failed one, the
 * form's redraw lock must be free again.
 */
#include "components_fixture.h"

#include "components/notebooks.h"
#include "platform/forms/redraw_lock.h"
#include "platform/rtl/type_registry.h"

// A form that a notebook page hosts by class name.
class TPageFormA : public TForm {
    LT_DECLARE_CLASS(TPageFormA)
public:
    using TForm::TForm;
};
LT_BEGIN_CLASS(TPageFormA, TForm)
LT_END_CLASS

namespace {

class NotebooksTest : public FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        // Makes the class known by name, which the notebook needs to create it from a string. The
        // lists leave out the leading T: "PageFormA" finds TPageFormA.
        RegisterClass(TPageFormA::StaticClass());
        Form = MakeForm();
        Form->Show();
        Pump();
    }
    // The form owns the notebook and its pages, while the notebook is just the parent of the
    // pages. Captions count from 0, like the page indexes.
    template <class T> T* AddNotebook(int pages)
    {
        auto* notebook = new T(Form.get());
        notebook->SetBounds(0, 0, 200, 150);
        notebook->SetParent(Form.get());
        for (int i = 0; i < pages; ++i) {
            auto* page = new TPage(Form.get());
            page->SetCaption(QString("Page %1").arg(i));
            page->SetParent(notebook);
        }
        notebook->HandleNeeded();
        return notebook;
    }

    FormPtr Form;
};

TEST_F(NotebooksTest, OnlyTheShownPageKeepsItsWindow)
{
    auto* notebook = AddNotebook<TabcLRNoteBook>(3);
    notebook->Page(0)->HandleNeeded();
    notebook->SetPageIndex(2);
    EXPECT_EQ(notebook->GetPageIndex(), 2);
    EXPECT_TRUE(notebook->Page(2)->HandleAllocated());
    EXPECT_FALSE(notebook->Page(0)->HandleAllocated());
    // 3 and -1 are outside the three pages and are ignored without an exception; 2 is the page
    // already shown.
    for (int index : {3, -1, 2}) {
        notebook->SetPageIndex(index);
        EXPECT_EQ(notebook->GetPageIndex(), 2) << index;
    }
    EXPECT_FALSE(TRedrawLock::Locked(Form.get()));
    notebook->SetActivePage("Page 0");
    EXPECT_EQ(notebook->GetPageIndex(), 0);
    EXPECT_FALSE(notebook->Page(2)->HandleAllocated());
    notebook->SetActivePage("no such page");
    EXPECT_EQ(notebook->GetPageIndex(), 0);
    // Without a form nothing is held back, and the page still turns.
    TabcLRNoteBook loose(nullptr);
    for (int i = 0; i < 2; ++i)
        (new TPage(&loose))->SetParent(&loose);
    loose.SetPageIndex(1);
    EXPECT_EQ(loose.GetPageIndex(), 1);
}

TEST_F(NotebooksTest, PagesHostFormsByClassName)
{
    auto* notebook = AddNotebook<TabcFormNoteBook>(2);
    notebook->GetForms()->Add("PageFormA");
    notebook->GetForms()->Add("");
    notebook->GetForms()->Add("PageFormA"); // more entries than pages
    std::vector<TCustomForm*> created;
    notebook->FOnCreateForm = [&](TObject*, TCustomForm* form) { created.push_back(form); };
    // Called by hand, as no form file is loaded here; the hosted forms are made in this call. Of
    // the three entries only the first gives a form: the second is empty and the third has no
    // page.
    notebook->Loaded();
    ASSERT_EQ(created.size(), 1u);
    EXPECT_TRUE(ObjectAs<TPageFormA>(created[0]));
    EXPECT_EQ(created[0]->GetParent(), notebook->Page(0));
    EXPECT_EQ(created[0]->GetAlign(), alClient);
    EXPECT_EQ(notebook->GetActiveForm(), "PageFormA");
    // The notebook refuses its own list as the source.
    EXPECT_THROW(notebook->SetForms(notebook->GetForms()), EInvalidOperation);
}

TEST_F(NotebooksTest, AnUnknownFormClassIsReportedOrPassedOn)
{
    auto* notebook = AddNotebook<TabcFormNoteBook>(2);
    // The form is now looked up when its page is turned to, so the missing class shows up in
    // SetPageIndex and not in Loaded. The page still turns, and the error is reported.
    notebook->SetFormCreateDestroy(fcOnPageChange);
    notebook->GetForms()->Add("");
    notebook->GetForms()->Add("Missing");
    notebook->SetPageIndex(1);
    EXPECT_EQ(notebook->GetPageIndex(), 1);
    EXPECT_EQ(notebook->PageForm(1), nullptr);
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_EQ(Errors[0], "Class TMissing not found.");

    // Goes back first, because turning to the page already shown would not look for the form
    // again.
    notebook->SetPageIndex(0);
    notebook->SetHandleException(false);
    EXPECT_THROW(notebook->SetPageIndex(1), EClassNotFound);
    // Drawing is not left held back by the failure.
    EXPECT_FALSE(TRedrawLock::Locked(Form.get()));
}

TEST_F(NotebooksTest, AutoTabSetFollowsItsNotebookAndMayVetoAChange)
{
    auto* notebook = AddNotebook<TabcLRNoteBook>(3);
    // Set before the tab set is attached, so that tab 1 can only come from the notebook.
    notebook->SetPageIndex(1);
    auto* tabs = new TabcAutoTabSet(Form.get());
    tabs->SetParent(Form.get());
    tabs->SetNoteBook(notebook);
    tabs->Loaded();
    EXPECT_EQ(tabs->GetTabs()->Count(), 3);
    EXPECT_EQ(tabs->GetTabs()->Strings(2), "Page 2");
    EXPECT_EQ(tabs->GetTabIndex(), 1);
    tabs->SetTabIndex(2);
    EXPECT_EQ(notebook->GetPageIndex(), 2);
    // Turning pages keeps their order.
    EXPECT_EQ(notebook->Page(2)->GetCaption(), "Page 2");
    tabs->Loaded();
    EXPECT_EQ(tabs->GetTabs()->Strings(1), "Page 1");
    // A refused change must leave the tab and the page together on 2, not just one of them.
    tabs->FOnChange = [](TObject*, int, bool& allow) { allow = false; };
    tabs->SetTabIndex(0);
    EXPECT_EQ(notebook->GetPageIndex(), 2);
    EXPECT_EQ(tabs->GetTabIndex(), 2);
    // The tab set outlives its notebook here and has to drop its pointer to it.
    delete notebook;
    EXPECT_EQ(tabs->GetNoteBook(), nullptr);
}

} // namespace
