/*
 * Turns the dialog's boxes, buttons and edits into a TQueryRequest, has ComposeQuery make a
 * statement of it and runs that in ADOSQL. Only after a successful run are the statement's halves
 * stored, the query window's columns set and the dialog closed with mrOk; on the other paths the
 * operator stays in the dialog. UpdateConditionControls keeps the condition boxes, their controls
 * and the fields they force in step, and Request relies on that. The constructor must load the
 * form and bind its components before a handler may use them.
 */
#include "archive/query_builder_dialog.h"

#include "archive/data_module.h"
#include "archive/query_window.h"
#include "components/notebooks.h"
#include "grid/columns/column.h"
#include "grid/db_grid.h"
#include "grid/lookup/db_lookup_combobox.h"
#include "platform/db/ado_dataset.h"
#include "platform/db/ado_query.h"
#include "platform/forms/busy_cursor.h"
#include "platform/forms/check_buttons.h"
#include "platform/forms/date_controls.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/edits.h"
#include "platform/forms/list_controls.h"
#include "platform/forms/pages.h"
#include "platform/forms/panels.h"
#include "platform/rtl/date_format.h"
#include "platform/rtl/form_component.h"
#include "platform/rtl/form_resource.h"
#include "platform/rtl/type_registry.h"
#include "platform/winapi/sounds.h"
#include "toolbars/tb_toolbar.h"

