/*
 * Checks that a view keeps up with its item tree while items are added, moved, renamed, linked or
 * freed. The tests mostly change the items and then look at the view without telling it anything,
 * so its viewers, layout and open popup must have followed by themselves. Viewer order is compared
 * as names joined by blanks. Popup items report through a flag in the fixture, which tells a
 * window that is really gone from one the view has merely let go of.
 */
#include "platform/forms/custom_control.h"
#include "platform/forms/image_list.h"
#include "testing/forms_fixture.h"
#include "testing/qstring_print.h"
#include "toolbars/tests/tb_view_test_items.h"

#include <gtest/gtest.h>

namespace {

struct ViewNoticeTest : ::testing::Test {
    // Comes before Root, whose initialiser calls NewItem and so already uses Owner.
    TComponent Owner{nullptr};
    TTBRootItem* Root = NewItem<TTBRootItem>(QStringLiteral("root"));
    // Popup items get the address of this flag, so it has to outlive their windows. Opening a
    // popup must clear it and freeing the window must set it.
    bool WindowFreed = true;

    TPopupTestItem* NewSubmenu()
    {
        auto* submenu = NewItem<TPopupTestItem>(QStringLiteral("sub"), Root);
        submenu->WindowFreed = &WindowFreed;
        return submenu;
    }

