// The editing rules of the reference tables: the checks before a meter type, a test program or a
// test point is stored, the default of a new type and the renumbering of a test's points.
#include "archive/data_module.h"

#include "archive/records/scalar_query.h"
#include "grid/db_grid.h"
#include "platform/db/field.h"
#include "platform/db/field_kinds.h"
#include "platform/forms/dialogs.h"

#include <cmath>

namespace archive {

namespace {

constexpr int InstrumentMeter = 1;
constexpr int InstrumentConverter = 2;
constexpr int MaxPercentU = 120;
constexpr int MaxPercentI = 1500;
constexpr int LoadNone = 0;
constexpr int LoadInductive = 1;

const QString RepeatedPointText = QStringLiteral("Повтор номера точки");
const QString ZeroPointText = QStringLiteral("Номер точки не может быть равным 0!");
const QString MissingPointValueText = QStringLiteral("Введите значение \"%1\" точки !");
const QString CurrentAboveMaximumText =
    QStringLiteral("Номинальный ток (%1 А) больше максимального (%2 А): проверьте поля "
                   "«Номинальный ток, А» и «Максимальный ток, А».");

QStringList RequiredTypeFields(int Instrument)
{
    if (Instrument == InstrumentMeter)
        return {"PTip",        "PIdentificator",   "PMaker", "PClassT", "PUnom",    "PInom",
                "PReductRate", "PIdentReductRate", "PPhase", "PEnergy", "PCenaDel", "PImax"};
    if (Instrument == InstrumentConverter)
        return {"PTip",  "PIdentificator", "PMaker", "PClassT", "PUnom",
                "PInom", "PDiapason",      "PPhase", "PEnergy", "PImax"};
    return {};
}

// A text is missing when empty, a number or code when it reads 0 (an empty one does).
bool FieldIsMissing(TField* Field)
{
    if (dynamic_cast<TStringField*>(Field))
        return Field->GetAsString().isEmpty();
    return Field->GetAsFloat() == 0;
}

// Shows the rule's message and refuses the record silently: it stays in edit or insert state
// with the user's values.
[[noreturn]] void RefuseRecord(const QString& Text)
{
    ShowMessage(Text);
    Abort();
}

int IntegerOf(TDataSet* DataSet, const char* Name)
{
    return DataSet->FieldByName(QString::fromLatin1(Name))->GetAsInteger();
}

bool BooleanOf(TDataSet* DataSet, const char* Name)
{
    return DataSet->FieldByName(QString::fromLatin1(Name))->GetAsBoolean();
}

// The point rules' lookups, made for every point stored (hundreds in a paste), each answered by
// an index of TTestPoint.
const QString TestHasPointNumber = QStringLiteral(
    "SELECT EXISTS (SELECT 1 FROM TTestPoint WHERE PSecIndex = ?1 AND PNumPoint1 = ?2)");
const QString OtherPointHasNumber =
    QStringLiteral("SELECT EXISTS (SELECT 1 FROM TTestPoint WHERE PSecIndex = ?1 AND "
                   "PNumPoint1 = ?2 AND PIndex <> ?3)");
const QString LastPointOrder =
    QStringLiteral("SELECT coalesce(max(PNumPoint), 0) FROM TTestPoint WHERE PSecIndex = ?1");

// Restores the point rules, the controls and the grid's row position however the renumbering
// ends.
class TRenumberingScope {
public:
    TRenumberingScope(TDataSet* Points, TDBGridEh* Grid)
        : FPoints(Points), FGrid(Grid), FRules(Points->GetBeforePost())
    {
        FPoints->SetBeforePost(nullptr);
        FPoints->DisableControls();
        if (FGrid)
            FGrid->SaveRowPosition();
    }
    ~TRenumberingScope()
    {
        FPoints->SetBeforePost(FRules);
        FPoints->EnableControls();
        if (FGrid)
            FGrid->RestoreRowPosition();
    }
    TRenumberingScope(const TRenumberingScope&) = delete;
    TRenumberingScope& operator=(const TRenumberingScope&) = delete;

private:
    TDataSet* FPoints;
    TDBGridEh* FGrid;
    TDataSetNotifyEvent FRules;
};

} // namespace

void TDM::OpenCheckQuery(const QStringList& Lines,
                         const std::vector<std::pair<QString, Variant>>& Values)
{
    ADOQueryRep->Close();
    TStrings* sql = ADOQueryRep->GetSQL();
    sql->Clear();
    for (const QString& line : Lines)
        sql->Add(line);
    // The values go in as parameters: a text holding a quote is compared as it stands.
    for (const auto& [name, value] : Values)
        ADOQueryRep->GetParameters()->ParamByName(name)->SetValue(value);
    ADOQueryRep->Open();
}

void TDM::ADOTipAfterInsert(TDataSet* DataSet)
{
    DataSet->FieldByName(QStringLiteral("PInstrument"))->SetAsInteger(InstrumentMeter);
}

void TDM::ADOTipBeforePost(TDataSet* DataSet)
{
    CheckTypeFields(DataSet);
    CheckTypeIsUnique(DataSet);
}

void TDM::CheckTypeFields(TDataSet* DataSet)
{
    for (const QString& name : RequiredTypeFields(IntegerOf(DataSet, "PInstrument")))
        if (FieldIsMissing(DataSet->FieldByName(name))) {
            MessageDlg(QStringLiteral("Необходимо заполнить все поля данных!!!"), mtInformation,
                       {mbOK});
            Abort();
        }
    // A meter cannot be tested at a nominal current it may not carry; a maximum of 0 is not given.
    TField* nominal = DataSet->FieldByName(QStringLiteral("PInom"));
    TField* maximum = DataSet->FieldByName(QStringLiteral("PImax"));
    if (maximum->GetAsFloat() != 0 && nominal->GetAsFloat() > maximum->GetAsFloat())
        RefuseRecord(CurrentAboveMaximumText.arg(nominal->GetAsString(), maximum->GetAsString()));
}

void TDM::CheckTypeIsUnique(TDataSet* DataSet)
{
    OpenCheckQuery({QStringLiteral("Select PIndex from TTip where "),
                    QStringLiteral("(PTip=:PTip) and (PIdentificator=:PIdentificator)")},
                   {{QStringLiteral("PTip"), DataSet->FieldByName("PTip")->GetAsString()},
                    {QStringLiteral("PIdentificator"),
                     DataSet->FieldByName("PIdentificator")->GetAsString()}});
    const int found = ADOQueryRep->GetRecordCount();
    if (found >= 2 ||
        (found == 1 && IntegerOf(ADOQueryRep, "PIndex") != IntegerOf(DataSet, "PIndex"))) {
        MessageDlg(
            QStringLiteral("Запись с таким типом и идентификатором счетчика уже существует!!!"),
            mtInformation, {mbOK});
        Abort();
    }
}

void TDM::ADOTestBeforePost(TDataSet* DataSet)
{
    if (DataSet->FieldByName("PNameTable")->GetAsString().isEmpty())
        RefuseRecord(QStringLiteral("Необходимо ввести имя теста!"));
    const bool sensitivity = BooleanOf(DataSet, "PSensitivityCB");
    const bool creep = BooleanOf(DataSet, "PSamochodCB");
    if ((sensitivity && IntegerOf(DataSet, "PSensitivityN") == 0) ||
        (creep && IntegerOf(DataSet, "PSamochodN") == 0))
        RefuseRecord(ZeroPointText);
    if (sensitivity && creep &&
        IntegerOf(DataSet, "PSensitivityN") == IntegerOf(DataSet, "PSamochodN"))
        RefuseRecord(RepeatedPointText);
    CheckTestPointNumbers(DataSet);
}

// The test's sensitivity and creep numbers may not repeat a point the test already has.
void TDM::CheckTestPointNumbers(TDataSet* DataSet)
{
    if (ADOTestPoint->GetRecordCount() == 0)
        return;
    for (const auto& [enabled, number] :
         {std::pair{"PSensitivityCB", "PSensitivityN"}, std::pair{"PSamochodCB", "PSamochodN"}}) {
        if (!BooleanOf(DataSet, enabled))
            continue;
        if (ScalarOf(ADOConnectionLT001, TestHasPointNumber,
                     {IntegerOf(DataSet, "PIndex"), IntegerOf(DataSet, number)}))
            RefuseRecord(RepeatedPointText);
    }
}

void TDM::ADOTestPointBeforePost(TDataSet* DataSet)
{
    TField* percentU = DataSet->FieldByName("PPersentU");
    if (percentU->GetAsFloat() > MaxPercentU)
        percentU->SetAsInteger(MaxPercentU);
    TField* percentI = DataSet->FieldByName("PPersentI");
    if (percentI->GetAsFloat() > MaxPercentI)
        percentI->SetAsFloat(MaxPercentI);
    CheckPointNumber(DataSet);
    CheckPointMeasures(DataSet);
    TField* factor = DataSet->FieldByName("PKM");
    if (factor->GetAsFloat() == 0)
        factor->SetAsFloat(1);
    // The L/C marker exists only where the power factor is not ±1.
    TField* load = DataSet->FieldByName("PLC");
    const bool unity = std::abs(factor->GetAsFloat()) == 1;
    if (!unity && load->GetAsInteger() == LoadNone)
        load->SetAsInteger(LoadInductive);
    else if (unity && load->GetAsInteger() != LoadNone)
        load->SetAsInteger(LoadNone);
    TField* order = DataSet->FieldByName("PNumPoint");
    if (order->GetAsInteger() == 0) {
        // Points are numbered within their test, as the renumbering after a delete does.
        order->SetAsInteger(
            ScalarOf(ADOConnectionLT001, LastPointOrder, {IntegerOf(ADOTest, "PIndex")}) + 1);
    }
}

void TDM::CheckPointNumber(TDataSet* DataSet)
{
    TField* numberField = DataSet->FieldByName("PNumPoint1");
    if (numberField->IsNull())
        RefuseRecord(QStringLiteral("Введите номер точки !"));
    const int number = numberField->GetAsInteger();
    if (number == 0)
        RefuseRecord(ZeroPointText);
    if (ScalarOf(ADOConnectionLT001, OtherPointHasNumber,
                 {IntegerOf(ADOTest, "PIndex"), number, IntegerOf(DataSet, "PIndex")}) ||
        (BooleanOf(ADOTest, "PSensitivityCB") && IntegerOf(ADOTest, "PSensitivityN") == number) ||
        (BooleanOf(ADOTest, "PSamochodCB") && IntegerOf(ADOTest, "PSamochodN") == number))
        RefuseRecord(RepeatedPointText);
}

// A point is verified at its current and frequency against its limits: without one of them, or
// with the lower limit above the upper one, no lab can run it. The fields are named as the
// points grid titles them.
void TDM::CheckPointMeasures(TDataSet* DataSet)
{
    const std::pair<const char*, const char*> quantities[] = {{"PPersentI", "%I"},
                                                              {"PFrequency", "Частота, Гц"}};
    for (const auto& [name, title] : quantities)
        if (FieldIsMissing(DataSet->FieldByName(name)))
            RefuseRecord(MissingPointValueText.arg(QString::fromUtf8(title)));
    TField* upper = DataSet->FieldByName("PMeasureMax");
    TField* lower = DataSet->FieldByName("PMeasureMin");
    for (const auto& [field, title] : {std::pair{upper, "% max"}, std::pair{lower, "% min"}})
        if (field->IsNull())
            RefuseRecord(MissingPointValueText.arg(QString::fromUtf8(title)));
    if (lower->GetAsFloat() > upper->GetAsFloat())
        RefuseRecord(QStringLiteral("Значение \"% min\" не может быть больше \"% max\"!"));
}

void TDM::ADOTestPointAfterDelete(TDataSet* /*DataSet*/)
{
    RenumberPoints();
}

// The points left in the test get the order numbers 1..n in their shown order; the number the
// operator typed stays.
void TDM::RenumberPoints()
{
    const TRenumberingScope scope(ADOTestPoint, TestPointGrid);
    int order = 1;
    for (ADOTestPoint->First(); !ADOTestPoint->GetEof(); ADOTestPoint->Next()) {
        ADOTestPoint->Edit();
        ADOTestPoint->FieldByName("PNumPoint")->SetAsInteger(order++);
        ADOTestPoint->Post();
    }
}

} // namespace archive
