// Closing the bench program while the link waits (a pause of the command queue, the wait after
// an overload, a message box of the link) and after the database was reconnected. The program
// runs as LT5192 runs it (its message loop, then its teardown) over the simulator on a real
// pseudo-terminal; the main window is closed from inside the program's loop, as the operator's
// close box does it.
#include "bench/data_module.h"
#include "bench/link/link_engine.h"
#include "bench/link/reply_dispatcher.h"
#include "bench/main_window.h"
#include "bench/run_window.h"
#include "bench/tests/bench_program_fixture.h"
#include "editors/db_number_edit.h"
#include "platform/db/dataset.h"
#include "platform/forms/actions.h"
#include "platform/forms/dialog_service.h"
#include "platform/forms/list_controls.h"
#include "platform/forms/panels.h"
#include "platform/forms/std_labels.h"
#include "platform/winapi/handles.h"
#include "platform/winapi/message_queue.h"
#include "platform/winapi/single_instance.h"
#include "platform/winapi/timers.h"
#include "testing/application_errors.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <array>
#include <optional>

using namespace bench;
using namespace bench::test_support;

namespace {

// Runs steps from inside the program's loops, one after another, each once its condition holds;
// a timer every 10 ms looks. A program that does not end in time is told to end, and the hang
// is reported.
class ProgramDriver {
public:
    struct Step {
        std::function<bool()> Ready;
        std::function<void()> Act;
    };
    explicit ProgramDriver(QList<Step> Steps, int LimitMs = 20000)
        : FSteps(std::move(Steps)), FLimitMs(LimitMs),
          FWindow(CreateWindowHandle([this](HWND, TMessage& Message) { Tick(Message); }, nullptr))
    {
        FClock.start();
        SetTimer(FWindow, 1, 10, nullptr);
    }
    ~ProgramDriver()
    {
        KillTimer(FWindow, 1);
        DestroyWindow(FWindow);
    }
    bool Hung() const { return FHung; }
    qsizetype StepsDone() const { return FDone; }

private:
    void Tick(TMessage& Message)
    {
        if (Message.Msg != WM_TIMER)
            return;
        if (FClock.elapsed() > FLimitMs && !FHung) {
            FHung = true;
            Application->Terminate();
            return;
        }
        // A step may wait inside the program (a message box): it is not started twice.
        if (FActing || FDone == FSteps.size() || !FSteps[FDone].Ready())
            return;
        FActing = true;
        FSteps[FDone++].Act();
        FActing = false;
    }

    QList<Step> FSteps;
    int FLimitMs;
    HWND FWindow;
    QElapsedTimer FClock;
    qsizetype FDone = 0;
    bool FActing = false;
    bool FHung = false;
};

// Descriptors of this process open on a device.
int OpenDescriptorsOn(const QString& Device)
{
    const QString target = QFileInfo(Device).canonicalFilePath();
    int count = 0;
    for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System))
        count += fd.symLinkTarget() == target ? 1 : 0;
    return count;
}

// Message boxes that stay open until the program was told to end (the main window closes
// meanwhile), then are answered with their default button; every other dialog fails.
class HeldMessageBoxes {
public:
    HeldMessageBoxes() : FPrevious(SetDialogService(std::make_unique<Service>(Texts))) {}
    ~HeldMessageBoxes() { SetDialogService(std::move(FPrevious)); }
    HeldMessageBoxes(const HeldMessageBoxes&) = delete;
    HeldMessageBoxes& operator=(const HeldMessageBoxes&) = delete;

    QStringList Texts;

private:
    class Service : public TDialogService {
    public:
        explicit Service(QStringList& Texts) : FTexts(Texts) {}
        TModalResult ShowMessage(const TMessageRequest& Request) override
        {
            FTexts.append(Request.Text);
            PostMessage(FMain->Handle(), WM_CLOSE, 0, 0);
            const QDeadlineTimer deadline(10000);
            while (!Application->Terminated() && !deadline.hasExpired())
                Application->HandleMessage();
            return Request.DefaultButton;
        }
        bool InputQuery(TInputRequest&) override { return Unanswered(); }
        bool ExecuteFileDialog(TFileRequest&) override { return Unanswered(); }
        bool ExecutePrintDialog(TPrintRequest&) override { return Unanswered(); }
        bool ExecutePrinterSetup() override { return Unanswered(); }
        bool ExecuteFontDialog(TFontRequest&) override { return Unanswered(); }

    private:
        static bool Unanswered() { throw EDialogUnanswered(QStringLiteral("not a message box")); }
        QStringList& FTexts;
    };
    std::unique_ptr<TDialogService> FPrevious;
};

