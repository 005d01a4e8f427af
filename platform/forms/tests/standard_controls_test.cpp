/*
 * Loads one form from a text resource built into the program and checks what its controls report,
 * how page containers change pages and how the form is painted. The fixture loads a fresh form for
 * each test, so a page turned or renamed in one test cannot be seen by another. Tests fetch
 * controls by component name and read them straight after loading. Only the rendering test shows
 * the form, because it needs real pixels.
 */
#include "testing/forms_fixture.h"

#include "platform/forms/date_controls.h"
#include "platform/forms/list_controls.h"
#include "platform/forms/pages.h"
#include "platform/forms/scroll_bar.h"
#include "platform/forms/speed_button.h"
#include "platform/forms/standard_controls.h"
#include "platform/forms/status_bar.h"
#include "platform/forms/std_labels.h"
#include "platform/forms/timer_component.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>

namespace {

class StandardControlsTest : public FormsTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first. The form text names its classes as strings, so the classes
        // have to be registered before the text is loaded.
        FormsTest::SetUp();
        RegisterStandardControls();
        QFile file(QStringLiteral(":/forms_tests/standard_controls.form"));
        // A fatal failure here leaves SetUp at once and gtest then skips the test body, so no test
        // runs with an empty Form.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        Form.reset(new TForm(nullptr));
        Form->LoadFromResource(QString::fromUtf8(file.readAll()),
                               QStringLiteral("standard_controls.form"));
    }
    // A null result is reported under the name asked for and still returned. ASSERT_NE is not
    // possible here because it needs a function returning void.
    template <class T> T* Find(const char* name)
    {
        auto* component = ObjectAs<T>(Form->FindComponent(QString::fromLatin1(name)));
        EXPECT_NE(component, nullptr) << name;
        return component;
    }

    FormPtr Form;
};

