/*
 * Rewrites one line of a dataset's statement from the grid's filter or sort markers. Both entry
 * points read the statement through the property helpers, split it into lines, replace the line
 * they look for and hand the old and new texts to RewriteDataSetText. That function closes the
 * dataset, writes the text and opens it again, or restores the old text on failure.
 */
#include "grid/data_service/sql_text_rewrite.h"

#include "grid/db_grid.h"
#include "platform/db/data_source.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/string_list.h"
#include "platform/rtl/type_registry.h"

namespace {

QString SQLTextOf(TDataSet* DataSet, const QString& PropertyName)
{
    QString text;
    if (!GetDataSetTextProperty(DataSet, PropertyName, text))
        throw Exception(DataSet->ClassName() + QStringLiteral(" is not SQL based dataset"));
    return text;
}

// Writes Text into the dataset and opens it again; when that fails the old text goes back and
// the dataset is opened on it, then the error goes on to the caller.
void RewriteDataSetText(TDataSet* DataSet, const QString& PropertyName, const QString& OldText,
                        const QString& Text, bool Reopen)
{
    DataSet->DisableControls();
    try {
        // Read before Close, since the failure path needs to know whether the dataset was open.
        const bool wasActive = DataSet->GetActive();
        DataSet->Close();
        try {
            SetDataSetTextProperty(DataSet, PropertyName, Text);
            // Without Reopen a successful rewrite leaves the dataset closed.
            if (Reopen)
                DataSet->Open();
        } catch (...) {
            DataSet->Close();
            SetDataSetTextProperty(DataSet, PropertyName, OldText);
            if (wasActive || Reopen)
                DataSet->Open();
            throw;
        }
    } catch (...) {
        // Each way out must balance DisableControls, also when the restoring Open itself throws.
        DataSet->EnableControls();
        throw;
    }
    DataSet->EnableControls();
}

QString OrderByText(TCustomDBGridEh* Grid, bool SortByFieldName)
{
    QString list;
    const TColumnsEhList& columns = Grid->SortMarkedColumns();
    for (int i = 0; i < columns.Count(); ++i) {
        TColumnEh* column = columns.Items(i);
        TField* field = column ? column->GetField() : nullptr;
        // The query has no column for a calculated or lookup field to be ordered by.
        if (!field || field->GetFieldKind() != fkData)
            continue;
        // The number form gives keys such as "1 DESC, 2", which need no column names.
        list += SortByFieldName ? column->GetFieldName() : QString::number(field->GetFieldNo());
        // smUpEh sorts descending; any other marker on a listed column sorts ascending.
        list += column->GetTitle()->GetSortMarker() == smUpEh ? QStringLiteral(" DESC, ")
                                                              : QStringLiteral(", ");
    }
    if (list.isEmpty())
        return {};
    // Drops the separator after the last key: "1 DESC, 2, " becomes "1 DESC, 2".
    list.chop(2);
    return QStringLiteral("ORDER BY ") + list;
}

} // namespace

bool GetDataSetTextProperty(TDataSet* DataSet, const QString& PropertyName, QString& Text)
{
    const TPropInfo* prop = GetPropInfo(DataSet, PropertyName);
    if (!prop || !prop->PropType)
        return false;
    if (prop->PropType->Kind == tkString) {
        Text = GetPropValue(DataSet, prop).AsString();
        return true;
    }
    if (prop->PropType->Kind != tkClass)
        return false;
    // Another kind of object holds no statement: such a dataset is not SQL based.
    auto* strings = ObjectAs<TStrings>(GetObjectProp(DataSet, prop));
    if (!strings)
        return false;
    Text = strings->Text();
    return true;
}

void SetDataSetTextProperty(TDataSet* DataSet, const QString& PropertyName, const QString& Text)
{
    // A property that is missing or of another kind is passed over silently, so callers read it
    // first through SQLTextOf, which raises.
    const TPropInfo* prop = GetPropInfo(DataSet, PropertyName);
    if (!prop || !prop->PropType)
        return;
    if (prop->PropType->Kind == tkString)
        SetPropValue(DataSet, prop, Text);
    else if (prop->PropType->Kind == tkClass)
        if (auto* strings = ObjectAs<TStrings>(GetObjectProp(DataSet, prop)))
            strings->SetText(Text);
}

void ApplySQLFilter(TCustomDBGridEh* Grid, TDateLiteralFunction DateLiteral, bool Reopen,
                    const QString& PropertyName)
{
    // The grid must have a data source here; it is used without a check.
    TDataSet* dataSet = Grid->GetDataSource()->GetDataSet();
    const QString oldText = SQLTextOf(dataSet, PropertyName);
    TStringList lines;
    lines.SetText(oldText);
    int marker = -1;
    // The first matching line wins, and the marker must stand at its very start, in either case.
    for (int i = 0; i < lines.Count() && marker < 0; ++i)
        if (lines.Strings(i).startsWith(SQLFilterMarker, Qt::CaseInsensitive))
            marker = i;
    QString condition = BuildGridFilterText(Grid, SQLFilterTerm, DateLiteral, true);
    // A condition that is always true keeps the statement valid after a WHERE.
    if (condition.isEmpty())
        condition = QStringLiteral("1=1");
    if (marker < 0)
        return;
    // The whole line is replaced. Writing the marker again lets the next call find it, and the
    // parentheses keep an OR inside the condition from binding to neighbouring lines.
    lines.SetStrings(marker, SQLFilterMarker + QStringLiteral(" (") + condition + u')');
    RewriteDataSetText(dataSet, PropertyName, oldText, lines.Text(), Reopen);
}

void ApplySQLSorting(TCustomDBGridEh* Grid, TDataSet* DataSet, bool SortByFieldName,
                     const QString& PropertyName, bool Reopen)
{
    const QString oldText = SQLTextOf(DataSet, PropertyName);
    TStringList lines;
    lines.SetText(oldText);
    int orderBy = -1;
    // Only a line whose first eight characters are ORDER BY counts, so an indented clause or one
    // within a longer line is not found.
    for (int i = 0; i < lines.Count() && orderBy < 0; ++i)
        if (lines.Strings(i).left(8).toUpper() == u"ORDER BY")
            orderBy = i;
    if (orderBy < 0)
        orderBy = lines.Add(QString());
    // With no usable sort column the line becomes empty, which removes the old order.
    lines.SetStrings(orderBy, OrderByText(Grid, SortByFieldName));
    RewriteDataSetText(DataSet, PropertyName, oldText, lines.Text(), Reopen);
}