namespace archive {

TFSQLShape* FSQLShape = nullptr;

LT_BEGIN_CLASS(TFSQLShape, TForm)
    LT_METHOD(FormCreate)
    LT_METHOD(FormShow)
    LT_METHOD(CheckBoxDataMouseUp)
    LT_METHOD(CheckBoxDataClick)
    LT_METHOD(RBDataBeforeClick)
    LT_METHOD(RBResultBeforeClick)
    LT_METHOD(EBeforeKeyPress)
    LT_METHOD(DBLCTipCloseUp)
    LT_METHOD(ASelectExecute)
    LT_METHOD(ADeSelectExecute)
    LT_METHOD(Notebook1PageChanged)
    LT_METHOD(AGenerateSQLExecute)
LT_END_CLASS

namespace {

// The date goes into the statement as this text: DateConditionText puts it inside DateValue("...")
// as it stands.
QString ShortDate(const TDateTimePicker* Picker)
{
    return DateToStr(Picker->GetDate());
}

} // namespace

TFSQLShape::TFSQLShape(TComponent* AOwner) : TForm(AOwner)
{
    // Loading comes first: the binder looks up by name the components that the resource creates.
    ReadFormResourceFile(QStringLiteral(":/archive/query_builder_dialog.form"), this);
    const TFormComponentBinder form(this, GetName());
    // The box names come from the field table, so FieldBoxes[i] is the box of TQueryField(i), and
    // a field added to the table needs a box of that name in the form.
    for (int i = 0; i < QueryFieldCount; ++i)
        form.Bind(FieldBoxes[size_t(i)],
                  QString::fromLatin1(QueryFieldInfo(TQueryField(i)).BoxName));
    LT_BIND_FORM_COMPONENTS(
        form, CheckBoxData, CheckBoxResult, CheckBoxTip, CheckBoxNumber, CheckBoxTotal, GBData,
        RBDataBefore, RBDataAfter, RBDataFrom, DTPBefore, DTPAfter, DTPFrom, DTPTo, GBResult,
        RBResultLess, RBResultGreater, RBResultFrom, ELess, EGreater, EFrom, ETo, GBTip, DBLCTip,
        EIdentificator, DBLCNumber, CBTotalList, Notebook1, TBSelection, TabSet1);
    // The handlers are called directly, with a Sender they ignore, so that the enabled controls
    // match the buttons and boxes as the resource set them.
    RBDataBeforeClick(this);
    RBResultBeforeClick(this);
    UpdateConditionControls();
}

void TFSQLShape::FormCreate(TObject* /*Sender*/)
{
    // The first verdict is preselected, so a ticked verdict condition has a value even if the
    // operator never opens the list.
    CBTotalList->SetItemIndex(0);
}

void TFSQLShape::FormShow(TObject* /*Sender*/)
{
    UpdateConditionControls();
    // Meter numbers stored since the last showing appear in the list.
    DM->ADOPositionDis->Close();
    DM->ADOPositionDis->Open();
}

// Does the same as the click handler. Both may run for one click, since the update depends only on
// the present state of the boxes.
void TFSQLShape::CheckBoxDataMouseUp(TObject* /*Sender*/, TMouseButton /*Button*/,
                                     TShiftState /*Shift*/, int /*X*/, int /*Y*/)
{
    UpdateConditionControls();
}

// A condition box changed by the mouse, a key or code: its fields follow at once, so that no
// condition names a table the statement does not join.
void TFSQLShape::CheckBoxDataClick(TObject* /*Sender*/)
{
    UpdateConditionControls();
}

void TFSQLShape::UpdateConditionControls()
{
    // A condition's own controls can be used only while its box is ticked; their values are kept
    // when it is not.
    const std::pair<TCheckBox*, TWinControl*> controls[] = {
        {CheckBoxData, GBData},       {CheckBoxResult, GBResult},   {CheckBoxTip, GBTip},
        {CheckBoxNumber, DBLCNumber}, {CheckBoxTotal, CBTotalList},
    };
    const std::pair<TCheckBox*, TQueryCondition> conditions[] = {
        {CheckBoxData, TQueryCondition::Date},   {CheckBoxResult, TQueryCondition::Error},
        {CheckBoxTip, TQueryCondition::Tip},     {CheckBoxNumber, TQueryCondition::Number},
        {CheckBoxTotal, TQueryCondition::Total},
    };
    for (const auto& [box, control] : controls)
        control->SetEnabled(box->GetChecked());
    // No field is forced by two conditions, so an unticked condition never unlocks a field that
    // another one holds. If FieldsForcedBy ever gave two conditions the same field, the later row
    // here would decide its state.
    for (const auto& [box, condition] : conditions)
        for (TQueryField field : FieldsForcedBy(condition)) {
            TCheckBox* fieldBox = FieldBoxes[size_t(field)];
            if (box->GetChecked())
                fieldBox->SetChecked(true);
            // The disabled state is also what keeps CheckEnabledFields from clearing the field:
            // ticking CheckBoxTip ticks and locks CBTip and CBIdentificator, and "deselect" then
            // passes them by.
            fieldBox->SetEnabled(!box->GetChecked());
        }
}

// Sets all four pickers from the three buttons, whichever was clicked; the interval button owns
// two of them.
void TFSQLShape::RBDataBeforeClick(TObject* /*Sender*/)
{
    DTPBefore->SetEnabled(RBDataBefore->GetChecked());
    DTPAfter->SetEnabled(RBDataAfter->GetChecked());
    DTPFrom->SetEnabled(RBDataFrom->GetChecked());
    DTPTo->SetEnabled(RBDataFrom->GetChecked());
}

// The same for the error limits: one edit for "less" or "greater", two for the interval.
void TFSQLShape::RBResultBeforeClick(TObject* /*Sender*/)
{
    ELess->SetEnabled(RBResultLess->GetChecked());
    EGreater->SetEnabled(RBResultGreater->GetChecked());
    EFrom->SetEnabled(RBResultFrom->GetChecked());
    ETo->SetEnabled(RBResultFrom->GetChecked());
}

// Filters single characters, not the text as a whole: "1-.2" can be typed, and ParseErrorLimit
// refuses it later.
void TFSQLShape::EBeforeKeyPress(TObject* /*Sender*/, QChar& Key)
{
    // The comma is changed before the check below, which lets only the point through: 0,5 is
    // entered as 0.5.
    if (Key == u',')
        Key = u'.';
    if (Key == u'\b' || Key == u'-' || Key == u'.' || (Key >= u'0' && Key <= u'9'))
        return;
    // A character no limit can hold is refused aloud; a control key is dropped quietly.
    if (Key.unicode() >= 32)
        MessageBeep(0);
    Key = QChar();
}

// Shows the identifier of the type list's current row; Accept is not consulted, so this happens
// also when the list closes without a choice.
void TFSQLShape::DBLCTipCloseUp(TObject* /*Sender*/, bool /*Accept*/)
{
    EIdentificator->SetText(
        DM->ADOTipDis->FieldByName(QStringLiteral("PIdentificator"))->GetAsString());
}

// Passes over the disabled boxes, which are the fields a ticked condition has locked.
void TFSQLShape::CheckEnabledFields(bool Checked)
{
    for (TCheckBox* box : FieldBoxes)
        if (box->GetEnabled())
            box->SetChecked(Checked);
}

void TFSQLShape::ASelectExecute(TObject* /*Sender*/)
{
    CheckEnabledFields(true);
}

void TFSQLShape::ADeSelectExecute(TObject* /*Sender*/)
{
    CheckEnabledFields(false);
}

void TFSQLShape::Notebook1PageChanged(TObject* /*Sender*/)
{
    // The selection toolbar is shown on the first page only, and the tab follows the page so that
    // the two agree.
    TBSelection->SetVisible(Notebook1->GetPageIndex() == 0);
    TabSet1->SetTabIndex(Notebook1->GetPageIndex());
}

// Sets a condition only when its box is ticked; one left unset means "no condition" to
// ComposeQuery. Limits are passed as typed and are parsed there.
TQueryRequest TFSQLShape::Request() const
{
    TQueryRequest request;
    for (int i = 0; i < QueryFieldCount; ++i)
        request.Fields[size_t(i)] = FieldBoxes[size_t(i)]->GetChecked();
    if (CheckBoxData->GetChecked()) {
        // "Before" is the last branch, so it also applies when none of the three buttons is
        // checked.
        if (RBDataFrom->GetChecked())
            request.Date = {TDateChoice::Between, ShortDate(DTPFrom), ShortDate(DTPTo)};
        else if (RBDataAfter->GetChecked())
            request.Date = {TDateChoice::After, ShortDate(DTPAfter), {}};
        else
            request.Date = {TDateChoice::Before, ShortDate(DTPBefore), {}};
    }
    if (CheckBoxResult->GetChecked()) {
        if (RBResultFrom->GetChecked())
            request.Error = {TErrorChoice::Between, EFrom->GetText(), ETo->GetText()};
        else if (RBResultGreater->GetChecked())
            request.Error = {TErrorChoice::Greater, EGreater->GetText(), {}};
        else
            request.Error = {TErrorChoice::Less, ELess->GetText(), {}};
    }
    // The type and the number are those of the lists' current rows, which follow the choice.
    if (CheckBoxTip->GetChecked())
        request.TipKey = DBLCTip->GetText().isEmpty()
                             ? QString()
                             : DM->ADOTipDis->FieldByName(QStringLiteral("Pindex"))->GetAsString();
    // An empty text still sets the condition, with an empty string: ComposeQuery then asks for a
    // choice, where an unset value would silently drop the condition. The type key above works the
    // same way.
    if (CheckBoxNumber->GetChecked())
        request.Number =
            DBLCNumber->GetText().isEmpty()
                ? QString()
                : DM->ADOPositionDis->FieldByName(QStringLiteral("PNumber"))->GetAsString();
    // The item's position is compared with PTotal itself, so the list must keep its items in the
    // order of the verdict codes.
    if (CheckBoxTotal->GetChecked())
        request.Total = CBTotalList->GetItemIndex();
    return request;
}

void TFSQLShape::AGenerateSQLExecute(TObject* /*Sender*/)
{
    const TQueryRequest request = Request();
    const TQueryComposition composition = ComposeQuery(request);
    // Stopped brings no message: a blank limit, or an interval from 2 to 1, just leaves the dialog
    // open.
    if (composition.Outcome == TQueryComposition::Stopped)
        return;
    if (composition.Outcome == TQueryComposition::Refused) {
        MessageBox(Handle(), composition.Message, composition.Caption,
                   composition.Error ? MB_ICONERROR : MB_ICONEXCLAMATION);
        return;
    }
    if (!RunStatement(composition.Statement.Text())) {
        MessageBox(Handle(), QStringLiteral("Ошибка запроса к базе данных !!!"),
                   QStringLiteral("Ошибка"), MB_ICONERROR);
        return;
    }
    // The halves and the columns change only together with the result they describe.
    SelectPart = composition.Statement.SelectPart;
    FromWherePart = composition.Statement.FromWherePart;
    // ComposeQuery adds forced fields to its own copy only. They are shown here because
    // UpdateConditionControls has already ticked their boxes in this request.
    ShowTickedColumns(request);
    SetModalResult(mrOk);
}

bool TFSQLShape::RunStatement(const QString& Statement)
{
    TBusyCursor busy;
    TADODataSet* result = DM->ADOSQL;
    try {
        // The engine is asked first for one row, so that a statement it refuses (a damaged or
        // locked file) leaves the last result on the screen.
        TADODataSet probe(nullptr);
        // The probe uses the result's own connection, so the statement is tried on the same
        // database.
        probe.SetConnection(result->GetConnection());
        // The whole statement becomes a subquery, so its own DISTINCT, joins and conditions are
        // tried unchanged.
        probe.SetCommandText(QStringLiteral("Select * From (") + Statement +
                             QStringLiteral(") Limit 1"));
        probe.Open();
        probe.Close();
        result->Close();
        result->SetCommandText(Statement);
        result->Open();
        return true;
    } catch (const Exception&) {
        // The exception's text is dropped; the caller shows one general message for every refusal.
        return false;
    }
}

void TFSQLShape::ShowTickedColumns(const TQueryRequest& Asked)
{
    if (!FSQL)
        return;
    // One field may stand for several columns: CBPhasesU shows or hides PPhaseUA, PPhaseUB and
    // PPhaseUC together. A name the grid has no column for is skipped.
    for (int i = 0; i < QueryFieldCount; ++i)
        for (const QString& name : QueryFieldInfo(TQueryField(i)).Columns)
            if (TColumnEh* column = FSQL->DBSQL->ColumnByFieldName(name))
                column->SetVisible(Asked.Fields[size_t(i)]);
    // Comes after the loop because only visible columns are measured.
    FSQL->FitColumnsToValues();
}

} // namespace archive
