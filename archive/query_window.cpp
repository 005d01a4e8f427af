#include "archive/query_window.h"

#include "grid/columns/column.h"
#include "grid/db_grid.h"
#include "platform/rtl/form_component.h"
#include "platform/rtl/type_registry.h"

namespace archive {

TFSQL* FSQL = nullptr;

LT_BEGIN_CLASS(TFSQL, TArchiveChildForm)
LT_END_CLASS

TFSQL::TFSQL(TComponent* AOwner)
    : TArchiveChildForm(AOwner, QStringLiteral(":/archive/query_window.form"), {false, false})
{
    const TFormComponentBinder form(this, GetName());
    LT_BIND_FORM_COMPONENTS(form, DBSQL);
}

// Measured with fitting off, so that each column takes its content's width; fitting on again
// shares the client width out from those widths.
void TFSQL::FitColumnsToValues()
{
    DBSQL->SetAutoFitColWidths(false);
    const TColumnsEhList shown = DBSQL->VisibleColumns();
    for (int i = 0; i < shown.Count(); ++i)
        shown.Items(i)->SetMinWidth(0);
    DBSQL->FitColumnsToContent(shown);
    for (int i = 0; i < shown.Count(); ++i)
        shown.Items(i)->SetMinWidth(shown.Items(i)->GetWidth());
    DBSQL->SetAutoFitColWidths(true);
}

} // namespace archive
