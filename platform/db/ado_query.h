#pragma once
// TADOQuery: a dataset over the lines of SQL. Changing the lines closes the query and remakes
// its parameters; ExecSQL runs a statement that returns no rows.
#include "platform/db/ado_dataset.h"
#include "platform/rtl/string_list.h"

class TADOQuery : public TCustomADODataSet {
    LT_DECLARE_CLASS(TADOQuery)
public:
    explicit TADOQuery(TComponent* AOwner);
    ~TADOQuery() override;

    TStrings* GetSQL() { return &FSQL; }
    void SetSQL(TStrings* Value) { FSQL.Assign(Value); }
    // Runs SQL with the parameters' values and answers the rows it changed (RowsAffected).
    int ExecSQL();
    int GetRowsAffected() const { return FRowsAffected; }

protected:
    QString StatementText() const override { return FSQL.Text(); }

private:
    TStringList FSQL;
    int FRowsAffected = -1;
};
