/*
 * Paints the mean error cells of the result grid and runs the delete command for whichever grid
 * has the focus. The command asks first, hands the grid to the shared deletion code with the
 * dataset's controls disabled, then refreshes the dataset and clears the selection, even when a
 * row was refused.
 */
#include "archive/archive_window.h"

#include "archive/archive_deletion.h"
#include "grid/db_grid.h"
#include "grid/selection/grid_selection.h"
#include "platform/db/field.h"
#include "platform/forms/dialogs.h"
#include "platform/rtl/form_component.h"
#include "platform/rtl/math_utils.h"
#include "platform/rtl/type_registry.h"
#include "shared/result_limits.h"

namespace archive {

TFArchiv* FArchiv = nullptr;

LT_BEGIN_CLASS(TFArchiv, TArchiveChildForm)
    LT_METHOD(DBTestEnter)
    LT_METHOD(DBTestExit)
    LT_METHOD(DBResultDrawColumnCell)
    LT_METHOD(DataSetDelete1Execute)
LT_END_CLASS

namespace {

// The run judged a place unfit where a mean error left its limits: the same rule marks it here.
bool ResultOutsideLimits(TDataSet* Result)
{
    return shared::ResultOutsideLimits(Result->FieldByName(QStringLiteral("PMeasure")),
                                       Result->FieldByName(QStringLiteral("PMeasureMax")),
                                       Result->FieldByName(QStringLiteral("PMeasureMin")));
}

} // namespace

TFArchiv::TFArchiv(TComponent* AOwner) : TArchiveChildForm(AOwner, {true, true})
{
    ReadWindowResource(QStringLiteral(":/archive/archive_window.form"));
    // Binding follows the reading of the resource, which supplies the grids these fields point to.
    const TFormComponentBinder form(this, GetName());
    LT_BIND_FORM_COMPONENTS(form, DBTest, DBPosition, DBResult);
}

void TFArchiv::DBResultDrawColumnCell(TObject* /*Sender*/, const TRect& Rect, int /*DataCol*/,
                                      TColumnEh* Column, TGridDrawState State)
{
    TField* field = Column->GetField();
    if (!field || field->GetFieldName() != QLatin1String("PMeasure"))
        return;
    TCanvas* canvas = DBResult->Canvas();
    canvas->GetFont()->SetColor(clBlack);
    if (State.Contains(gdFixed))
        return;
    // The limits come from the dataset's current record, so the row being drawn must be the
    // current one.
    canvas->GetBrush()->SetColor(ResultOutsideLimits(field->GetDataSet()) ? shared::LightRed
                                                                          : clWhite);
    canvas->FillRect(Rect);
    const QString text = field->GetDisplayText();
    const TSize size = canvas->TextExtent(text);
    // Centres the text: a cell from 100 to 180 with text 30 wide gives 140 - 15 = 125. Text wider
    // than the cell starts left of it.
    const int x = int(Round((Rect.left + Rect.right) / 2.0) - Round(size.cx / 2.0));
    const int y = int(Round((Rect.top + Rect.bottom) / 2.0 - Round(size.cy / 2.0)));
    canvas->TextOut(x, y, text);
}

void TFArchiv::DataSetDelete1Execute(TObject* /*Sender*/)
{
    // The deletion code follows the data source and dataset without checking them, so a missing
    // one ends the command here, before the question.
    auto* grid = dynamic_cast<TDBGridEh*>(GetActiveControl());
    if (!grid || !grid->GetDataSource() || !grid->GetDataSource()->GetDataSet())
        return;
    if (MessageBox(Handle(), QStringLiteral("Удалить все выделенные записи ?"),
                   QStringLiteral("Удаление данных"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    TDataSet* dataSet = grid->GetDataSource()->GetDataSet();
    dataSet->DisableControls();
    try {
        DeleteSelectedArchiveRows(grid);
    } catch (const Exception& E) {
        // The rows deleted before the refused one stay deleted; the refresh below shows them so.
        MessageDlg(E.Message(), mtError, {mbOK});
    }
    try {
        dataSet->Refresh();
    } catch (...) {
        // Undoes DisableControls before the error leaves, or the dataset's controls would stay
        // disabled.
        dataSet->EnableControls();
        throw;
    }
    dataSet->EnableControls();
    // Not reached when the refresh throws. After a refused row, those not yet deleted must be
    // selected again.
    grid->Selection()->Clear();
}

} // namespace archive
