#pragma once
// The archive's four MDI child windows, each read from its resource: the meter types (TFTip), the
// test programs with their points (TFTest), the archive of runs with their places and results
// (TFArchiv) and the query results (TFSQL). Their grids and edits report the focus to the main
// window (TArchiveChildForm).
#include "archive/child_window.h"

class TAction;

namespace archive {

class TFTip : public TArchiveChildForm {
    LT_DECLARE_CLASS(TFTip)
public:
    explicit TFTip(TComponent* AOwner);
    TDBGridEh* DBTip = nullptr;
};

class TFTest : public TArchiveChildForm {
    LT_DECLARE_CLASS(TFTest)
public:
    explicit TFTest(TComponent* AOwner);
    TDBGridEh* DBTest = nullptr;
    TDBGridEh* DBTestPoint = nullptr;
    TAction* Acopy = nullptr;
    TAction* APaste = nullptr;
};

class TFArchiv : public TArchiveChildForm {
    LT_DECLARE_CLASS(TFArchiv)
public:
    explicit TFArchiv(TComponent* AOwner);
    TDBGridEh* DBTest = nullptr;
    TDBGridEh* DBPosition = nullptr;
    TDBGridEh* DBResult = nullptr;
};

class TFSQL : public TArchiveChildForm {
    LT_DECLARE_CLASS(TFSQL)
public:
    explicit TFSQL(TComponent* AOwner);
    TDBGridEh* DBSQL = nullptr;
};

extern TFTip* FTip;
extern TFTest* FTest;
extern TFArchiv* FArchiv;
extern TFSQL* FSQL;

} // namespace archive
