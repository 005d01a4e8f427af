// Stored window properties: a window like the archive's meter-type window keeps its placement and
// its grid's column widths in the settings store, in a folder of the test's own. The last test
// runs the window in two processes, the test program starting itself.
#include "grid/tests/grid_fixture.h"
#include "grid/tests/tip_form_resource.h"

#include "grid/grid_registration.h"
#include "grid/storage/column_storage_interceptors.h"
#include "grid/storage/prop_storage.h"
#include "grid/storage/reg_prop_storage_manager.h"
#include "platform/forms/forms_registration.h"
#include "platform/forms/screen.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/type_registry.h"
#include "platform/winapi/settings_store.h"
#include "testing/child_test_environment.h"
#include "testing/published_properties.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Adds nothing to TForm but a class name of its own, the one that appears in the resource, in the
// settings key and in the first stored line.
class TFTip : public TForm {
    LT_DECLARE_CLASS(TFTip)
public:
    using TForm::TForm;
};

} // namespace

LT_BEGIN_CLASS(TFTip, TForm)
LT_END_CLASS

// A window whose handlers a resource binds to the storage's events.
class TStorageEventsForm : public TForm {
    LT_DECLARE_CLASS(TStorageEventsForm)
public:
    using TForm::TForm;
    // The handler bodies stay empty because the test only binds them. This one serves the four
    // load and save events, which share its signature.
    void PropsEvent(TObject*) {}
    void WriteCustomProps(TObject*, TPropWriterEh*) {}
    void ReadProp(TObject*, TPropReaderEh*, const QString&, bool&) {}
};

// clang-format off
LT_BEGIN_CLASS(TStorageEventsForm, TForm)
    LT_METHOD(PropsEvent)
    LT_METHOD(WriteCustomProps)
    LT_METHOD(ReadProp)
LT_END_CLASS
// clang-format on

namespace {

// Set by the parent for its child process. An ordinary run is told from a child's by this variable
// being absent.
const char StorageFolderVariable[] = "LT5192_PROP_STORAGE_FOLDER";
// Either "use", which changes and closes the window, or "show", which opens it and prints what
// came back.
const char StorageStepVariable[] = "LT5192_PROP_STORAGE_STEP";
// The manager's path followed by the section. The earlier single value lives one level higher, as
// a value named TFTip directly under the path.
const QString TipKey = QStringLiteral("SoftWare\\LT5192M v2.0\\TFTip");

// ExtraPath adds a path to the storage's list, ManagerLine one property line to the manager. Left
// empty, they give the plain window most tests use.
QString TipResource(const QString& ExtraPath = {}, const QString& ManagerLine = {})
{
    return TipFormResource(QStringLiteral("TFTip"), TipStorageComponents(ExtraPath, ManagerLine));
}

FormPtr LoadTip(const QString& Resource = TipResource())
{
    FormPtr form(new TFTip(nullptr));
    form->LoadFromResource(Resource, QStringLiteral("tip.form"));
    return form;
}

template <class T> T* ChildOf(TForm* Form, const char* Name)
{
    return ObjectAs<T>(Form->FindComponent(QString::fromLatin1(Name)));
}

// Index is the column's present position in the collection, so a deletion shifts what a given
// index means.
TColumnEh* TipColumn(TForm* Form, int Index)
{
    return ChildOf<TDBGridEh>(Form, "DBTip")->GetColumns()->Items(Index);
}

// The "Line" values of the key, in order of their names.
QStringList StoredLines(const QString& Key = TipKey)
{
    const SettingsTree tree = SettingsStore().Load();
    QStringList lines;
    for (int k = 0;; ++k) {
        const SettingsValue* value = tree.FindValue(Key, TRegPropStorageManEh::LineName(k));
        if (!value)
            return lines;
        lines << value->Data;
    }
}

// Unlike StoredLines this does not stop at a gap, so stale lines left behind a missing number
// would show up here.
QStringList StoredValueNames(const QString& Key = TipKey)
{
    return SettingsStore().Load().ValueNames(Key);
}

// Shows the window, moves and sizes it, widens the first column, maximises it and closes it.
void UseAndCloseTip(TForm* Form)
{
    Form->Show();
    Pump();
    // The bounds have to be set before the window is maximised: they are then its normal bounds,
    // which the tests expect back as 150, 120, 500, 350.
    Form->SetBounds(150, 120, 500, 350);
    TipColumn(Form, 0)->SetWidth(140);
    Form->SetWindowState(wsMaximized);
    // Closing is what saves. The form itself still exists afterwards, so callers can go on asking
    // it about its state.
    Form->Close();
}

// Gives each test a settings store in a fresh folder and collects the error messages the
// application would show, so that a test can count them.
class PropStorageTest : public GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        RegisterFormsClasses();
        RegisterGridClasses();
        // A fatal failure here keeps the test body from running, so no test goes on to use the
        // store without a folder of its own.
        ASSERT_TRUE(Folder.isValid());
        // Redirected before any form is loaded, because both loading and closing a window go to
        // the store.
        SettingsStore::SetDirectoryForTests(Folder.path());
        // The hook captures the fixture, so TearDown has to take it away before the fixture is
        // destroyed.
        TApplication::SetShowErrorHook(
            [this](const QString& Message, const QString&) { Errors << Message; });
    }
    void TearDown() override
    {
        TApplication::SetShowErrorHook(nullptr);
        SettingsStore::SetDirectoryForTests(QString());
        GridTest::TearDown();
    }
    static TPropStorageEh* StorageOf(TForm* Form)
    {
        return ChildOf<TPropStorageEh>(Form, "PropStorageEh1");
    }
    static TRegPropStorageManEh* ManagerOf(TForm* Form)
    {
        return ChildOf<TRegPropStorageManEh>(Form, "RegPropStorageManEh1");
    }

    // A new fixture is made for each test, so each starts with an empty store. The folder is
    // deleted together with the fixture.
    QTemporaryDir Folder;
    // One entry per message shown, in the order they came.
    QStringList Errors;
};

