#pragma once
// TFTest: the test window, read from run_window.form. The main window opens it in one of the
// three work modes (1 regulation, 2 automatic verification, 3 hand) after the mode's set-up. It
// holds the kind buttons and their panels, the hand parameters bound to THand, the working table
// TTestBuf with the current point's parameters, and the result grid; its sequence wrappers read
// the point's parameters and run the installation's sequences on the session. It is the
// session's run view: the run control and the result cells, which show the statistics the
// session's result parsers keep.
#include "bench/link/point_params.h"
#include "bench/session/bench_session.h"
#include "platform/forms/form.h"
#include "platform/forms/grids.h"

#include <array>
#include <cstdint>
#include <optional>

class TAction;
class TActionList;
class TChart;
class TColumnEh;
class TCheckBox;
class TLineSeries;
class TColorStringGrid;
class TDBCheckBoxEh;
class TDBComboBoxEh;
class TDBGridEh;
class TDBNumberEditEh;
class TGroupBox;
class TLabel;
class TPageControl;
class TPanel;
class TRadioButton;
class TRadioGroup;
class TTabSheet;
class TabcToolbarButton;

namespace bench {

class TThreadedTimer;
struct TModeLayout;
struct TSavedResultFields;

// PMode of a working-table row.
enum TRowMode { PointRow = 0, SensitivityRow = 1, CreepRow = 2, WarmUpRow = 5 };

class TFTest : public TForm, public TRunView {
    LT_DECLARE_CLASS(TFTest)
public:
    explicit TFTest(TComponent* AOwner);
    ~TFTest() override;

    // The three work modes' preparations; the main window calls one before it shows the window.
    void SetupVerification();
    void SetupRegulation();
    void SetupHand();

    // Shows the panel of the checked kind button; also every kind button's click.
    void ShowKindPanel(TObject* Sender = nullptr);
    void EnableMeasureParams();
    void DisableMeasureParams();
    void EnableCalibratorParams();
    void DisableCalibratorParams();
    // A run has begun: the kind and the telemetry output stay as they are.
    void LockModeChoice();
    void DisableNavigation();
    // Empty parameter edits read as 0.
    void ZeroEmptyEdits();
    // The result grid emptied.
    void ClearCurrentGrid();

    // The parameters of a point: from the hand edits, or from the current TTestBuf row.
    void ReadHandParams(TPointParams& P);
    void ReadPointParams(TPointParams& P);

    // The source set-ups and the measurement sequences, on the main window's queue and state.
    bool QueueSourceSetup(TPointParams P);
    bool QueueSourceChanges(TPointParams P);
    bool StartPower(TPointParams P);
    bool ContinuePower(TPointParams P);
    bool StartMeterError(TPointParams P);
    bool ContinueMeterError(TPointParams P);
    // The meter-error continue that the mode just finished and the point's current call for.
    bool ContinueMeterErrorPoint(TPointParams P);
    bool EnterExtraTest(TPointParams P);
    bool NextExtraTest(TPointParams P);
    bool LeaveExtraTest(TPointParams P);
    bool StartTransducer(TPointParams P);
    bool ContinueTransducer(TPointParams P);
    bool StartCalibrator(TPointParams P);
    bool ContinueCalibrator(TPointParams P);
    bool StartEnergy(TPointParams P);
    bool ContinueEnergy(TPointParams P);

    // ---- Loading a test program into TTestBuf (run_window_load.cpp) ----
    // Fills TTestBuf with the chosen program's points, the extra rows and the warm-up row, in run
    // order.
    void LoadTestPoints();
    // Appends one sensitivity (Mode 1) or creep (Mode 2) row.
    void AppendExtraPoint(int Mode, int PercentU, int Number, double PercentI, int Minutes);
    // The running number given to the rows in run order.
    uint16_t PointCounter = 0;
    // False while the working table may not hold the chosen program (its last load failed):
    // AGo stays off until a load succeeds.
    bool Prepared() const { return FPrepared; }
    // The loaded working table holds a warm-up row (PMode 5), whatever the warm-up box says now.
    bool WarmUpLoaded() const { return FWarmUpLoaded; }
    // ---- end of the loading block ----

