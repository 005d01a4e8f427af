/*
 * Turns the header data of an archive protocol into values for named header fields. ReadHeaderType
 * copies the meter type's columns from a dataset; the other members, such as the run's data and
 * the meters' numbers, must be set elsewhere before values are asked for. ArchiveHeaderFields
 * names the fields of a single or a group protocol, and ArchiveHeaderValue looks a name up in two
 * tables, one of numbers and one of text builders. A new field therefore needs both a name in the
 * list and an entry in one table.
 */
#include "archive/protocol_header.h"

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
    return Utf8("ПРОТОКОЛ  ПОВЕРКИ  № ") + H.Data.NumProt + QStringLiteral("  ОТ  ") + H.Today;
}

QString InstallationLine(const shared::TProtocolData& D)
{
    return Utf8("установка типа ЛТ5192М, № ") + D.NumUst + Utf8(" (свидетельство о поверке № ") +
           D.NumSv + Utf8(" от ") + D.Ot + Utf8(", срок действия до ") + D.Do +
           QStringLiteral(").");
}

// Total indexes the verdicts, so 1 gives "Результат поверки: Годен". Any code outside 0 to 2 gives
// an empty string without the caption, which ArchiveHeaderValue turns into an empty Variant.
QString VerdictLine(int Total)
{
    static const char* const verdicts[] = {"Нет данных", "Годен", "Не годен"};
    if (Total < 0 || Total > 2)
        return {};
    return Utf8("Результат поверки: ") + Utf8(verdicts[Total]);
}

// The constant with its unit in both protocols, as the bench prints it.
QString ReductRateLine(const TArchiveProtocolHeader& H)
{
    return H.ReductRate + shared::ReductRateUnit(H.IdentReductRate);
}

using THeaderText = std::function<QString(const TArchiveProtocolHeader&)>;

const std::map<QString, THeaderText>& HeaderTexts()
{
    using H = const TArchiveProtocolHeader&;
    // Built once, on the first call. The entries hold functions, not texts, so the one table
    // serves every header.
    static const std::map<QString, THeaderText> texts{
        {"NumProtokol", TitleLine},
        {"NumUst", [](H h) { return InstallationLine(h.Data); }},
        {"EntTest", [](H h) { return h.Data.PPover; }},
        {"MakerTest", [](H h) { return Utf8("Поверку произвел: ") + h.Data.MakerPov; }},
        {"Tip", [](H h) { return h.Tip; }},
        {"Ident", [](H h) { return h.Ident; }},
        {"Maker", [](H h) { return h.Maker; }},
        {"ReductRate", ReductRateLine},
        {"Diapason", [](H h) { return shared::DiapasonText(h.Diapason); }},
        {"NumCh", [](H h) { return shared::MeterNumberText(h.PlaceNumber); }},
        {"Total", [](H h) { return VerdictLine(h.PlaceTotal); }},
        {"NumCh1", [](H h) { return shared::MeterNumberText(h.MeterNumbers[0]); }},
        {"NumCh2", [](H h) { return shared::MeterNumberText(h.MeterNumbers[1]); }},
        {"NumCh3", [](H h) { return shared::MeterNumberText(h.MeterNumbers[2]); }},
    };
    return texts;
}

// The type's numbers print as numbers, as in the bench's header.
const std::map<QString, double TArchiveProtocolHeader::*>& HeaderNumbers()
{
    using H = TArchiveProtocolHeader;
    // Pointers to members: the value is read from the header passed at the time of the lookup.
    static const std::map<QString, double H::*> numbers{
        {"Unom", &H::Unom},       {"Inom", &H::Inom}, {"ClassT", &H::ClassT},
        {"CenaDel", &H::CenaDel}, {"Imax", &H::Imax},
    };
    return numbers;
}

} // namespace

// Reads the record Tip stands on and does not move it, so the caller must have placed it on the
// right type.
void ReadHeaderType(TArchiveProtocolHeader& Header, TDataSet* Tip)
{
    auto text = [Tip](const char* Name) {
        return Tip->FieldByName(QLatin1String(Name))->GetAsString();
    };
    Header.Tip = text("PTip");
    Header.Ident = text("PIdentificator");
    Header.Maker = text("PMaker");
    auto number = [Tip](const char* Name) {
        return Tip->FieldByName(QLatin1String(Name))->GetAsFloat();
    };
    // Kept as text, unlike the numbers below, because ReductRateLine appends the unit to it.
    Header.ReductRate = text("PReductRate");
    Header.Unom = number("PUnom");
    Header.Inom = number("PInom");
    Header.ClassT = number("PClassT");
    Header.CenaDel = number("PCenaDel");
    Header.Imax = number("PImax");
    Header.IdentReductRate = Tip->FieldByName(QStringLiteral("PIdentReductRate"))->GetAsInteger();
    Header.Diapason = Tip->FieldByName(QStringLiteral("PDiapason"))->GetAsInteger();
}

// Either kind gets 16 names: a single protocol has Diapason, NumCh and Total where a group has
// three meter numbers.
QStringList ArchiveHeaderFields(bool Group)
{
    QStringList fields{"NumProtokol", "NumUst", "EntTest", "MakerTest", "Tip",
                       "Ident",       "Unom",   "Inom",    "ReductRate"};
    if (!Group)
        fields << "Diapason";
    fields << QStringList{"Maker", "ClassT", "CenaDel", "Imax"};
    fields << (Group ? QStringList{"NumCh1", "NumCh2", "NumCh3"} : QStringList{"NumCh", "Total"});
    return fields;
}

Variant ArchiveHeaderValue(const TArchiveProtocolHeader& Header, const QString& Field)
{
    if (const auto number = HeaderNumbers().find(Field); number != HeaderNumbers().end())
        return shared::TypeNumber(Header.*number->second);
    const auto& texts = HeaderTexts();
    const auto found = texts.find(Field);
    // An unknown name is no error: it gives an empty Variant.
    if (found == texts.end())
        return {};
    const QString text = found->second(Header);
    // Only a wholly empty text becomes an empty Variant; a captioned line such as MakerTest keeps
    // its caption even with no name after it.
    return text.isEmpty() ? Variant() : Variant(text);
}

} // namespace archive
