#pragma once
// Tg2DataSources: the data sources of a report, built into the open workbook in their order.
#include "sheetreport/data_source.h"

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
    // One sheet per master record (to come).
    virtual void BuildMultisheet();
    // Builds every source in order; a source without a range, enabled or not, takes the next row
    // of the hidden sheet.
    virtual void BuildAll();

private:
    TxlReportG2* FReport;
};