    // ---- Saving a run and the protocols (run_window_save.cpp) ----
    // Asks for the meter numbers and stores the finished run; after a successful save the run
    // cannot be stored again.
    void ADateinBaseExecute(TObject* Sender);
    // Appends the run, its places and their results in one transaction (automatic verification
    // only). False, with the database's message shown and nothing stored, when the save failed.
    bool SaveResults();
    // The single protocol of one place and the group protocol of every place in use.
    void BReportClick(TObject* Sender);
    void BReportGClick(TObject* Sender);
    // The meter numbers asked for ahead of the save or the protocols, for every place in use.
    void BNumberClick(TObject* Sender);
    // What a protocol button asks for: the report's Tag (0 single, 1 group), its template and
    // its place (0 every place in use).
    struct TProtocolRequest {
        int Tag = 0;
        QString Template;
        int Place = 0;
    };
    // ---- end of the saving block ----

    // ---- Run control (run_window_run.cpp) ----
    // A run is in progress exactly while AStop is enabled; AGo is enabled while the program waits
    // for the operator.
    void AGoExecute(TObject* Sender);
    void AStopExecute(TObject* Sender);
    void ANextExecute(TObject* Sender);
    void APriorExecute(TObject* Sender);
    void ASelectExecute(TObject* Sender);
    // The run's time and the countdown of a timed point, every second.
    void GlobalTimeTimer(TObject* Sender);
    void TTimeTimer(TObject* Sender);
    // Ends an automatic run and offers saving and protocols.
    void FinishTest();
    // ASelect, APrior and ANext for the current point.
    void UpdateNavigation() override;
    // The statistics of every point, or of the current row's point with its result cells.
    void ResetAllStatistics();
    void ResetPointStatistics();
    // The outcome of a finished sensitivity or creep point in the result cells.
    void ShowExtraTestVerdicts() override;
    // AGo on, unless the working table may not hold the chosen program.
    void EnableGo() override;
    // Sets the countdown of a timed point and starts it.
    void StartCountdown(int Seconds) override;
    int ElapsedSeconds = 0;
    int CountdownSeconds = 0;
    // TRunView: the stop action, and a point is being measured exactly while the parameter
    // panel is disabled.
    bool StopEnabled() override;
    void ExecuteStop() override;
    bool RunGoingOn() override;
    // ---- end of the run control block ----

    // ---- Showing the results the session parsed (run_window_results.cpp) ----
    int CheckedKind() const override;
    bool TelemetryOutput() const override;
    void ShowValueText(const QString& Text) override;
    void ShowPlaceText(int Place, const QString& Text) override;
    void PaintPlaceCell(int Place, bool Failed) override;
    void ShowPointResult(int Place, int Point, const TPointStats& Stats, bool Outside,
                         bool InValueCell) override;
    void ShowHandResult(int Place, const TPointStats& Stats, bool WithLimits) override;
    void StopCountdown() override;
    void NextPoint() override;
    // ---- end of the results block ----

    // TRunView: the error line and the installation's mode (the fictive load only where it
    // allows one).
    void ShowErrorLine(const QString& Text) override;
    void ShowInstallationMode(const TInstallationMode& Mode) override;

    // ---- Grids, chart and settings (run_window_grids.cpp) ----
    void FormCreate(TObject* Sender);
    // GridTest's layouts: three places' error cells, or one large value cell.
    void PrepareErrorGrid();
    void PrepareValueGrid();
    // GridView: one titled row per point of TTestBuf; its result cells emptied.
    void FillResultView();
    void ClearResultView();
    // The chart's series emptied with the channel datasets; the series shown by the switches.
    void ClearChart();
    void UpdateChartSeries();
    void RGChartModeClick(TObject* Sender);
    void CBDopuskClick(TObject* Sender);
    void RGOutTelemClick(TObject* Sender);
    void DBFregOutClick(TObject* Sender);
    void DBFregOutAClick(TObject* Sender);
    // Series1..Series11 in order: value, mean and deviation of places 1, 2, 3, then the two
    // tolerance lines.
    std::array<TLineSeries*, 11> ChartSeries() const;
    // DBGrid: a current above the type's largest is drawn light red. The channel grids: a result
    // outside its row's limits is drawn light red in the error measurements.
    void DBGridDrawColumnCell(TObject* Sender, const TRect& Rect, int DataCol, TColumnEh* Column,
                              TGridDrawState State);
    void DBGridEh1DrawColumnCell(TObject* Sender, const TRect& Rect, int DataCol, TColumnEh* Column,
                                 TGridDrawState State);
    // The chart's switches as the settings store keeps them; FormClose writes them.
    void WriteChartSettings();
    // ---- end of the grids block ----

