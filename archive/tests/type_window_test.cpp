/*
 * Drives the meter type editor FTip by clicks, keys and actions, and compares the window's
 * controls with the dataset DM->ADOTip and the table TTip. The tests cover the page and the unit
 * label that follow the current type, sorting by title clicks, number entry, and a delete that
 * spares the types in use. Tests move to a type by its name before acting, and records left in
 * edit are cancelled so that they are not saved later. Rows changed by direct SQL are read anew
 * before the window is used.
 */
#include "archive/tests/archive_rows.h"
#include "archive/tests/reference_editor_fixture.h"
#include "archive/type_window.h"

#include "editors/db_combo_box.h"
#include "grid/columns/column.h"
#include "grid/columns/column_title.h"
#include "grid/db_grid.h"
#include "grid/selection/bookmark_list.h"
#include "grid/selection/grid_selection.h"
#include "platform/db/ado_dataset.h"
#include "platform/forms/actions.h"
#include "platform/forms/fake/dialog_script.h"
#include "platform/forms/pages.h"
#include "platform/forms/std_labels.h"
#include "testing/beep_counter.h"
#include "testing/forms_fixture.h"
#include "testing/qstring_print.h"
#include "toolbars/tb_tool_window.h"

#include <algorithm>

using namespace archive;
using archive::test_support::ExecuteAndRefresh;
using archive::test_support::ReferenceEditorTest;
using archive::test_support::StoredColumn;

