#pragma once
// The settings both programs keep under HKEY_CURRENT_USER\SoftWare\LT5192M v2.0, read and written
// through the registry object each program's main window holds (a TRegIniFile made without a
// file name, so sections are full key paths). Every value is a string; a value that cannot be
// read (missing, not a number where a number is wanted, of another type, an unreadable store)
// yields the reader's default, so bad settings never stop a program.
//
// The protocol data ("confUst") is shared: each program reads it when its dialog shows and writes
// it when the dialog closes, and the last writer wins.
#include <QString>

class TRegIniFile;

namespace shared {

// The programs' key, and the protocol data's section below HKEY_CURRENT_USER.
inline const QString SettingsKey = QStringLiteral("SoftWare\\LT5192M v2.0");
inline const QString ConfUstSection = SettingsKey + QStringLiteral("\\confUst");

QString ReadSettingString(TRegIniFile& Ini, const QString& Section, const QString& Ident,
                          const QString& Default);
int ReadSettingInteger(TRegIniFile& Ini, const QString& Section, const QString& Ident, int Default);
// Read as a number: anything but 0 is true.
bool ReadSettingBool(TRegIniFile& Ini, const QString& Section, const QString& Ident, bool Default);

// The protocol header's data, as the protocol-data dialogs edit it.
struct TProtocolData {
    bool AutoInc = false;  // "eautoInc": raise the protocol number after each protocol
    QString NumProt = "0"; // "enumProt": protocol number
    QString PPover;        // "PPover": verifying organisation
    QString MakerPov;      // "MakerPov": the person who verified
    QString NumUst = "0";  // "enumUst": installation number
    QString NumSv = "0";   // "enumSv": number of the installation's certificate
    QString Ot = "0";      // "eot": the certificate's date
    QString Do = "0";      // "edo": end of its validity
    friend bool operator==(const TProtocolData&, const TProtocolData&) = default;
};

TProtocolData ReadProtocolData(TRegIniFile& Ini);
// Writes all eight values, in the order "eautoInc", "enumProt", "PPover", "MakerPov", "enumUst",
// "enumSv", "eot", "edo".
void WriteProtocolData(TRegIniFile& Ini, const TProtocolData& Data);
// After a protocol with auto-increment: the raised number alone.
void WriteProtocolNumber(TRegIniFile& Ini, const QString& Number);

} // namespace shared