TEST_F(PropStorageTest, AClosedWindowComesBackAsItWasLeft)
{
    // The form is a temporary that lives until the end of this statement, so the second window can
    // get its values from the store alone.
    UseAndCloseTip(LoadTip().get());
    EXPECT_EQ(StoredLines().value(0), QStringLiteral("object FTip: TFTip"));

    FormPtr again = LoadTip();
    again->Show();
    EXPECT_EQ(again->GetWindowState(), wsMaximized);
    EXPECT_EQ(again->NormalBounds(), Bounds(150, 120, 500, 350));
    EXPECT_EQ(TipColumn(again.get(), 0)->GetWidth(), 140);
    // The second column was not touched. Its width tells a value applied to the right column from
    // one spread over the grid.
    EXPECT_EQ(TipColumn(again.get(), 1)->GetWidth(), 80);
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
}

TEST_F(PropStorageTest, TheHexadecimalFormKeepsTheBytesInLinesOf80Digits)
{
    FormPtr form = LoadTip();
    ManagerOf(form.get())->SetWriteAsText(false);
    TMemoryStream bytes;
    // 100 bytes make 200 digits: two full lines of 80 and a last one of 40, which is "A5" twenty
    // times.
    for (int i = 0; i < 100; ++i)
        bytes.WriteBuffer("\xA5", 1);
    // Writing left the position at the end, so it is put back to hand the stream over from its
    // start.
    bytes.SetPosition(0);
    ManagerOf(form.get())->StoreBinary(StorageOf(form.get()), &bytes);
    const QStringList lines = StoredLines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].size(), 80);
    EXPECT_EQ(lines[1].size(), 80);
    EXPECT_EQ(lines[2], QStringLiteral("A5").repeated(20));

    // The same form now saves its real properties over the three lines of test bytes, still in
    // hexadecimal.
    UseAndCloseTip(form.get());
    EXPECT_TRUE(StoredLines().value(0).startsWith(QLatin1String("54504630"))) << "TPF0";
    // The new form's manager is not switched to hexadecimal, so loading has to recognise the
    // stored form from the lines themselves.
    FormPtr again = LoadTip();
    again->Show();
    EXPECT_EQ(again->NormalBounds(), Bounds(150, 120, 500, 350));
    EXPECT_EQ(TipColumn(again.get(), 0)->GetWidth(), 140);
}

