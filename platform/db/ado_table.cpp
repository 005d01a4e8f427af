/*
 * Presents one table as a dataset by selecting all its columns; a new table name closes the
 * dataset before the statement changes.
 */
#include "platform/db/ado_dataset.h"

#include "platform/rtl/type_registry.h"

LT_BEGIN_CLASS(TADOTable, TCustomADODataSet)
    LT_PROPERTY(TableName, GetTableName, SetTableName)
LT_END_CLASS

void TADOTable::SetTableName(const QString& Value)
{
    if (Value == FTableName)
        return;
    Close();
    FTableName = Value;
    StatementChanged();
}

QString TADOTable::StatementText() const
{
    return QStringLiteral("select * from [%1]").arg(FTableName);
}
