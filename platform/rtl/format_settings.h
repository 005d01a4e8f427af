#pragma once
// The separators, formats and names that number and date conversions use. The programs write
// numbers with '.' whatever the user's locale, so the defaults are fixed here and never read
// from the environment.
#include <QChar>
#include <QString>
#include <array>

struct TFormatSettings {
    QChar DecimalSeparator = u'.';
    QChar ThousandSeparator = u',';
    QChar DateSeparator = u'.';
    QChar TimeSeparator = u':';
    QString ShortDateFormat = QStringLiteral("dd.mm.yyyy");
    QString LongDateFormat = QStringLiteral("d mmmm yyyy 'г.'");
    QString ShortTimeFormat = QStringLiteral("h:nn");
    QString LongTimeFormat = QStringLiteral("h:nn:ss");
    QString TimeAMString = QStringLiteral("AM");
    QString TimePMString = QStringLiteral("PM");
    QString CurrencyString = QStringLiteral("р.");
    // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $".
    int CurrencyFormat = 1;
    // 0 "($1)" .. 15 "(1 $)", the classic sixteen layouts of a negative amount.
    int NegCurrFormat = 5;
    int CurrencyDecimals = 2;
    // A two-digit year is placed within this many years before or after the current one.
    int TwoDigitYearCenturyWindow = 50;
    std::array<QString, 12> ShortMonthNames{"янв", "фев", "мар", "апр", "май", "июн",
                                            "июл", "авг", "сен", "окт", "ноя", "дек"};
    std::array<QString, 12> LongMonthNames{"Январь",   "Февраль", "Март",   "Апрель",
                                           "Май",      "Июнь",    "Июль",   "Август",
                                           "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};
    // Sunday first.
    std::array<QString, 7> ShortDayNames{"Вс", "Пн", "Вт", "Ср", "Чт", "Пт", "Сб"};
    std::array<QString, 7> LongDayNames{"воскресенье", "понедельник", "вторник", "среда",
                                        "четверг",     "пятница",     "суббота"};
};

// The settings every routine without an explicit TFormatSettings argument uses.
extern TFormatSettings FormatSettings;
