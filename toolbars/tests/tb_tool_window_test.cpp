/*
 * Checks how a tool window keeps its client size apart from its outer bounds, and how that size
 * passes through docks, alignment, position data and form resources. The TEST_F cases share a
 * fixture whose bar sits on a shown form, and call DockBar when they need the frame a dock adds.
 * The position case hands a map through the untyped Data pointer in place of a settings store. The
 * stream cases build their forms from resource text, so they must register the classes before any
 * loading.
 */
#include "toolbars/tb_tool_window.h"

#include "platform/forms/forms_registration.h"
#include "platform/forms/panels.h"
#include "platform/rtl/form_resource.h"
#include "platform/rtl/type_registry.h"
#include "testing/forms_fixture.h"
#include "testing/published_properties.h"
#include "toolbars/tb_dock.h"
#include "toolbars/tb_skin.h"
#include "toolbars/toolbars_registration.h"

#include <QMap>

// The owner of a tool window in a resource: one published handler per event type.
class TToolWindowForm : public TForm {
    LT_DECLARE_CLASS(TToolWindowForm)
public:
    using TForm::TForm;
    // The bodies stay empty because the stream test needs the handlers only as names to assign.
    // The parameter lists matter, as each follows the signature of its event type. BarNotify alone
    // serves seven events, from OnClose to OnVisibleChanged.
    void BarNotify(TObject*) {}
    void BarCloseQuery(TObject*, bool&) {}
    void BarDockChanging(TObject*, bool, TTBDock*) {}
    void BarMouse(TObject*, TMouseButton, TShiftState, int, int) {}
    void BarMouseMove(TObject*, TShiftState, int, int) {}
    void BarDragOver(TObject*, TObject*, int, int, TDragState, bool&) {}
    void BarDragDrop(TObject*, TObject*, int, int) {}
};

// clang-format off
LT_BEGIN_CLASS(TToolWindowForm, TForm)
    LT_METHOD(BarNotify)
    LT_METHOD(BarCloseQuery)
    LT_METHOD(BarDockChanging)
    LT_METHOD(BarMouse)
    LT_METHOD(BarMouseMove)
    LT_METHOD(BarDragOver)
    LT_METHOD(BarDragDrop)
LT_END_CLASS
// clang-format on

namespace {

// Values kept under "bar name/value name", as a settings store would keep them.
using TToolWindowPositions = QMap<QString, int>;

// Data must point to a live TToolWindowPositions, as the cast is unchecked. Bar "TBToolWindow1"
// and Value "ClientWidth" look up "TBToolWindow1/ClientWidth". A key that is not in the map gives
// back Default, so the caller decides what a missing value means.
int ReadToolWindowPosition(const QString& Bar, const QString& Value, int Default, void* Data)
{
    return static_cast<TToolWindowPositions*>(Data)->value(Bar + '/' + Value, Default);
}

// Builds its key exactly as the reader does, so a written map could be read back. Writing the same
// key twice keeps the later number.
void WriteToolWindowPosition(const QString& Bar, const QString& Value, int Number, void* Data)
{
    static_cast<TToolWindowPositions*>(Data)->insert(Bar + '/' + Value, Number);
}

class ToolWindowTest : public ShownFormTest {
protected:
    void SetUp() override
    {
        ShownFormTest::SetUp();
        Bar = new TTBToolWindow(Form.get());
        // The name is the first half of the position keys, so the maps in the position test must
        // use the same spelling.
        Bar->SetName(QStringLiteral("TBToolWindow1"));
        Bar->SetParent(Form.get());
    }

    // Each call makes another dock and moves Bar into it; docks from earlier calls stay on the
    // form. The dock is returned so that a test can still name it after the bar has moved on.
    TTBDock* DockBar(TTBDockPosition Position)
    {
        auto* dock = new TTBDock(Form.get());
        dock->SetPosition(Position);
        dock->SetParent(Form.get());
        Bar->SetCurrentDock(dock);
        return dock;
    }

