/*
 * Loads and saves the protocol data under ConfUstSection of a TRegIniFile. Reading goes value by
 * value through the ReadSetting functions, which turn an ERegistryException into the caller's
 * default, so one bad value does not cost the others. The write functions catch nothing, so a
 * registry error there reaches their caller.
 */
#include "shared/protocol_settings.h"

#include "platform/winapi/registry.h"

namespace shared {

// A registry error here is a bad value of this user's settings, not a fault of the program: the
// default stands in for it.
QString ReadSettingString(TRegIniFile& Ini, const QString& Section, const QString& Ident,
                          const QString& Default)
{
    try {
        return Ini.ReadString(Section, Ident, Default);
    } catch (const ERegistryException&) {
        return Default;
    }
}

int ReadSettingInteger(TRegIniFile& Ini, const QString& Section, const QString& Ident, int Default)
{
    try {
        return Ini.ReadInteger(Section, Ident, Default);
    } catch (const ERegistryException&) {
        return Default;
    }
}

bool ReadSettingBool(TRegIniFile& Ini, const QString& Section, const QString& Ident, bool Default)
{
    try {
        return Ini.ReadBool(Section, Ident, Default);
    } catch (const ERegistryException&) {
        return Default;
    }
}

TProtocolData ReadProtocolData(TRegIniFile& Ini)
{
    // A default-built TProtocolData supplies the fallbacks, so the defaults are set in its
    // definition alone.
    const TProtocolData defaults;
    auto text = [&](const char* Ident, const QString& Default) {
        return ReadSettingString(Ini, ConfUstSection, QLatin1String(Ident), Default);
    };
    TProtocolData data;
    data.AutoInc =
        ReadSettingBool(Ini, ConfUstSection, QStringLiteral("eautoInc"), defaults.AutoInc);
    // These names must match the ones WriteProtocolData uses; changing one side alone makes the
    // saved value go unread.
    data.NumProt = text("enumProt", defaults.NumProt);
    data.PPover = text("PPover", defaults.PPover);
    data.MakerPov = text("MakerPov", defaults.MakerPov);
    data.NumUst = text("enumUst", defaults.NumUst);
    data.NumSv = text("enumSv", defaults.NumSv);
    data.Ot = text("eot", defaults.Ot);
    data.Do = text("edo", defaults.Do);
    return data;
}

void WriteProtocolData(TRegIniFile& Ini, const TProtocolData& Data)
{
    // The values are stored one by one: if a write throws, the earlier ones are already saved and
    // the later ones keep their former content.
    Ini.WriteBool(ConfUstSection, QStringLiteral("eautoInc"), Data.AutoInc);
    Ini.WriteString(ConfUstSection, QStringLiteral("enumProt"), Data.NumProt);
    Ini.WriteString(ConfUstSection, QStringLiteral("PPover"), Data.PPover);
    Ini.WriteString(ConfUstSection, QStringLiteral("MakerPov"), Data.MakerPov);
    Ini.WriteString(ConfUstSection, QStringLiteral("enumUst"), Data.NumUst);
    Ini.WriteString(ConfUstSection, QStringLiteral("enumSv"), Data.NumSv);
    Ini.WriteString(ConfUstSection, QStringLiteral("eot"), Data.Ot);
    Ini.WriteString(ConfUstSection, QStringLiteral("edo"), Data.Do);
}

// Saves the number alone, so raising it does not rewrite the other settings.
void WriteProtocolNumber(TRegIniFile& Ini, const QString& Number)
{
    Ini.WriteString(ConfUstSection, QStringLiteral("enumProt"), Number);
}

} // namespace shared
