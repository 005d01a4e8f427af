#include "platform/winapi/font_families.h"

#include <QFontDatabase>
#include <initializer_list>

namespace {

struct Mapping {
    std::initializer_list<const char*> Names;
    std::initializer_list<const char*> Candidates;
};

const Mapping Mappings[] = {
    {{"MS Sans Serif", "Microsoft Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2", "Tahoma",
      "Verdana", "System", "Default"},
     {"DejaVu Sans"}},
    {{"Arial", "Arial Cyr", "Helvetica"}, {"Liberation Sans", "DejaVu Sans"}},
    {{"Times New Roman", "Times New Roman Cyr", "Times"},
     {"Liberation Serif", "DejaVu Serif", "DejaVu Sans"}},
    {{"Courier New", "Courier New Cyr", "Courier", "Fixedsys", "Terminal", "Lucida Console"},
     {"Liberation Mono", "DejaVu Sans Mono"}},
};

const Mapping* FindMapping(const QString& Name)
{
    for (const Mapping& m : Mappings)
        for (const char* n : m.Names)
            if (Name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
                return &m;
    return nullptr;
}

} // namespace

QString MapFontFamily(const QString& Name, const QStringList& Installed)
{
    const Mapping* m = FindMapping(Name.trimmed());
    if (!m)
        return Name;
    for (const char* candidate : m->Candidates)
        if (Installed.contains(QLatin1String(candidate), Qt::CaseInsensitive))
            return QLatin1String(candidate);
    return QLatin1String(*(m->Candidates.end() - 1));
}

QString MapFontFamily(const QString& Name)
{
    return MapFontFamily(Name, QFontDatabase::families());
}
