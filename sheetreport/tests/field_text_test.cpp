/*
 * Checks how a dataset field turns into a cell value and a text. Each test stores a row in a small
 * dataset, opens it and only then fetches the field, since field objects exist only while the
 * dataset is open. Without a handler the field converts by its type; with one, the handler's text
 * replaces both results.
 */
#include "sheetreport/field_text.h"
#include "testing/qstring_print.h"
#include "testing/vector_dataset.h"

#include "platform/db/field.h"

#include <gtest/gtest.h>

TEST(FieldText, HandlerTextComesOnlyFromAFieldsOwnHandler)
{
    TComponent owner(nullptr);
    auto* table = new TVectorDataSet(&owner);
    table->GetFieldDefs()->Add(QStringLiteral("NAME"), ftString, 20);
    table->AddRow({Variant(QStringLiteral("Meter \"A\""))});
    table->Open();
    TField* field = table->FieldByName(QStringLiteral("NAME"));

    // Starts non-empty, so the check below shows that HandlerText clears the text even when it
    // returns false.
    QString text = QStringLiteral("stale");
    EXPECT_FALSE(HandlerText(field, text));
    EXPECT_EQ(text, "");

    field->SetOnGetText([](TField* sender, QString& t, bool) {
        t = QStringLiteral("\"") + sender->GetAsString() + QStringLiteral("\"");
    });
    EXPECT_TRUE(HandlerText(field, text));
    // The handler's outer quotes become apostrophes just like the pair round A, so the first
    // apostrophe here is not a text prefix.
    EXPECT_EQ(text, "'Meter 'A''");
}

namespace {

struct TConversionCase {
    const char* Name;
    TFieldType Type;
    Variant Value;
    Variant Expected; // FieldToVariant
    QString Text;     // FieldToText
};

} // namespace

TEST(FieldText, FieldsConvertToCellValuesAndTexts)
{
    // Longer than the 512 characters FieldToVariant keeps: the value is 513 long with its
    // apostrophe, while FieldToText gives all 600 after it.
    const QString long600 = QString(600, u'x');
    const Variant date = Variant::FromDateTime(EncodeDate(2026, 12, 13) + 0.5);
    // Non-empty strings gain a leading apostrophe in both results, and CR LF becomes LF. A tab or
    // line break makes FieldToText wrap its result in double quotes; inner quotes then become
    // apostrophes, while a"b without either keeps its quote.
    const std::vector<TConversionCase> cases{
        {"leading zeros stay text", ftString, Variant("00123"), Variant("'00123"), "'00123"},
        {"a formula stays text", ftString, Variant("=x"), Variant("'=x"), "'=x"},
        {"line break", ftString, Variant("a\"b\r\nc"), Variant("'a'b\nc"), "\"'a'b\nc\""},
        {"tab is quoted", ftString, Variant("a\tb"), Variant("'a\tb"), "\"'a\tb\""},
        {"quote alone is kept in text", ftString, Variant("a\"b"), Variant("'a'b"), "'a\"b"},
        {"long text", ftString, Variant(long600), Variant(u'\'' + long600.left(512)),
         u'\'' + long600},
        {"null string", ftString, Variant::Null(), Variant(QString()), ""},
        {"empty string", ftString, Variant(QString()), Variant(QString()), ""},
        {"integer", ftInteger, Variant(42), Variant(42), "42"},
        {"null integer", ftInteger, Variant::Null(), Variant(QString()), ""},
        {"boolean", ftBoolean, Variant(true), Variant(true), "True"},
        {"false", ftBoolean, Variant(false), Variant(false), "False"},
        {"float", ftFloat, Variant(1.5), Variant(1.5), "1.5"},
        {"date", ftDateTime, date, date, "13.12.2026 12:00:00"},
        {"other types", ftBytes, Variant(QByteArray("ab")), Variant(QString()), ""},
    };
    for (const TConversionCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TComponent owner(nullptr);
        auto* table = new TVectorDataSet(&owner);
        table->GetFieldDefs()->Add(QStringLiteral("F"), c.Type, c.Type == ftString ? 1000 : 0);
        table->AddRow({c.Value});
        table->Open();
        TField* field = table->FieldByName(QStringLiteral("F"));
        const Variant value = FieldToVariant(field);
        // Nulls must arrive as empty strings, even from an integer field, so the type is compared
        // besides the value.
        EXPECT_EQ(value.VarType(), c.Expected.VarType());
        EXPECT_EQ(value, c.Expected);
        EXPECT_EQ(FieldToText(field), c.Text);
    }
}

TEST(FieldText, AFieldsOwnHandlerGivesBothTheValueAndTheText)
{
    TComponent owner(nullptr);
    auto* table = new TVectorDataSet(&owner);
    table->GetFieldDefs()->Add(QStringLiteral("N"), ftInteger);
    table->AddRow({Variant(7)});
    table->Open();
    TField* field = table->FieldByName(QStringLiteral("N"));
    field->SetOnGetText([](TField*, QString& t, bool) { t = QStringLiteral("seven \"7\""); });
    // An integer field yields a string here, and handler text gets no leading apostrophe.
    EXPECT_EQ(FieldToVariant(field), Variant(QStringLiteral("seven '7'")));
    EXPECT_EQ(FieldToText(field), "seven '7'");
}
