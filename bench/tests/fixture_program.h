#pragma once
// Test programs made for a test or a demo in the working database: points at 50 Hz, 10 s, without
// sensitivity and creep tests; the main window offers them at once.
#include "bench/data_module.h"
#include "bench/main_window.h"
#include "platform/db/ado_command.h"
#include "platform/db/field.h"

#include <vector>

namespace bench::test_support {

struct TFixturePoint {
    int PercentU;
    double PercentI;
    double KM;
    int LC;
    int CountMeasure = 3;
    double MaxLim = 1;
    double MinLim = -1;
};

// The PIndex of the row whose NameField holds Name; 0 when there is none.
inline int KeyOfName(TDataSet* DataSet, const char* NameField, const QString& Name)
{
    for (DataSet->First(); !DataSet->GetEof(); DataSet->Next())
        if (DataSet->FieldByName(QString::fromLatin1(NameField))->GetAsString() == Name)
            return DataSet->FieldByName(QStringLiteral("PIndex"))->GetAsInteger();
    return 0;
}

inline void ExecuteSql(const QString& Sql)
{
    DM->ADOCommand1->SetCommandText(Sql);
    DM->ADOCommand1->Execute();
}

inline void AddTestProgram(const QString& Name, const std::vector<TFixturePoint>& Points)
{
    ExecuteSql(QStringLiteral("INSERT INTO TTest (PNameTable, PSensitivityCB, PSamochodCB) "
                              "VALUES ('%1', 0, 0)")
                   .arg(Name));
    DM->ADOTest1->Close();
    DM->ADOTest1->Open();
    const int test = KeyOfName(DM->ADOTest1, "PNameTable", Name);
    int number = 0;
    for (const TFixturePoint& p : Points) {
        ++number;
        ExecuteSql(QStringLiteral(
                       "INSERT INTO TTestPoint (PSecIndex, PNumPoint1, PNumPoint, PPersentU, "
                       "PPhaseUA, PPhaseUB, PPhaseUC, PPersentI, PPhaseIA, PPhaseIB, PPhaseIC, "
                       "PKM, PLC, PFrequency, PTimeS, PMeasureMax, PMeasureMin, PCountMeasure) "
                       "VALUES (%1, %2, %2, %3, -1, -1, -1, %4, -1, -1, -1, %5, %6, 50, 10, %7, "
                       "%8, %9)")
                       .arg(test)
                       .arg(number)
                       .arg(p.PercentU)
                       .arg(p.PercentI)
                       .arg(p.KM)
                       .arg(p.LC)
                       .arg(p.MaxLim)
                       .arg(p.MinLim)
                       .arg(p.CountMeasure));
    }
}

} // namespace bench::test_support
