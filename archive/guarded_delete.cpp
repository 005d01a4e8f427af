#include "archive/guarded_delete.h"

#include "archive/data_module.h"
#include "archive/records/scalar_query.h"
#include "grid/db_grid.h"
#include "grid/selection/bookmark_list.h"
#include "grid/selection/grid_selection.h"
#include "platform/db/ado_connection.h"
#include "platform/db/data_source.h"
#include "platform/db/field.h"
#include "platform/forms/dialogs.h"

#include <vector>

namespace archive {

namespace {

const QString DeleteQuestionText = QStringLiteral("Удалить все выделенные записи ?");
const QString DeleteQuestionCaption = QStringLiteral("Удаление данных");

// The rows to hand over, as bookmarks taken before the first delete: a delete moves the cursor
// and may empty the grid's own list. With no selection the current row goes.
std::vector<TBookmark> RowsToDelete(TDBGridEh* Grid, TDataSet* DataSet)
{
    if (Grid->Selection()->GetKind() == gstNon && !DataSet->IsEmpty())
        return {DataSet->GetBookmark()};
    return SelectedRows(Grid, DataSet);
}

// Lets the grid show its dataset again however the walk ends.
class TDeleteWalkScope {
public:
    TDeleteWalkScope(TDBGridEh* Grid, TDataSet* DataSet) : FGrid(Grid), FDataSet(DataSet)
    {
        FDataSet->DisableControls();
    }
    ~TDeleteWalkScope()
    {
        FDataSet->EnableControls();
        FGrid->Selection()->Clear();
    }
    TDeleteWalkScope(const TDeleteWalkScope&) = delete;
    TDeleteWalkScope& operator=(const TDeleteWalkScope&) = delete;

private:
    TDBGridEh* FGrid;
    TDataSet* FDataSet;
};

// The deletes of one walk in a transaction of the connection (one file sync instead of one per
// row). What was deleted is committed however the walk ends.
class TDeleteTransaction {
public:
    explicit TDeleteTransaction(TADOConnection* Connection) : FConnection(Connection)
    {
        FConnection->BeginTrans();
    }
    ~TDeleteTransaction()
    {
        // Only an error of the walk brings us here with the transaction open; that error is the
        // one the operator sees.
        try {
            if (FConnection->GetInTransaction())
                FConnection->CommitTrans();
        } catch (const Exception&) {
            FConnection->RollbackTrans();
        }
    }
    TDeleteTransaction(const TDeleteTransaction&) = delete;
    TDeleteTransaction& operator=(const TDeleteTransaction&) = delete;

    // Commits what was deleted, shows Text while no lock is held, and goes on in a new one.
    void ShowBetween(const QString& Text)
    {
        FConnection->CommitTrans();
        ShowMessage(Text);
        FConnection->BeginTrans();
    }
    void Commit() { FConnection->CommitTrans(); }

private:
    TADOConnection* FConnection;
};

} // namespace

std::vector<TBookmark> SelectedRows(TDBGridEh* Grid, TDataSet* DataSet)
{
    std::vector<TBookmark> rows;
    switch (Grid->Selection()->GetKind()) {
    case gstRecordBookmarks: {
        TBookmarkListEh* selected = Grid->Selection()->Rows();
        for (int i = 0; i < selected->GetCount(); ++i)
            rows.push_back(selected->GetItem(i));
        break;
    }
    case gstAll:
        for (DataSet->First(); !DataSet->GetEof(); DataSet->Next())
            rows.push_back(DataSet->GetBookmark());
        break;
    default:
        break;
    }
    return rows;
}

void DeleteSelectedRows(TDBGridEh* Grid, const TDeleteRowStep& DeleteRow)
{
    TDataSource* source = Grid ? Grid->GetDataSource() : nullptr;
    TDataSet* dataSet = source ? source->GetDataSet() : nullptr;
    if (!dataSet || MessageBox(nullptr, DeleteQuestionText, DeleteQuestionCaption,
                               MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    {
        const TDeleteWalkScope scope(Grid, dataSet);
        TDeleteTransaction transaction(DM->ADOConnectionLT001);
        for (const TBookmark& row : RowsToDelete(Grid, dataSet)) {
            dataSet->GotoBookmark(row);
            // A bookmark the dataset no longer knows leaves the cursor elsewhere: that row is
            // not the one selected.
            if (dataSet->CompareBookmarks(dataSet->GetBookmark(), row) != 0)
                continue;
            if (const QString refusal = DeleteRow(dataSet); !refusal.isEmpty())
                transaction.ShowBetween(refusal);
        }
        transaction.Commit();
    }
    dataSet->Refresh();
}

bool RunsReferTo(const char* Column, int Key)
{
    // Asked once for every selected row: the run table's index on Column answers it.
    return ScalarOf(DM->ADOConnectionLT001,
                    QStringLiteral("SELECT EXISTS (SELECT 1 FROM TMeasure WHERE %1 = ?1)")
                        .arg(QString::fromLatin1(Column)),
                    {Key});
}

TDeleteRowStep DeleteUnlessRunsReferTo(const char* Column, const QString& Refusal,
                                       std::function<void(TDataSet*)> Delete)
{
    return [Column, Refusal, Delete = std::move(Delete)](TDataSet* DataSet) {
        if (RunsReferTo(Column, DataSet->FieldByName(QStringLiteral("PIndex"))->GetAsInteger()))
            return Refusal;
        if (Delete)
            Delete(DataSet);
        else
            DataSet->Delete();
        return QString();
    };
}

} // namespace archive