class ProgramCloseTest : public BenchProgramTest {
protected:
    void SetUp() override
    {
        BenchProgramTest::SetUp();
        ASSERT_TRUE(FRuntime.isValid());
        TSingleInstance::SetDirectoryForTests(FRuntime.path());
        MakeDemoDatabase();
        StartSimulator({"Com1"});
        FDescriptorsBefore = OpenDescriptorsOn(FSimulator->SlavePath());
    }
    void TearDown() override
    {
        TSingleInstance::SetDirectoryForTests(QString());
        BenchProgramTest::TearDown();
    }
    // The program as LT5192 runs it; the steps run inside it. Checks that it ended by itself,
    // freed its windows and closed its port, and that nothing of it is left to run.
    void RunProgram(QList<ProgramDriver::Step> Steps)
    {
        const qsizetype stepCount = Steps.size();
        TApplicationErrors errors;
        {
            ProgramDriver driver(std::move(Steps));
            EXPECT_EQ(RunBenchProgram(), 0);
            EXPECT_FALSE(driver.Hung()) << "the program did not end";
            EXPECT_EQ(driver.StepsDone(), stepCount);
        }
        FEnded.start();
        EXPECT_EQ(FMain, nullptr);
        EXPECT_EQ(DM, nullptr);
        EXPECT_EQ(OpenDescriptorsOn(FSimulator->SlavePath()), FDescriptorsBefore)
            << "the port is closed";
        // Whatever the link had posted or set finds it gone (the quit message goes first, or
        // the wait would end at once).
        Application->ProcessMessages();
        Application->ResetTerminated();
        Delay(300);
        EXPECT_TRUE(errors.Messages.isEmpty()) << errors.Messages.join('\n').toStdString();
    }
    bool StatusShown() const { return FMain && FMain->Lmode->GetCaption() == FourWire; }
    void CloseMainWindow()
    {
        FClosed.start();
        PostMessage(FMain->Handle(), WM_CLOSE, 0, 0);
    }
    // From the close to the end of the teardown.
    qint64 ClosingMs() const { return FClosed.msecsTo(FEnded); }

    QTemporaryDir FRuntime;
    int FDescriptorsBefore = 0;
    QElapsedTimer FClosed;
    QElapsedTimer FEnded;
};

// Looks at the link while the windows are being freed: the test window goes before the main
// window and its link. Whatever was written last may be purged from the line when the port
// closes, so the simulator's log alone cannot tell what the link did after the close.
class LinkAtTeardown : public TComponent {
public:
    LinkAtTeardown() : TComponent(nullptr) {}
    void Watch() { FTest->FreeNotification(this); }
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        TComponent::Notification(AComponent, Operation);
        if (Operation == opRemove && AComponent == FTest && FMain)
            CurrentUnsent = Session->Engine()->AwaitingReply()
                                ? std::string()
                                : Session->Engine()->Current().Command.toStdString();
    }
    // The command of the current item when it was not sent.
    std::optional<std::string> CurrentUnsent;
};

TEST_F(ProgramCloseTest, ClosingDuringAPauseOfTheQueueEndsAtOnceAndSendsNothingMore)
{
    LinkAtTeardown link;
    QElapsedTimer sent;
    RunProgram({
        {[&] { return StatusShown(); },
         [&] {
             link.Watch();
             Session->Engine()->QueueCommand({">", "pause5000"});
             Session->Engine()->QueueCommand({">", "U"});
         }},
        {[&] { return SimulatorLog().size() == 2; }, [&] { sent.start(); }},
        // Well inside the pause, and the status reply waits to be read.
        {[&] { return sent.elapsed() > 300; }, [&] { CloseMainWindow(); }},
    });
    EXPECT_LT(ClosingMs(), 2000) << "the pause was not waited out";
    EXPECT_EQ(link.CurrentUnsent, ">") << "the command after the pause still waits";
    EXPECT_EQ(SimulatorLog(), QList<QByteArray>({">", ">"}));
}

TEST_F(ProgramCloseTest, ClosingDuringTheOverloadWaitEndsAtOnce)
{
    for (const int overload : {10, 11}) {
        RunProgram({
            {[&] { return StatusShown(); },
             [&] { FSimulator->Run([&](auto& s) { s.InjectError(overload); }); }},
            {[&] { return FMain && FMain->PError->GetCaption() == ErrorText(overload); },
             [&] { CloseMainWindow(); }},
        });
        EXPECT_LT(ClosingMs(), 2000) << overload << ": the 7 s were not waited out";
    }
}

