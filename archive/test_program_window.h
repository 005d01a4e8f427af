#pragma once
// TFTest: the archive's child window of the test programs with their points, read from its
// resource. The creep and sensitivity settings are editable only while their tests are on; the
// record commands act on the grid or number edit that last took the focus; points are copied
// into the data module's buffer and pasted into another program; programs are deleted (with their
// points) only when no stored run uses them.
#include "archive/child_window.h"

class TAction;
class TDBCheckBoxEh;
class TDataSource;

namespace archive {

class TFTest : public TArchiveChildForm {
    LT_DECLARE_CLASS(TFTest)
public:
    explicit TFTest(TComponent* AOwner);

    // Published handlers, bound by the resource.
    void FormCreate(TObject* Sender);
    void DBCBSamochodClick(TObject* Sender);
    void DBCBSensitivityClick(TObject* Sender);
    void DBTestEnter(TObject* Sender);
    void DBNumberEditEh1Enter(TObject* Sender);
    void DBNumberEditEh1Exit(TObject* Sender);
    void DBTestPointExit(TObject* Sender);
    void AcopyExecute(TObject* Sender);
    void APasteExecute(TObject* Sender);
    void DataSetDelete1Execute(TObject* Sender);

    TDBGridEh* DBTest = nullptr;
    TDBGridEh* DBTestPoint = nullptr;
    TAction* Acopy = nullptr;
    TAction* APaste = nullptr;
    TDBCheckBoxEh* DBCBSamochod = nullptr;
    TDBCheckBoxEh* DBCBSensitivity = nullptr;

private:
    // Enables the four edits of a test's settings by its check box.
    void EnableSettingEdits(TDBCheckBoxEh* CheckBox, const QStringList& Edits);
};

extern TFTest* FTest;

} // namespace archive
