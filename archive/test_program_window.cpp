/*
 * Runs the window where test programs and their points are edited, copied and deleted. The
 * constructor reads the form, binds the controls and hands the point grid to the data module;
 * after that the work is done in event handlers. Check boxes switch their groups of edits, and
 * focus changes direct the record commands and switch the copy and paste actions. Copy and paste
 * share the data module's RxCopy buffer, so points can be carried from one program to another.
 * Deletion depends on which grid is active.
 */
#include "archive/test_program_window.h"

#include "archive/data_module.h"
#include "archive/guarded_delete.h"
#include "archive/records/point_copy.h"
#include "editors/db_check_box.h"
#include "editors/db_number_edit.h"
#include "grid/db_grid.h"
#include "platform/db/ado_connection.h"
#include "platform/forms/actions.h"
#include "platform/rtl/form_component.h"
#include "platform/rtl/type_registry.h"

namespace archive {

TFTest* FTest = nullptr;

LT_BEGIN_CLASS(TFTest, TArchiveChildForm)
    LT_METHOD(FormCreate)
    LT_METHOD(DBCBSamochodClick)
    LT_METHOD(DBCBSensitivityClick)
    LT_METHOD(DBTestEnter)
    LT_METHOD(DBNumberEditEh1Enter)
    LT_METHOD(DBNumberEditEh1Exit)
    LT_METHOD(DBTestPointExit)
    LT_METHOD(AcopyExecute)
    LT_METHOD(APasteExecute)
    LT_METHOD(DataSetDelete1Execute)
LT_END_CLASS

namespace {

const QString TestUsedText =
    QStringLiteral("Данные теста используются в архиве.Тест не может быть удален.");

// These are component names in the form, looked up at run time; a name that matches no control is
// passed over silently, so a renamed edit would simply stop following its check box.
const QStringList CreepEdits{"DBSamochodT", "DBSamochodU", "DBSamochodI", "DBSamochodN"};
const QStringList SensitivityEdits{"DBSensitivityT", "DBSensitivityU", "DBSensitivityI",
                                   "DBSensitivityN"};

// A program goes with its points, or neither goes: nothing else reaches them.
void DeleteProgramWithPoints(TDataSet* Programs)
{
    TADOConnection* connection = DM->ADOConnectionLT001;
    // Read before the deletion, while the program is still the current record.
    const int key = Programs->FieldByName(QStringLiteral("PIndex"))->GetAsInteger();
    // A savepoint, unlike a plain transaction, can also be opened inside one already running.
    connection->Execute(QStringLiteral("savepoint ProgramWithPoints"));
    try {
        connection->Execute(QStringLiteral("delete from TTestPoint where PSecIndex=%1").arg(key));
        Programs->Delete();
    } catch (...) {
        // Rolling back to a savepoint undoes the work but keeps the savepoint open, so it still
        // has to be released before the error goes on to the caller.
        connection->Execute(QStringLiteral("rollback to ProgramWithPoints"));
        connection->Execute(QStringLiteral("release ProgramWithPoints"));
        throw;
    }
    connection->Execute(QStringLiteral("release ProgramWithPoints"));
}

// Points are referred to by nothing in the archive: they go without a usage test, and the data
// module numbers the rest anew.
QString DeletePoint(TDataSet* Points)
{
    Points->Delete();
    return {};
}

} // namespace

TFTest::TFTest(TComponent* AOwner) : TArchiveChildForm(AOwner, {false, false})
{
    ReadWindowResource(QStringLiteral(":/archive/test_program_window.form"));
    const TFormComponentBinder form(this, GetName());
    LT_BIND_FORM_COMPONENTS(form, DBTest, DBTestPoint, Acopy, APaste, DBCBSamochod,
                            DBCBSensitivity);
    DM->TestPointGrid = DBTestPoint;
}

void TFTest::FormCreate(TObject* /*Sender*/)
{
    // Clicks raised before the boxes were bound had no effect, so the edits get their first state
    // here.
    DBCBSamochodClick(DBCBSamochod);
    DBCBSensitivityClick(DBCBSensitivity);
}

void TFTest::EnableSettingEdits(TDBCheckBoxEh* CheckBox, const QStringList& Edits)
{
    // The boxes show their fields already while the window is being read.
    if (!CheckBox)
        return;
    for (const QString& name : Edits)
        if (auto* edit = dynamic_cast<TControl*>(FindComponent(name)))
            edit->SetEnabled(CheckBox->GetChecked());
}

void TFTest::DBCBSamochodClick(TObject* /*Sender*/)
{
    EnableSettingEdits(DBCBSamochod, CreepEdits);
}

void TFTest::DBCBSensitivityClick(TObject* /*Sender*/)
{
    EnableSettingEdits(DBCBSensitivity, SensitivityEdits);
}

void TFTest::DBTestEnter(TObject* Sender)
{
    GridEnter(Sender);
    // Enabled actions still do nothing unless the point grid has the focus, which both Execute
    // handlers test for themselves.
    Acopy->SetEnabled(true);
    APaste->SetEnabled(true);
}

void TFTest::DBNumberEditEh1Enter(TObject* Sender)
{
    if (auto* edit = dynamic_cast<TDBNumberEditEh*>(Sender))
        SetRecordCommandsSource(edit->GetDataSource());
}

void TFTest::DBNumberEditEh1Exit(TObject* Sender)
{
    ControlExit(Sender);
}

void TFTest::DBTestPointExit(TObject* Sender)
{
    // An edited point is stored before the focus goes elsewhere; a new one waits for its post.
    if (DM->ADOTestPoint->GetState() == dsEdit)
        DM->ADOTestPoint->Post();
    // Reached only once the post has succeeded: if it throws, the actions stay enabled.
    ControlExit(Sender);
    Acopy->SetEnabled(false);
    APaste->SetEnabled(false);
}

void TFTest::AcopyExecute(TObject* /*Sender*/)
{
    if (DBTestPoint->Focused())
        CopyPointsToBuffer(DM->ADOTestPoint, SelectedRows(DBTestPoint, DM->ADOTestPoint),
                           DM->RxCopy);
}

void TFTest::APasteExecute(TObject* /*Sender*/)
{
    // The current program is passed too because its sensitivity and creep numbers count when the
    // highest is sought: with points up to 7 and creep at 20, pasted points start at 21.
    if (DBTestPoint->Focused() && DM->RxCopy->GetRecordCount() > 0)
        PastePointsFromBuffer(DM->ADOTest, DM->ADOTestPoint, DM->RxCopy, DM->ADOConnectionLT001);
}

void TFTest::DataSetDelete1Execute(TObject* /*Sender*/)
{
    // Points are deleted without a usage test; otherwise a program that a run refers to through
    // PPointerTest is kept and TestUsedText explains why.
    auto* grid = dynamic_cast<TDBGridEh*>(GetActiveControl());
    if (grid == DBTestPoint)
        DeleteSelectedRows(grid, DeletePoint);
    else
        DeleteSelectedRows(
            grid, DeleteUnlessRunsReferTo("PPointerTest", TestUsedText, DeleteProgramWithPoints));
}

} // namespace archive