TEST_F(ProgramCloseTest, ClosingWhileAMessageBoxOfTheLinkIsOpenEndsWhenItIsAnswered)
{
    struct Case {
        const char* Name;
        std::function<void()> Provoke;
        QString Text;
    };
    const Case cases[] = {
        {"error 12", [&] { FSimulator->Run([](auto& s) { s.InjectError(12); }); },
         QStringLiteral("Нажмите кнопку \"Сброс\" на задней панели прибора.")},
        {"error 15 (a question)", [&] { FSimulator->Run([](auto& s) { s.InjectError(15); }); },
         QStringLiteral("Изменить предел регулирования?")},
        {"no answer (the watchdog)",
         [&] {
             FSimulator->Run([](auto& s) { s.SetSilent(true); });
             Session->Engine()->QueueCommand({"F", "F"});
         },
         SourceNotAnsweringText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        FSimulator->Run([](auto& s) { s.SetSilent(false); });
        HeldMessageBoxes boxes;
        RunProgram({{[&] { return StatusShown(); }, c.Provoke}});
        EXPECT_EQ(boxes.Texts, QStringList{c.Text});
    }
}

// The refresh reconnects the database under the main window's own controls: afterwards the
// pickers keep their choice and open, a run starts, and the close box ends the program.
// The close box while a hand-mode meter-error output is on: the program stops the source first
// and ends once the installation has confirmed it, well within the bound of that wait.
TEST_F(ProgramCloseTest, ClosingDuringAHandOutputSwitchesTheSourceOffFirst)
{
    qsizetype beforeClose = -1;
    RunProgram({
        {[&] { return StatusShown() && FMain->Showing(); },
         [&] {
             ASSERT_TRUE(
                 ChoosePickerKey(FMain->DBTipF, DM->ADOTipStend1
                                                    ->Lookup(QStringLiteral("PTip"),
                                                             Variant(QStringLiteral("ДЕМО-3Ф")),
                                                             QStringLiteral("PIndex"))
                                                    .AsInteger()));
             FMain->DBTipF->FOnCloseUp(FMain->DBTipF, true);
             FMain->CBUseCh->SetChecked(0, true);
             ASSERT_TRUE(FMain->AHand->Execute());
         }},
        {[&] { return FTest->GetVisible() && FTest->AGo->GetEnabled(); },
         [&] { ASSERT_TRUE(FTest->AGo->Execute()); }},
        {[&] { return Session->Dispatcher()->CurMode() != TMeasureMode::None; },
         [&] {
             beforeClose = SimulatorLog().size();
             CloseMainWindow();
         }},
    });
    ASSERT_GE(beforeClose, 0) << "the output was switched on";
    EXPECT_EQ(SimulatorLog().mid(beforeClose), QList<QByteArray>{">"});
    EXPECT_LT(ClosingMs(), 2000);
}

TEST_F(ProgramCloseTest, AfterARefreshThePickersOpenAModeRunsAndTheCloseBoxEnds)
{
    const auto key = [](TDataSet* List, const char* Field, const char* Name) {
        return List
            ->Lookup(QString::fromLatin1(Field), Variant(QString::fromUtf8(Name)),
                     QStringLiteral("PIndex"))
            .AsInteger();
    };
    int type = 0;
    int test = 0;
    std::array<int, 2> shown{};
    std::array<bool, 2> opened{};
    Variant warmUpCurrent;
    TColor warmUpColor = clNone;
    int captured = 0;
    RunProgram({
        {[&] { return StatusShown() && FMain->Showing(); },
         [&] {
             type = key(DM->ADOTipStend1, "PTip", "ДЕМО-3Ф");
             test = key(DM->ADOTest1, "PNameTable", "Поверка 3ф");
             ASSERT_TRUE(ChoosePickerKey(FMain->DBTipF, type));
             FMain->DBTipF->FOnCloseUp(FMain->DBTipF, true);
             ASSERT_TRUE(ChoosePickerKey(FMain->DBLTest, test));
             FMain->CBUseCh->SetChecked(0, true);
             // 55 A: within this type's largest current, beyond the first type's.
             FMain->DBPerIProg->SetValue(Variant(1100));
             ASSERT_TRUE(FMain->ARefr->Execute());
             warmUpCurrent = FMain->DBPerIProg->GetValue();
             warmUpColor = FMain->DBPerIProg->GetColor();
             const std::array<TDBLookupComboboxEh*, 2> pickers{FMain->DBTipF, FMain->DBLTest};
             for (size_t i = 0; i < pickers.size(); ++i) {
                 shown[i] = PickerKey(pickers[i]);
                 pickers[i]->DropDown();
                 opened[i] = pickers[i]->DroppedDown();
                 pickers[i]->CloseUp(false);
             }
             ASSERT_TRUE(FMain->AAutoMistake->Execute());
             captured = Session->Run.TipIndex;
         }},
        {[&] { return FTest->GetVisible(); }, [&] { FTest->Close(); }},
        {[&] { return !FTest->GetVisible(); }, [&] { CloseMainWindow(); }},
    });
    ASSERT_NE(type, 0);
    EXPECT_EQ(shown, (std::array<int, 2>{type, test}));
    EXPECT_EQ(opened, (std::array<bool, 2>{true, true}));
    EXPECT_EQ(warmUpCurrent.AsInteger(), 1100) << "the warm-up value typed before is kept";
    EXPECT_EQ(warmUpColor, clWhite) << "judged against the chosen type";
    EXPECT_EQ(captured, type);
}

} // namespace
