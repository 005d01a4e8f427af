/*
 * Maps three settings structs to named values in three sections below shared::SettingsKey and
 * back. Each reader fills a fresh struct through the shared readers, which fall back to a default;
 * each writer stores its values one by one. Only the section and value names link the two sides,
 * so a name changed in a reader must change in its writer too. The stand settings are read as one
 * struct but written by three functions, each leaving the others' values in the store as they
 * were.
 */
#include "bench/records/settings.h"

#include "platform/winapi/registry.h"
#include "shared/protocol_settings.h"

namespace bench {

using shared::ReadSettingBool;
using shared::ReadSettingInteger;

QString StendSection()
{
    return shared::SettingsKey + QStringLiteral("\\confStend");
}

QString MeasureSection()
{
    return shared::SettingsKey + QStringLiteral("\\confMeasure");
}

QString GrafSection()
{
    return shared::SettingsKey + QStringLiteral("\\confGraf");
}

namespace {
const char* const PlaceNames[] = {"ch1", "ch2", "ch3"};

// Index 0 is "ch1" and index 2 is "ch3". A flag that is absent or unreadable reads as false, so an
// empty store has no place in use.
std::array<bool, 3> ReadPlaces(TRegIniFile& Ini, const QString& Section)
{
    std::array<bool, 3> places{};
    for (int i = 0; i < 3; ++i)
        places[i] = ReadSettingBool(Ini, Section, QLatin1String(PlaceNames[i]), false);
    return places;
}

void WritePlaces(TRegIniFile& Ini, const QString& Section, const std::array<bool, 3>& Places)
{
    for (int i = 0; i < 3; ++i)
        Ini.WriteBool(Section, QLatin1String(PlaceNames[i]), Places[i]);
}
} // namespace

TStendSettings ReadStendSettings(TRegIniFile& Ini)
{
    // The fallbacks come from the struct's own initialisers, so the port's default of 1 is stated
    // in one place.
    const TStendSettings defaults;
    const QString section = StendSection();
    TStendSettings settings;
    settings.ComNo = ReadSettingInteger(Ini, section, QStringLiteral("ComNo"), defaults.ComNo);
    settings.Tipf = ReadSettingInteger(Ini, section, QStringLiteral("tipf"), defaults.Tipf);
    settings.Test = ReadSettingInteger(Ini, section, QStringLiteral("test"), defaults.Test);
    settings.Ch = ReadPlaces(Ini, section);
    return settings;
}

// Tipf and Test in Settings are ignored here; a caller may leave them unset without disturbing
// what WriteStendType and WriteStendTest stored.
void WriteStendPortAndPlaces(TRegIniFile& Ini, const TStendSettings& Settings)
{
    Ini.WriteInteger(StendSection(), QStringLiteral("ComNo"), Settings.ComNo);
    WritePlaces(Ini, StendSection(), Settings.Ch);
}

void WriteStendType(TRegIniFile& Ini, int Tipf)
{
    Ini.WriteInteger(StendSection(), QStringLiteral("tipf"), Tipf);
}

void WriteStendTest(TRegIniFile& Ini, int Test)
{
    Ini.WriteInteger(StendSection(), QStringLiteral("test"), Test);
}

TMeasureSettings ReadMeasureSettings(TRegIniFile& Ini)
{
    const QString section = MeasureSection();
    // The fallback 0 repeats the initialisers of TMeasureSettings; a default changed there has to
    // be changed here as well.
    auto read = [&](const char* Ident) {
        return ReadSettingInteger(Ini, section, QLatin1String(Ident), 0);
    };
    TMeasureSettings settings;
    settings.Regim = read("Regim");
    settings.TimePower = read("TimePower");
    settings.OutTelem = read("OutTelem");
    settings.TimePreobr = read("TimePreobr");
    settings.Kalib = read("Kalib");
    return settings;
}

void WriteMeasureSettings(TRegIniFile& Ini, const TMeasureSettings& Settings)
{
    const QString section = MeasureSection();
    Ini.WriteInteger(section, QStringLiteral("Regim"), Settings.Regim);
    Ini.WriteInteger(section, QStringLiteral("TimePower"), Settings.TimePower);
    Ini.WriteInteger(section, QStringLiteral("OutTelem"), Settings.OutTelem);
    Ini.WriteInteger(section, QStringLiteral("TimePreobr"), Settings.TimePreobr);
    Ini.WriteInteger(section, QStringLiteral("Kalib"), Settings.Kalib);
}

TGrafSettings ReadGrafSettings(TRegIniFile& Ini)
{
    const QString section = GrafSection();
    TGrafSettings settings;
    settings.Ch = ReadPlaces(Ini, section);
    // As with the measurement settings, the fallbacks are written out and must agree with the
    // initialisers of TGrafSettings.
    settings.Data = ReadSettingInteger(Ini, section, QStringLiteral("Data"), 0);
    settings.Dopusk = ReadSettingBool(Ini, section, QStringLiteral("Dopusk"), false);
    return settings;
}

void WriteGrafSettings(TRegIniFile& Ini, const TGrafSettings& Settings)
{
    const QString section = GrafSection();
    WritePlaces(Ini, section, Settings.Ch);
    Ini.WriteInteger(section, QStringLiteral("Data"), Settings.Data);
    Ini.WriteBool(section, QStringLiteral("Dopusk"), Settings.Dopusk);
}

} // namespace bench
