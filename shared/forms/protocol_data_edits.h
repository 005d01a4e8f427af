#pragma once
// The eight edits of a protocol-data dialog (each program has its own window for them) and the
// moves between them and TProtocolData, so that both programs show and take the values alike.
#include "shared/protocol_settings.h"

class TCheckBox;
class TEdit;

namespace shared {

struct TProtocolDataEdits {
    TCheckBox* AutoInc;
    TEdit* NumProt;
    TEdit* PPover;
    TEdit* MakerPov;
    TEdit* NumUst;
    TEdit* NumSv;
    TEdit* Ot;
    TEdit* Do;

    void Show(const TProtocolData& Data) const;
    TProtocolData Edited() const;
    // The number edit's OnChange: a text that reached it other than by typing (pasted, loaded)
    // keeps its digits only.
    void KeepNumberDigits() const;
};

} // namespace shared