    TTBToolWindow* Bar = nullptr;
};

TEST(ToolWindow, ANewToolWindowIs32By32AndKeepsThatAsItsClientSize)
{
    TTBToolWindow bar(nullptr);
    EXPECT_EQ(bar.BoundsRect(), Bounds(0, 0, 32, 32));
    EXPECT_EQ(bar.GetBaseSize(), TPoint(32, 32));
    // The maxima start at -1 so that the zeros expected below can only come from the call. The
    // order of the arguments is uneven: minimum width, minimum height, then maximum height before
    // maximum width.
    int minW = 0, minH = 0, maxH = -1, maxW = -1;
    bar.GetMinMaxSize(minW, minH, maxH, maxW);
    // Both minima start at the initial client size of 32, while a maximum of 0 beside them means
    // that no limit is set.
    EXPECT_EQ(std::vector<int>({minW, minH, maxH, maxW}), std::vector<int>({32, 32, 0, 0}));
    bar.SetMinClientWidth(10);
    bar.SetMaxClientHeight(90);
    bar.GetMinMaxSize(minW, minH, maxH, maxW);
    // Only the two limits that were set have moved: the minimum height is still 32 and the maximum
    // width still 0.
    EXPECT_EQ(std::vector<int>({minW, minH, maxH, maxW}), std::vector<int>({10, 32, 90, 0}));
}

TEST_F(ToolWindowTest, TheClientAreaRoundTripsThroughTheDockedFrame)
{
    DockBar(dpTop);
    const TPoint frame = Bar->GetDockedNCArea();
    // An assertion rather than an expectation, since the outer sizes below are computed from this
    // frame. In a top dock it takes 10 pixels of the width and 4 of the height.
    ASSERT_EQ(frame, TPoint(10, 4));
    Bar->SetClientAreaWidth(100);
    Bar->SetClientAreaHeight(40);
    EXPECT_EQ(Bar->GetClientAreaWidth(), 100);
    EXPECT_EQ(Bar->GetClientAreaHeight(), 40);
    // The setters take client sizes and the bounds grow by the frame: 100 + 10 gives a width of
    // 110, and 40 + 4 a height of 44. The base size below stays at 100 by 40.
    EXPECT_EQ(Bar->GetWidth(), 100 + frame.x);
    EXPECT_EQ(Bar->GetHeight(), 40 + frame.y);
    EXPECT_EQ(Bar->GetBaseSize(), TPoint(100, 40));

    // Without a parent the client area is the whole window.
    Bar->SetParent(nullptr);
    // If the frame of the dock still counted, the width would come out as 80 instead of 70.
    Bar->SetClientAreaSize(70, 20);
    EXPECT_EQ(Bar->GetWidth(), 70);
    EXPECT_EQ(Bar->GetClientAreaHeight(), 20);
}

// A size the window did not make itself (its alignment, its dock) becomes its client size.
TEST_F(ToolWindowTest, SizesMadeFromOutsideBecomeTheBarSize)
{
    Bar->SetAlign(alTop);
    EXPECT_EQ(Bar->GetWidth(), Form->ClientWidth());
    // The bar is aligned but not docked, so no frame is taken off the new width. The height keeps
    // its initial 32.
    EXPECT_EQ(Bar->GetBaseSize(), TPoint(Form->ClientWidth(), 32));
    Bar->SetAlign(alNone);
    DockBar(dpLeft);
    Bar->SetBounds(Bar->GetLeft(), Bar->GetTop(), 50, 90);
    // A left dock turns the frame round, 4 pixels across and 10 down, so bounds of 50 by 90 leave
    // a client size of 46 by 80.
    EXPECT_EQ(Bar->GetBaseSize(), TPoint(50 - 4, 90 - 10));
    // The arrangement itself does not count.
    Bar->BeginArrangeLock();
    // Outside the lock these bounds would make the base size 16 by 10. Under it the bounds change
    // and the base size does not, so an arranging dock cannot overwrite the size the bar asks for.
    // The lock has to be ended before later sizes count again.
    Bar->SetBounds(Bar->GetLeft(), Bar->GetTop(), 20, 20);
    Bar->EndArrangeLock();
    EXPECT_EQ(Bar->GetBaseSize(), TPoint(46, 80));
}

TEST_F(ToolWindowTest, AFullSizeOrStretchedBarAsksOnlyForTheMinimumAlongItsDock)
{
    Bar->SetClientAreaSize(120, 50);
    TTBDock* top = DockBar(dpTop);
    TTBDock* left = DockBar(dpLeft);
    // The bar leaves both docks so that each case is decided by the dock passed to CalcSizeFor and
    // not by the one the bar happens to be in.
    Bar->SetCurrentDock(nullptr);
    // Set again because docking may have resized the bar in between; the table relies on starting
    // from 120 by 50.
    Bar->SetClientAreaSize(120, 50);
    Bar->SetMinClientWidth(40);
    Bar->SetMinClientHeight(30);
    struct Case {
        bool FullSize;
        bool Stretch;
        TTBDock* Dock;
        TPoint Expected;
    };
    // Either flag gives up the size along the dock and keeps the one across it. In the top dock
    // the width drops from 120 to the minimum of 40 and the height stays 50; in the left dock the
    // height drops from 50 to 30 and the width stays 120. With no dock there is no such direction,
    // so even both flags together change nothing.
    const Case cases[] = {
        {false, false, top, {120, 50}}, {true, false, top, {40, 50}},
        {false, true, top, {40, 50}},   {true, false, left, {120, 30}},
        {false, true, left, {120, 30}}, {true, true, nullptr, {120, 50}},
    };
    for (const Case& c : cases) {
        Bar->SetFullSize(c.FullSize);
        Bar->SetStretch(c.Stretch);
        // The dock type is derived from the same dock that is passed last, which keeps the two
        // arguments in agreement.
        EXPECT_EQ(Bar->CalcSizeFor(false, DockTypeOf(c.Dock, false), false, c.Dock), c.Expected)
            << c.FullSize << c.Stretch
            << (c.Dock == top ? " top"
                : c.Dock      ? " left"
                              : " none");
    }
    // The base size asks about the dock the bar is in.
    EXPECT_EQ(Bar->GetBaseSize(), TPoint(120, 50));
}

TEST_F(ToolWindowTest, PositionDataReadsAndWritesTheClientSize)
{
    // Stored sizes apply only to a resizable bar. The size is reset in each round, so the second
    // round cannot pass or fail on what the first one read.
    for (const bool resizable : {true, false}) {
        Bar->SetClientAreaSize(60, 24);
        Bar->SetResizable(resizable);
        TToolWindowPositions positions{{"TBToolWindow1/ClientWidth", 150},
                                       {"TBToolWindow1/ClientHeight", 26}};
        // The address of the map travels as the last member and comes back to the callback as
        // Data, so the map must outlive the call.
        Bar->ReadPositionData({ReadToolWindowPosition, nullptr, &positions});
        const TPoint expected = resizable ? TPoint(150, 26) : TPoint(60, 24);
        EXPECT_EQ(TPoint(Bar->GetClientAreaWidth(), Bar->GetClientAreaHeight()), expected)
            << resizable;
        TToolWindowPositions written;
        Bar->WritePositionData({WriteToolWindowPosition, nullptr, &written});
        // Writing does not depend on Resizable: the fixed bar still stores its 60 by 24. Comparing
        // whole maps also shows that no other integer is written.
        EXPECT_EQ(written, (TToolWindowPositions{{"TBToolWindow1/ClientWidth", expected.x},
                                                 {"TBToolWindow1/ClientHeight", expected.y}}))
            << resizable;
    }
    // A missing value keeps the present size.
    Bar->SetResizable(true);
    Bar->SetClientAreaSize(60, 24);
    TToolWindowPositions none;
    // With an empty map the reader returns the Default it is given, so the result shows that the
    // bar offers its current client size as that default.
    Bar->ReadPositionData({ReadToolWindowPosition, nullptr, &none});
    EXPECT_EQ(Bar->GetBaseSize(), TPoint(60, 24));
}

TEST(ToolWindowStream, AFormResourceSetsEveryPublishedPropertyAndEvent)
{
    RegisterToolbarClasses();
    RegisterFormsClasses();
    // The root object in the text names this class, and the handler names are resolved against its
    // published methods.
    RegisterClasses({TToolWindowForm::StaticClass()});
    // Skin1, Dock1 and Menu1 exist so that the properties of the bar that refer to components have
    // something to point to. Values equal to their defaults are mostly left out on writing, so a
    // line added here should use a value that differs from the default.
    const QString text = QStringLiteral("object Form: TToolWindowForm\n"
                                        "  object Skin1: TTBSkin\n"
                                        "  end\n"
                                        "  object Dock1: TTBDock\n"
                                        "  end\n"
                                        "  object Menu1: TPopupMenu\n"
                                        "  end\n"
                                        "  object TBToolWindow1: TTBToolWindow\n"
                                        "    Left = 3\n"
                                        "    Top = 4\n"
                                        "    Width = 150\n"
                                        "    Height = 24\n"
                                        "    Align = alTop\n"
                                        "    Anchors = [akLeft, akTop, akRight]\n"
                                        "    Visible = False\n"
                                        "    Color = clWindow\n"
                                        "    ParentFont = False\n"
                                        "    Caption = 'Strip'\n"
                                        "    ShowHint = True\n"
                                        "    ParentShowHint = False\n"
                                        "    PopupMenu = Menu1\n"
                                        "    OnMouseDown = BarMouse\n"
                                        "    OnMouseUp = BarMouse\n"
                                        "    OnMouseMove = BarMouseMove\n"
                                        "    OnDragDrop = BarDragDrop\n"
                                        "    OnDragOver = BarDragOver\n"
                                        "    TabOrder = 0\n"
                                        "    ActivateParent = False\n"
                                        "    BorderStyle = bsNone\n"
                                        "    CloseButton = False\n"
                                        "    CloseButtonWhenDocked = True\n"
                                        "    DefaultDock = Dock1\n"
                                        "    DockableTo = [dpTop, dpLeft]\n"
                                        "    DockMode = dmCannotFloat\n"
                                        "    DockPos = 12\n"
                                        "    DockRow = 2\n"
                                        "    DockTextAlign = taCenter\n"
                                        "    DragHandleStyle = dhDouble\n"
                                        "    FloatingMode = fmOnTopOfAllForms\n"
                                        "    FullSize = True\n"
                                        "    HideWhenInactive = False\n"
                                        "    LastDock = Dock1\n"
                                        "    Resizable = False\n"
                                        "    ShowCaption = False\n"
                                        "    Skin = Skin1\n"
                                        "    SmoothDrag = False\n"
                                        "    Stretch = True\n"
                                        "    OnClose = BarNotify\n"
                                        "    OnCloseQuery = BarCloseQuery\n"
                                        "    OnDockChanged = BarNotify\n"
                                        "    OnDockChanging = BarDockChanging\n"
                                        "    OnDockChangingHidden = BarDockChanging\n"
                                        "    OnMove = BarNotify\n"
                                        "    OnRecreated = BarNotify\n"
                                        "    OnRecreating = BarNotify\n"
                                        "    OnResize = BarNotify\n"
                                        "    OnVisibleChanged = BarNotify\n"
                                        "    ClientAreaHeight = 24\n"
                                        "    ClientAreaWidth = 150\n"
                                        "    MaxClientHeight = 80\n"
                                        "    MaxClientWidth = 400\n"
                                        "    MinClientHeight = 10\n"
                                        "    MinClientWidth = 20\n"
                                        "  end\n"
                                        "end\n");
    std::unique_ptr<TToolWindowForm, FormDeleter> form(new TToolWindowForm(nullptr));
    // An empty result means that no property was lost; otherwise the failure message shows what
    // the helper returned.
    EXPECT_EQ(LostPublishedProperties(text, form.get()), "");
}

// A tool window left at its defaults writes, of its own properties, only its size and client size.
TEST(ToolWindowStream, DefaultsStayOutOfTheFormResource)
{
    RegisterToolbarClasses();
    FormPtr form = LoadForm(QStringLiteral("object Form: TForm\n"
                                           "  object TBToolWindow1: TTBToolWindow\n"
                                           "  end\n"
                                           "end\n"));
    QStringList own;
    // Collects only what these two classes declare themselves, so that inherited properties do not
    // enter the comparison. Width and Height pass the filter because one of the two declares them
    // again.
    for (const TClass* c : {TTBCustomDockableWindow::StaticClass(), TTBToolWindow::StaticClass()})
        for (const auto& prop : c->DeclaredProperties())
            own.append(prop->Name);
    const QMap<QString, QStringList> statements =
        published_properties_detail::StatementsByComponent(
            published_properties_detail::WrittenText(form.get()));
    QStringList written;
    // The name is the text before the first space, so "Width = 32" is looked up as "Width".
    for (const QString& statement : statements["TBToolWindow1"])
        if (own.contains(statement.section(QLatin1Char(' '), 0, 0)))
            written.append(statement);
    // The order is compared too. These four are written even though 32 is the initial size, so
    // they have no default that would suppress them.
    EXPECT_EQ(written, QStringList({"Width = 32", "Height = 32", "ClientAreaHeight = 32",
                                    "ClientAreaWidth = 32"}));
}

// The strip of the query builder: a tool window across the top of the form carrying a bar on the
// left and one on the right, of which the right one can be hidden.
TEST(ToolWindowStream, AStripAlignedToTheTopLaysOutItsBars)
{
    RegisterToolbarClasses();
    RegisterFormsClasses();
    FormPtr form = LoadForm(QStringLiteral("object Form: TForm\n"
                                           "  Left = 0\n"
                                           "  Top = 0\n"
                                           "  ClientWidth = 500\n"
                                           "  ClientHeight = 300\n"
                                           "  object TBToolWindow1: TTBToolWindow\n"
                                           "    Left = 0\n"
                                           "    Top = 0\n"
                                           "    Width = 500\n"
                                           "    Height = 24\n"
                                           "    Align = alTop\n"
                                           "    ClientAreaHeight = 24\n"
                                           "    ClientAreaWidth = 500\n"
                                           "    object LeftBar: TPanel\n"
                                           "      Width = 120\n"
                                           "      Align = alLeft\n"
                                           "    end\n"
                                           "    object RightBar: TPanel\n"
                                           "      Width = 80\n"
                                           "      Align = alRight\n"
                                           "    end\n"
                                           "  end\n"
                                           "end\n"));
    form->Show();
    // Lets pending messages run before any bounds are read.
    Pump();
    // The casts are unchecked, so the names and types must match the resource text above.
    auto* strip = static_cast<TTBToolWindow*>(form->FindComponent("TBToolWindow1"));
    auto* right = static_cast<TControl*>(form->FindComponent("RightBar"));
    EXPECT_EQ(strip->BoundsRect(), Bounds(0, 0, 500, 24));
    EXPECT_EQ(strip->GetBaseSize(), TPoint(500, 24));
    EXPECT_EQ(static_cast<TControl*>(form->FindComponent("LeftBar"))->BoundsRect(),
              Bounds(0, 0, 120, 24));
    // The right bar starts at 500 - 80 = 420. Neither panel gives a Height in the resource; both
    // take the 24 of the strip from their alignment.
    EXPECT_EQ(right->BoundsRect(), Bounds(420, 0, 80, 24));
    right->SetVisible(false);
    EXPECT_FALSE(right->Showing());
    // Widening the form realigns the strip while one bar is hidden. The base size follows to 600,
    // as with any size made from outside.
    form->SetClientWidth(600);
    EXPECT_EQ(strip->BoundsRect(), Bounds(0, 0, 600, 24));
    EXPECT_EQ(strip->GetBaseSize(), TPoint(600, 24));
}

} // namespace