TEST_F(StandardControlsTest, EveryControlLoadsFromTheResourceWithItsProperties)
{
    // Class is compared with the exact run-time class name, so a descendant would not match.
    // Parent is the name of the control it sits in.
    struct Expected {
        const char* Name;
        const char* Class;
        const char* Parent;
    };
    for (const Expected& e : {
             // The first entry spells out its type so that the element type of the list can be
             // deduced; the others can then be plain braces.
             Expected{"PTop", "TPanel", "FStd"},
             {"SBHand", "TSpeedButton", "PTop"},
             {"LTime", "TLabel", "PTop"},
             {"SBar", "TStatusBar", "FStd"},
             {"GBParam", "TGroupBox", "FStd"},
             {"EVoltage", "TEdit", "GBParam"},
             {"MEDate", "TEdit", "GBParam"},
             {"CBKind", "TComboBox", "GBParam"},
             {"CBFictive", "TCheckBox", "GBParam"},
             {"RGReg", "TRadioGroup", "FStd"},
             {"RBOne", "TRadioButton", "FStd"},
             {"BOk", "TButton", "FStd"},
             {"BCancel", "TButton", "FStd"},
             {"Bevel1", "TBevel", "FStd"},
             {"ShLamp", "TShape", "FStd"},
             {"ImLogo", "TImage", "FStd"},
             {"LBTypes", "TListBox", "FStd"},
             {"CLBPoints", "TCheckListBox", "FStd"},
             {"SBVert", "TScrollBar", "FStd"},
             {"PControl", "TPageControl", "FStd"},
             {"TSView", "TTabSheet", "PControl"},
             {"NBook", "TNotebook", "FStd"},
             {"PgSecond", "TPage", "NBook"},
             {"TabSet1", "TTabSet", "FStd"},
             {"DTPDate", "TDateTimePicker", "FStd"},
             {"MCDate", "TMonthCalendar", "FStd"},
             {"SBox", "TScrollBox", "FStd"},
             {"SplLeft", "TSplitter", "SBox"},
         }) {
        // Nested controls are found through the form too: PgSecond sits in NBook, yet the form
        // finds it by name. The parent is therefore checked separately.
        auto* control = ObjectAs<TControl>(Form->FindComponent(QString::fromLatin1(e.Name)));
        ASSERT_NE(control, nullptr) << e.Name;
        EXPECT_EQ(control->ClassName(), QString::fromLatin1(e.Class)) << e.Name;
        ASSERT_NE(control->GetParent(), nullptr) << e.Name;
        EXPECT_EQ(control->GetParent()->GetName(), QString::fromLatin1(e.Parent)) << e.Name;
    }
    // The timer is kept out of the table because the loop reads a parent from every entry.
    EXPECT_NE(Find<TTimer>("TTime"), nullptr);

    EXPECT_TRUE(Find<TSpeedButton>("SBHand")->GetDown());
    EXPECT_FALSE(Find<TSpeedButton>("SBAuto")->GetDown());
    EXPECT_EQ(Find<TSpeedButton>("SBHand")->GetGlyph()->GetWidth(), 16);
    EXPECT_EQ(Find<TEdit>("EVoltage")->GetText(), QStringLiteral("220,0"));
    EXPECT_EQ(Find<TEdit>("EPassword")->GetText(), QStringLiteral("SECRET"));
    // Indexes start at 0, so index 1 is the second item, and the text has to be that item's text.
    EXPECT_EQ(Find<TComboBox>("CBKind")->GetItemIndex(), 1);
    EXPECT_EQ(Find<TComboBox>("CBKind")->GetText(), QStringLiteral("Регулировка"));
    EXPECT_EQ(Find<TComboBox>("CBEdit")->GetText(), QStringLiteral("СЕ102"));
    EXPECT_TRUE(Find<TCheckBox>("CBFictive")->GetChecked());
    EXPECT_TRUE(Find<TRadioGroup>("RGReg")->Buttons(0)->GetChecked());
    EXPECT_FALSE(Find<TRadioButton>("RBThree")->GetChecked());
    EXPECT_EQ(Find<TButton>("BOk")->GetCaption(), QStringLiteral("Принять"));
    EXPECT_EQ(Find<TButton>("BOk")->GetModalResult(), mrOk);
    EXPECT_TRUE(Find<TButton>("BOk")->GetDefault());
    EXPECT_EQ(Find<TCheckListBox>("CLBPoints")->GetColumns(), 2);
    EXPECT_EQ(Find<TStatusBar>("SBar")->GetPanels()->Count(), 3);
    EXPECT_EQ(Find<TScrollBar>("SBVert")->GetPosition(), 5);
    EXPECT_EQ(Find<TPageControl>("PControl")->GetActivePage(), Find<TTabSheet>("TSView"));
    EXPECT_EQ(Find<TNotebook>("NBook")->GetActivePage(), QStringLiteral("Second"));
    EXPECT_EQ(Find<TPage>("PgSecond")->BoundsRect(), Find<TNotebook>("NBook")->GetClientRect());
    EXPECT_EQ(Find<TTabSet>("TabSet1")->GetTabIndex(), 0);
    // The whole part counts days and the fraction is the part of a day, so .5 means noon.
    EXPECT_DOUBLE_EQ(Find<TDateTimePicker>("DTPDate")->GetDateTime(), 45323.5);
    EXPECT_FALSE(Find<TTimer>("TTime")->GetEnabled());
    // The pointers are compared: the label refers to the very edit object that was loaded, not
    // just to its name.
    EXPECT_EQ(Find<TLabel>("LVoltage")->GetFocusControl(), Find<TEdit>("EVoltage"));
}

TEST_F(StandardControlsTest, PageControlWithHiddenTabsGivesTheSheetTheWholeArea)
{
    // With hidden tabs no point hits a tab, hence -1, and the sheet starts higher than one below a
    // row of tabs. GetTop is relative to each sheet's own page control, so the two can be
    // compared.
    auto* hidden = Find<TPageControl>("PHidden");
    auto* shown = Find<TPageControl>("PControl");
    TTabSheet* one = Find<TTabSheet>("TSOne");
    EXPECT_TRUE(one->GetVisible());
    EXPECT_FALSE(Find<TTabSheet>("TSTwo")->GetVisible());
    EXPECT_EQ(hidden->TabAtPos(TPoint(10, 5)), -1);
    EXPECT_LT(one->GetTop(), Find<TTabSheet>("TSView")->GetTop());
    EXPECT_EQ(shown->TabAtPos(TPoint(10, 10)), 0);

    hidden->SetActivePageIndex(1);
    EXPECT_FALSE(one->GetVisible());
    EXPECT_TRUE(Find<TTabSheet>("TSTwo")->GetVisible());
}

