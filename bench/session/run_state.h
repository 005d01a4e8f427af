#pragma once
// TRunState: the run the test window works on. The session holds it for the program's life: the
// main window fills the set-up when a work mode opens the test window (the mode, the meter type
// chosen, the places ticked), the test window takes the places anew and sets the limits when a
// run begins and keeps its current row here, the session's result parsers keep the statistics
// and the faulty places in it, and the saved
// run and the protocols read them after the run.
#include "bench/link/modes.h"
#include "bench/records/point_statistics.h"

#include <QList>
#include <QString>

namespace bench {

struct TRunState {
    // None while the test window is closed.
    TWorkMode WorkMode = NoWorkMode;

    // The meter type chosen in the main window, captured when a work mode opens.
    QString TipName;
    int TipIndex = 0;
    QString TipIdent;
    QString TipMaker;
    double ClassT = 0;
    double Unom = 0;
    double Inom = 0;
    double ReductRate = 0;
    int IdentReductRate = 0;
    double CenaDel = 0;
    double Imax = 0;
    int Diapason = 0;
    // 1 a meter, which alone has a warm-up.
    int Instrument = 0;

    // The places in use (1) or not (0).
    int Use1 = 0;
    int Use2 = 0;
    int Use3 = 0;

    // The working table's current row, as the test window keeps it while its row moves: the
    // point's running number (PNumPoint1), which indexes its statistics and its row of the
    // result view, and the measurements the point takes (PCountMeasure).
    int RowPoint = 0;
    int RowMeasures = 0;
    // The error limits of the current point.
    double MaxLim = 0;
    double MinLim = 0;
    // The statistics of each point, by its running number.
    QList<TPointStats> PointStats;
    // Places the installation reported an error for (1): no result is awaited from them.
    int PlaceError1 = 0;
    int PlaceError2 = 0;
    int PlaceError3 = 0;
};

} // namespace bench
