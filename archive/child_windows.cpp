/*
 * Builds the four child windows on TArchiveChildForm, whose constructor reads the form resource
 * before the body here binds the grids and actions by name. The three flags are kept by the base
 * class and reach the main window when the child is maximized in front. DM must exist before TFTip
 * or TFTest is made, because their constructors use it without a test.
 */
#include "archive/child_windows.h"

#include "archive/data_module.h"
#include "grid/db_grid.h"
#include "platform/forms/actions.h"
#include "platform/rtl/form_component.h"
#include "platform/rtl/type_registry.h"

extern archive::TDM* DM;

namespace archive {

TFTip* FTip = nullptr;
TFTest* FTest = nullptr;
TFArchiv* FArchiv = nullptr;
TFSQL* FSQL = nullptr;

// No handlers are listed for these classes: the focus and toolbar handlers are registered with
// TArchiveChildForm.
LT_BEGIN_CLASS(TFTip, TArchiveChildForm)
LT_END_CLASS
LT_BEGIN_CLASS(TFTest, TArchiveChildForm)
LT_END_CLASS
LT_BEGIN_CLASS(TFArchiv, TArchiveChildForm)
LT_END_CLASS
LT_BEGIN_CLASS(TFSQL, TArchiveChildForm)
LT_END_CLASS

namespace {

template <class T> void FindInChild(TComponent* Owner, T*& Member, const char* Name)
{
    FindFormComponent(Owner, Member, Name, Owner->GetName());
}

} // namespace

TFTip::TFTip(TComponent* AOwner)
    : TArchiveChildForm(AOwner, QStringLiteral(":/archive/type_window.form"), {false, false, false})
{
    FindInChild(this, DBTip, "DBTip");
    // The list starts sorted by type, as its first column's marker shows.
    DM->ADOTip->SetSort(QStringLiteral("PTip ASC"));
}

TFTest::TFTest(TComponent* AOwner)
    : TArchiveChildForm(AOwner, QStringLiteral(":/archive/test_window.form"), {false, false, false})
{
    FindInChild(this, DBTest, "DBTest");
    FindInChild(this, DBTestPoint, "DBTestPoint");
    FindInChild(this, Acopy, "Acopy");
    FindInChild(this, APaste, "APaste");
    // This must follow the binding of DBTestPoint. The data module uses the grid to save and
    // restore its row position while it renumbers points after a delete.
    DM->TestPointGrid = DBTestPoint;
}

TFArchiv::TFArchiv(TComponent* AOwner)
    : TArchiveChildForm(AOwner, QStringLiteral(":/archive/archive_window.form"),
                        {false, true, true})
{
    FindInChild(this, DBTest, "DBTest");
    FindInChild(this, DBPosition, "DBPosition");
    FindInChild(this, DBResult, "DBResult");
}

TFSQL::TFSQL(TComponent* AOwner)
    : TArchiveChildForm(AOwner, QStringLiteral(":/archive/query_window.form"), {true, false, false})
{
    FindInChild(this, DBSQL, "DBSQL");
}

} // namespace archive
