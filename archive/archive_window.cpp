#include "archive/archive_window.h"

#include "grid/db_grid.h"
#include "platform/rtl/type_registry.h"

namespace archive {

TFArchiv* FArchiv = nullptr;

LT_BEGIN_CLASS(TFArchiv, TArchiveChildForm)
LT_END_CLASS

TFArchiv::TFArchiv(TComponent* AOwner)
    : TArchiveChildForm(AOwner, QStringLiteral(":/archive/archive_window.form"),
                        {false, true, true})
{
    FindChild(DBTest, "DBTest");
    FindChild(DBPosition, "DBPosition");
    FindChild(DBResult, "DBResult");
}

} // namespace archive
