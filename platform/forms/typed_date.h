#pragma once
// A day-first short date ("dd.mm.yyyy") typed over part by part, as the classic date picker takes
// the keys: the digits fill the part being typed, which is complete at its width or as soon as no
// further digit could follow (a day from 4, a month from 2); a separator completes it early. The
// parts may make an impossible date on the way (31 typed over February, before the month). A year
// typed with one or two digits falls in the format settings' century window; a date before the
// picker's first one (14.09.1752) is no date it can show.
#include <QDate>
#include <QString>
#include <array>

class TTypedDate {
public:
    // Shown: the date as the picker shows it; Part: the part the typing starts in (0 the day,
    // 1 the month, 2 the year).
    TTypedDate(const QString& Shown, int Part);

    // Each answers true once the year is complete: the whole date has been typed.
    bool TypeDigit(QChar Digit);
    bool TypeSeparator();

    QString Text() const;
    // Invalid for an impossible date.
    QDate Date() const;
    // The part being typed, and where it starts in Text.
    int Part() const { return FPart; }
    int PartStart() const { return FPart * 3; }
    int PartWidth() const;

private:
    bool CompletePart();
    // The year the year part holds: a short one typed is put in the century window.
    int Year() const;

    std::array<QString, 3> FParts;
    int FPart;
    QString FDigits;
    // The digits typed into the year part, 0 while it shows the year it had.
    int FYearDigits = 0;
};
