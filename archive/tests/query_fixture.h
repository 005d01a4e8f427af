#pragma once
// The archive program's windows over the demo database with a few rows more for the query
// builder's questions, read back through the data module and an independent reader.
#include "archive/data_module.h"
#include "archive/tests/archive_program_fixture.h"
#include "archive/tests/archive_rows.h"
#include "platform/db/ado_dataset.h"
#include "platform/rtl/date_time.h"

namespace archive::test_support {

// A TDateTime as the file stores it, for the statements the tests write.
inline QString Day(int Year, int Month, int DayOfMonth, int Hour = 0, int Minute = 0)
{
    return QString::asprintf("%.17g",
                             EncodeDate(Year, Month, DayOfMonth) + EncodeTime(Hour, Minute, 0, 0));
}

// The demo database with a run before the demo's first day, on the place of a meter whose number
// holds a double quote, with a verdict "Не годен" and one result.
class QueryArchiveTest : public ArchiveProgramTest {
protected:
    void SetUp() override
    {
        ArchiveProgramTest::SetUp();
        const QString added = PythonChange(
            FDir.path(),
            {QStringLiteral("INSERT INTO TMeasure (PIndex, PDate, PPointerTip, PPointerTest) "
                            "VALUES (100, %1, 2, 2)")
                 .arg(Day(2003, 2, 28, 12)),
             QStringLiteral("INSERT INTO TPositionCH (PIndex, PSecIndex, PPositionCh, PNumber, "
                            "PSensitivity, PSamochod, PTotal) VALUES (100, 100, 2, 'A\"1', 2, 1, "
                            "2)"),
             QStringLiteral("INSERT INTO TResult (PSecIndex, PPointNumber, PPersentU, PPhaseUA, "
                            "PPhaseUB, PPhaseUC, PPersentI, PPhaseIA, PPhaseIB, PPhaseIC, PKM, "
                            "PMeasure, PSKOMeasure, PMeasureMax, PMeasureMin, PCountMeasure) "
                            "VALUES (100, 1, 100, -1, 0, -1, 10, -1, -1, 0, '0.5 L', 0.75, 0.01, "
                            "0.8, 0.7, 3)")});
        ASSERT_EQ(added, QString());
        CreateShownWindows();
    }

    // Runs of the first type and test at the given times.
    void AddRunsAt(const QStringList& Dates)
    {
        QStringList inserts;
        for (const QString& date : Dates)
            inserts << QStringLiteral("INSERT INTO TMeasure (PDate, PPointerTip, PPointerTest) "
                                      "VALUES (%1, 1, 1)")
                           .arg(date);
        ASSERT_EQ(PythonChange(FDir.path(), inserts), QString());
    }

    // The rows of the statement in the data module's result set.
    static QStringList RowsOf(const QString& Statement)
    {
        DM->ADOSQL->Close();
        DM->ADOSQL->SetCommandText(Statement);
        DM->ADOSQL->Open();
        return DataSetRows(DM->ADOSQL);
    }
};

} // namespace archive::test_support
