/*
 * Builds the test programs window from its form resource, finds its two grids and two actions by
 * name, and gives the point grid to the data module, which must already exist.
 */
#include "archive/test_window.h"

#include "archive/archive_program.h"
#include "archive/data_module.h"
#include "grid/db_grid.h"
#include "platform/forms/actions.h"
#include "platform/rtl/type_registry.h"

namespace archive {

TFTest* FTest = nullptr;

LT_BEGIN_CLASS(TFTest, TArchiveChildForm)
LT_END_CLASS

TFTest::TFTest(TComponent* AOwner)
    : TArchiveChildForm(AOwner, QStringLiteral(":/archive/test_window.form"), {false, false, false})
{
    FindChild(DBTest, "DBTest");
    FindChild(DBTestPoint, "DBTestPoint");
    FindChild(Acopy, "Acopy");
    FindChild(APaste, "APaste");
    DM->TestPointGrid = DBTestPoint;
}

} // namespace archive
