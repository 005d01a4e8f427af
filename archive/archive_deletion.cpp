/*
 * Turns a grid's selection into single-row deletions, each clearing the dependent rows and then
 * the row itself in one transaction. The deletion acts on the dataset's current row, so the loops
 * position the dataset first, and an exception ends them there.
 */
#include "archive/archive_deletion.h"

#include "archive/data_module.h"
#include "grid/db_grid.h"
#include "grid/selection/bookmark_list.h"
#include "grid/selection/grid_selection.h"
#include "platform/db/field.h"

#include <vector>

namespace archive {

namespace {

// The statements that delete what belongs to the row of Key in DataSet, children first.
QStringList DependentRowDeletes(TDataSet* DataSet, const QString& Key)
{
    // For run 7 with places 12 and 13, the first statement clears results whose PSecIndex is 12 or
    // 13. After the second, its subquery would find no places and those results would stay behind.
    if (DataSet == DM->ADOMeasure)
        return {QStringLiteral("delete from TResult where PSecIndex in (select PIndex from "
                               "TPositionCH where PSecIndex = %1)")
                    .arg(Key),
                QStringLiteral("delete from TPositionCH where PSecIndex = %1").arg(Key)};
    if (DataSet == DM->ADOPosition)
        return {QStringLiteral("delete from TResult where PSecIndex = %1").arg(Key)};
    return {};
}

void DeleteEveryRow(TDataSet* DataSet)
{
    DataSet->First();
    while (DataSet->GetRecordCount() > 0)
        DeleteArchiveRow(DataSet);
}

void DeleteBookmarkedRows(TDataSet* DataSet, TBookmarkListEh* Rows)
{
    // Copied before the first deletion, so the loop does not depend on what deleting does to the
    // selection list.
    std::vector<TBookmark> marks;
    for (int i = 0; i < Rows->GetCount(); ++i)
        marks.push_back(Rows->GetItem(i));
    for (const TBookmark& mark : marks) {
        DataSet->GotoBookmark(mark);
        DeleteArchiveRow(DataSet);
    }
}

} // namespace

void DeleteArchiveRow(TDataSet* DataSet)
{
    TADOConnection* connection = DM->ADOConnectionLT001;
    const QString key = DataSet->FieldByName(QStringLiteral("PIndex"))->GetAsString();
    connection->BeginTrans();
    try {
        for (const QString& statement : DependentRowDeletes(DataSet, key))
            connection->Execute(statement);
        DataSet->Delete();
        connection->CommitTrans();
    } catch (...) {
        // Restores dependent rows already deleted for this key; the rethrow then stops a caller's
        // loop at this row.
        connection->RollbackTrans();
        throw;
    }
}

void DeleteSelectedArchiveRows(TDBGridEh* Grid)
{
    TDataSet* dataSet = Grid->GetDataSource()->GetDataSet();
    switch (Grid->Selection()->GetKind()) {
    case gstRecordBookmarks:
        DeleteBookmarkedRows(dataSet, Grid->Selection()->Rows());
        break;
    case gstAll:
        DeleteEveryRow(dataSet);
        break;
    case gstNon:
        if (dataSet->GetRecordCount() > 0)
            DeleteArchiveRow(dataSet);
        break;
    case gstRectangle:
    case gstColumns:
        break;
    }
}

} // namespace archive
