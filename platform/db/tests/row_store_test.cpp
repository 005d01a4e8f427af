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

namespace {

// A cell's value in the layout test: mostly distinct values of the column's kind, with now and
// then no value or one of another kind.
Variant LayoutCell(TFieldType Type, int Row, int Round)
{
    if (Row % 97 == 5)
        return Variant::Null();
    if (Row % 89 == 3)
        return Variant();
    if (Type != ftWideString && Row % 101 == 7)
        return Variant(QStringLiteral("other %1").arg(Row));
    const int n = Row + Round * 7;
    switch (Type) {
    case ftInteger:
        // From one byte to eight, negatives too.
        return n < 200 ? Variant(n - 100) : n < 40000 ? Variant(n * 3) : Variant(qint64(n) << 33);
    case ftFloat:
        return Variant(n % 3 == 0 ? 100.0 * n : n * 0.001);
    case ftDateTime:
        return Variant::FromDateTime(45000 + n / 1440.0);
    case ftBoolean:
        return Variant(n % 3 == 0);
    default:
        return Variant(QStringLiteral("текст %1").arg(n));
    }
}

} // namespace

// A column numbers its values while they repeat and keeps them plain once they are mostly
// distinct, widening its cells as the values or their count grow: whatever the layout, each cell
// reads back as it was stored, also after edits over it.
TEST(RowStoreTest, ManyDistinctValuesReadBackWhateverTheLayout)
{
    const std::vector<TFieldType> types = {ftInteger, ftFloat, ftDateTime, ftBoolean, ftWideString};
    constexpr int Rows = 70000; // more distinct texts than two-byte codes number
    TRowStore store;
    store.Reset(types);
    for (int row = 0; row < Rows; ++row) {
        store.AppendRow();
        for (int c = 0; c < store.ColumnCount(); ++c)
            store.Set(row, c, LayoutCell(types[c], row, 0));
    }
    // Every third row edited, one in five of them to no value.
    for (int row = 0; row < Rows; row += 3)
        for (int c = 0; c < store.ColumnCount(); ++c)
            store.Set(row, c, row % 5 == 0 ? Variant::Null() : LayoutCell(types[c], row, 1));
    for (int c = 0; c < store.ColumnCount(); ++c) {
        for (int row = 0; row < Rows; ++row) {
            const Variant expected = row % 3 != 0   ? LayoutCell(types[c], row, 0)
                                     : row % 5 == 0 ? Variant::Null()
                                                    : LayoutCell(types[c], row, 1);
            const Variant read = store.Get(row, c);
            if (read.VarType() != expected.VarType() ||
                (!VarIsClear(expected) && !(read == expected))) {
                ADD_FAILURE() << "column " << c << " row " << row << ": "
                              << VarToStr(read).toStdString() << " instead of "
                              << VarToStr(expected).toStdString();
                break;
            }
            if (!VarIsClear(expected) &&
                (types[c] == ftWideString) == (expected.VarType() == varString)) {
                EXPECT_TRUE(store.Holds(row, c, expected)) << "column " << c << " row " << row;
            }
        }
    }
}

// Rows are filled column by column, and a cell set past the end leaves the rows before it Null.
TEST(RowStoreTest, CellsNotSetYetReadNull)
{
    for (const TFieldType type : {ftInteger, ftFloat, ftWideString, ftBCD}) {
        SCOPED_TRACE(testing::Message() << "type " << type);
        TRowStore store;
        store.Reset({type, type});
        for (int i = 0; i < 6; ++i)
            store.AppendRow();
        store.Set(4, 0, Variant(296));
        for (int row = 0; row < 6; ++row) {
            EXPECT_TRUE(store.Get(row, 1).IsNull()) << row;
            if (row != 4) {
                EXPECT_TRUE(store.Get(row, 0).IsNull()) << row;
            }
        }
        EXPECT_EQ(store.Get(4, 0).AsInteger(), 296);
    }
}

// The fetch's typed setters store what Set stores for the Variant the column reads back.
TEST(RowStoreTest, TypedSettersStoreAsSetDoes)
{
    TRowStore store;
    store.Reset({ftInteger, ftFloat, ftDateTime, ftWideString, ftInteger, ftBoolean, ftBoolean});
    store.AppendRow();
    store.SetInteger(0, 0, qint64(1) << 40);
    store.SetFloat(0, 1, -0.0);
    store.SetFloat(0, 2, 45000.5);
    store.SetText(0, 3, QByteArrayView("Счётчик"));
    store.SetText(0, 4, QByteArrayView("12"));
    store.SetBoolean(0, 5, true);
    store.SetBoolean(0, 6, false);
    const std::vector<Variant> expected = {Variant(qint64(1) << 40),
                                           Variant(-0.0),
                                           Variant::FromDateTime(45000.5),
                                           Variant(QStringLiteral("Счётчик")),
                                           Variant(QStringLiteral("12")),
                                           Variant(true),
                                           Variant(false)};
    for (int c = 0; c < store.ColumnCount(); ++c) {
        SCOPED_TRACE(testing::Message() << "column " << c);
        EXPECT_EQ(store.Get(0, c).VarType(), expected[c].VarType());
        EXPECT_TRUE(store.Get(0, c) == expected[c]);
    }
    // A text repeated through the bytes, after another text set as a Variant.
    store.AppendRow();
    store.Set(1, 3, Variant(QStringLiteral("другой")));
    store.SetText(1, 3, QByteArrayView("Счётчик"));
    EXPECT_EQ(store.Get(1, 3).AsString(), QStringLiteral("Счётчик"));
    store.SetText(0, 3, QByteArrayView("другой"));
    EXPECT_EQ(store.Get(0, 3).AsString(), QStringLiteral("другой"));
}