    // Published handlers, bound by the resource.
    void FormShow(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void DBVoltageExit(TObject* Sender);
    void DBFregOutAExit(TObject* Sender);
    void DBTokChange(TObject* Sender);
    void DBPerTokChange(TObject* Sender);
    void DBkmChange(TObject* Sender);
    void DBAngleChange(TObject* Sender);
    void DBTokKeyPress(TObject* Sender, QChar& Key);
    void BViewClick(TObject* Sender);
    void BExitClick(TObject* Sender);
    void AHandPostExecute(TObject* Sender);

    // Tool strip.
    TPanel* PTools = nullptr;
    TPanel* PBase = nullptr;
    TabcToolbarButton* BGo = nullptr;
    TabcToolbarButton* BStop = nullptr;
    TabcToolbarButton* BExit = nullptr;
    TPanel* PNavigator = nullptr;
    TabcToolbarButton* BPrior = nullptr;
    TabcToolbarButton* BSelect = nullptr;
    TabcToolbarButton* BNext = nullptr;
    TPanel* PNumber = nullptr;
    TabcToolbarButton* BNumber = nullptr;
    TPanel* PReport = nullptr;
    TabcToolbarButton* BDateinBase = nullptr;
    TabcToolbarButton* BReport = nullptr;
    TabcToolbarButton* BReportG = nullptr;
    TPanel* PView = nullptr;
    TabcToolbarButton* BView = nullptr;
    TPanel* PTime = nullptr;
    TLabel* LTime = nullptr;
    TLabel* LTimeDec = nullptr;

    // Pages: control, result view, channel grids and chart.
    TPageControl* PControl = nullptr;
    TTabSheet* TSControl = nullptr;
    TTabSheet* TSView = nullptr;
    TTabSheet* TSGraphic = nullptr;
    TColorStringGrid* GridView = nullptr;
    // Page 2: the channel grids over RXchan1..RXchan3 and the chart with its switches.
    TDBGridEh* DBGridEh1 = nullptr;
    TDBGridEh* DBGridEh2 = nullptr;
    TDBGridEh* DBGridEh3 = nullptr;
    TChart* Chart1 = nullptr;
    TLineSeries* Series1 = nullptr;
    TLineSeries* Series2 = nullptr;
    TLineSeries* Series3 = nullptr;
    TLineSeries* Series4 = nullptr;
    TLineSeries* Series5 = nullptr;
    TLineSeries* Series6 = nullptr;
    TLineSeries* Series7 = nullptr;
    TLineSeries* Series8 = nullptr;
    TLineSeries* Series9 = nullptr;
    TLineSeries* Series10 = nullptr;
    TLineSeries* Series11 = nullptr;
    TCheckBox* CBDopusk = nullptr;
    TCheckBox* CBChan1 = nullptr;
    TCheckBox* CBChan2 = nullptr;
    TCheckBox* CBChan3 = nullptr;
    TRadioGroup* RGChartMode = nullptr;

    // Measurement kinds, tags 0..4.
    TGroupBox* RGReg = nullptr;
    TRadioButton* RBPower = nullptr;
    TRadioButton* RBMeasureCH = nullptr;
    TRadioButton* RBMeasureP = nullptr;
    TRadioButton* RBKalib = nullptr;
    TRadioButton* RBEnergy = nullptr;

    // Kind panels.
    TPanel* PHPower = nullptr;
    TRadioGroup* RGtimePower = nullptr;
    TPanel* PHMistakeCH = nullptr;
    TGroupBox* GBTime = nullptr;
    TDBNumberEditEh* DBTimeS = nullptr;
    TDBNumberEditEh* DBDop = nullptr;
    TDBNumberEditEh* DBDopMin = nullptr;
    TPanel* PRGOut = nullptr;
    TRadioGroup* RGOutTelem = nullptr;
    TPanel* PHMistakePR = nullptr;
    TRadioGroup* RGTimePreobr = nullptr;
    TGroupBox* GBParamPreobr = nullptr;
    TDBNumberEditEh* DBDopPreobr = nullptr;
    TDBNumberEditEh* DBDopMinPreobr = nullptr;
    TPanel* PHKalib = nullptr;
    TRadioGroup* RGKalib = nullptr;
    TPanel* PHEnergy = nullptr;
    TGroupBox* EnergyGB = nullptr;
    TDBNumberEditEh* DBkEnergy = nullptr;

    // Source parameters: the hand row or the working table.
    TGroupBox* GBParam = nullptr;
    TPanel* PHand = nullptr;
    TDBNumberEditEh* DBVoltage = nullptr;
    TDBNumberEditEh* DBperVoltage = nullptr;
    TDBCheckBoxEh* DBUa = nullptr;
    TDBCheckBoxEh* DBUb = nullptr;
    TDBCheckBoxEh* DBUc = nullptr;
    TDBNumberEditEh* DBTok = nullptr;
    TDBNumberEditEh* DBPerTok = nullptr;
    TDBCheckBoxEh* DBIa = nullptr;
    TDBCheckBoxEh* DBIb = nullptr;
    TDBCheckBoxEh* DBIc = nullptr;
    TDBComboBoxEh* DBLC = nullptr;
    TDBNumberEditEh* DBkm = nullptr;
    TDBNumberEditEh* DBAngle = nullptr;
    TDBCheckBoxEh* DBFictive = nullptr;
    TDBNumberEditEh* DBFreg = nullptr;
    TDBCheckBoxEh* DBFregOut = nullptr;
    TPanel* PMistake = nullptr;
    TDBGridEh* DBGrid = nullptr;
    TPanel* PParam = nullptr;
    TDBNumberEditEh* DBVoltM = nullptr;
    TDBNumberEditEh* DBTokM = nullptr;
    TDBNumberEditEh* DBAngleM = nullptr;
    TDBCheckBoxEh* DBFregOutA = nullptr;
    TDBCheckBoxEh* DBFictiveA = nullptr;

    // Results and the error line.
    TGroupBox* GBResult = nullptr;
    TColorStringGrid* GridTest = nullptr;
    TPanel* PError = nullptr;
    TLabel* Lmode = nullptr;

    TActionList* ActionList1 = nullptr;
    TAction* AHandPost = nullptr;
    TAction* AGo = nullptr;
    TAction* AStop = nullptr;
    TAction* ANext = nullptr;
    TAction* APrior = nullptr;
    TAction* ASelect = nullptr;
    TAction* ADateinBase = nullptr;
    TThreadedTimer* TTime = nullptr;
    TThreadedTimer* GlobalTime = nullptr;

private:
    // The session's run, which this window reads and writes.
    static TRunState& Run() { return Session->Run; }

    // Loading a test program (run_window_load.cpp).
    void SetPrepared(bool Value);
    bool CopyProgramPoints(int TestIndex);
    bool FillTestBuf(int TestIndex);
    void NumberInRunOrder();
    void AppendExtraTests();
    void AppendWarmUpPoint(int Frequency);
    bool FPrepared = false;
    bool FWarmUpLoaded = false;
    // The PIndex of the test program last loaded into TTestBuf: the program a saved run names.
    int FLoadedTest = 0;

    // Saving a run (run_window_save.cpp).
    void OpenSaveDataSets();
    void AppendRun();
    void AppendPlace(int Place);
    // Answers whether the stored mean lies outside the row's limits.
    bool AppendResult(int Place, const TPointStats& Stats, TSavedResultFields& Fields);
    void RereadSaveDataSets();
    void MakeProtocol(const TProtocolRequest& Request);
    // Shows the meter-number dialog, its place choice shown or hidden; true when it closed with
    // the numbers given.
    static bool AskMeterNumbers(bool PlaceChoice);

    // Run control (run_window_run.cpp).
    void GoHand(int Kind, bool Running);
    void GoPoints(int Kind, bool Running);
    // Starts the first point of a run: false when the run did not begin.
    bool StartPoint(int Kind);
    // Moves the running run on to the current row: false when it stopped early.
    bool ContinuePoint(int Kind);
    bool RefuseExtraRow(int Kind);
    bool SkipEmptyPoints();
    void TakePlaces(int Kind);

    void FindComponents();
    // The session's run keeps the working table's current row: whenever TTestBuf moves or
    // posts.
    static void KeepCurrentRow();
    void ApplyModeLayout(const TModeLayout& Layout);
    // The kind buttons in the order of their tags.
    std::array<TRadioButton*, 5> KindButtons() const;
    // Checks the kind Preferred when the mode offers it, else the first kind it offers (none
    // checked when it offers none).
    void CheckOfferedKind(int Preferred);
};

extern TFTest* FTest;

} // namespace bench
