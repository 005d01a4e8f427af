#include "sheetreport/data_sources.h"

#include "platform/rtl/type_registry.h"

LT_BEGIN_CLASS(Tg2DataSources, TCollection)
LT_END_CLASS

Tg2DataSources::Tg2DataSources(TxlReportG2* Report)
    : TCollection(Report, Tg2DataSource::StaticClass(), CollectionItemFactory<Tg2DataSource>()),
      FReport(Report)
{
    SetPropName(QStringLiteral("DataSources"));
}

Tg2DataSource* Tg2DataSources::Items(int Index) const
{
    return static_cast<Tg2DataSource*>(TCollection::Items(Index));
}

Tg2DataSource* Tg2DataSources::Add()
{
    return static_cast<Tg2DataSource*>(TCollection::Add());
}

QString Tg2DataSources::GetNamePath()
{
    const QString path = FReport ? FReport->GetNamePath() : QString();
    return path.isEmpty() ? ClassName() : path;
}

Tg2DataSource* Tg2DataSources::MasterSource() const
{
    const QString alias = FReport->MultisheetAlias();
    if (alias.isEmpty())
        return nullptr;
    for (int i = 0; i < Count(); ++i) {
        Tg2DataSource* source = Items(i);
        if (source->GetAlias().toUpper() != alias)
            continue;
        if (!source->GetRange().trimmed().isEmpty() || !source->GetDataSet())
            return nullptr;
        return source;
    }
    return nullptr;
}

void Tg2DataSources::BuildMultisheet() {}

void Tg2DataSources::BuildAll()
{
    for (int i = 0; i < Count(); ++i) {
        Tg2DataSource* source = Items(i);
        source->Build();
        if (source->GetRange().trimmed().isEmpty())
            FReport->SetNamedRowCounter(FReport->NamedRowCounter() + 1);
    }
}