namespace {

using TypeEditorTest = ReferenceEditorTest;

const QString TypeRefusalText = QStringLiteral(
    "Данные типа счетчика используются в архиве.Даный тип счетчика не может быть удален.");

void GoToType(const QString& Name)
{
    // On a failure the assertion leaves only this helper, and the test continues on whichever type
    // is current.
    ASSERT_TRUE(DM->ADOTip->Locate(QStringLiteral("PTip"), Name, {})) << Name.toStdString();
}

QStringList StoredTypeNames()
{
    // Sorted by name, so the expected lists must be written in that order too.
    return test_support::StoredColumn(QStringLiteral("select PTip as V from TTip order by PTip"));
}

TEST_F(TypeEditorTest, ThePageFollowsTheInstrumentKindAtCreationAndOnTheCombo)
{
    // The converter kind 3 is no kind the window knows: the page shown before stays.
    ExecuteAndRefresh(QStringLiteral("update TTip set PInstrument=3 where PTip='ДЕМО-3ФР'"));
    // The page is set beforehand to the one not expected, so a meter type has to turn it to 0 and
    // a converter to 1. The unknown kind is tried from both pages, since one try alone could not
    // tell staying from going to a default.
    const struct {
        const char* Type;
        int PageBefore, PageAfter;
    } creation[] = {
        {"ДЕМО-1Ф", 1, 0},
        {"ПРЕОБР-1", 0, 1},
        {"ДЕМО-3ФР", 0, 0},
        {"ДЕМО-3ФР", 1, 1},
    };
    for (const auto& c : creation) {
        SCOPED_TRACE(c.Type);
        GoToType(QString::fromUtf8(c.Type));
        // Comes after the move to the type, because moving can turn the page by itself.
        FTip->Notebook1->SetPageIndex(c.PageBefore);
        // Runs the creation handler again on the existing window, which is enough to see which
        // page it picks for the current type.
        FTip->FormCreate(FTip);
        EXPECT_EQ(FTip->Notebook1->GetPageIndex(), c.PageAfter);
    }

    GoToType(QStringLiteral("ДЕМО-1Ф"));
    const struct {
        int Item, PageBefore, PageAfter;
    } combo[] = {{1, 0, 1}, {0, 1, 0}, {-1, 1, 1}, {-1, 0, 0}};
    for (const auto& c : combo) {
        SCOPED_TRACE(c.Item);
        // Puts the combo on another item first, so that the assignment under test is a real
        // change. For item 1 the combo goes to 0, the page is set to 0, and choosing 1 must bring
        // page 1. An empty choice, -1, leaves the page alone.
        FTip->DBInstrument->SetItemIndex(c.Item == 0 ? 1 : 0);
        FTip->Notebook1->SetPageIndex(c.PageBefore);
        FTip->DBInstrument->SetItemIndex(c.Item);
        EXPECT_EQ(FTip->Notebook1->GetPageIndex(), c.PageAfter);
    }
    // Choosing in the combo can leave the type in edit, and that change must not be stored.
    DM->ADOTip->Cancel();
}

// On the screen: the control has its window and the window system shows it.
bool OnScreen(const char* Name)
{
    auto* control = dynamic_cast<TWinControl*>(FTip->FindComponent(QString::fromLatin1(Name)));
    // The order of the conditions matters: a control without a window is answered before its host
    // is asked for.
    return control && control->HandleAllocated() && control->Host()->isVisible();
}

// The program opens its windows before the main window shows them all at once: the meter page
// of the type the window opens on must be there to type into, and stay after a save and a sort.
TEST_F(TypeEditorTest, TheMeterPageOfTheTypeTheWindowOpensOnTakesTypingAndStays)
{
    FTip->Show();
    GoToType(QStringLiteral("ДЕМО-3Ф"));
    // Page 0 holds the meter's constants, and a control of the converter page must stay out of
    // sight meanwhile.
    ASSERT_EQ(FTip->Notebook1->GetPageIndex(), 0);
    for (const char* control : {"DBReductRate", "DBIdentReductRate", "DBCenaDel"})
        EXPECT_TRUE(OnScreen(control)) << control;
    EXPECT_FALSE(OnScreen("DBDiapason"));
    ASSERT_TRUE(OnScreen("DBReductRate"));
    // To a converter and back: the pages follow.
    GoToType(QStringLiteral("ПРЕОБР-1"));
    EXPECT_TRUE(OnScreen("DBDiapason"));
    EXPECT_FALSE(OnScreen("DBReductRate"));
    GoToType(QStringLiteral("ДЕМО-3Ф"));

    auto* constant = static_cast<TWinControl*>(FTip->FindComponent(QStringLiteral("DBReductRate")));
    ClickHostAt(constant->Host(), 5, constant->GetHeight() / 2);
    // The caret goes to the end so that the typed 0 is appended: a constant of 1000 becomes 10000,
    // the value read back at the end.
    PressKey(constant->Host(), Qt::Key_End, QString());
    TypeText(constant->Host(), QStringLiteral("0"));
    dynamic_cast<TAction*>(FTip->FindComponent(QStringLiteral("DataSetPost1")))->Execute();
    ASSERT_EQ(DM->ADOTip->GetState(), dsBrowse);
    TColumnEh* type = FTip->DBTip->GetColumns()->Items(0);
    // Row 0 of the grid is the title row.
    const TRect title = FTip->DBTip->CellRect(FTip->DBTip->DataToRawColumn(type->Index()), 0);
    // Two clicks sort descending and then ascending again, so the rows are reordered twice and end
    // in their first order.
    for (int click = 0; click < 2; ++click)
        ClickHostAt(FTip->DBTip->Host(), (title.left + title.right) / 2,
                    (title.top + title.bottom) / 2);
    GoToType(QStringLiteral("ДЕМО-3Ф"));
    for (const char* control : {"DBReductRate", "DBIdentReductRate", "DBCenaDel"})
        EXPECT_TRUE(OnScreen(control)) << control;
    EXPECT_TRUE(Errors.empty());
    EXPECT_EQ(test_support::RowsReadByPython(FDir.path(),
                                             QStringLiteral("select PReductRate from TTip where "
                                                            "PTip='ДЕМО-3Ф'")),
              QStringList{"10000.0"});
}

TEST_F(TypeEditorTest, TheUnitLabelFollowsTheConstantUnitThroughTheActionUpdate)
{
    auto* first = dynamic_cast<TAction*>(FTip->FindComponent(QStringLiteral("DataSetFirst1")));
    ASSERT_NE(first, nullptr);
    GoToType(QStringLiteral("ДЕМО-1Ф"));
    // Null, 0 and 1 share one label. The "x" set beforehand tells a label that was written from
    // one left alone, as happens with the unknown unit 9.
    const struct {
        Variant Unit;
        const char* Before;
        const char* Shown;
    } cases[] = {
        {Variant::Null(), "x", "(имп/кВт*час)"},
        {0, "x", "(имп/кВт*час)"},
        {1, "x", "(имп/кВт*час)"},
        {2, "x", "(кВт*час/имп)"},
        {3, "x", "(Вт*сек/имп)"},
        {9, "x", "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Shown);
        DM->ADOTip->Edit();
        DM->ADOTip->FieldByName(QStringLiteral("PIdentReductRate"))->SetValue(c.Unit);
        FTip->LCena->SetCaption(QString::fromUtf8(c.Before));
        // The label is written when the action updates itself, so the test calls that update
        // instead of waiting for idle time.
        first->Update();
        EXPECT_EQ(FTip->LCena->GetCaption(), QString::fromUtf8(c.Shown));
    }
    DM->ADOTip->Cancel();

    // Starts from a valid label of another unit, so that the new record, whose unit is not filled
    // in, has to replace it.
    FTip->LCena->SetCaption(QStringLiteral("(Вт*сек/имп)"));
    DM->ADOTip->Insert();
    first->Update();
    EXPECT_EQ(FTip->LCena->GetCaption(), QStringLiteral("(имп/кВт*час)"));
    DM->ADOTip->Cancel();
}

// "type|identifier" of the first Count rows, in the order shown.
QStringList FirstTypes(int Count)
{
    QStringList rows;
    // Stops at Count rows or at the end, whichever comes first, and leaves the dataset's cursor
    // where it stopped.
    for (DM->ADOTip->First(); !DM->ADOTip->GetEof() && rows.size() < Count; DM->ADOTip->Next())
        rows << DM->ADOTip->FieldByName(QStringLiteral("PTip"))->GetAsString() + u'|' +
                    DM->ADOTip->FieldByName(QStringLiteral("PIdentificator"))->GetAsString();
    return rows;
}

TEST_F(TypeEditorTest, TitleClicksToggleTheClickedMarkerAndTheRowsFollowTheClickedColumn)
{
    // Two more types of the last name, which only the identifiers tell apart.
    for (const char* identifier : {"П9", "П1"})
        ExecuteAndRefresh(QStringLiteral("insert into TTip (PTip, PIdentificator, PInstrument) "
                                         "values ('ПРЕОБР-3', '%1', 2)")
                              .arg(QString::fromUtf8(identifier)));
    FTip->Show();
    TDBGridEh* grid = FTip->DBTip;
    TColumnEh* type = grid->GetColumns()->Items(0);
    TColumnEh* identifier = grid->GetColumns()->Items(1);
    auto clickTitle = [&](TColumnEh* Column) {
        const TRect cell = grid->CellRect(grid->DataToRawColumn(Column->Index()), 0);
        ClickHostAt(grid->Host(), (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
    };
    EXPECT_EQ(type->GetTitle()->GetSortMarker(), smDownEh);
    EXPECT_EQ(DM->ADOTip->GetSort(), QStringLiteral("PTip ASC"));

    // Ascending is written as the bare column name after a click, while the window opens with
    // "PTip ASC"; the comparison is exact, so the two must not be mixed.
    const struct {
        TSortMarkerEh Marker;
        const char* Sort;
        const char* First;
    } clicks[] = {
        {smUpEh, "PTip DESC", "ПРЕОБР-3|П20"},
        {smDownEh, "PTip", "ДЕМО-1Ф|И1"},
        {smUpEh, "PTip DESC", "ПРЕОБР-3|П20"},
    };
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.Sort);
        clickTitle(type);
        EXPECT_EQ(type->GetTitle()->GetSortMarker(), c.Marker);
        EXPECT_EQ(DM->ADOTip->GetSort(), QString::fromLatin1(c.Sort));
        EXPECT_EQ(FirstTypes(1), QStringList{QString::fromUtf8(c.First)});
    }

    // Without a marker, three clicks sort ascending, descending, ascending.
    type->GetTitle()->SetSortMarker(smNoneEh);
    const struct {
        TSortMarkerEh Marker;
        const char* Sort;
    } fromNone[] = {{smDownEh, "PTip"}, {smUpEh, "PTip DESC"}, {smDownEh, "PTip"}};
    for (const auto& c : fromNone) {
        SCOPED_TRACE(c.Sort);
        clickTitle(type);
        EXPECT_EQ(type->GetTitle()->GetSortMarker(), c.Marker);
        EXPECT_EQ(DM->ADOTip->GetSort(), QString::fromLatin1(c.Sort));
    }
    // Leaves the first column marked descending, so that an ascending start on the other column
    // cannot be inherited from it.
    clickTitle(type);

    // Another column sorts by itself alone, ascending first: the first column's marker goes, and
    // the rows follow the identifiers whatever their names.
    const struct {
        TSortMarkerEh Marker;
        const char* Sort;
        bool Descending;
    } identifierClicks[] = {{smDownEh, "PIdentificator", false},
                            {smUpEh, "PIdentificator DESC", true}};
    for (const auto& c : identifierClicks) {
        SCOPED_TRACE(c.Sort);
        clickTitle(identifier);
        EXPECT_EQ(identifier->GetTitle()->GetSortMarker(), c.Marker);
        EXPECT_EQ(type->GetTitle()->GetSortMarker(), smNoneEh);
        // The sort index counts from 1, so 1 belongs to the first and here the sole sorted column.
        EXPECT_EQ(identifier->GetTitle()->GetSortIndex(), 1);
        EXPECT_EQ(DM->ADOTip->GetSort(), QString::fromLatin1(c.Sort));
        QStringList identifiers;
        // One hundred is more than the seven rows there are, so all of them are taken.
        for (const QString& row : FirstTypes(100))
            identifiers << row.section(u'|', 1);
        // Builds the expectation from the same rows by sorting them as text, which avoids listing
        // identifiers here.
        QStringList ordered = identifiers;
        std::sort(ordered.begin(), ordered.end());
        if (c.Descending)
            std::reverse(ordered.begin(), ordered.end());
        EXPECT_EQ(identifiers, ordered);
    }
}

TEST_F(TypeEditorTest, ReleasingTheMouseOverTheToolbarStripClearsTheSelection)
{
    FTip->Show();
    FTip->DBTip->Selection()->SelectAll();
    // Confirms that there is a selection to lose before the click.
    ASSERT_EQ(FTip->DBTip->Selection()->GetKind(), gstAll);
    auto* strip =
        dynamic_cast<TTBToolWindow*>(FTip->FindComponent(QStringLiteral("TBToolWindow1")));
    ASSERT_NE(strip, nullptr);
    ClickHostAt(strip->Host(), strip->GetWidth() - 10, strip->GetHeight() / 2);
    EXPECT_EQ(FTip->DBTip->Selection()->GetKind(), gstNon);
}

// The demo's runs use ДЕМО-1Ф and ДЕМО-3Ф; the other three types are free.
TEST_F(TypeEditorTest, TheGuardedDeleteKeepsTheTypesRunsUseByTheSelectionKind)
{
    const QStringList allTypes{"ДЕМО-1Ф", "ДЕМО-3Ф", "ДЕМО-3ФР", "ПРЕОБР-1", "ПРЕОБР-3"};
    enum class Pick { Bookmarks, All, None, Rectangle };
    // Selected has two meanings: each name is bookmarked in the bookmark cases, while otherwise
    // the last one located is just the current row. Refusals counts the used types met, one dialog
    // for each. In the "bookmarks" case ДЕМО-1Ф is used and refused, the two others go, and the
    // unselected ДЕМО-3Ф and ПРЕОБР-3 remain. A rectangle deletes nothing even when answered Yes.
    const struct {
        const char* Name;
        Pick Selection;
        QStringList Selected; // the bookmarked rows, or the current row
        TModalResult Answer;
        int Refusals;
        QStringList Left;
    } cases[] = {
        {"all", Pick::All, {}, mrYes, 2, {"ДЕМО-1Ф", "ДЕМО-3Ф"}},
        {"all, answered No", Pick::All, {}, mrNo, 0, allTypes},
        {"bookmarks",
         Pick::Bookmarks,
         {"ДЕМО-1Ф", "ДЕМО-3ФР", "ПРЕОБР-1"},
         mrYes,
         1,
         {"ДЕМО-1Ф", "ДЕМО-3Ф", "ПРЕОБР-3"}},
        {"bookmarks of free types",
         Pick::Bookmarks,
         {"ДЕМО-3ФР", "ПРЕОБР-3"},
         mrYes,
         0,
         {"ДЕМО-1Ф", "ДЕМО-3Ф", "ПРЕОБР-1"}},
        {"current free",
         Pick::None,
         {"ПРЕОБР-1"},
         mrYes,
         0,
         {"ДЕМО-1Ф", "ДЕМО-3Ф", "ДЕМО-3ФР", "ПРЕОБР-3"}},
        {"current used", Pick::None, {"ДЕМО-3Ф"}, mrYes, 1, allTypes},
        {"rectangle", Pick::Rectangle, {"ДЕМО-3ФР"}, mrYes, 0, allTypes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Cases delete types, so each needs the full demo again. Pointers into the window are
        // taken after this call, not kept from the case before.
        RestartOnFreshDemo();
        FTip->Show();
        TDBGridEh* grid = FTip->DBTip;
        grid->SetFocus();
        for (const QString& name : c.Selected) {
            GoToType(name);
            if (c.Selection == Pick::Bookmarks)
                grid->Selection()->Rows()->SetCurrentRowSelected(true);
        }
        if (c.Selection == Pick::All)
            grid->Selection()->SelectAll();
        if (c.Selection == Pick::Rectangle) {
            // Spans two columns and two rows: the first corner is at column 0 of the located type,
            // the second at column 1 of the next row.
            grid->Selection()->Rectangle()->MoveCorner(0, DM->ADOTip->GetBookmark(), false);
            DM->ADOTip->Next();
            grid->Selection()->Rectangle()->MoveCorner(1, DM->ADOTip->GetBookmark(), true);
            ASSERT_EQ(grid->Selection()->GetKind(), gstRectangle);
        }
        TDialogScript dialogs;
        dialogs.Answer(c.Answer);
        // One answer is prepared for each refusal expected, in the order the dialogs appear.
        for (int i = 0; i < c.Refusals; ++i)
            dialogs.Answer(mrOk);
        auto* remove = dynamic_cast<TAction*>(FTip->FindComponent(QStringLiteral("ADelete")));
        ASSERT_NE(remove, nullptr);
        remove->Execute();

        ASSERT_EQ(dialogs.Calls().size(), 1 + c.Refusals);
        EXPECT_EQ(dialogs.Calls()[0].Text, QStringLiteral("Удалить все выделенные записи ?"));
        EXPECT_EQ(dialogs.Calls()[0].Caption, QStringLiteral("Удаление данных"));
        // Starts at 1 because call 0 is the question itself.
        for (int i = 1; i <= c.Refusals; ++i)
            EXPECT_EQ(dialogs.Calls()[i].Text, TypeRefusalText);
        EXPECT_EQ(StoredTypeNames(), c.Left);
        EXPECT_EQ(DM->ADOTip->GetRecordCount(), c.Left.size());
        // Answered No, the selection stays for another try.
        EXPECT_EQ(grid->Selection()->GetKind() == gstNon, c.Answer == mrYes);
    }
}

// A click into a number edit of the type, its text selected and typed over, and the type saved.
void TypeOverAndSave(const char* Edit, const QString& Text)
{
    auto* edit = static_cast<TWinControl*>(FTip->FindComponent(QString::fromLatin1(Edit)));
    ClickHostAt(edit->Host(), 8, edit->GetHeight() / 2);
    // Selecting the whole text makes the typed one replace it instead of being inserted into it.
    PressKey(edit->Host(), Qt::Key_A, QStringLiteral("\x01"), Qt::ControlModifier);
    TypeText(edit->Host(), Text);
    dynamic_cast<TAction*>(FTip->FindComponent(QStringLiteral("DataSetPost1")))->Execute();
}

TEST_F(TypeEditorTest, ADecimalCommaInANumberEditIsStoredAsTheDecimalPoint)
{
    // The same entry rules as in the points grid, here in edits outside a grid: the "e" and the
    // "a" are dropped with one beep each, and ",5" gains its zero. The last case repeats the comma
    // in a second edit bound to another column.
    const struct {
        const char* Edit;
        const char* Column;
        const char* Typed;
        const char* Stored;
        int Beeps;
    } cases[] = {
        {"EClassT", "PClassT", "0,5", "0.5", 0},    {"EClassT", "PClassT", "0.5", "0.5", 0},
        {"EClassT", "PClassT", "1,5e2", "1.52", 1}, {"EClassT", "PClassT", "2a3", "23", 1},
        {"EClassT", "PClassT", ",5", "0.5", 0},     {"EClassT", "PClassT", "-0,25", "-0.25", 0},
        {"EUnom", "PUnom", "230,5", "230.5", 0},
    };
    FTip->Show();
    GoToType(QStringLiteral("ДЕМО-1Ф"));
    TScopedBeepCounter beeps;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        TypeOverAndSave(c.Edit, QString::fromLatin1(c.Typed));
        EXPECT_EQ(beeps.Take(), c.Beeps);
        EXPECT_EQ(DM->ADOTip->GetState(), dsBrowse);
        EXPECT_EQ(test_support::PythonRows(
                      FDir.path(), QStringLiteral("select %1 from TTip where PTip='ДЕМО-1Ф'")
                                       .arg(QString::fromLatin1(c.Column))),
                  QStringList{QString::fromLatin1(c.Stored)});
    }
    EXPECT_TRUE(Errors.empty()) << Errors.front().toStdString();
}

TEST_F(TypeEditorTest, TheDeleteActsOnlyFromTheGrid)
{
    FTip->Show();
    auto* maker = static_cast<TWinControl*>(FTip->FindComponent(QStringLiteral("EMaker")));
    maker->SetFocus();
    // No answers are prepared because no question may come: with the focus in an edit the action
    // ends before asking, and all five types stay.
    TDialogScript dialogs;
    dynamic_cast<TAction*>(FTip->FindComponent(QStringLiteral("ADelete")))->Execute();
    EXPECT_TRUE(dialogs.Calls().isEmpty());
    EXPECT_EQ(StoredTypeNames().size(), 5);
}

} // namespace
