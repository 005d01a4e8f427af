#pragma once
// TFSQLShape, "Выбор данных": the modal dialog that composes the query over the archive of runs,
// read from query_builder.form. The operator ticks the fields to see and sets the conditions;
// "Выполнить запрос" runs the statement in the data module's ADOSQL and shows the ticked columns
// in the query window.
#include "archive/records/query_statement.h"
#include "platform/forms/form.h"

class TCheckBox;
class TComboBox;
class TDateTimePicker;
class TDBLookupComboboxEh;
class TEdit;
class TGroupBox;
class TNotebook;
class TRadioButton;
class TTBToolbar;
class TabcAutoTabSet;

namespace archive {

class TFSQLShape : public TForm {
    LT_DECLARE_CLASS(TFSQLShape)
public:
    explicit TFSQLShape(TComponent* AOwner);

    // The two halves of the last statement that ran: " Select " with the field list, and " From "
    // with the tables and conditions. The table export of the query window copies these.
    QString SelectPart;
    QString FromWherePart;

    std::array<TCheckBox*, QueryFieldCount> FieldBoxes{};
    TCheckBox* CheckBoxData = nullptr;
    TCheckBox* CheckBoxResult = nullptr;
    TCheckBox* CheckBoxTip = nullptr;
    TCheckBox* CheckBoxNumber = nullptr;
    TCheckBox* CheckBoxTotal = nullptr;
    TGroupBox* GBData = nullptr;
    TRadioButton* RBDataBefore = nullptr;
    TRadioButton* RBDataAfter = nullptr;
    TRadioButton* RBDataFrom = nullptr;
    TDateTimePicker* DTPBefore = nullptr;
    TDateTimePicker* DTPAfter = nullptr;
    TDateTimePicker* DTPFrom = nullptr;
    TDateTimePicker* DTPTo = nullptr;
    TGroupBox* GBResult = nullptr;
    TRadioButton* RBResultLess = nullptr;
    TRadioButton* RBResultGreater = nullptr;
    TRadioButton* RBResultFrom = nullptr;
    TEdit* ELess = nullptr;
    TEdit* EGreater = nullptr;
    TEdit* EFrom = nullptr;
    TEdit* ETo = nullptr;
    TGroupBox* GBTip = nullptr;
    TDBLookupComboboxEh* DBLCTip = nullptr;
    TEdit* EIdentificator = nullptr;
    TDBLookupComboboxEh* DBLCNumber = nullptr;
    TComboBox* CBTotalList = nullptr;
    TNotebook* Notebook1 = nullptr;
    TTBToolbar* TBSelection = nullptr;
    TabcAutoTabSet* TabSet1 = nullptr;

    // Published handlers.
    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void CheckBoxDataMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void CheckBoxDataClick(TObject* Sender);
    void RBDataBeforeClick(TObject* Sender);
    void RBResultBeforeClick(TObject* Sender);
    void EBeforeKeyPress(TObject* Sender, QChar& Key);
    void DBLCTipCloseUp(TObject* Sender, bool Accept);
    void ASelectExecute(TObject* Sender);
    void ADeSelectExecute(TObject* Sender);
    void Notebook1PageChanged(TObject* Sender);
    void AGenerateSQLExecute(TObject* Sender);

    // Each condition box enables its controls and ticks and locks the fields it filters on; an
    // unticked condition unlocks them and leaves their ticks.
    void UpdateConditionControls();
    // What the controls ask for.
    TQueryRequest Request() const;

private:
    void CheckEnabledFields(bool Checked);
    // Runs Statement in ADOSQL; false when the engine refused it, ADOSQL then unchanged.
    bool RunStatement(const QString& Statement);
    void ShowTickedColumns(const TQueryRequest& Asked);
};

extern TFSQLShape* FSQLShape;

} // namespace archive
