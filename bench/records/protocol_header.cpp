/*
 * Answers the one header record of a protocol by position. One function lists the field names, and
 * the other turns the same position into a text, a number or an unassigned value taken from a
 * TProtocolHeader. Nothing is kept between calls, so the caller fills the header first and passes
 * it in each time.
 */
#include "bench/records/protocol_header.h"

#include "shared/protocol_texts.h"

namespace bench {

namespace {

// The order is shared with the switch in ProtocolHeaderValue: "Diapason" at index 9 is answered by
// case 9. Both have to change together.
const char* const HeaderFields[] = {"NumProtokol", "NumUst", "EntTest", "MakerTest",  "Tip",
                                    "Ident",       "Unom",   "Inom",    "ReductRate", "Diapason",
                                    "Maker",       "ClassT", "CenaDel", "Imax",       "NumCh1",
                                    "NumCh2",      "NumCh3", "NumCh"};

QString Text(const char* Utf8)
{
    return QString::fromUtf8(Utf8);
}

Variant DiapasonText(int Code)
{
    // A code without a text gives an unassigned value rather than an empty string, so the caller
    // can tell that there is nothing to print.
    const QString text = shared::DiapasonText(Code);
    return text.isEmpty() ? Variant() : Variant(text);
}

QString TitleText(const TProtocolHeader& H)
{
    // The group flag changes only the leading words; the entered number and the date follow in
    // both titles.
    const char* title = H.Group ? "ГРУППОВОЙ  ПРОТОКОЛ  ПОВЕРКИ  № " : "ПРОТОКОЛ  ПОВЕРКИ  № ";
    return Text(title) + shared::EnteredText(H.Data.NumProt) + QStringLiteral("  ОТ  ") + H.Today;
}

Variant PlaceNumber(const TProtocolHeader& H, int Place)
{
    // The check also guards the array index below, where place 3 reads MeterNumbers[2].
    if (Place < 1 || Place > 3)
        return {};
    return shared::MeterNumberText(H.MeterNumbers[Place - 1]);
}

} // namespace

QStringList ProtocolHeaderFields()
{
    QStringList names;
    for (const char* name : HeaderFields)
        names << QString::fromLatin1(name);
    return names;
}

Variant ProtocolHeaderValue(const TProtocolHeader& H, int Position)
{
    switch (Position) {
    case 0:
        return Variant(TitleText(H));
    case 1:
        // The installation's name keeps its Latin M, as the protocols have always printed it.
        return Variant(shared::InstallationText(QStringLiteral("ЛТ5192M"), H.Data));
    case 2:
        return Variant(H.Data.PPover);
    case 3:
        return Variant(Text("Поверку произвел: ") + H.Data.MakerPov);
    case 4:
        return Variant(H.TipName);
    case 5:
        return Variant(H.TipIdent);
    case 6:
        return shared::TypeNumber(H.Unom);
    case 7:
        return shared::TypeNumber(H.Inom);
    case 8:
        return shared::ReductRateText(H.ReductRate, H.IdentReductRate);
    case 9:
        return DiapasonText(H.Diapason);
    case 10:
        return Variant(H.TipMaker);
    case 11:
        return shared::TypeNumber(H.ClassT);
    case 12:
        return shared::TypeNumber(H.CenaDel);
    case 13:
        return shared::TypeNumber(H.Imax);
    case 14:
    case 15:
    case 16:
        return PlaceNumber(H, Position - 13);
    // The same numbers as positions 14 to 16, but picked by the chosen place: with ChosenPlace 2
    // this equals position 15.
    case 17:
        return PlaceNumber(H, H.ChosenPlace);
    default:
        return {};
    }
}

} // namespace bench