TEST_F(PropStorageTest, AShorterSaveLeavesNoStaleLines)
{
    FormPtr form = LoadTip();
    const auto store = [&](int Count) {
        QStringList lines;
        for (int i = 0; i < Count; ++i)
            lines << QStringLiteral("line %1").arg(i);
        // The final line break ends the last line and starts no further one, so 7 lines must give
        // 7 values and not 8.
        ManagerOf(form.get())
            ->StoreText(StorageOf(form.get()), lines.join(QStringLiteral("\r\n")) + "\r\n");
    };
    store(7);
    ASSERT_EQ(StoredValueNames().size(), 7);
    store(5);
    QStringList expected;
    for (int k = 0; k < 5; ++k)
        expected << TRegPropStorageManEh::LineName(k);
    EXPECT_EQ(StoredValueNames(), expected);
    EXPECT_EQ(expected.first(), QStringLiteral("Line0000000000"));
}

// Values kept by earlier versions, one value named after the section: read once, then gone.
TEST_F(PropStorageTest, TheEarlierSingleValueIsAppliedOnceAndRemoved)
{
    // Planted where the earlier form kept it: under the path itself, with the section as the
    // value's name and the whole text in one string.
    SettingsStore().Update([](SettingsTree& Tree) {
        Tree.SetValue(
            QStringLiteral("SoftWare\\LT5192M v2.0"),
            {QStringLiteral("TFTip"), rdString,
             QStringLiteral("object FTip: TFTip\r\n  Left = 33\r\n  Top = 44\r\nend\r\n")});
        return true;
    });
    FormPtr form = LoadTip();
    form->Show();
    EXPECT_EQ(form->GetLeft(), 33);
    EXPECT_EQ(form->GetTop(), 44);
    // Checked while the window is still open, which shows that loading removed the value and not
    // the save at closing.
    EXPECT_EQ(SettingsStore().Load().FindValue(QStringLiteral("SoftWare\\LT5192M v2.0"),
                                               QStringLiteral("TFTip")),
              nullptr);
    form->Close();
    // From here on the window is stored as numbered lines.
    EXPECT_FALSE(StoredLines().isEmpty());
}

TEST_F(PropStorageTest, WithoutAPathTheValuesGoUnderTheApplicationsTitle)
{
    // The application object is shared by all tests of the process, so its title is kept here and
    // put back below. The check in between is non-fatal, so a failure there still reaches the
    // restoring line.
    const QString title = Application->GetTitle();
    Application->SetTitle(QStringLiteral("База данных ЛТ5192М"));
    FormPtr form = LoadTip(TipResource({}, QStringLiteral("Path = ''")));
    EXPECT_EQ(ManagerOf(form.get())->KeyName(), QStringLiteral("Software\\База данных ЛТ5192М"));
    form->Show();
    form->Close();
    Application->SetTitle(title);
    // The title is already restored, so KeyName would now give another key. The expected one is
    // spelled out instead.
    EXPECT_FALSE(StoredLines(QStringLiteral("Software\\База данных ЛТ5192М\\TFTip")).isEmpty());
}

TEST_F(PropStorageTest, StoredColumnNamesOrderTheColumns)
{
    TDBGridEh* grid = MakeGrid();
    for (const char* name : {"A", "B", "C"})
        grid->GetColumns()->Add()->SetFieldName(QString::fromLatin1(name));
    TColumnsEhPropertyInterceptor interceptor(grid->GetColumns());
    EXPECT_EQ(interceptor.GetColumnsIndex(), QStringLiteral("\"A\",\"B\",\"C\""));
    // B and A take the first two places in the order listed. "Gone" matches no column and is
    // passed over, and C, which the list does not mention, stays behind them.
    interceptor.SetColumnsIndex(QStringLiteral("\"B\",\"A\",\"Gone\""));
    EXPECT_EQ(interceptor.GetColumnsIndex(), QStringLiteral("\"B\",\"A\",\"C\""));
}

