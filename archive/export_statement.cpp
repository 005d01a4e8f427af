/*
 * Turns the data source behind a grid into the two halves of an SQL statement. The source is
 * compared with those of DM in turn; three of the child tables' statements end in a condition on
 * the PSecIndex of the row under the cursor, so the text depends on where the cursor stands at the
 * call. Nothing is run here: the caller joins the halves, and the query source hands out the parts
 * kept in FSQLShape.
 */
#include "archive/export_statement.h"

#include "archive/data_module.h"
#include "archive/query_builder.h"
#include "grid/db_grid.h"
#include "platform/db/data_source.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"

namespace archive {

namespace {

// The current row's PSecIndex in decimal; with no row the condition matches nothing.
QString CurrentSecIndex(TDataSource* Source)
{
    TDataSet* dataSet = Source->GetDataSet();
    // The order matters: the row is asked about once the dataset is known to exist and be open.
    // The word NULL gives "PSecIndex=NULL", which is true for no row in SQL, so the export has
    // columns but no rows.
    if (!dataSet || !dataSet->GetActive() || dataSet->IsEmpty())
        return QStringLiteral("NULL");
    const Variant value = dataSet->FieldByName(QStringLiteral("PSecIndex"))->GetValue();
    // A key of 42 ends the statement in "where PSecIndex=42"; a null key is treated like a missing
    // row.
    return value.IsNull() ? QStringLiteral("NULL") : QString::number(value.AsInt64());
}

} // namespace

std::optional<TExportStatement> ExportStatementOf(TDBGridEh* Grid)
{
    if (!Grid || !DM)
        return std::nullopt;
    TDataSource* source = Grid->GetDataSource();
    if (source == DM->DSResult)
        return TExportStatement{QStringLiteral("Select PPointNumber,PMeasure,PMeasureMax "),
                                QStringLiteral(" from TResult where PSecIndex=") +
                                    CurrentSecIndex(source)};
    // The place number is stored in PPositionCh; the copy names it PPosition.
    if (source == DM->DSPosition)
        return TExportStatement{
            QStringLiteral("Select PPositionCh AS PPosition,PNumber,PSensitivity,PSamochod,"
                           "PCountDevice,PTotal "),
            QStringLiteral(" from TPositionCH where PSecIndex=") + CurrentSecIndex(source)};
    if (source == DM->DSMeasure)
        return TExportStatement{
            // Both conditions are inner joins: a run whose type or test row is gone is left out.
            QStringLiteral(
                "select TMeasure.PDate, TTip.PTip, TTip.PIdentificator, TTest.PNameTable "),
            QStringLiteral(" from TTip, TTest,TMeasure where (TMeasure.PPointerTip = TTip.PIndex)"
                           "   and (TMeasure.PPointerTest=TTest.PIndex)")};
    if (source == DM->DSTip)
        return TExportStatement{QStringLiteral("Select PTip,PIdentificator,PMaker,PClassT,"
                                               "PReductRate,PUnom,PInom,PPhase,PEnergy,PImax,"
                                               "PCenaDel "),
                                QStringLiteral(" from TTip ")};
    if (source == DM->DSTest)
        return TExportStatement{
            QStringLiteral("Select PNameTable,PDescription,PSensitivityCB,PSensitivityT,"
                           "PSensitivityTSec,PSensitivityU,PSensitivityI,PSamochodCB,PSamochodT,"
                           "PSamochodTSec,PSamochodU,PSamochodI,PCountDeviceCB,PCountDeviceT,"
                           "PCountDeviceTSec,PCountDeviceU,PCountDeviceI "),
            QStringLiteral(" from TTest ")};
    if (source == DM->DSTestPoint)
        return TExportStatement{
            QStringLiteral("Select PPersentU,PPhaseUA,PPhaseUB,PPhaseUC,PPersentI,PPhaseIA,"
                           "PPhaseIB,PPhaseIC,PKM,PCountRotation,PMeasureMax "),
            QStringLiteral(" from TTestPoint where PSecIndex=") + CurrentSecIndex(source)};
    // The parts may still be empty here, so a caller has to check them before running the text.
    if (source == DM->DSSQL && FSQLShape)
        return TExportStatement{FSQLShape->SelectPart, FSQLShape->FromWherePart};
    return std::nullopt;
}

} // namespace archive
