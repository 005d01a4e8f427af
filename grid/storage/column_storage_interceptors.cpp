/*
 * Gives grid columns and their collection stored properties through interceptors that are
 * registered for the two classes. A width goes to the column or to its fit base, and the column
 * order is kept as a comma-separated list of quoted field names.
 */
#include "grid/storage/column_storage_interceptors.h"

#include "grid/columns/grid_columns.h"
#include "grid/db_grid.h"
#include "platform/rtl/string_list.h"
#include "platform/rtl/type_registry.h"

#include <QScopeGuard>

LT_BEGIN_CLASS(TColumnEhPropertyInterceptor, TStoragePropertyInterceptor)
    LT_PROPERTY_WRITEONLY(Width, SetWidth)
LT_END_CLASS

LT_BEGIN_CLASS(TColumnsEhPropertyInterceptor, TStoragePropertyInterceptor)
    LT_PROPERTY(ColumnsIndex, GetColumnsIndex, SetColumnsIndex)
LT_END_CLASS

TColumnEh* TColumnEhPropertyInterceptor::Column() const
{
    return ObjectAs<TColumnEh>(FTarget);
}

void TColumnEhPropertyInterceptor::SetWidth(int Value)
{
    TColumnEh* column = Column();
    if (!column)
        return;
    TCustomDBGridEh* grid = column->GetGrid();
    // With auto-fitted widths the stored value is set as the base for fitting, not as the column's
    // width.
    if (grid && grid->GetAutoFitColWidths())
        column->SetFitBaseWidth(Value);
    else
        column->SetWidth(Value);
}

TDBGridColumnsEh* TColumnsEhPropertyInterceptor::Columns() const
{
    return ObjectAs<TDBGridColumnsEh>(FTarget);
}

QString TColumnsEhPropertyInterceptor::GetColumnsIndex() const
{
    TDBGridColumnsEh* columns = Columns();
    // Without a target the loop does not run and the result is an empty string.
    QStringList names;
    for (int i = 0; columns && i < columns->Count(); ++i)
        names << QStringLiteral("\"%1\"").arg(columns->Items(i)->GetFieldName());
    return names.join(u',');
}

void TColumnsEhPropertyInterceptor::SetColumnsIndex(const QString& Value)
{
    TDBGridColumnsEh* columns = Columns();
    if (!columns)
        return;
    TStringList names;
    names.SetCommaText(Value);
    columns->BeginUpdate();
    const auto endUpdate = qScopeGuard([columns] { columns->EndUpdate(); });
    // Working from the front keeps placed columns in position: with A B C and the list "C","A", C
    // moves to 0, giving C A B, and A is already at 1. A name without a matching column is passed
    // over.
    for (int i = 0; i < names.Count(); ++i)
        for (int j = 0; j < columns->Count(); ++j)
            if (columns->Items(j)->GetFieldName() == names.Strings(i)) {
                columns->Items(j)->SetIndex(i);
                break;
            }
}

void RegisterColumnStorageInterceptors()
{
    AddPropertyInterceptor(TColumnEh::StaticClass(),
                           InterceptorClassOf<TColumnEhPropertyInterceptor>());
    AddPropertyInterceptor(TDBGridColumnsEh::StaticClass(),
                           InterceptorClassOf<TColumnsEhPropertyInterceptor>());
}