TEST_F(PropStorageTest, AStoredWidthUnderAutomaticFittingLaysNothingOut)
{
    auto* grid = new TCountingGrid(&Owner);
    grid->GetColumns()->Add()->SetFieldName(QStringLiteral("A"));
    TColumnEh* column = grid->GetColumns()->Items(0);
    column->SetWidth(70);
    grid->SetAutoFitColWidths(true);
    // Counted only after fitting is switched on, so a layout caused by the switch itself does not
    // enter the comparison.
    const int layouts = grid->Layouts;
    // The stored width goes to the base that fitting works from, 150, while the width on display
    // stays 70. The setter acts at once, without a call of ApplyToTarget.
    TColumnEhPropertyInterceptor(column).SetWidth(150);
    EXPECT_EQ(grid->Layouts, layouts);
    EXPECT_EQ(column->GetFitBaseWidth(), 150);
    EXPECT_EQ(column->GetWidth(), 70);

    // With fitting off the same call changes the column's width directly.
    grid->SetAutoFitColWidths(false);
    TColumnEhPropertyInterceptor(column).SetWidth(150);
    EXPECT_EQ(column->GetWidth(), 150);
}

TEST_F(PropStorageTest, PathsAreKeptOwnPropertiesFirstOncePerPathAndOnlyWhenTheyExist)
{
    FormPtr form = LoadTip();
    TPropertyNamesEh names;
    // The root supplies the components and properties that the paths are matched against.
    names.SetRoot(form.get());
    names.Add(QStringLiteral("PBase.DBTip.<P>.Columns.<Item0>.Width"));
    names.Add(QStringLiteral("PBase.<P>.Width"));
    names.Add(QStringLiteral("<P>.Width"));
    names.Add(QStringLiteral("<P>.Height"));
    // Differs from the path before it in case alone, so it counts as a duplicate, and the spelling
    // added first is kept.
    names.Add(QStringLiteral("<p>.HEIGHT"));
    names.Add(QStringLiteral("<P>.Nothing"));
    names.Add(QStringLiteral("PBase.Gone.<P>.Width"));
    names.Add(QStringLiteral("PBase.DBTip.<P>.Columns.<ForAllItems>.Title.Caption"));
    // Of eight paths five remain: the repeated height, the unknown property and the unknown
    // component are gone. The form's own properties come first, then those of PBase, then those of
    // the grid inside it, sorted by name within a component.
    EXPECT_EQ(names.Text(), QStringLiteral("<P>.Height\n<P>.Width\nPBase.<P>.Width\n"
                                           "PBase.DBTip.<P>.Columns.<ForAllItems>.Title.Caption\n"
                                           "PBase.DBTip.<P>.Columns.<Item0>.Width\n"));
    // A path without the <P> mark is malformed rather than merely absent, so it raises an error
    // where the unknown names above were dropped quietly.
    try {
        names.Add(QStringLiteral("PBase.DBTip"));
        ADD_FAILURE() << "a path without its properties";
    } catch (const Exception& error) {
        // The text is compared to the letter, its spelling included.
        EXPECT_EQ(error.Message(), QStringLiteral("Invalide property path: \"PBase.DBTip\""));
    }
}

// A path the form's resource lists through a component that is gone would make every save fail.
TEST_F(PropStorageTest, PathsThroughMissingComponentsAreDroppedWhenTheWindowIsLoaded)
{
    FormPtr form = LoadTip(TipResource(QStringLiteral("PGone.<P>.Width")));
    EXPECT_EQ(StorageOf(form.get())->GetStoredProps()->IndexOf(QStringLiteral("PGone.<P>.Width")),
              -1);
    // Nine paths remain, so the bad one was taken out without emptying the list.
    EXPECT_EQ(StorageOf(form.get())->GetStoredProps()->Count(), 9);
    // The save that follows has to go through with the shortened list, without a message.
    UseAndCloseTip(form.get());
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
    EXPECT_FALSE(StoredLines().isEmpty());
}

