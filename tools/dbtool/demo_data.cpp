/*
 * Turns small tables of points, places and runs into INSERT statements. The statements carry no
 * keys of their own: links between tables are numbers that count rows from 1 in the order they are
 * inserted, so moving or adding a row in one list shifts what the others point to. DemoStatements
 * puts the types and test programs first, then points, the hand row and the runs with their places
 * and results.
 */
#include "tools/dbtool/demo_data.h"

#include "platform/rtl/date_time.h"

#include <cmath>
#include <vector>

namespace dbtool {
namespace {

// One point of a test program; it yields a TTestPoint row and, for each place whose run used that
// program, a TResult row.
struct DemoPoint {
    // The program's position in TestRows(), from 1.
    int Test;
    int Number1; // the number the operator gives the point within its program
    int Number;  // the running number over all programs
    int PersentU;
    bool PhasesU[3];
    double PersentI;
    bool PhasesI[3];
    double KM;
    // 1 is written as "L" and 2 as "C" in KMText; 0 goes with a KM of 1 and gives an angle of 0.
    int LC;
    double Max;
    double Min;
};

// Number runs on from 1 to 10 across both programs, while Number1 starts again at 1 and may skip:
// program 2 has 1, 2, 3 and 5.
const std::vector<DemoPoint>& Points()
{
    static const std::vector<DemoPoint> points{
        {1, 1, 1, 100, {true, false, false}, 5, {true, false, false}, 1, 0, 2.5, -2.5},
        {1, 2, 2, 100, {true, false, false}, 10, {true, false, false}, 1, 0, 2, -2},
        {1, 3, 3, 100, {true, false, false}, 100, {true, false, false}, 1, 0, 2, -2},
        {1, 4, 4, 100, {true, false, false}, 100, {true, false, false}, 0.5, 1, 2, -2},
        {1, 5, 5, 100, {true, false, false}, 100, {true, false, false}, 0.8, 2, 2, -2},
        {1, 6, 6, 100, {true, false, false}, 400, {true, false, false}, 1, 0, 2, -2},
        {2, 1, 7, 100, {true, true, true}, 10, {true, true, true}, 1, 0, 1, -1},
        {2, 2, 8, 100, {true, true, true}, 100, {true, true, true}, 0.5, 1, 1, -1},
        {2, 3, 9, 100, {true, true, true}, 100, {true, true, true}, 0.8, 2, 1, -1},
        {2, 5, 10, 100, {true, true, false}, 100, {true, true, false}, -0.866, 2, 1.5, -1.5},
    };
    return points;
}

// Run is a position in Runs(), from 1. The place's own position in the list is the key its results
// refer to.
struct DemoPlace {
    int Run;
    int Place;
    const char* Number;
};

const std::vector<DemoPlace>& Places()
{
    static const std::vector<DemoPlace> places{
        {1, 1, "0012345"}, {1, 2, "0012346"}, {2, 1, "1100456"},
        {2, 2, "1100457"}, {2, 3, "1100458"}, {3, 1, "0012347"},
    };
    return places;
}

// Jet stores true as -1, and the programs' tables keep that form.
QString Bool(bool value)
{
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}

QString Num(double value)
{
    return QString::number(value, 'g', 15);
}

// Gives three values for one placeholder, "-1,0,0" for the first phase alone, so one argument
// fills three columns.
QString Phases(const bool (&phases)[3])
{
    return Bool(phases[0]) + u',' + Bool(phases[1]) + u',' + Bool(phases[2]);
}

// The runs name types 1 and 2, the first two rows here, so new types belong at the end.
QStringList TypeRows()
{
    const QString insert = QStringLiteral(
        "INSERT INTO TTip (PTip, PIdentificator, PMaker, PClassT, PUnom, PInom, PReductRate, "
        "PIdentReductRate, PPhase, PEnergy, PCenaDel, PImax, PInstrument, PDiapason) VALUES ");
    return {
        insert + QStringLiteral(
                     "('ДЕМО-1Ф', 'И1', 'Демо-завод', 2, 220, 5, 1600, 1, 1, 1, 0.1, 50, 1, NULL)"),
        insert +
            QStringLiteral(
                "('ДЕМО-3Ф', 'Т4', 'Демо-завод', 1, 220, 5, 1000, 1, 3, 1, 0.01, 60, 1, NULL)"),
        insert + QStringLiteral(
                     "('ДЕМО-3ФР', 'Р3', 'Демо-завод', 2, 100, 1, 2, 2, 2, 2, 0.01, 2, 1, NULL)"),
        insert +
            QStringLiteral(
                "('ПРЕОБР-1', 'П5', 'Демо-завод', 0.5, 220, 5, NULL, NULL, 1, 1, NULL, 10, 2, 1)"),
        insert +
            QStringLiteral(
                "('ПРЕОБР-3', 'П20', 'Демо-завод', 0.5, 100, 5, NULL, NULL, 3, 1, NULL, 10, 2, 3)"),
    };
}

// The first row becomes program 1 and the second program 2, as DemoPoint and DemoRun expect.
// PlaceRow repeats the sensitivity and creep settings from here.
QStringList TestRows()
{
    const QString insert = QStringLiteral(
        "INSERT INTO TTest (PNameTable, PDescription, PSensitivityCB, PSensitivityU, "
        "PSensitivityI, PSensitivityT, PSensitivityTSec, PSensitivityN, PSamochodCB, PSamochodU, "
        "PSamochodI, PSamochodT, PSamochodTSec, PSamochodN) VALUES ");
    return {
        insert + QStringLiteral("('Поверка 1ф', 'Однофазные счетчики', -1, 100, 0.4, 5, 0, 0, -1, "
                                "115, 0, 10, 0, 7)"),
        insert + QStringLiteral("('Поверка 3ф', 'Трехфазные счетчики', -1, 100, 0.2, 3, 0, 4, 0, "
                                "115, 0, 10, 0, 0)"),
    };
}

QString PointRow(const DemoPoint& p)
{
    // Eleven placeholders and four constants fill 19 columns, since %5 and %7 each expand to three
    // phase values.
    return QStringLiteral("INSERT INTO TTestPoint (PSecIndex, PNumPoint1, PNumPoint, PPersentU, "
                          "PPhaseUA, PPhaseUB, PPhaseUC, PPersentI, PPhaseIA, PPhaseIB, PPhaseIC, "
                          "PKM, PLC, PFrequency, PTimeS, PMeasureMax, PMeasureMin, PCountMeasure, "
                          "PFictive) VALUES (%1, %2, %3, %4, %5, %6, %7, %8, %9, 50, 10, %10, "
                          "%11, 3, 0)")
        .arg(p.Test)
        .arg(p.Number1)
        .arg(p.Number)
        .arg(p.PersentU)
        .arg(Phases(p.PhasesU), Num(p.PersentI), Phases(p.PhasesI), Num(p.KM))
        .arg(p.LC)
        .arg(Num(p.Max), Num(p.Min));
}

QString HandRow()
{
    return QStringLiteral(
        "INSERT INTO THand (PVoltage, PTok, PPerU, PPhaseUA, PPhaseUB, PPhaseUC, PPerI, PPhaseIA, "
        "PPhaseIB, PPhaseIC, PKM, PLC, PAngle, PTimeS, PDop, PDopMin, PFreq, PFregIn, PFictive, "
        "PPerUProgon, PPerIProgon, PTimeMProgon, PTimeSProgon, PProgon, PkEnergy, PReductRate) "
        "VALUES (220, 5, 100, -1, 0, -1, 100, -1, -1, -1, 1, 0, 0, 5, 1, -1, 50, 0, 0, "
        "100, 100, 1, 60, 0, 0.1, 1600)");
}

// Tip and Test are keys into TTip and TTest.
struct DemoRun {
    int Tip;
    int Test;
    TDateTime Date;
};

// A date is a day count with the time as its fraction: 10:30 adds 0.4375.
std::vector<DemoRun> Runs()
{
    return {
        {1, 1, EncodeDate(2003, 3, 1) + EncodeTime(10, 30, 0, 0)},
        {2, 2, EncodeDate(2003, 3, 2) + EncodeTime(14, 0, 0, 0)},
        {1, 1, EncodeDate(2003, 3, 5) + EncodeTime(9, 15, 0, 0)},
    };
}

// Power factor text with the load letter, as a stored result holds it.
QString KMText(const DemoPoint& p)
{
    // The exact comparison works because KM comes straight from the literals in Points(). The text
    // is then "1" with no letter, whereas 0.5 with LC 1 gives "0.5 L".
    if (std::abs(p.KM) == 1)
        return Num(p.KM);
    return Num(p.KM) + (p.LC == 1   ? QStringLiteral(" L")
                        : p.LC == 2 ? QStringLiteral(" C")
                                    : QStringLiteral(" "));
}

// The angle as the bench stores it: in hundredths of a degree.
double Angle(const DemoPoint& p)
{
    // Converts radians to degrees. The value returned below is in degrees with two decimals.
    const double degrees = std::acos(p.KM) * 57.295779513082320877;
    if (p.KM == 1 || p.LC == 0)
        return 0;
    // Picks the half of the circle from the sign of KM and the load: 0.5 with LC 1 gives 60, 0.8
    // with LC 2 gives 360 - 36.87 = 323.13, and -0.866 with LC 2 gives 150.
    const bool direct = (p.KM >= 0) == (p.LC == 1);
    return std::round((direct ? degrees : 360 - degrees) * 100) / 100;
}

// The run's test program: sensitivity present and, where the program has one, no creep.
QString PlaceRow(const DemoPlace& place, int test)
{
    // Each text fills several columns in the order of the INSERT: the flag, minutes, percentages
    // and point number. The values must agree with TestRows(), where the order of the columns
    // differs.
    const QString sensitivity =
        test == 1 ? QStringLiteral("1, 5, 100, 0.4, 0") : QStringLiteral("1, 3, 100, 0.2, 4");
    const QString creep =
        test == 1 ? QStringLiteral("2, 10, 115, 7") : QStringLiteral("0, NULL, NULL, NULL");
    return QStringLiteral("INSERT INTO TPositionCH (PSecIndex, PPositionCh, PNumber, PSensitivity, "
                          "PSensitivityTimeM, PSensitivityPersentU, PSensitivityPersentI, "
                          "PSensitivityNumPoint, PSamochod, PSamochodTimeM, PSamochodPersentU, "
                          "PSamochodNumPoint, PTotal) VALUES (%1, %2, '%3', %4, %5, 1)")
        .arg(place.Run)
        .arg(place.Place)
        .arg(QLatin1String(place.Number), sensitivity, creep);
}

QString ResultRow(int placeKey, int placeNumber, const DemoPoint& p)
{
    // A repeatable spread from -0.5 to 0.5, inside the narrowest limits of ±1. Place 1 gets 10 %
    // 11 - 5 = 5, so 0.5, at point 1 and 13 % 11 - 5 = -3, so -0.3, at point 2.
    const double mean = ((placeNumber * 7 + p.Number1 * 3) % 11 - 5) * 0.1;
    return QStringLiteral(
               "INSERT INTO TResult (PSecIndex, PPointNumber, PPersentU, PPhaseUA, "
               "PPhaseUB, PPhaseUC, PPersentI, PPhaseIA, PPhaseIB, PPhaseIC, PKM, "
               "PMeasure, PSKOMeasure, PMeasureMax, PMeasureMin, PCountMeasure, PTimeS, "
               "PAngle) VALUES (%1, %2, %3, %4, %5, %6, '%7', %8, %9, %10, %11, 3, '10', %12)")
        .arg(placeKey)
        .arg(p.Number1)
        .arg(p.PersentU)
        .arg(Phases(p.PhasesU), Num(p.PersentI), Phases(p.PhasesI), KMText(p), Num(mean),
             Num(0.01 * p.Number1), Num(p.Max), Num(p.Min))
        .arg(Num(Angle(p)));
}

QStringList RunRows()
{
    const std::vector<DemoRun> runs = Runs();
    QStringList rows;
    for (const DemoRun& run : runs) {
        rows << QStringLiteral(
                    "INSERT INTO TMeasure (PDate, PPointerTip, PPointerTest) VALUES (%1, %2, %3)")
                    .arg(Num(run.Date))
                    .arg(run.Tip)
                    .arg(run.Test);
    }
    // Follows the key SQLite gives each TPositionCH row. It rises once per place, right after that
    // row is added, and does not start again for a new run.
    int placeKey = 0;
    for (const DemoPlace& place : Places()) {
        const int test = runs[place.Run - 1].Test;
        rows << PlaceRow(place, test);
        ++placeKey;
        for (const DemoPoint& point : Points()) {
            if (point.Test == test)
                rows << ResultRow(placeKey, place.Place, point);
        }
    }
    return rows;
}

} // namespace

QStringList DemoStatements()
{
    // Parents come before the rows that refer to them.
    QStringList statements = TypeRows() + TestRows();
    for (const DemoPoint& point : Points())
        statements << PointRow(point);
    statements << HandRow();
    statements << RunRows();
    return statements;
}

} // namespace dbtool
