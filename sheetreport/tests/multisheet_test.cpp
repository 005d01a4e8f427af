// Multi-sheet reports: one values-only sheet per master record, named after its naming field.
#include "report_fixture.h"

namespace {

TEST(UniqueSheetName, MakesANameASheetCanHoldAndNoSheetHasYet)
{
    struct Case {
        int N;
        QString Base;
        QStringList Used;
        QString Expected;
    };
    const QString long40 = QString(40, u'x');
    const Case cases[] = {
        {1, QStringLiteral("Alpha"), {}, QStringLiteral("Alpha")},
        {2, QStringLiteral("Alpha"), {}, QStringLiteral("Alpha (2)")},
        {1, QStringLiteral("Alpha"), {QStringLiteral("Alpha")}, QStringLiteral("Alpha (2)")},
        {1,
         QStringLiteral("Alpha"),
         {QStringLiteral("Alpha"), QStringLiteral("Alpha (2)")},
         QStringLiteral("Alpha (3)")},
        {1, QStringLiteral("Alpha"), {QStringLiteral("ALPHA")}, QStringLiteral("Alpha (2)")},
        {1, QStringLiteral("a:b\\c/d?e*f[g]h"), {}, QStringLiteral("a_b_c_d_e_f_g_h")},
        {1,
         QStringLiteral("12/05/2026"),
         {QStringLiteral("12_05_2026")},
         QStringLiteral("12_05_2026 (2)")},
        {1, long40, {}, QString(31, u'x')},
        // Names cut to the same 31 characters are told apart, within 31 characters.
        {1, long40 + u'y', {QString(31, u'x')}, QString(27, u'x') + QStringLiteral(" (2)")},
        {1, QStringLiteral("Протокол"), {}, QStringLiteral("Протокол")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Base.toStdString());
        EXPECT_EQ(UniqueSheetName(c.N, c.Base, c.Used), c.Expected);
    }
}

} // namespace
