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

    QString text = QStringLiteral("stale");
    EXPECT_FALSE(HandlerText(field, text));
    EXPECT_EQ(text, "");

    field->SetOnGetText([](TField* sender, QString& t, bool) {
        t = QStringLiteral("\"") + sender->GetAsString() + QStringLiteral("\"");
    });
    EXPECT_TRUE(HandlerText(field, text));
    EXPECT_EQ(text, "'Meter 'A''");
}
