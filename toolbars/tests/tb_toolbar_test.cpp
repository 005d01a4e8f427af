// Toolbars on a form: their size and the view's limits in a plain parent, the controls wrapped as
// entries, the hints, the accelerators typed with Alt and the menu bar.
#include "platform/forms/actions.h"
#include "platform/forms/image_list.h"
#include "platform/forms/panels.h"
#include "platform/rtl/type_registry.h"
#include "testing/application_errors.h"
#include "testing/forms_fixture.h"
#include "testing/published_properties.h"
#include "toolbars/tb_control_item.h"
#include "toolbars/tb_hooks.h"
#include "toolbars/tb_skin.h"
#include "toolbars/tb_toolbar.h"
#include "toolbars/tb_toolbar_chevron_item.h"
#include "toolbars/tb_toolbar_view.h"
#include "toolbars/tests/tb_toolbar_fixture.h"
#include "toolbars/tests/tb_view_test_items.h"

#include <gtest/gtest.h>

namespace {

// The helpers add entries to the fixture's toolbar. The form owns the entries, so tests need not
// free them.
class ToolbarTest : public ToolbarFormTest {
protected:
    // The fixed size of 20 by 22 makes the expected layouts plain sums: five entries give a row
    // 100 wide.
    TSizedTestItem* AddSized(const QString& Name, int Width = 20)
    {
        auto* item = new TSizedTestItem(Form.get(), Width, 22);
        item->SetName(Name);
        Bar->GetItems()->Add(item);
        return item;
    }
    // Without a parent the entry goes to the toolbar's top level, and without an item a plain
    // TTBItem is made.
    TTBCustomItem* AddItem(const QString& Caption, TTBCustomItem* Parent = nullptr,
                           TTBCustomItem* Item = nullptr)
    {
        if (!Item)
            Item = new TTBItem(Form.get());
        Item->SetCaption(Caption);
        (Parent ? Parent : Bar->GetItems())->Add(Item);
        return Item;
    }
    // The chevron's viewer stands behind those of all the entries, so it is the last one whatever
    // their number. The count has to be read afresh each time, as entries may have been added.
    TTBItemViewer* ChevronViewer() const
    {
        TTBView* view = Bar->View();
        return view->Viewers(view->ViewerCount() - 1);
    }
};

TEST_F(ToolbarTest, ANewToolbarHasItsDefaults)
{
    // The toolbar has neither owner nor parent, so the values come from its construction alone and
    // not from a form.
    TTBToolbar bar(nullptr);
    EXPECT_EQ(bar.GetWidth(), 23);
    EXPECT_EQ(bar.GetHeight(), 22);
    EXPECT_EQ(bar.GetShrinkMode(), tbsmChevron);
    EXPECT_TRUE(bar.GetSystemFont());
    EXPECT_TRUE(bar.GetUpdateActions());
    EXPECT_EQ(bar.GetColor(), clBtnFace);
    EXPECT_EQ(bar.GetChevronHint(), "More Buttons|");
    EXPECT_TRUE(bar.ControlStyle().Contains(csAcceptsControls));
    EXPECT_FALSE(bar.ControlStyle().Contains(csCaptureMouse));
    // A floating toolbar resizes by its edges to its layouts' widths.
    EXPECT_FALSE(bar.ResizeByCorners());
    EXPECT_FALSE(bar.ClipCursorWhileResizing());
    // The link has to hold both ways: the view knows its chevron item, and that item leads back to
    // the same view.
    EXPECT_EQ(bar.View()->ChevronItem(), bar.ChevronItem());
    EXPECT_EQ(bar.ChevronItem()->ChevronOwnerView(), bar.View());
}

TEST_F(ToolbarTest, PublishedPropertiesComeBackAndTheDefaultChevronHintStaysOut)
{
    // The form reader creates objects by class name, so each toolbar class named in the text has
    // to be registered first.
    RegisterClasses({TTBToolbar::StaticClass(), TTBItem::StaticClass(), TImageList::StaticClass(),
                     TTBSkin::StaticClass()});
    // LinkSubitems names an entry that comes only further down in the text, so the reference has
    // to be resolved after that entry has been read.
    const QString text = QStringLiteral("object Form: TForm\n"
                                        "  object Images: TImageList\n"
                                        "  end\n"
                                        "  object XPSkin: TTBSkin\n"
                                        "  end\n"
                                        "  object Tools: TTBToolbar\n"
                                        "    AutoResize = False\n"
                                        "    ChevronHint = 'Other buttons|'\n"
                                        "    FloatingWidth = 80\n"
                                        "    Images = Images\n"
                                        "    LinkSubitems = Open\n"
                                        "    Options = [tboShowHint]\n"
                                        "    ProcessShortCuts = True\n"
                                        "    ShrinkMode = tbsmWrap\n"
                                        "    Skin = XPSkin\n"
                                        "    SystemFont = False\n"
                                        "    UpdateActions = False\n"
                                        "    object Open: TTBItem\n"
                                        "      Caption = '&Open'\n"
                                        "    end\n"
                                        "  end\n"
                                        "end\n");
    FormPtr form(new TForm(nullptr));
    // This call also loads the form, which the checks below go on using. An empty result means
    // that no property was lost between reading and writing.
    EXPECT_EQ(LostPublishedProperties(text, form.get()), "");
    auto* tools = static_cast<TTBToolbar*>(form->FindComponent("Tools"));
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(tools->GetItems()->Count(), 1);
    // The skin read with the form reaches the entries, without a window made for it.
    EXPECT_EQ(tools->View()->Skin(), form->FindComponent("XPSkin"));
    EXPECT_FALSE(tools->HandleAllocated());
    // Back at its default the hint must vanish from the written text, although another value had
    // been set before. MenuBar was never set and stays out for the same reason.
    tools->SetChevronHint("More Buttons|");
    const QString written = published_properties_detail::WrittenText(form.get());
    EXPECT_FALSE(written.contains("ChevronHint")) << written.toStdString();
    EXPECT_FALSE(written.contains("MenuBar")) << written.toStdString();
}

// The first three fields are set on the toolbar; the others are what it must show after Arrange.
struct PlainSizeCase {
    bool AutoResize;
    bool Stretched; // anchored left and right
    TTBShrinkMode Mode;
    int Width;
    int Height;
    int AvailableLength; // -1: the client width less the chevron's room is used
    int WrapLength;
    bool Chevron;
};

// Five entries 20 by 22 (100 pixels in a row) on a toolbar given 70 pixels.
const PlainSizeCase PlainSizeCases[] = {
    {true, false, tbsmChevron, 100, 22, 0, 0, false},
    {true, false, tbsmWrap, 100, 22, 0, 0, false},
    {true, false, tbsmNone, 100, 22, 0, 0, false},
    {true, true, tbsmChevron, 70, 22, 70, 0, true},
    {true, true, tbsmWrap, 70, 44, 0, 70, false},
    {true, true, tbsmNone, 70, 22, 0, 0, false},
    {false, false, tbsmChevron, 70, 22, 70, 0, true},
    {false, false, tbsmWrap, 70, 22, 0, 70, false},
    {false, false, tbsmNone, 70, 22, 0, 0, false},
    {false, true, tbsmChevron, 70, 22, 70, 0, true},
    {false, true, tbsmWrap, 70, 22, 0, 70, false},
    {false, true, tbsmNone, 70, 22, 0, 0, false},
};

// The limits follow from the table. With AutoResize and no stretching the toolbar grows to its
// full row of 100, so nothing is limited. Otherwise it stays 70 wide, and the shrink mode decides
// whether that becomes the available length, the wrap length or no limit at all. In wrap mode 70
// pixels hold three entries, so five need two lines, 44 high; only the AutoResize case takes on
// that height.
TEST_F(ToolbarTest, SizeInAPlainParentFollowsAutoResizeAnchorsAndShrinkMode)
{
    for (int i = 0; i < 5; ++i)
        AddSized(QStringLiteral("E%1").arg(i));
    for (const PlainSizeCase& c : PlainSizeCases) {
        SCOPED_TRACE(testing::Message() << "AutoResize " << c.AutoResize << ", stretched "
                                        << c.Stretched << ", mode " << int(c.Mode));
        Bar->SetAutoResize(c.AutoResize);
        Bar->SetAnchors(c.Stretched ? TAnchors{akLeft, akTop, akRight} : TAnchors{akLeft, akTop});
        Bar->SetShrinkMode(c.Mode);
        // All cases share one toolbar, so the size left by the case before has to be undone before
        // the next layout.
        Bar->SetBounds(10, 10, 70, 22);
        Bar->Arrange();
        EXPECT_EQ(Bar->GetWidth(), c.Width);
        EXPECT_EQ(Bar->GetHeight(), c.Height);
        EXPECT_EQ(Bar->View()->GetAvailableLength(), c.AvailableLength);
        EXPECT_EQ(Bar->View()->GetWrapLength(), c.WrapLength);
        EXPECT_EQ(ChevronViewer()->Shown(), c.Chevron);
        // The third entry would end at 60 of the 70 pixels, and it is the chevron's own room that
        // pushes it off.
        if (c.Chevron) {
            EXPECT_TRUE(Bar->ChevronItem()->GetEnabled());
            // What is left beside the chevron holds two entries.
            EXPECT_TRUE(Bar->View()->Viewers(1)->Shown());
            EXPECT_TRUE(Bar->View()->Viewers(2)->OffEdge());
        }
    }
}

TEST_F(ToolbarTest, TheChevronIsEnabledOnlyWhenARealEntryIsHidden)
{
    AddSized("First");
    AddSized("Second");
    auto* control = AddControl(Bar, "Edit", 0);
    control->SetBounds(0, 0, 30, 22);
    // With AutoResize on, the toolbar would grow to its full row of 70 (20 + 20 + 30) and nothing
    // would be hidden.
    Bar->SetAutoResize(false);
    Bar->SetBounds(10, 10, 55, 22);
    Bar->Arrange();
    // The control is what does not fit: the chevron shows, but has nothing to offer.
    ASSERT_TRUE(ChevronViewer()->Shown());
    EXPECT_FALSE(Bar->ChevronItem()->GetEnabled());
    // At 55 wide the two entries take 40 and the chevron fits into the other 15. At 45 only 5 are
    // left, so the second entry is hidden as well and the chevron has something to offer.
    Bar->SetBounds(10, 10, 45, 22);
    Bar->Arrange();
    EXPECT_TRUE(Bar->ChevronItem()->GetEnabled());
}

// Lists only the direct children that wrap a control, in their order; other entries are skipped,
// and a wrapper without a control shows as a dash.
QString ControlItemNames(TTBCustomItem* Root)
{
    QStringList names;
    for (int i = 0; i < Root->Count(); ++i)
        if (auto* item = dynamic_cast<TTBControlItem*>(Root->Items(i)))
            names << (item->GetControl() ? item->GetControl()->GetName() : QStringLiteral("-"));
    return names.join(' ');
}

TEST_F(ToolbarTest, ControlsBecomeEntriesAndSurviveTheirRemoval)
{
    RegisterClasses({TTBToolbar::StaticClass(), TTBItem::StaticClass(), TPanel::StaticClass()});
    // At loading, in child order, after the entries read with the toolbar.
    FormPtr form = LoadForm(QStringLiteral("object Form: TForm\n"
                                           "  object Tools: TTBToolbar\n"
                                           "    object Second: TPanel\n"
                                           "      Width = 30\n"
                                           "    end\n"
                                           "    object First: TPanel\n"
                                           "      Width = 40\n"
                                           "    end\n"
                                           "    object Open: TTBItem\n"
                                           "      Caption = 'Open'\n"
                                           "    end\n"
                                           "  end\n"
                                           "end\n"));
    auto* tools = static_cast<TTBToolbar*>(form->FindComponent("Tools"));
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(tools->GetItems()->Count(), 3);
    EXPECT_EQ(ControlItemNames(tools->GetItems()), "Second First");
    // The text names Open after both panels, yet it comes first: the panels get their entries only
    // once the toolbar's own have been read.
    EXPECT_EQ(tools->GetItems()->Items(0)->GetName(), "Open");

    // On insertion, appended.
    auto addControl = [&](const QString& Name) {
        auto* control = new TPanel(Form.get());
        control->SetName(Name);
        // Setting the parent is what makes the toolbar add an entry; the form remains the
        // control's owner.
        control->SetParent(Bar);
        return control;
    };
    TControl* third = addControl("Third");
    addControl("Fourth");
    EXPECT_EQ(ControlItemNames(Bar->GetItems()), "Third Fourth");
    // A control moved elsewhere takes nothing with it but its entry.
    third->SetParent(Form.get());
    EXPECT_EQ(ControlItemNames(Bar->GetItems()), "Fourth");
    EXPECT_EQ(Form->FindComponent("Third"), third);
    EXPECT_EQ(third->GetParent(), Form.get());
    // Its control item's end frees the control only while it stands on the toolbar.
    Bar->GetItems()->Items(0)->Free();
    // Third's entry is already gone, so index 0 was Fourth's. Freeing that entry also freed the
    // panel, which the form therefore no longer finds.
    EXPECT_EQ(Form->FindComponent("Fourth"), nullptr);
}

TEST_F(ToolbarTest, HintShowGivesTheEntrysBoundsAndHintText)
{
    auto* open = AddItem("&Open");
    open->SetHint("Open|Opens the protocol");
    auto* quiet = AddItem("&Quiet");
    quiet->SetHint("Quiet|Long text");
    quiet->SetOptions({tboLongHintInMenuOnly});
    Bar->Arrange();
    Pump();
    TTBItemViewer* first = Bar->View()->Viewers(0);
    const TRect bounds = first->BoundsRect();
    THintInfo info;
    info.HintControl = Bar;
    // The position goes in as screen coordinates, two pixels inside the entry, while the rectangle
    // comes back in the toolbar's own coordinates.
    info.CursorPos = Bar->ClientToScreen(TPoint(bounds.left + 2, bounds.top + 2));
    // A text is put in beforehand to show that the entry's hint replaces it.
    info.HintStr = "toolbar's own";
    Bar->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.CursorRect, bounds);
    EXPECT_EQ(info.HintStr, open->HintText());
    // Beside the entries: no hint.
    info.CursorPos = Bar->ClientToScreen(TPoint(Bar->ClientWidth() + 5, 1));
    Bar->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
    // The structure still held the first entry's hint, so the empty text shows that the message
    // clears it.
    EXPECT_EQ(info.HintStr, "");

