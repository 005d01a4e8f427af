#pragma once
// A private office profile made ready before an office first starts in it.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

// Marks the fresh profile in Folder as last used by a version no office reaches. An office that
// finds itself newer than its profile's last version first runs its graphics self-tests: seconds
// of processor time at every start in a fresh profile, for a log nobody reads. A profile that
// already holds settings is left alone. False when the folder cannot be written: the office
// then starts as it would have, only slower.
inline bool SeedOfficeProfile(const QString& Folder)
{
    const QDir profile(Folder);
    if (!profile.mkpath(QStringLiteral("user")))
        return false;
    QFile settings(profile.filePath(QStringLiteral("user/registrymodifications.xcu")));
    if (settings.exists())
        return true;
    const QByteArray text = QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
        "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
        "<item oor:path=\"/org.openoffice.Setup/Product\"><prop oor:name=\"ooSetupLastVersion\" "
        "oor:op=\"fuse\"><value>99.0</value></prop></item>\n"
        "</oor:items>\n");
    return settings.open(QIODevice::WriteOnly) && settings.write(text) == text.size();
}
