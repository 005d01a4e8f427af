#pragma once
// The Windows font families the forms name, mapped to families installed here.
#include <QFont>
#include <QString>
#include <QStringList>

// The first installed family of the name's candidates (compared ignoring case); the last
// candidate when none is installed; an unknown name unchanged. The metric-compatible Liberation
// families stand in for Arial, Times New Roman and Courier New when installed; the dialog faces
// ("MS Sans Serif", "Tahoma"...) always take the bundled DejaVu Sans so that they draw alike on
// every machine.
QString MapFontFamily(const QString& Name, const QStringList& Installed);
// The same against the families of the font database.
QString MapFontFamily(const QString& Name);
// Lowers the pixel size of Font, drawn in the family mapped for the face Name, until the average
// width of its Latin letters, in the regular style, is no wider than the face's own at the pixel
// size asked for: the forms keep the sizes laid out for the face, and a wider family would cut
// their captions.
void FitFontWidth(QFont& Font, const QString& Name);
