#pragma once
// TFNumber, "Номера поверяемых счетчиков": the serial numbers of the meters on the three places,
// read from number_dialog.form. Callers show or hide the place choice GBChan before showing it
// modally: shown, only the number of the checked place (the place of a single protocol) can be
// typed; hidden, the number of every place in use. The numbers stay in the edits for the next use.
#include "platform/forms/form.h"

#include <QString>
#include <array>

class TButton;
class TEdit;
class TGroupBox;
class TRadioButton;

namespace bench {

class TFNumber : public TForm {
    LT_DECLARE_CLASS(TFNumber)
public:
    explicit TFNumber(TComponent* AOwner);

    // Published handlers, bound by the resource.
    void FormShow(TObject* Sender);
    // The click of all three place buttons.
    void RBChan1Click(TObject* Sender);
    // "Готово": closes with OK unless an enabled edit is empty.
    void Button1Click(TObject* Sender);
    // "Очистить": empties the three edits.
    void Button2Click(TObject* Sender);

    // The number typed for place 1 to 3.
    QString Number(int Place) const;
    // The checked place button, 1 to 3; 0 when none is.
    int CheckedPlace() const;

    TEdit* ENum1 = nullptr;
    TEdit* ENum2 = nullptr;
    TEdit* ENum3 = nullptr;
    TGroupBox* GBChan = nullptr;
    TRadioButton* RBChan1 = nullptr;
    TRadioButton* RBchan2 = nullptr;
    TRadioButton* RBChan3 = nullptr;
    TButton* Button1 = nullptr;
    TButton* Button2 = nullptr;
    TButton* Button3 = nullptr;

private:
    void FindControls();
    // The edits and the place buttons of places 1 to 3.
    std::array<TEdit*, 3> NumberEdits() const;
    std::array<TRadioButton*, 3> PlaceButtons() const;
    // With the place choice shown: a checked place that is not in use gives way to the first
    // place that is, so a single protocol is never asked for an empty place.
    void CheckPlaceInUse();
    void EnableEdits();
};

extern TFNumber* FNumber;

} // namespace bench
