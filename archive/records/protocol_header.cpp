/*
 * Gives the report the value of a protocol header field by its name. ArchiveHeaderFields lists the
 * names for a single or a group protocol, and ArchiveHeaderValue finds the name in a fixed map of
 * functions that each read one value from the header. ReadHeaderType fills in the meter type's
 * part; the rest of the header must be set by the caller before values are asked for.
 */
#include "archive/records/protocol_header.h"

#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "shared/protocol_texts.h"

#include <functional>
#include <map>

namespace archive {

namespace {

QString Utf8(const char* Text)
{
    return QString::fromUtf8(Text);
}

QString TitleLine(const TArchiveProtocolHeader& H)
{
    return Utf8("ПРОТОКОЛ  ПОВЕРКИ  № ") + shared::EnteredText(H.Data.NumProt) +
           QStringLiteral("  ОТ  ") + H.Today;
}

// The verdict code is the index into the table, so 1 gives "Результат поверки: Годен". A code
// outside 0 to 2, such as the header's initial -1, leaves the field blank.
Variant VerdictLine(int Total)
{
    static const char* const verdicts[] = {"Нет данных", "Годен", "Не годен"};
    if (Total < 0 || Total > 2)
        return {};
    return Variant(Utf8("Результат поверки: ") + Utf8(verdicts[Total]));
}

// A text with nothing in it leaves the field blank.
Variant TextValue(const QString& Text)
{
    return Text.isEmpty() ? Variant() : Variant(Text);
}

using THeaderValue = std::function<Variant(const TArchiveProtocolHeader&)>;

// The map is built once, on the first call. Its functions capture nothing and get the header as an
// argument, so the same map serves each protocol.
const std::map<QString, THeaderValue>& HeaderValues()
{
    using H = const TArchiveProtocolHeader&;
    using shared::TypeNumber;
    static const std::map<QString, THeaderValue> values{
        {"NumProtokol", [](H h) { return TextValue(TitleLine(h)); }},
        {"NumUst",
         [](H h) { return TextValue(shared::InstallationText(Utf8("ЛТ5192М"), h.Data)); }},
        {"EntTest", [](H h) { return TextValue(h.Data.PPover); }},
        {"MakerTest", [](H h) { return TextValue(Utf8("Поверку произвел: ") + h.Data.MakerPov); }},
        {"Tip", [](H h) { return TextValue(h.Tip); }},
        {"Ident", [](H h) { return TextValue(h.Ident); }},
        {"Maker", [](H h) { return TextValue(h.Maker); }},
        {"Unom", [](H h) { return TypeNumber(h.Unom); }},
        {"Inom", [](H h) { return TypeNumber(h.Inom); }},
        {"ClassT", [](H h) { return TypeNumber(h.ClassT); }},
        {"CenaDel", [](H h) { return TypeNumber(h.CenaDel); }},
        {"Imax", [](H h) { return TypeNumber(h.Imax); }},
        {"ReductRate", [](H h) { return shared::ReductRateText(h.ReductRate, h.IdentReductRate); }},
        {"Diapason", [](H h) { return TextValue(shared::DiapasonText(h.Diapason)); }},
        {"NumCh", [](H h) { return shared::MeterNumberText(h.PlaceNumber); }},
        {"Total", [](H h) { return VerdictLine(h.PlaceTotal); }},
        {"NumCh1", [](H h) { return shared::MeterNumberText(h.MeterNumbers[0]); }},
        {"NumCh2", [](H h) { return shared::MeterNumberText(h.MeterNumbers[1]); }},
        {"NumCh3", [](H h) { return shared::MeterNumberText(h.MeterNumbers[2]); }},
    };
    return values;
}

} // namespace

void ReadHeaderType(TArchiveProtocolHeader& Header, TDataSet* Tip)
{
    auto text = [Tip](const char* Name) {
        return Tip->FieldByName(QLatin1String(Name))->GetAsString();
    };
    Header.Tip = text("PTip");
    Header.Ident = text("PIdentificator");
    Header.Maker = text("PMaker");
    // Numbers are read as doubles and keep 0 for an empty field; the two codes below are read as
    // integers.
    auto number = [Tip](const char* Name) {
        return Tip->FieldByName(QLatin1String(Name))->GetAsFloat();
    };
    Header.Unom = number("PUnom");
    Header.Inom = number("PInom");
    Header.ReductRate = number("PReductRate");
    Header.ClassT = number("PClassT");
    Header.CenaDel = number("PCenaDel");
    Header.Imax = number("PImax");
    Header.IdentReductRate = Tip->FieldByName(QStringLiteral("PIdentReductRate"))->GetAsInteger();
    Header.Diapason = Tip->FieldByName(QStringLiteral("PDiapason"))->GetAsInteger();
}

// The Group argument alone decides the list; the header's own Group flag is not looked at here.
QStringList ArchiveHeaderFields(bool Group)
{
    QStringList fields{"NumProtokol", "NumUst", "EntTest", "MakerTest", "Tip",
                       "Ident",       "Unom",   "Inom",    "ReductRate"};
    if (!Group)
        fields << "Diapason";
    fields << QStringList{"Maker", "ClassT", "CenaDel", "Imax"};
    // A group protocol has three meter numbers in place of the single protocol's number and
    // verdict, and above it goes without the range.
    fields << (Group ? QStringList{"NumCh1", "NumCh2", "NumCh3"} : QStringList{"NumCh", "Total"});
    return fields;
}

// Names are matched exactly, case included. An unknown name gives an unassigned value and no
// error, so a field added to ArchiveHeaderFields but not to the map would just stay blank in the
// report.
Variant ArchiveHeaderValue(const TArchiveProtocolHeader& Header, const QString& Field)
{
    const auto& values = HeaderValues();
    const auto found = values.find(Field);
    return found == values.end() ? Variant() : found->second(Header);
}

} // namespace archive