TEST_F(PropStorageTest, ASaveErrorIsShownAndTheWindowStillCloses)
{
    // No section can be created under this root, which makes the save at closing fail.
    FormPtr form = LoadTip(TipResource({}, QStringLiteral("RegistryKey = rkLocalMachineEh")));
    form->Show();
    form->Close();
    EXPECT_FALSE(form->GetVisible());
    // Fatal on purpose: the next check takes the first message and needs the list not to be empty.
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_TRUE(Errors.first().contains(QStringLiteral("Не удалось создать раздел настроек")))
        << Errors.first().toStdString();
}

// A save that fails half-way (a stored column was deleted meanwhile) changes nothing stored.
TEST_F(PropStorageTest, ASaveIsStoredWholeOrNotAtAll)
{
    UseAndCloseTip(LoadTip().get());
    const QStringList saved = StoredLines();
    FormPtr form = LoadTip();
    form->Show();
    // The bounds are changed first, so a partial save would differ from the saved lines and be
    // noticed.
    form->SetBounds(10, 20, 300, 200);
    // The width of this column is among the stored paths, so the writer fails when it comes to a
    // column that no longer exists.
    ChildOf<TDBGridEh>(form.get(), "DBTip")->GetColumns()->Delete(1);
    form->Close();
    EXPECT_EQ(Errors.size(), 1);
    EXPECT_FALSE(form->GetVisible());
    EXPECT_EQ(StoredLines(), saved);
}

TEST_F(PropStorageTest, WithoutAManagerOrWhenInactiveNothingIsStoredButTheEventsFire)
{
    FormPtr form = LoadTip();
    TPropStorageEh* storage = StorageOf(form.get());
    QStringList events;
    storage->FBeforeSaveProps = [&](TObject*) { events << "before save"; };
    storage->FAfterSaveProps = [&](TObject*) { events << "after save"; };
    // Without a manager there is nowhere to store, yet both events still fire, in their usual
    // order.
    storage->SetStorageManager(nullptr);
    storage->SaveStoredProps();
    EXPECT_EQ(events, (QStringList{"before save", "after save"}));
    // The manager is put back so that inactivity alone has to prevent the save at closing.
    storage->SetStorageManager(ManagerOf(form.get()));
    storage->SetActive(false);
    UseAndCloseTip(form.get());
    // Asks for value names and not lines, so a value stored under another name would be noticed
    // too.
    EXPECT_TRUE(StoredValueNames().isEmpty());
}

// A hand-edited settings file: the window opens at its designed place, the next close writes
// the lines anew.
TEST_F(PropStorageTest, DamagedLinesLeaveTheDesignedPlaceAndTheNextCloseRewritesThem)
{
    // Name labels a failed check with its case, and Damage edits the settings of a complete save.
    struct Case {
        const char* Name;
        std::function<void(SettingsTree& Tree)> Damage;
    };
    const auto line = [](int K) { return TRegPropStorageManEh::LineName(K); };
    // The three cases fail at different points: a line that cannot be parsed, a line missing from
    // the middle, and a first line that does not open an object.
    const Case cases[] = {
        {"a broken line",
         [&](SettingsTree& Tree) {
             Tree.SetValue(TipKey, {line(2), rdString, QStringLiteral("Left = = broken")});
         }},
        {"a gap", [&](SettingsTree& Tree) { Tree.DeleteValue(TipKey, line(3)); }},
        {"no stream",
         [&](SettingsTree& Tree) {
             Tree.SetValue(TipKey, {line(0), rdString, QStringLiteral("garbage")});
         }},
    };
    for (const Case& c : cases) {
        // Each round begins with a full save, so the damage meets a maximised, moved window and
        // not the designed one left by the round before.
        UseAndCloseTip(LoadTip().get());
        const QStringList saved = StoredLines();
        SettingsStore().Update([&](SettingsTree& Tree) {
            c.Damage(Tree);
            return true;
        });

        FormPtr form = LoadTip();
        form->Show();
        // Normal state, designed bounds and designed width together show that nothing of the
        // damaged stream was applied, not even from lines still intact.
        EXPECT_EQ(form->GetWindowState(), wsNormal) << c.Name;
        EXPECT_EQ(form->BoundsRect(), Bounds(100, 100, 400, 300)) << c.Name;
        EXPECT_EQ(TipColumn(form.get(), 0)->GetWidth(), 64) << c.Name;
        form->Close();
        const QStringList repaired = StoredLines();
        // In the gap case an unfilled gap would end the list at three lines, so equal sizes also
        // show that the numbering is whole again.
        EXPECT_EQ(repaired.size(), saved.size()) << c.Name;
        EXPECT_FALSE(repaired.contains(QStringLiteral("garbage"))) << c.Name;
        EXPECT_FALSE(repaired.contains(QStringLiteral("Left = = broken"))) << c.Name;
        EXPECT_TRUE(Errors.isEmpty()) << c.Name;
    }
}