TEST_F(StandardControlsTest, ShowingAControlTurnsItsContainerToItsPage)
{
    auto* notebook = Find<TNotebook>("NBook");
    // The form loads with the second page active, so the notebook is turned away first; otherwise
    // the check below would pass without Show doing anything.
    notebook->SetPageIndex(0);
    Find<TLabel>("LSecond")->Show();
    EXPECT_EQ(notebook->GetPageIndex(), 1);

    auto* pages = Find<TPageControl>("PHidden");
    pages->SetActivePageIndex(1);
    Find<TLabel>("LOne")->Show();
    EXPECT_EQ(pages->GetActivePage(), Find<TTabSheet>("TSOne"));
}

TEST_F(StandardControlsTest, NotebookPagesAreListedByCaption)
{
    auto* notebook = Find<TNotebook>("NBook");
    // The list stands for the pages themselves: inserting a string makes a page, setting one
    // renames a page and deleting one removes a page. Inserting at 1 moves PgSecond from index 1
    // to 2.
    TStrings* pages = notebook->GetPages();
    ASSERT_EQ(pages->Count(), 2);
    EXPECT_EQ(pages->Strings(1), QStringLiteral("Second"));
    EXPECT_EQ(pages->Objects(1), Find<TPage>("PgSecond"));

    pages->Insert(1, QStringLiteral("Middle"));
    pages->SetStrings(0, QStringLiteral("Первая"));
    ASSERT_EQ(notebook->PageCount(), 3);
    EXPECT_EQ(notebook->Page(0)->GetCaption(), QStringLiteral("Первая"));
    EXPECT_EQ(notebook->Page(1)->GetCaption(), QStringLiteral("Middle"));
    EXPECT_EQ(notebook->Page(2), Find<TPage>("PgSecond"));

    pages->Delete(1);
    EXPECT_EQ(notebook->PageCount(), 2);
    // Two pages are left, with indexes 0 and 1, so 2 is the first index out of range.
    EXPECT_THROW(pages->Strings(2), EListError);
}

TEST_F(StandardControlsTest, ResourceRendersOffScreen)
{
    Form->Show();
    Pump();
    QImage image = Form->Host()->grab().toImage();
    ASSERT_EQ(image.size(), QSize(640, 480));
    QString path = QDir::temp().filePath(QStringLiteral("standard_controls.png"));
    EXPECT_TRUE(image.save(path));
    // The edit shows its text on the window colour; the panel is button face.
    auto* edit = Find<TEdit>("EVoltage");
    // The edit sits inside a group box, so its own Left and Top are not form coordinates. Going
    // through the screen gives the right pixel however deeply a control is nested.
    TPoint inEdit = edit->ClientToScreen(TPoint(60, 8));
    QPoint local = Form->Host()->mapFromGlobal(QPoint(inEdit.x, inEdit.y));
    EXPECT_EQ(QColor(image.pixel(local)), QColor(Qt::white));
    // A glyph without a caption is centred on its speed button (the arrow's middle is green).
    TPoint inArrow = Find<TSpeedButton>("SBHand")->ClientToScreen(TPoint(14, 12));
    local = Form->Host()->mapFromGlobal(QPoint(inArrow.x, inArrow.y));
    EXPECT_EQ(QColor(image.pixel(local)), QColor(0, 128, 0));
    // The password is masked with the edit's own character.
    auto* password = Find<TEdit>("EPassword")->Host()->findChild<QLineEdit*>();
    ASSERT_NE(password, nullptr);
    EXPECT_EQ(password->displayText(), QStringLiteral("******"));
    // A COLORREF keeps red in its lowest byte, unlike a QColor value, so the channels are taken
    // out one by one.
    const COLORREF face = ColorToRGB(clBtnFace);
    EXPECT_EQ(QColor(image.pixel(300, 30)),
              QColor(GetRValue(face), GetGValue(face), GetBValue(face)));
}

} // namespace