    // Without a Parent the item stays unattached, so a test can insert it at a chosen index or
    // fill a group before attaching it. The name is set before the item is added, so views of the
    // parent find it already named.
    template <class Item = TTBItem>
    Item* NewItem(const QString& Name, TTBCustomItem* Parent = nullptr)
    {
        auto* item = new Item(&Owner);
        item->SetName(Name);
        if (Parent)
            Parent->Add(item);
        return item;
    }
};

// Members of an inline group follow the group's own viewer, so an index within the group has to be
// turned into a place in the view. Index 1 of g puts z behind x, and w, added at the end of g,
// still stands before b.
TEST_F(ViewNoticeTest, InsertedAndRemovedViewersTakeTheirPlacesAlsoInsideInlineGroups)
{
    NewItem(QStringLiteral("a"), Root);
    auto* group = NewItem<TInlineGroupTestItem>(QStringLiteral("g"), Root);
    auto* x = NewItem(QStringLiteral("x"), group);
    NewItem(QStringLiteral("y"), group);
    NewItem(QStringLiteral("b"), Root);
    TViewPtr<> view(new TTBView(nullptr, true, false, false, nullptr, Root, nullptr));
    EXPECT_EQ(ViewerNames(*view), QStringLiteral("a g x y b"));

    Root->Insert(1, NewItem(QStringLiteral("c")));
    EXPECT_EQ(ViewerNames(*view), QStringLiteral("a c g x y b"));
    group->Insert(1, NewItem(QStringLiteral("z")));
    EXPECT_EQ(ViewerNames(*view), QStringLiteral("a c g x z y b"));
    group->Add(NewItem(QStringLiteral("w")));
    EXPECT_EQ(ViewerNames(*view), QStringLiteral("a c g x z y w b"));
    group->Remove(x);
    EXPECT_EQ(ViewerNames(*view), QStringLiteral("a c g z y w b"));
    auto* second = NewItem<TInlineGroupTestItem>(QStringLiteral("h"));
    NewItem(QStringLiteral("q"), second);
    // The group arrives with q already in it, so one insertion has to create two viewers.
    Root->Add(second);
    EXPECT_EQ(ViewerNames(*view), QStringLiteral("a c g z y w b h q"));
    // Must take the viewers of z, y and w along with the group's own.
    Root->Remove(group);
    EXPECT_EQ(ViewerNames(*view), QStringLiteral("a c b h q"));

    // New viewers join the priority list at its end; removed ones leave it.
    QStringList priority;
    // The list shows the order of arrival, not of position: c stands before b in the view, but
    // joined after it.
    for (TTBItemViewer* viewer : view->PriorityList())
        priority << viewer->Item()->GetName();
    EXPECT_EQ(priority.join(QLatin1Char(' ')), QStringLiteral("a b c h q"));
}

// Both views hear of the same changes and differ in what they make of them. The toolbar view puts
// group members in place and keeps its chevron last, while the customizing view creates no viewer
// for x or y.
TEST_F(ViewNoticeTest, EntriesGoBeforeTheChevronAndACustomizingViewShowsGroupsWhole)
{
    NewItem(QStringLiteral("a"), Root);
    auto* group = NewItem<TInlineGroupTestItem>(QStringLiteral("g"), Root);
    NewItem(QStringLiteral("x"), group);
    auto* chevron = NewItem(QStringLiteral("chevron"));
    TViewPtr<TChevronTestView> toolbar(new TChevronTestView(Root, chevron, false));
    TViewPtr<> customizing(new TTBView(nullptr, false, true, false, nullptr, Root, nullptr));
    EXPECT_EQ(ViewerNames(*toolbar), QStringLiteral("a g x chevron"));
    EXPECT_EQ(toolbar->TrailingSpecialCount(), 1);
    EXPECT_EQ(ViewerNames(*customizing), QStringLiteral("a g"));

    Root->Add(NewItem(QStringLiteral("b")));
    NewItem(QStringLiteral("y"), group);
    EXPECT_EQ(ViewerNames(*toolbar), QStringLiteral("a g x y b chevron"));
    EXPECT_EQ(ViewerNames(*customizing), QStringLiteral("a g b"));
}

TEST_F(ViewNoticeTest, UpdatesDeferTheLayoutToOneAndANameChangeChangesNothing)
{
    for (const char* name : {"a", "b", "c"})
        NewItem(QString::fromLatin1(name), Root);
    TViewPtr<TCountingTestView> view(
        new TCountingTestView(nullptr, false, false, true, nullptr, Root, nullptr));
    view->ValidateLayout();
    // Drops the first layout from the count, so the numbers below are running totals from here.
    view->Layouts = 0;

    // A move is a removal and an insertion inside one update.
    Root->Move(0, 2);
    EXPECT_EQ(view->Layouts, 1);
    EXPECT_EQ(ViewerNames(*view), QStringLiteral("b c a"));
    EXPECT_TRUE(view->PositionsValid());

    TTBItemViewer* first = view->Viewers(0);
    Root->Items(0)->SetName(QStringLiteral("renamed"));
    EXPECT_EQ(view->Layouts, 1);
    EXPECT_TRUE(view->PositionsValid());
    EXPECT_EQ(view->Viewers(0), first);

    // A caption can change the size of an entry, which a name cannot, so this leads to a second
    // layout.
    Root->Items(0)->SetCaption(QStringLiteral("Longer"));
    EXPECT_EQ(view->Layouts, 2);

    // Items read from a form resource wait for the end of the reading.
    Owner.IncludeState(csLoading);
    Root->Add(NewItem(QStringLiteral("read")));
    EXPECT_EQ(view->Layouts, 2);
    EXPECT_FALSE(view->PositionsValid());
    Owner.ExcludeState(csLoading);
}

TEST_F(ViewNoticeTest, SubmenuImagesReachTheOpenViewsBelow)
{
    NewItem(QStringLiteral("inner"), NewSubmenu());
    TViewPtr<> view(new TTBView(nullptr, false, false, true, nullptr, Root, nullptr));
    // OpenSelectedPopup acts on the selected viewer, so one has to be selected first.
    view->SetSelected(view->Viewers(0));
    ASSERT_TRUE(view->OpenSelectedPopup(false));
    TTBView* open = view->OpenView();
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(view->OpenViewer(), view->Viewers(0));
    EXPECT_EQ(ViewerNames(*open), QStringLiteral("inner"));
    // Makes the popup's positions valid; otherwise finding them invalid after the image change
    // would prove nothing.
    open->ValidateLayout();

    EXPECT_TRUE(view->IsAncestorOf(open));
    // A view counts as its own ancestor.
    EXPECT_TRUE(view->IsAncestorOf(view.get()));
    EXPECT_FALSE(open->IsAncestorOf(view.get()));
    EXPECT_EQ(open->NearestToolbarView(), nullptr); // a plain view is no toolbar's own view

    TImageList images(&Owner);
    Root->SetSubMenuImages(&images);
    EXPECT_FALSE(open->PositionsValid());
    EXPECT_TRUE(view->PositionsValid());

    // Closing this way frees the window at once: no messages are pumped before the check.
    view->ClosePopups();
    EXPECT_TRUE(WindowFreed);
    EXPECT_EQ(view->OpenView(), nullptr);
    EXPECT_EQ(view->OpenViewer(), nullptr);
    // The image list is a local that is destroyed before the view and Root, so the root has to let
    // go of it here.
    Root->SetSubMenuImages(nullptr);
}

TEST_F(ViewNoticeTest, APopupWindowFreedElsewhereAndAFreedParentItemAreForgotten)
{
    auto* submenu = NewSubmenu();
    TViewPtr<> view(new TTBView(nullptr, false, false, true, nullptr, Root, nullptr));
    view->SetSelected(view->Viewers(0));
    ASSERT_TRUE(view->OpenSelectedPopup(false));
    // The window goes without the view being asked, so the view has to drop its window, open view
    // and open viewer or keep dangling pointers.
    view->OpenWindow()->Free();
    EXPECT_TRUE(WindowFreed);
    EXPECT_EQ(view->OpenWindow(), nullptr);
    EXPECT_EQ(view->OpenView(), nullptr);
    EXPECT_EQ(view->OpenViewer(), nullptr);

    // Freeing the submenu item closes its popup; the window goes once the queue is idle.
    ASSERT_TRUE(view->OpenSelectedPopup(false));
    submenu->Free();
    EXPECT_EQ(view->ViewerCount(), 0);
    EXPECT_EQ(view->OpenView(), nullptr);
    EXPECT_EQ(view->OpenWindow(), nullptr);
    // The view has let go of the window while the window still exists. The flag had been set by
    // the first window, so opening the second must have cleared it.
    EXPECT_FALSE(WindowFreed);
    // Done = false keeps the idle step from waiting for a message, so HandleMessage can return
    // with an empty queue. Pump empties the queue first, because HandleMessage turns idle only
    // when it finds no message. The handler is taken off again since Application outlives the
    // test.
    Application->FOnIdle = [](TObject*, bool& Done) { Done = false; };
    Pump();
    Application->HandleMessage();
    Application->FOnIdle = nullptr;
    EXPECT_TRUE(WindowFreed);
}

TEST_F(ViewNoticeTest, AViewFollowsItsItemsLinkAndForgetsALinkedItemThatIsFreed)
{
    NewItem(QStringLiteral("own"), Root);
    auto* linked = NewItem<TTBRootItem>(QStringLiteral("linked"));
    NewItem(QStringLiteral("l1"), linked);
    NewItem(QStringLiteral("l2"), linked);
    Root->SetLinkSubitems(linked);
    TViewPtr<> view(new TTBView(nullptr, false, false, false, nullptr, Root, nullptr));
    EXPECT_EQ(ViewerNames(*view), QStringLiteral("l1 l2"));
    Root->SetLinkSubitems(nullptr);
    EXPECT_EQ(ViewerNames(*view), QStringLiteral("own"));
    Root->SetLinkSubitems(linked);
    // Goes into the linked item and not into Root, and still has to reach the view.
    NewItem(QStringLiteral("l3"), linked);
    EXPECT_EQ(ViewerNames(*view), QStringLiteral("l1 l2 l3"));
    // Freeing the link's target must bring the view back to Root and its own entries, or
    // CurrentParentItem would point to a freed item.
    linked->Free();
    EXPECT_EQ(view->CurrentParentItem(), Root);
    EXPECT_EQ(ViewerNames(*view), QStringLiteral("own"));
}

} // namespace
