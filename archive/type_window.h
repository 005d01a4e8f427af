#pragma once
// TFTip: the archive's child window of the meter and converter types (the window "Типы"), read from
// its resource. The parameters below the list follow the kind of instrument: the meter page or
// the converter page of the notebook. A click on a column title sorts the list by that column,
// and types are deleted only when no stored run uses them.
#include "archive/child_window.h"

class TColumnEh;
class TDBComboBoxEh;
class TLabel;
class TNotebook;

namespace archive {

class TFTip : public TArchiveChildForm {
    LT_DECLARE_CLASS(TFTip)
public:
    explicit TFTip(TComponent* AOwner);

    // Published handlers, bound by the resource.
    void FormCreate(TObject* Sender);
    void DBInstrumentChange(TObject* Sender);
    void DataSetFirst1Update(TObject* Sender);
    void DBTipTitleBtnClick(TObject* Sender, int ACol, TColumnEh* Column);
    void DBTipEnter(TObject* Sender);
    void DBEditEh1Exit(TObject* Sender);
    void DataSetDelete1Execute(TObject* Sender);

    // The unit of the meter constant under the scale interval, by the current type's unit code.
    void UpdateConstantUnitLabel();

    TDBGridEh* DBTip = nullptr;
    TDBComboBoxEh* DBInstrument = nullptr;
    TNotebook* Notebook1 = nullptr;
    TLabel* LCena = nullptr;

private:
    // The notebook page of an instrument kind code: the meter's, the converter's, or none.
    void ShowInstrumentPage(int Instrument);
};

extern TFTip* FTip;

} // namespace archive