TEST_F(PropStorageTest, EveryPublishedPropertyAndEventArrivesFromAResource)
{
    // The storage names its manager before the manager's own object appears, so the reference can
    // be resolved only once both exist. The manager's root, path and text flag are set to values
    // other than those the tests normally use.
    const QString resource = QStringLiteral(R"(object F: TStorageEventsForm
  object Storage: TPropStorageEh
    Active = False
    Section = 'Tip'
    StorageManager = Manager
    StoredProps.Strings = (
      '<P>.Height'
      '<P>.Left')
    AfterLoadProps = PropsEvent
    AfterSaveProps = PropsEvent
    BeforeLoadProps = PropsEvent
    BeforeSaveProps = PropsEvent
    OnWriteCustomProps = WriteCustomProps
    OnReadProp = ReadProp
  end
  object Manager: TRegPropStorageManEh
    RegistryKey = rkLocalMachineEh
    Path = 'SoftWare\Tip'
    WriteAsText = False
  end
end
)");
    // The helper gives an empty string when nothing was lost on the way from the resource into the
    // components.
    std::unique_ptr<TStorageEventsForm, FormDeleter> form(new TStorageEventsForm(nullptr));
    EXPECT_EQ(LostPublishedProperties(resource, form.get()), "");
}

// ---- the window in two processes

// Run by the test below as its child, one step per process.
TEST(PropStorageChild, RunsOneStep)
{
    // An ordinary run of the whole program also comes by here and has no folder to work in.
    if (qEnvironmentVariableIsEmpty(StorageFolderVariable))
        GTEST_SKIP() << "runs only as the child of PropStorageProcesses";
    RegisterFormsClasses();
    RegisterGridClasses();
    // There is no fixture here, so registration and the redirected store are set up by hand, again
    // before the form is loaded.
    SettingsStore::SetDirectoryForTests(qEnvironmentVariable(StorageFolderVariable));
    FormPtr form = LoadTip();
    // This step prints no result line, so the parent receives an empty string for it.
    if (qEnvironmentVariable(StorageStepVariable) == QLatin1String("use")) {
        UseAndCloseTip(form.get());
        return;
    }
    form->Show();
    Pump();
    const TRect normal = form->NormalBounds();
    // One line starting with "state", which is how the parent finds it among the test framework's
    // own output. In the expected texts state 2 is maximised and 0 is normal.
    std::printf("state %d normal %d %d %d %d column %d at %d\n", int(form->GetWindowState()),
                int(normal.left), int(normal.top), int(normal.Width()), int(normal.Height()),
                TipColumn(form.get(), 0)->GetWidth(), ::Screen->PixelsPerInch());
    // Flushed before closing, so the line is out even if the close goes wrong.
    std::fflush(stdout);
    // Closing saves again, so a "show" step also rewrites the store with what it displayed.
    form->Close();
}

