/*
 * Connects the sort markers of a grid to ADO datasets. Both features classes first try the
 * dataset's own Sort, which serves a grid that sorts locally, and otherwise fall back on the
 * inherited rewriting of the statement. Their constructors also choose the date literal that the
 * inherited filtering writes into SQL. RegisterADODatasetFeatures has to run before a lookup by
 * dataset class can find either object.
 */
#include "grid/data_service/ado_dataset_features.h"

#include "grid/db_grid.h"
#include "platform/db/ado_dataset.h"
#include "platform/db/ado_query.h"

namespace {

// Sorts through the dataset's Sort when the grid sorts locally; false leaves it to the SQL text.
bool SortADODataSetLocally(TCustomDBGridEh* Grid, TDataSet* DataSet)
{
    if (!Grid->GetSortLocal())
        return false;
    if (auto* dataSet = ObjectAs<TCustomADODataSet>(DataSet))
        dataSet->SetSort(ADOSortText(Grid));
    // The result is true for every grid that sorts locally, even if the cast failed, because the
    // inherited SortDataSet raises an exception for such a grid.
    return true;
}

} // namespace

void ADODateToSQLLiteral(TDataSet*, const Variant& Value, QString& Text)
{
    DateToSQLLiteral(QStringLiteral("MSACCESS"), Value, Text);
}

QString ADOSortText(TCustomDBGridEh* Grid)
{
    QString text;
    const TColumnsEhList& columns = Grid->SortMarkedColumns();
    for (int i = 0; i < columns.Count(); ++i) {
        // The marker smUpEh is the one that gives DESC; any other marker leaves the field in
        // ascending order. An empty place in the list is skipped.
        if (TColumnEh* column = columns.Items(i))
            text += column->GetFieldName() + (column->GetTitle()->GetSortMarker() == smUpEh
                                                  ? QStringLiteral(" DESC, ")
                                                  : QStringLiteral(", "));
    }
    // Takes off the last ", ". With no marked columns the text is empty and stays so, which sets
    // an empty Sort.
    text.chop(2);
    return text;
}

TADOSQLDatasetFeaturesEh::TADOSQLDatasetFeaturesEh()
{
    DateLiteralFunction = ADODateToSQLLiteral;
}

void TADOSQLDatasetFeaturesEh::SortDataSet(TCustomDBGridEh* Grid, TDataSet* DataSet, bool Reopen)
{
    if (Grid && !SortADODataSetLocally(Grid, DataSet))
        TSQLDatasetFeaturesEh::SortDataSet(Grid, DataSet, Reopen);
}

TADOCommandTextDatasetFeaturesEh::TADOCommandTextDatasetFeaturesEh()
{
    DateLiteralFunction = ADODateToSQLLiteral;
}

void TADOCommandTextDatasetFeaturesEh::SortDataSet(TCustomDBGridEh* Grid, TDataSet* DataSet,
                                                   bool Reopen)
{
    if (Grid && !SortADODataSetLocally(Grid, DataSet))
        TCommandTextDatasetFeaturesEh::SortDataSet(Grid, DataSet, Reopen);
}

void RegisterADODatasetFeatures()
{
    AddDatasetFeatures<TADOSQLDatasetFeaturesEh>(TADOQuery::StaticClass());
    AddDatasetFeatures<TADOCommandTextDatasetFeaturesEh>(TADODataSet::StaticClass());
}
