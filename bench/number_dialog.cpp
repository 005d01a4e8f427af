/*
 * Collects the meter numbers typed for three places and answers them by place number. The
 * constructor builds the controls from the form resource and binds them to the pointer fields,
 * which the other methods then use. When the form shows, the place buttons are enabled from the
 * session's places in use, then the check mark is moved if it has to be, and last the edits are
 * enabled. The edits depend on the checked place, so they have to come last.
 */
#include "bench/number_dialog.h"

#include "bench/main_window.h"
#include "platform/forms/buttons.h"
#include "platform/forms/check_buttons.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/edits.h"
#include "platform/forms/panels.h"
#include "platform/rtl/form_component.h"
#include "platform/rtl/form_resource.h"
#include "platform/rtl/type_registry.h"

namespace bench {

TFNumber* FNumber = nullptr;

LT_BEGIN_CLASS(TFNumber, TForm)
    LT_METHOD(FormShow)
    LT_METHOD(RBChan1Click)
    LT_METHOD(Button1Click)
    LT_METHOD(Button2Click)
LT_END_CLASS

namespace {
const QString ResourceName = QStringLiteral("number_dialog.form");
} // namespace

TFNumber::TFNumber(TComponent* AOwner) : TForm(AOwner)
{
    ReadFormResourceFile(QStringLiteral(":/bench/number_dialog.form"), this);
    FindControls();
}

void TFNumber::FindControls()
{
    const TFormComponentBinder form(this, ResourceName);
    LT_BIND_FORM_COMPONENTS(form, ENum1, ENum2, ENum3, GBChan, RBChan1, RBchan2, RBChan3, Button1,
                            Button2, Button3);
}

std::array<TEdit*, 3> TFNumber::NumberEdits() const
{
    return {ENum1, ENum2, ENum3};
}

std::array<TRadioButton*, 3> TFNumber::PlaceButtons() const
{
    return {RBChan1, RBchan2, RBChan3};
}

QString TFNumber::Number(int Place) const
{
    const std::array<TEdit*, 3> edits = NumberEdits();
    // A place outside 1 to 3, such as the 0 that CheckedPlace can return, gives an empty string
    // instead of an index outside the array. Place 3 reads edits[2].
    return Place >= 1 && Place <= 3 ? edits[Place - 1]->GetText() : QString();
}

int TFNumber::CheckedPlace() const
{
    const std::array<TRadioButton*, 3> buttons = PlaceButtons();
    for (int place = 1; place <= 3; ++place)
        if (buttons[place - 1]->GetChecked())
            return place;
    return 0;
}

void TFNumber::CheckPlaceInUse()
{
    if (Session->PlaceInUse(CheckedPlace()))
        return;
    const std::array<TRadioButton*, 3> buttons = PlaceButtons();
    // The lowest place in use wins. When no place is in use, the check mark stays where it was.
    for (int place = 1; place <= 3; ++place)
        if (Session->PlaceInUse(place)) {
            buttons[place - 1]->SetChecked(true);
            return;
        }
}

void TFNumber::EnableEdits()
{
    const std::array<TEdit*, 3> edits = NumberEdits();
    const bool choice = GBChan->GetVisible();
    for (int place = 1; place <= 3; ++place) {
        const bool inUse = Session->PlaceInUse(place);
        // With the choice shown and place 2 checked, only ENum2 can be enabled, and only while
        // place 2 is in use.
        edits[place - 1]->SetEnabled(inUse && (!choice || CheckedPlace() == place));
    }
}

void TFNumber::FormShow(TObject*)
{
    const std::array<TRadioButton*, 3> buttons = PlaceButtons();
    for (int place = 1; place <= 3; ++place)
        buttons[place - 1]->SetEnabled(Session->PlaceInUse(place));
    if (GBChan->GetVisible())
        CheckPlaceInUse();
    EnableEdits();
}

void TFNumber::RBChan1Click(TObject*)
{
    // With the choice hidden the edits do not depend on the check mark, so there is nothing to
    // recompute.
    if (GBChan->GetVisible())
        EnableEdits();
}

void TFNumber::Button1Click(TObject*)
{
    // Disabled edits are skipped, since the user could not fill them.
    for (TEdit* edit : NumberEdits())
        if (edit->GetEnabled() && edit->GetText().isEmpty()) {
            MessageBox(nullptr, QStringLiteral("Необходимо ввести номера всех счетчиков."),
                       QStringLiteral("Ошибка"), MB_OK | MB_ICONERROR);
            return;
        }
    SetModalResult(mrOk);
}

void TFNumber::Button2Click(TObject*)
{
    for (TEdit* edit : NumberEdits())
        edit->SetText(QString());
}

} // namespace bench
