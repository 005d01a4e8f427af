#include "platform/winapi/font_families.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <initializer_list>

namespace {

struct Mapping {
    std::initializer_list<const char*> Names;
    std::initializer_list<const char*> Candidates;
    // The faces' average width of the Latin letters per pixel of height, when the forms were laid
    // out for it and the candidates are wider; 0 when the candidates match the faces.
    double AverageWidth = 0;
};

// The dialog faces average 5.77 pixels a Latin letter at a height of 11.
constexpr double DialogFacesAverageWidth = 5.77 / 11.0;

const Mapping Mappings[] = {
    {{"MS Sans Serif", "Microsoft Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2", "Tahoma", "System",
      "Default"},
     {"DejaVu Sans"},
     DialogFacesAverageWidth},
    // DejaVu Sans has the wide letters of this face.
    {{"Verdana"}, {"DejaVu Sans"}},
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

static double AverageLatinWidth(const QFont& Font)
{
    static const QString sample =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return QFontMetricsF(Font).horizontalAdvance(sample) / sample.size();
}

void FitFontWidth(QFont& Font, const QString& Name)
{
    const Mapping* m = FindMapping(Name.trimmed());
    const int height = Font.pixelSize();
    if (!m || m->AverageWidth <= 0 || height <= 0)
        return;
    // Measured in the regular style: a bold or italic face is as much wider as the original's.
    QFont regular(Font.family());
    regular.setStyleStrategy(Font.styleStrategy());
    regular.setKerning(Font.kerning());
    regular.setPixelSize(height);
    const double allowed = m->AverageWidth * height;
    while (regular.pixelSize() > 1 && AverageLatinWidth(regular) > allowed)
        regular.setPixelSize(regular.pixelSize() - 1);
    Font.setPixelSize(regular.pixelSize());
}