// Gives the child's "state" line, an empty string when it printed none, or "failed: " and its
// error output when it did not start, ran longer than a minute or returned an error code.
QString RunChild(const QString& Folder, const QString& Step, const QString& Platform = {})
{
    QProcess child;
    QProcessEnvironment environment = ChildTestEnvironment();
    if (!Platform.isEmpty()) {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), Platform);
        // Qt would otherwise scale the screen back to 96 pixels per inch itself.
        environment.insert(QStringLiteral("QT_ENABLE_HIGHDPI_SCALING"), QStringLiteral("0"));
    }
    environment.insert(QString::fromLatin1(StorageFolderVariable), Folder);
    environment.insert(QString::fromLatin1(StorageStepVariable), Step);
    child.setProcessEnvironment(environment);
    // The running test program starts itself, limited to the child test.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=PropStorageChild.*")});
    if (!child.waitForFinished(60000) || child.exitCode() != 0)
        return QStringLiteral("failed: ") + QString::fromUtf8(child.readAllStandardError());
    // The dot does not match a line break, so the match ends with the line.
    static const QRegularExpression result(QStringLiteral("state .*"));
    return result.match(QString::fromUtf8(child.readAllStandardOutput())).captured();
}

// The off-screen platform with one screen of 120 pixels per inch.
QString DenserScreen(const QString& Folder)
{
    const QString file = Folder + QStringLiteral("/screen.json");
    QFile config(file);
    config.open(QIODevice::WriteOnly);
    // 120 against a base of 96 makes the screen 1.25 times as dense. The pixel ratio of 1 leaves
    // the difference to the program.
    config.write(R"({"screens": [{"name": "dense", "x": 0, "y": 0, "width": 1600, "height": 1200,
                     "logicalDpi": 120, "logicalBaseDpi": 96, "dpr": 1}]})");
    return QStringLiteral("offscreen:configfile=") + file;
}

// Breaks a "Line" value in the settings file as a hand with a text editor would.
void BreakStoredLine(const QString& Folder)
{
    QFile file(Folder + QStringLiteral("/registry.ini"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(file.readAll());
    // Closed so that the same object can be opened again for writing.
    file.close();
    // The (?m) option lets the anchors match at each line instead of only at the ends of the text.
    static const QRegularExpression line(QStringLiteral("(?m)^Line0000000002=.*$"));
    // A fatal check leaves just this helper. The calling test goes on and fails at its own checks.
    ASSERT_TRUE(text.contains(line));
    text.replace(line, QStringLiteral("Line0000000002=Left = = broken"));
    // Truncated because the new text can be shorter than the old, whose tail would otherwise
    // remain.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
}

TEST(PropStorageProcesses, TheNextProcessShowsTheWindowAsItWasLeft)
{
    // Keeps a child process from starting children of its own.
    if (!qEnvironmentVariableIsEmpty(StorageFolderVariable))
        GTEST_SKIP();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());

    EXPECT_EQ(RunChild(folder.path(), QStringLiteral("use")), QString());
    EXPECT_EQ(RunChild(folder.path(), QStringLiteral("show")),
              QStringLiteral("state 2 normal 150 120 500 350 column 140 at 96"));
    // Bounds grow by 120/96 = 1.25: 150 gives 187.5, rounded to 188, 120 gives 150, 500 gives 625,
    // and 350 gives 437.5, rounded to 438. The column's width is not scaled.
    EXPECT_EQ(RunChild(folder.path(), QStringLiteral("show"), DenserScreen(folder.path())),
              QStringLiteral("state 2 normal 188 150 625 438 column 140 at 120"))
        << "bounds stored at 96 pixels per inch, shown at 120";

    BreakStoredLine(folder.path());
    EXPECT_EQ(RunChild(folder.path(), QStringLiteral("show")),
              QStringLiteral("state 0 normal 100 100 400 300 column 64 at 96"));
    QFile file(folder.path() + QStringLiteral("/registry.ini"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("broken")) << "the close wrote the lines anew";
    // A second run reads the rewritten lines and finds the same designed values, so the repair is
    // itself readable.
    EXPECT_EQ(RunChild(folder.path(), QStringLiteral("show")),
              QStringLiteral("state 0 normal 100 100 400 300 column 64 at 96"));
}

} // namespace
