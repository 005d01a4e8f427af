#include "platform/db/row_store.h"

#include <gtest/gtest.h>

namespace {

// Every value reads back as it was stored, whether it has its column's kind, another one (the
// database does not enforce declared types) or none.
TEST(RowStoreTest, ValuesReadBackExactlyWhateverTheirColumn)
{
    const std::vector<TFieldType> types = {ftInteger, ftFloat,      ftDateTime,
                                           ftBoolean, ftWideString, ftBCD};
    const std::vector<Variant> values = {
        Variant(7),
        Variant(qint64(1) << 40),
        Variant(2.5),
        Variant::FromDateTime(45000.25),
        Variant(true),
        Variant(false),
        Variant(QStringLiteral("Счётчик")),
        Variant(QString()),
        Variant::Null(),
        Variant(),
        Variant(QByteArray("\x01\x02", 2)),
    };
    TRowStore store;
    store.Reset(types);
    for (size_t v = 0; v < values.size(); ++v) {
        const int row = store.AppendRow();
        for (int c = 0; c < store.ColumnCount(); ++c)
            store.Set(row, c, values[v]);
    }
    for (int row = 0; row < store.RowCount(); ++row) {
        for (int c = 0; c < store.ColumnCount(); ++c) {
            SCOPED_TRACE(testing::Message() << "row " << row << " column " << c);
            const Variant read = store.Get(row, c);
            EXPECT_EQ(read.VarType(), values[row].VarType());
            if (!VarIsClear(values[row])) {
                EXPECT_TRUE(read == values[row]);
            }
        }
    }
    // Overwriting a value of another kind with one of the column's kind forgets the first.
    store.Set(0, 0, Variant(QStringLiteral("x")));
    store.Set(0, 0, Variant(9));
    EXPECT_EQ(store.Get(0, 0).AsInteger(), 9);
    std::vector<Variant> row;
    store.ReadRow(6, row);
    ASSERT_EQ(int(row.size()), store.ColumnCount());
    EXPECT_EQ(row[4].AsString(), QStringLiteral("Счётчик"));
}

// A post writes only the columns whose cells do not hold the edited value: Holds answers true
// only for the very value of the column's kind, and leaves every other case to a comparison.
TEST(RowStoreTest, HoldsOnlyTheStoredValueOfTheColumnsKind)
{
    struct Case {
        TFieldType Type;
        Variant Stored;
        Variant Asked;
        bool Holds;
    };
    const Case cases[] = {
        {ftInteger, Variant(7), Variant(7), true},
        {ftInteger, Variant(7), Variant(8), false},
        {ftInteger, Variant(7), Variant(7.0), false},
        {ftInteger, Variant(qint64(1) << 40), Variant(qint64(1) << 40), true},
        {ftInteger, Variant(QStringLiteral("7")), Variant(QStringLiteral("7")), false},
        {ftInteger, Variant::Null(), Variant::Null(), false},
        {ftFloat, Variant(2.5), Variant(2.5), true},
        {ftFloat, Variant(2.5), Variant(2.75), false},
        {ftDateTime, Variant::FromDateTime(45000.25), Variant::FromDateTime(45000.25), true},
        {ftDateTime, Variant::FromDateTime(45000.25), Variant::FromDateTime(45000.5), false},
        {ftBoolean, Variant(true), Variant(true), true},
        {ftBoolean, Variant(true), Variant(false), false},
        {ftWideString, Variant(QStringLiteral("ток")), Variant(QStringLiteral("ток")), true},
        {ftWideString, Variant(QStringLiteral("ток")), Variant(QStringLiteral("Ток")), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "type " << c.Type << ", stored " << VarToStr(c.Stored).toStdString()
                     << ", asked " << VarToStr(c.Asked).toStdString());
        TRowStore store;
        store.Reset({c.Type});
        store.Set(store.AppendRow(), 0, c.Stored);
        EXPECT_EQ(store.Holds(0, 0, c.Asked), c.Holds);
    }
}

} // namespace
