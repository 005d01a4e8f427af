#pragma once
// TFSQL: the archive's child window of the query results ("Данные из архива"), read from its
// resource.
#include "archive/child_window.h"

namespace archive {

class TFSQL : public TArchiveChildForm {
    LT_DECLARE_CLASS(TFSQL)
public:
    explicit TFSQL(TComponent* AOwner);
    // The shown columns are never narrower than their titles and values: each keeps its content's
    // width as its least, and they share whatever room the window has beyond that.
    void FitColumnsToValues();

    TDBGridEh* DBSQL = nullptr;
};

extern TFSQL* FSQL;

} // namespace archive
