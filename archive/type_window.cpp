#include "archive/type_window.h"

#include "archive/archive_program.h"
#include "archive/data_module.h"
#include "grid/db_grid.h"
#include "platform/rtl/type_registry.h"

namespace archive {

TFTip* FTip = nullptr;

LT_BEGIN_CLASS(TFTip, TArchiveChildForm)
LT_END_CLASS

TFTip::TFTip(TComponent* AOwner)
    : TArchiveChildForm(AOwner, QStringLiteral(":/archive/type_window.form"), {false, false, false})
{
    FindChild(DBTip, "DBTip");
    // The list starts sorted by type, as its first column's marker shows.
    DM->ADOTip->SetSort(QStringLiteral("PTip ASC"));
}

} // namespace archive
