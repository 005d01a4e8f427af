#pragma once
// The stand-ins of grid columns in stored properties: a column's stored width goes through the
// grid's automatic fitting when the grid fits its columns, and a column collection stores the
// order of its columns by field name.
#include "grid/storage/storage_property_interceptor.h"

#include <QString>

class TColumnEh;
class TDBGridColumnsEh;

class TColumnEhPropertyInterceptor : public TStoragePropertyInterceptor {
    LT_DECLARE_CLASS(TColumnEhPropertyInterceptor)
public:
    using TStoragePropertyInterceptor::TStoragePropertyInterceptor;

    // Under AutoFitColWidths the width the next fitting starts from, without a layout now;
    // otherwise the column's width.
    void SetWidth(int Value);

private:
    TColumnEh* Column() const;
};

class TColumnsEhPropertyInterceptor : public TStoragePropertyInterceptor {
    LT_DECLARE_CLASS(TColumnsEhPropertyInterceptor)
public:
    using TStoragePropertyInterceptor::TStoragePropertyInterceptor;

    // The columns' field names in their order, each in double quotes, joined by commas.
    QString GetColumnsIndex() const;
    // Moves the column of the i-th name (the first with exactly that field name) to index i;
    // names without a column are skipped.
    void SetColumnsIndex(const QString& Value);

private:
    TDBGridColumnsEh* Columns() const;
};

// Registers both interceptors (the grid unit's start).
void RegisterColumnStorageInterceptors();
