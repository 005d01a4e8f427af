#pragma once
// The grid's filter and sort written into the SQL text of a dataset: the condition into the line
// that starts with SQLFilterMarker, the sort markers into the ORDER BY line; the dataset is then
// opened again. A reopen that fails puts the old text back and opens the dataset on it before the
// error is passed on, so the grid keeps its rows.
#include <QString>

#include "grid/data_service/filter_text.h"

class TCustomDBGridEh;
class TDataSet;

// The text of the dataset's published property (a text, or a TStrings object's Text); false when
// the property does not exist or holds neither.
bool GetDataSetTextProperty(TDataSet* DataSet, const QString& PropertyName, QString& Text);
void SetDataSetTextProperty(TDataSet* DataSet, const QString& PropertyName, const QString& Text);

// Raises "<class> is not SQL based dataset" when the property holds no text. A text without the
// marker line is left as it is (the dataset stays open).
void ApplySQLFilter(TCustomDBGridEh* Grid, TDateLiteralFunction DateLiteral, bool Reopen,
                    const QString& PropertyName);
// The sort-marked columns in sort order, by name or by field number; columns without a data
// field of the query (calculated, lookup) are left out.
void ApplySQLSorting(TCustomDBGridEh* Grid, TDataSet* DataSet, bool SortByFieldName,
                     const QString& PropertyName, bool Reopen);
