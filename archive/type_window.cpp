#include "archive/type_window.h"

#include "archive/data_module.h"
#include "archive/guarded_delete.h"
#include "editors/db_combo_box.h"
#include "grid/columns/column.h"
#include "grid/columns/column_title.h"
#include "grid/data_service/ado_dataset_features.h"
#include "grid/db_grid.h"
#include "platform/db/field.h"
#include "platform/forms/pages.h"
#include "platform/forms/std_labels.h"
#include "platform/rtl/form_component.h"
#include "platform/rtl/type_registry.h"

namespace archive {

TFTip* FTip = nullptr;

LT_BEGIN_CLASS(TFTip, TArchiveChildForm)
    LT_METHOD(FormCreate)
    LT_METHOD(DBInstrumentChange)
    LT_METHOD(DataSetFirst1Update)
    LT_METHOD(DBTipTitleBtnClick)
    LT_METHOD(DBTipEnter)
    LT_METHOD(DBEditEh1Exit)
    LT_METHOD(DataSetDelete1Execute)
LT_END_CLASS

namespace {

constexpr int MeterPage = 0;
constexpr int ConverterPage = 1;

const QString TypeUsedText =
    QStringLiteral("Данные типа счетчика используются в архиве.Даный тип счетчика не может быть "
                   "удален.");

// The unit label by the unit code of the meter constant; empty for a code it does not know.
QString ConstantUnitCaption(int UnitCode)
{
    switch (UnitCode) {
    case 0: // a new type has no unit yet: it shows the first one
    case 1:
        return QStringLiteral("(имп/кВт*час)");
    case 2:
        return QStringLiteral("(кВт*час/имп)");
    case 3:
        return QStringLiteral("(Вт*сек/имп)");
    default:
        return {};
    }
}

} // namespace

TFTip::TFTip(TComponent* AOwner) : TArchiveChildForm(AOwner, {false, false})
{
    ReadWindowResource(QStringLiteral(":/archive/type_window.form"));
    const TFormComponentBinder form(this, GetName());
    LT_BIND_FORM_COMPONENTS(form, DBTip, DBInstrument, Notebook1, LCena);
}

void TFTip::FormCreate(TObject* /*Sender*/)
{
    // The list starts sorted by type, as its first column's marker shows.
    DM->ADOTip->SetSort(QStringLiteral("PTip ASC"));
    ShowInstrumentPage(DM->ADOTip->FieldByName(QStringLiteral("PInstrument"))->GetAsInteger());
}

void TFTip::ShowInstrumentPage(int Instrument)
{
    if (Instrument == 1)
        Notebook1->SetPageIndex(MeterPage);
    else if (Instrument == 2)
        Notebook1->SetPageIndex(ConverterPage);
}

void TFTip::DBInstrumentChange(TObject* /*Sender*/)
{
    // The combo shows its field already while the window is being read.
    if (!DBInstrument || !Notebook1)
        return;
    const int item = DBInstrument->GetItemIndex();
    if (item == 0)
        Notebook1->SetPageIndex(MeterPage);
    else if (item == 1)
        Notebook1->SetPageIndex(ConverterPage);
}

void TFTip::DataSetFirst1Update(TObject* /*Sender*/)
{
    UpdateConstantUnitLabel();
}

void TFTip::UpdateConstantUnitLabel()
{
    TField* unit = DM->ADOTip->FieldByName(QStringLiteral("PIdentReductRate"));
    const QString caption = ConstantUnitCaption(unit->GetAsInteger());
    if (!caption.isEmpty())
        LCena->SetCaption(caption);
}

// The clicked column's marker turns down (ascending) unless it is down already; the other
// column keeps its marker, and the rows follow every marked column in the markers' order.
void TFTip::DBTipTitleBtnClick(TObject* /*Sender*/, int /*ACol*/, TColumnEh* Column)
{
    TColumnTitleEh* title = Column->GetTitle();
    title->SetSortMarker(title->GetSortMarker() != smDownEh ? smDownEh : smUpEh);
    DM->ADOTip->SetSort(ADOSortText(DBTip));
}

void TFTip::DBTipEnter(TObject* Sender)
{
    GridEnter(Sender);
}

void TFTip::DBEditEh1Exit(TObject* Sender)
{
    ControlExit(Sender);
}

void TFTip::DataSetDelete1Execute(TObject* /*Sender*/)
{
    DeleteSelectedRows(dynamic_cast<TDBGridEh*>(GetActiveControl()),
                       DeleteUnlessRunsReferTo("PPointerTip", TypeUsedText));
}

} // namespace archive
