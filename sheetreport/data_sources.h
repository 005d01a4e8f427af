#pragma once
// Tg2DataSources: the data sources of a report, built into the open workbook in their order.
#include "sheetreport/data_source.h"

#include <QStringList>

class Tg2DataSources : public TCollection {
    LT_DECLARE_CLASS(Tg2DataSources)
public:
    explicit Tg2DataSources(TxlReportG2* Report);

    TxlReportG2* Report() const { return FReport; }
    Tg2DataSource* Items(int Index) const;
    Tg2DataSource* Add();
    // The report's path when it has one, else the class name.
    QString GetNamePath() override;

    // The source named by the MULTISHEET option: the first whose alias is the option's (without
    // regard to case), when it has a dataset and no range.
    Tg2DataSource* MasterSource() const;
    // Builds the MULTISHEET template sheet once per record of the master source, each time into a
    // values-only sheet named after the record's naming field; the template sheet is gone after.
    virtual void BuildMultisheet();
    // Builds every source in order; a source without a range, enabled or not, takes the next row
    // of the hidden sheet.
    virtual void BuildAll();

private:
    TxlReportG2* FReport;
};

// A sheet name made of Base that is not in UsedNames (compared without regard to case): Base when
// N is 1, else Base and " (N)", trying N + 1 while taken. Characters a sheet name cannot hold
// (: \ / ? * [ ]) become "_", and Base is cut so that the name keeps within 31 characters.
QString UniqueSheetName(int N, const QString& Base, const QStringList& UsedNames);
