#include "sheetreport/g2_pivot_table.h"

#include "platform/rtl/type_registry.h"
#include "sheetreport/data_source.h"

LT_BEGIN_CLASS(Tg2PivotTable, TCollectionItem)
LT_END_CLASS

LT_BEGIN_CLASS(Tg2PivotTables, TCollection)
LT_END_CLASS

Tg2PivotTable::Tg2PivotTable(TCollection* Collection) : TCollectionItem(Collection)
{
    if (auto* tables = static_cast<Tg2PivotTables*>(Collection)) {
        FReport = tables->Report();
        FDataSource = tables->DataSource();
    }
}

void Tg2PivotTable::ParsePivotOptions(const QString& Token)
{
    (void)Token;
}

void Tg2PivotTable::Build() {}

void Tg2PivotTable::CreatePivot() {}

void Tg2PivotTable::LayoutPivotFields() {}

void Tg2PivotTable::Release()
{
    FSourceSheet.reset();
    FSourceBlock.reset();
    FDstSheet.reset();
    FPivotTable.reset();
}

Tg2PivotTables::Tg2PivotTables(Tg2DataSource* DataSource)
    : TCollection(DataSource, Tg2PivotTable::StaticClass(), CollectionItemFactory<Tg2PivotTable>()),
      FDataSource(DataSource)
{
    SetPropName(QStringLiteral("PivotTables"));
}

TxlReportG2* Tg2PivotTables::Report() const
{
    return FDataSource->Report();
}

Tg2PivotTable* Tg2PivotTables::Items(int Index) const
{
    return static_cast<Tg2PivotTable*>(TCollection::Items(Index));
}

Tg2PivotTable* Tg2PivotTables::Add()
{
    return static_cast<Tg2PivotTable*>(TCollection::Add());
}

void Tg2PivotTables::BuildAll() {}
