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
    FRowGrand = false;
    FColumnGrand = false;
    FDataToRows = false;
    FNotSaveData = false;
    FDst.clear();
    FOptionText = Token.section(u'\\', 1);
    const QStringList parts = Token.split(u'\\');
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString part = parts[i].trimmed().toUpper();
        if (part == QLatin1String("ROWGRAND"))
            FRowGrand = true;
        else if (part == QLatin1String("COLUMNGRAND"))
            FColumnGrand = true;
        else if (part == QLatin1String("DATATOROWS"))
            FDataToRows = true;
        else if (part == QLatin1String("NOTSAVEDATA"))
            FNotSaveData = true;
        else if (part.contains(QLatin1String("NAME=")))
            FName = part.section(u'=', 1);
        else if (part.contains(QLatin1String("DST")))
            FDst = part.section(u'=', 1);
    }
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