    // Moving over an entry gives the toolbar the entry's hint, so the application shows its long
    // part; an entry that keeps its long hint for menus leaves the toolbar's empty.
    auto moveOver = [&](TTBItemViewer* Viewer) {
        const TRect r = Viewer->BoundsRect();
        SendToolbarMouse(Bar->Host(), QEvent::MouseMove,
                         QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        Pump();
    };
    moveOver(first);
    EXPECT_EQ(Bar->GetHint(), "Open|Opens the protocol");
    // The toolbar keeps the whole hint, and the application takes only the part after the bar.
    EXPECT_EQ(Application->GetHint(), "Opens the protocol");
    moveOver(Bar->View()->Viewers(1));
    // The first entry's hint must not linger here, although the second entry has a hint of its
    // own.
    EXPECT_EQ(Bar->GetHint(), "");
    EXPECT_EQ(Application->GetHint(), "");
}

TEST_F(ToolbarTest, ShowHintTurnsOnTheHintsOfEveryEntry)
{
    Bar->SetShowHint(true);
    EXPECT_TRUE(Bar->View()->Options() & tbvoptShowAllHints);
    // The option has to follow the property in both directions, not just be switched on.
    Bar->SetShowHint(false);
    EXPECT_FALSE(Bar->View()->Options() & tbvoptShowAllHints);
}

using ToolbarPositionValues = QMap<QString, int>;

TEST_F(ToolbarTest, FloatingWidthIsKeptAsPositionDataUnderTheToolbarsName)
{
    ToolbarPositionValues values;
    TTBWritePositionData write;
    write.Data = &values;
    // The lambda captures nothing and reaches the map through Data. Its parameter Bar is the
    // toolbar's name and hides the fixture's toolbar of the same name.
    write.WriteIntProc = [](const QString& Bar, const QString& Value, int Number, void* Data) {
        (*static_cast<ToolbarPositionValues*>(Data))[Bar + "." + Value] = Number;
    };
    Bar->SetFloatingWidth(120);
    Bar->WritePositionData(write);
    // Comparing the whole map also shows that nothing else was written.
    EXPECT_EQ(values, ToolbarPositionValues({{"Bar.FloatRightX", 120}}));

    TTBReadPositionData read;
    read.Data = &values;
    read.ReadIntProc = [](const QString& Bar, const QString& Value, int Default, void* Data) {
        return static_cast<ToolbarPositionValues*>(Data)->value(Bar + "." + Value, Default);
    };
    // The stored number differs from the toolbar's present 120, so the check passes only if the
    // value is really read.
    values["Bar.FloatRightX"] = 64;
    Bar->ReadPositionData(read);
    EXPECT_EQ(Bar->GetFloatingWidth(), 64);
    // Nothing stored: the present width is the default.
    values.clear();
    // With the map empty the callback returns the default it was handed, so 64 has to come from
    // the toolbar itself.
    Bar->ReadPositionData(read);
    EXPECT_EQ(Bar->GetFloatingWidth(), 64);
}

TEST_F(ToolbarTest, FloatingWidthsHoldOneSizePerWrapWidestFirst)
{
    for (int i = 0; i < 6; ++i)
        AddSized(QStringLiteral("E%1").arg(i));
    Bar->SetFloatingWidth(90);
    // Six entries 20 by 22 in the floating margins: 6, 3, 2 and 1 to a line.
    const std::vector<TPoint> expected = {{128, 25}, {68, 47}, {48, 69}, {28, 135}};
    // The margins add 8 to the width and 3 to the height: three to a line give 3 * 20 + 8 = 68 and
    // 2 * 22 + 3 = 47. Five or four to a line also need two lines, so only the narrowest of these
    // widths is listed.
    EXPECT_EQ(Bar->FloatingWidths(), expected);
    // Trying out the other widths must not change the toolbar's own.
    EXPECT_EQ(Bar->GetFloatingWidth(), 90);
}

} // namespace
