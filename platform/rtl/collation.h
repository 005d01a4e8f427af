#pragma once
// Text comparison. The Ansi* routines compare by the Russian collation (never by code units), so
// Cyrillic and Latin words sort as a Russian reader expects; the plain ones fold ASCII letters
// only and compare code units. All return <0, 0 or >0.
#include <QString>

int AnsiCompareStr(const QString& a, const QString& b);
int AnsiCompareText(const QString& a, const QString& b);
bool AnsiSameText(const QString& a, const QString& b);
QString AnsiUpperCase(const QString& text);
QString AnsiLowerCase(const QString& text);

int CompareStr(const QString& a, const QString& b);
int CompareText(const QString& a, const QString& b);
bool SameText(const QString& a, const QString& b);
QString UpperCase(const QString& text);
QString LowerCase(const QString& text);
