#include "archive/query_window.h"

#include "grid/db_grid.h"
#include "platform/rtl/type_registry.h"

namespace archive {

TFSQL* FSQL = nullptr;

LT_BEGIN_CLASS(TFSQL, TArchiveChildForm)
LT_END_CLASS

TFSQL::TFSQL(TComponent* AOwner)
    : TArchiveChildForm(AOwner, QStringLiteral(":/archive/query_window.form"), {false, false})
{
    FindChild(DBSQL, "DBSQL");
}

} // namespace archive
