/*
 * Checks how fields convert, refuse, format and show values, and how a dataset makes, binds and
 * finds its fields. The fixture opens a table with one blank record and puts it in edit state,
 * because a write to a field outside an edit or insert is refused. The value tests write in one
 * form, such as text or a number, and read back in another. Tests about binding and names build
 * tables with their own definitions, and two tests use fields that belong to no dataset at all.
 * Refusals are recognised by the exact text of the exception.
 */
#include "testing/dataset_fixture.h"

#include "platform/rtl/date_time.h"

namespace {

// One record of every common field kind, in edit state, to write and read values through.
class FieldTest : public DataSetTest {
protected:
    void SetUp() override
    {
        Table = new TVectorDataSet(&Owner);
        TFieldDefs* defs = Table->GetFieldDefs();
        // The size of 5 is what cuts longer texts: "abcdefgh" is stored as "abcde".
        defs->Add(QStringLiteral("S"), ftString, 5);
        defs->Add(QStringLiteral("I"), ftInteger);
        defs->Add(QStringLiteral("W"), ftWord);
        defs->Add(QStringLiteral("F"), ftFloat);
        defs->Add(QStringLiteral("C"), ftCurrency);
        defs->Add(QStringLiteral("B"), ftBoolean);
        defs->Add(QStringLiteral("D"), ftDate);
        defs->Add(QStringLiteral("DT"), ftDateTime);
        defs->Add(QStringLiteral("L"), ftLargeint);
        defs->Add(QStringLiteral("M"), ftMemo);
        // A row without values leaves every field null until a test writes to it.
        Table->AddRow({});
        Table->Open();
        Table->Edit();
    }

    TField* Field(const char* Name) { return Table->FieldByName(QString::fromLatin1(Name)); }

    TVectorDataSet* Table = nullptr;
};

TEST_F(FieldTest, DefaultFieldsFollowTheDefinitions)
{
    struct Case {
        const char* name;
        const TClass* fieldClass;
        TFieldType type;
        int size;
        TAlignment alignment;
    };
    const Case cases[] = {
        {"S", TStringField::StaticClass(), ftString, 5, taLeftJustify},
        {"I", TIntegerField::StaticClass(), ftInteger, 0, taRightJustify},
        {"W", TWordField::StaticClass(), ftWord, 0, taRightJustify},
        {"F", TFloatField::StaticClass(), ftFloat, 0, taRightJustify},
        {"C", TCurrencyField::StaticClass(), ftCurrency, 0, taRightJustify},
        {"B", TBooleanField::StaticClass(), ftBoolean, 0, taLeftJustify},
        {"D", TDateField::StaticClass(), ftDate, 0, taLeftJustify},
        {"M", TMemoField::StaticClass(), ftMemo, 0, taLeftJustify},
    };
    EXPECT_TRUE(Table->GetDefaultFields());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TField* field = Field(c.name);
        EXPECT_EQ(field->ClassType(), c.fieldClass);
        EXPECT_EQ(field->GetDataType(), c.type);
        EXPECT_EQ(field->GetSize(), c.size);
        EXPECT_EQ(field->GetAlignment(), c.alignment);
        // Field numbers count from 1 and indexes from 0. They run in step here because the default
        // fields are made in the order of the definitions.
        EXPECT_EQ(field->GetFieldNo(), field->GetIndex() + 1);
        EXPECT_EQ(field->GetDataSet(), Table);
    }
    // Ends the edit that SetUp began before the table is closed.
    Table->Cancel();
    Table->Close();
    // Default fields last only while the table is open, so a TField pointer taken from it must not
    // be used after Close.
    EXPECT_EQ(Table->GetFieldCount(), 0);
}

TEST_F(FieldTest, TextIsReadAndWrittenByEachFieldKind)
{
    struct Case {
        const char* field;
        QString input;
        QString asString;
        QString displayText;
    };
    // Each text is entered as a user would type it. Spaces around a number are dropped, "t" is
    // enough for True, and 65535 is the highest value a word field takes. A memo shows only
    // "(MEMO)" as its display text, while GetAsString still answers what it holds.
    const Case cases[] = {
        {"S", "abcdefgh", "abcde", "abcde"},
        {"I", " -42 ", "-42", "-42"},
        {"W", "65535", "65535", "65535"},
        {"F", "2.5", "2.5", "2.5"},
        {"C", "1234.5", "1234.5", "1,234.50р."},
        {"B", "t", "True", "True"},
        {"B", "FALSE", "False", "False"},
        {"D", "31.12.2024", "31.12.2024", "31.12.2024"},
        {"DT", "01.02.2024 13:45:10", "01.02.2024 13:45:10", "01.02.2024 13:45:10"},
        {"L", "9000000000", "9000000000", "9000000000"},
        {"M", "Строка", "Строка", "(MEMO)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        Field(c.field)->SetText(c.input);
        EXPECT_EQ(Field(c.field)->GetAsString(), c.asString);
        EXPECT_EQ(Field(c.field)->GetDisplayText(), c.displayText);
        EXPECT_FALSE(Field(c.field)->IsNull());
    }
}

TEST_F(FieldTest, EmptyTextLeavesTheFieldNull)
{
    const std::pair<const char*, const char*> samples[] = {
        {"S", "a"}, {"I", "1"}, {"F", "1.5"}, {"B", "True"}, {"D", "01.01.2000"}, {"M", "m"}};
    for (auto [name, sample] : samples) {
        SCOPED_TRACE(name);
        // Puts in a real value first, so that the null below is the work of the empty text and not
        // left over from the blank record.
        Field(name)->SetAsString(QString::fromUtf8(sample));
        EXPECT_FALSE(Field(name)->IsNull());
        Field(name)->SetAsString(QString());
        EXPECT_TRUE(Field(name)->IsNull());
        EXPECT_TRUE(Field(name)->GetValue().IsNull());
        EXPECT_EQ(Field(name)->GetAsString(), "");
        // A null reads as 0 whatever the type of the field, also for texts and dates.
        EXPECT_EQ(Field(name)->GetAsInteger(), 0);
    }
    // A text stored empty by any way reads as null.
    Field("S")->SetValue(Variant(QString()));
    EXPECT_TRUE(Field("S")->IsNull());
}

TEST_F(FieldTest, BadValuesAreRefusedAndLeaveTheOldValue)
{
    struct Case {
        const char* field;
        std::function<void(TField*)> write;
        QString message;
    };
    const Case cases[] = {
        {"I", [](TField* f) { f->SetAsString(QStringLiteral("12a")); },
         "«12a» не является целым числом"},
        {"W", [](TField* f) { f->SetAsInteger(-1); },
         "-1 — недопустимое значение поля «W»: допустимы значения от 0 до 65535"},
        {"I", [](TField* f) { f->SetAsLargeInt(5000000000LL); },
         "5000000000 — недопустимое значение поля «I»: допустимы значения от -2147483648 до "
         "2147483647"},
        {"I",
         [](TField* f) {
             // Once a maximum is set, the untouched minimum of 0 becomes a limit too, so the range
             // is 0 to 10. The limit stays on the field, so cases added below this one can no
             // longer count on the full range of I.
             static_cast<TIntegerField*>(f)->SetMaxValue(10);
             f->SetAsInteger(11);
         },
         "11 — недопустимое значение поля «I»: допустимы значения от 0 до 10"},
        {"F", [](TField* f) { f->SetAsString(QStringLiteral("2,5.1")); },
         "«2,5.1» не является числом"},
        {"B", [](TField* f) { f->SetAsString(QStringLiteral("maybe")); },
         "«maybe» — недопустимое логическое значение поля «B»"},
        {"D", [](TField* f) { f->SetAsString(QStringLiteral("32.13.2024")); },
         "«32.13.2024» не является датой"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        TField* field = Field(c.field);
        // Every field kind used in the cases accepts 1, which gives each of them an old value to
        // keep.
        field->SetAsInteger(1);
        // Read back after storing, so the later comparison uses the text the field itself gives
        // for the value, such as a date for D.
        const QString before = field->GetAsString();
        QString message;
        try {
            c.write(field);
        } catch (const Exception& E) {
            message = E.Message();
        }
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(field->GetAsString(), before);
    }
}

TEST_F(FieldTest, ConversionsBetweenTypes)
{
    Field("F")->SetAsFloat(2.5);
    EXPECT_EQ(Field("F")->GetAsInteger(), 2); // half to even
    // Here the rounding happens on writing, as an integer field cannot hold the half; 3.5 goes to
    // the even neighbour 4, just as 2.5 above goes to 2.
    Field("I")->SetAsFloat(3.5);
    EXPECT_EQ(Field("I")->GetAsInteger(), 4);
    Field("S")->SetAsInteger(42);
    EXPECT_EQ(Field("S")->GetAsInteger(), 42);
    Field("S")->SetAsBoolean(true);
    EXPECT_TRUE(Field("S")->GetAsBoolean());
    // The fraction of 0.75 is 18:00. A date field keeps only the day, so it is gone when the value
    // is read back.
    Field("D")->SetAsDateTime(EncodeDate(2024, 5, 6) + 0.75);
    EXPECT_EQ(Field("D")->GetAsDateTime(), EncodeDate(2024, 5, 6));
    Field("B")->SetValue(Variant(true));
    // The value comes back as a boolean Variant and is not turned into a number or a text.
    EXPECT_EQ(Field("B")->GetValue().VarType(), varBoolean);
    Field("M")->SetAsString(QStringLiteral("x"));
    EXPECT_EQ(DatabaseErrorOf([&] { Field("M")->GetAsDateTime(); }),
              "Cannot access field 'M' as type DateTime");
}

TEST_F(FieldTest, AggregateValueDecidesNullAndResultType)
{
    TAggregateField sum(&Owner);
    EXPECT_TRUE(sum.IsNull()); // no dataset to ask: the value is the field's own
    EXPECT_EQ(sum.GetResultType(), ftUnknown);
    struct Case {
        Variant Value;
        TFieldType ResultType;
    };
    const Case cases[] = {
        {Variant(2.5), ftFloat},
        {Variant(Currency::FromDouble(1.25)), ftCurrency},
        {Variant::FromDateTime(EncodeDate(2024, 5, 6)), ftDateTime},
        {Variant(7), ftInteger},
        {Variant(QStringLiteral("x")), ftString},
    };
    for (const Case& c : cases) {
        // The result type follows the kind of the value set last: a Currency of 1.25 gives
        // ftCurrency, a plain 2.5 gives ftFloat.
        sum.SetAggregateValue(c.Value);
        EXPECT_FALSE(sum.IsNull()) << VarToStr(c.Value).toStdString();
        EXPECT_EQ(sum.GetResultType(), c.ResultType) << VarToStr(c.Value).toStdString();
    }
    // Setting null also forgets the type of the string set before it.
    sum.SetAggregateValue(Variant::Null());
    EXPECT_TRUE(sum.IsNull());
    EXPECT_EQ(sum.GetResultType(), ftUnknown);
}

TEST_F(FieldTest, FormatsAndEventsShapeTheText)
{
    auto* f = static_cast<TFloatField*>(Field("F"));
    f->SetAsFloat(1234.5678);
    // The display format shapes what is shown and the edit format what is put up for editing, so
    // 1234.5678 reads "1,234.57" in one and "1234.6" in the other.
    f->SetDisplayFormat(QStringLiteral("#,##0.00"));
    f->SetEditFormat(QStringLiteral("0.0"));
    EXPECT_EQ(f->GetDisplayText(), "1,234.57");
    EXPECT_EQ(f->GetText(), "1234.6");

    auto* b = static_cast<TBooleanField*>(Field("B"));
    // The first text stands for true and the second for false. On input they are matched without
    // regard to case, so "нет" is taken as "Нет".
    b->SetDisplayValues(QStringLiteral("Да;Нет"));
    b->SetAsString(QStringLiteral("нет"));
    EXPECT_FALSE(b->GetAsBoolean());
    EXPECT_EQ(b->GetDisplayText(), "Нет");

    // One handler serves both texts, and DisplayText tells which is wanted: the display text gets
    // the angle brackets, the edit text does not.
    Field("S")->SetOnGetText([](TField* Sender, QString& Text, bool DisplayText) {
        Text = (DisplayText ? QStringLiteral("<%1>") : QStringLiteral("%1"))
                   .arg(Sender->GetAsString());
    });
    // With this handler set, storing the text is up to the handler. It writes with SetAsString,
    // since SetText would lead back into the handler.
    Field("S")->SetOnSetText(
        [](TField* Sender, const QString& Text) { Sender->SetAsString(Text.toUpper()); });
    Field("S")->SetText(QStringLiteral("ab"));
    EXPECT_EQ(Field("S")->GetDisplayText(), "<AB>");
    EXPECT_EQ(Field("S")->GetText(), "AB");
}

TEST_F(FieldTest, ValidateSeesTheNewValueAndMayRefuseIt)
{
    QList<int> seen;
    // While the handler runs, the field already answers the new value. Throwing from it drops that
    // value and puts the old one back.
    Field("I")->SetOnValidate([&](TField* Sender) {
        seen.append(Sender->GetAsInteger());
        if (Sender->GetAsInteger() < 0)
            throw EDatabaseError(QStringLiteral("negative"));
    });
    QList<QString> changes;
    Field("I")->SetOnChange([&](TField* Sender) { changes.append(Sender->GetAsString()); });
    Field("I")->SetAsInteger(5);
    EXPECT_EQ(DatabaseErrorOf([&] { Field("I")->SetAsInteger(-5); }), "negative");
    EXPECT_EQ(seen, (QList<int>{5, -5}));
    // OnChange comes after validation, so the refused -5 was seen by the validator but never
    // reported as a change.
    EXPECT_EQ(changes, (QList<QString>{"5"}));
    EXPECT_EQ(Field("I")->GetAsInteger(), 5);
}

TEST_F(FieldTest, EndingAnEditClosesModifiedBlobsOnly)
{
    auto* memo = static_cast<TBlobField*>(Field("M"));
    // Sets the flag by hand, without writing any text, since the flag is what decides whether the
    // blob is closed.
    memo->SetModified(true);
    Table->Cancel();
    EXPECT_EQ(Table->ClosedBlobs, (QStringList{"M"}));
    EXPECT_FALSE(memo->GetModified());
    Table->Edit();
    Table->Post();
    // Still a single "M": the first edit cleared the flag, so the second one, which did not touch
    // the memo, closes nothing.
    EXPECT_EQ(Table->ClosedBlobs, (QStringList{"M"}));
}

TEST_F(FieldTest, ValidCharsFollowTheType)
{
    EXPECT_TRUE(Field("I")->IsValidChar(u'-'));
    EXPECT_FALSE(Field("I")->IsValidChar(u'.'));
    EXPECT_FALSE(Field("I")->IsValidChar(u','));
    // The range of a word field starts at 0, so it has no use for a minus sign, unlike an integer
    // field.
    EXPECT_FALSE(Field("W")->IsValidChar(u'-'));
    EXPECT_TRUE(Field("S")->IsValidChar(u'ж'));
    for (const char* name : {"F", "C"})
        for (QChar ch : QStringLiteral(".,-5"))
            EXPECT_TRUE(Field(name)->IsValidChar(ch)) << name << ' ' << ch.toLatin1();
    // An exponent is no character a number field takes by hand: "55,5e1" would store 555.
    for (QChar ch : QStringLiteral("eEa"))
        EXPECT_FALSE(Field("F")->IsValidChar(ch)) << ch.toLatin1();
}

// Operators type a decimal comma as often as a point: both are the separator of a number field.
TEST_F(FieldTest, ANumberTextTakesACommaOrAPointAsTheDecimalSeparator)
{
    // The zero before the separator may be left out and spaces around the number are ignored. An
    // exponent is understood when it arrives as part of a whole text, although IsValidChar does
    // not let its letter be typed.
    const std::pair<const char*, double> cases[] = {
        {"0,5", 0.5}, {"0.5", 0.5},     {"1,5e2", 150},
        {",5", 0.5},  {"-0,25", -0.25}, {" 230,5 ", 230.5},
    };
    Table->Edit();
    for (const char* name : {"F", "C"})
        for (const auto& [text, value] : cases) {
            Field(name)->SetText(QString::fromLatin1(text));
            EXPECT_DOUBLE_EQ(Field(name)->GetAsFloat(), value) << name << ' ' << text;
        }
}

TEST_F(FieldTest, FixedCharSwitchesOnlyAPlainTextAndKeepsWideAndGuidTexts)
{
    struct Case {
        const char* name;
        TStringField* field;
        bool fixedChar;
        TFieldType type;
    };
    const Case cases[] = {
        {"string fixed", new TStringField(&Owner), true, ftFixedChar},
        {"string variable", new TStringField(&Owner), false, ftString},
        {"wide fixed", new TWideStringField(&Owner), true, ftWideString},
        {"wide variable", new TWideStringField(&Owner), false, ftWideString},
        {"guid fixed", new TGuidField(&Owner), true, ftGuid},
        {"guid variable", new TGuidField(&Owner), false, ftGuid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.field->SetFixedChar(c.fixedChar);
        EXPECT_EQ(c.field->GetDataType(), c.type);
        // The flag goes with the type: wide and GUID texts ignore the request without an error,
        // keep their type and go on answering false.
        EXPECT_EQ(c.field->GetFixedChar(), c.type == ftFixedChar);
    }
    // And back: a fixed-width text becomes a variable one again.
    cases[0].field->SetFixedChar(false);
    EXPECT_EQ(cases[0].field->GetDataType(), ftString);
}

TEST_F(FieldTest, DefinitionOfATypeWithoutFieldsRefusesToOpen)
{
    auto* cursor = new TVectorDataSet(&Owner);
    // The definition itself is accepted; the refusal comes only when Open tries to make a field
    // for it.
    cursor->GetFieldDefs()->Add(QStringLiteral("REF"), ftCursor);
    EXPECT_EQ(DatabaseErrorOf([&] { cursor->Open(); }), "Field 'REF' is of an unknown type");
    // The failed Open has to leave the dataset closed and without any fields made along the way.
    EXPECT_FALSE(cursor->GetActive());
    EXPECT_EQ(cursor->GetFieldCount(), 0);
}

TEST_F(FieldTest, PersistentFieldsBindToTheDefinitions)
{
    auto* people = new TVectorDataSet(&Owner);
    people->GetFieldDefs()->Add(QStringLiteral("ID"), ftInteger);
    people->GetFieldDefs()->Add(QStringLiteral("NAME"), ftString, 10);
    people->AddRow({1, QStringLiteral("Ann")});
    auto* name = new TStringField(&Owner);
    name->SetFieldName(QStringLiteral("NAME"));
    // A field attached before opening is persistent: the dataset then uses the fields it has and
    // makes no default ones, so ID gets no field here.
    name->SetDataSet(people);
    people->Open();
    EXPECT_FALSE(people->GetDefaultFields());
    EXPECT_EQ(people->GetFieldCount(), 1);
    // The number is the place of NAME among the definitions, 2, although it is the only field of
    // the dataset.
    EXPECT_EQ(name->GetFieldNo(), 2);
    EXPECT_EQ(name->GetAsString(), "Ann");
    people->Close();
    // Unlike default fields, a persistent one stays with the dataset when it is closed.
    EXPECT_EQ(people->GetFieldCount(), 1);

    auto* wrong = new TIntegerField(&Owner);
    wrong->SetFieldName(QStringLiteral("MISSING"));
    wrong->SetDataSet(people);
    // A field may be attached under a name that has no definition; this is found out only on
    // opening.
    EXPECT_EQ(DatabaseErrorOf([&] { people->Open(); }), "Field 'MISSING' not found");
    EXPECT_FALSE(people->GetActive());
    wrong->SetFieldName(QStringLiteral("NAME2"));
    // Names are compared without regard to case, so "name" collides with the existing NAME.
    EXPECT_EQ(DatabaseErrorOf([&] { wrong->SetFieldName(QStringLiteral("name")); }),
              "Duplicate field name 'name'");
    // NAME2 has no definition either, so this field would make the next Open fail before the type
    // mismatch could be checked.
    wrong->Free();
    auto* mismatch = new TIntegerField(&Owner);
    mismatch->SetFieldName(QStringLiteral("ID"));
    name->SetFieldName(QStringLiteral("NAME"));
    mismatch->SetDataSet(people);
    // Changes the definition under a field that is already bound to it, so that an integer field
    // meets a float column on opening.
    people->GetFieldDefs()->Find(QStringLiteral("ID"))->SetDataType(ftFloat);
    EXPECT_EQ(DatabaseErrorOf([&] { people->Open(); }),
              "Type mismatch for field 'ID', expecting: Integer actual: Float");
}

// Fields are found by name without regard to case, in Cyrillic as in Latin; only letters fold.
TEST_F(DataSetTest, FieldsAreFoundByNameWithoutRegardToCase)
{
    auto* table = new TVectorDataSet(&Owner);
    for (const char* name : {"PPersentU", "PPhaseUA", "Ток_Ф", "A@", "B[1]"})
        table->GetFieldDefs()->Add(QString::fromUtf8(name), ftInteger);
    table->Open();
    struct Case {
        const char* Asked;
        const char* Found; // nullptr: none
    };
    // In ASCII "@" and "`", and likewise "[" and "{", differ by the same single bit as an upper
    // and a lower case letter. A comparison that merely masks that bit would wrongly find "A@" and
    // "B[1]" here. "PPersentV" and "PPersent" check that neither an equal length nor a common
    // beginning is enough.
    const Case cases[] = {
        {"PPersentU", "PPersentU"}, {"ppersentu", "PPersentU"},
        {"PPHASEUA", "PPhaseUA"},   {"ток_ф", "Ток_Ф"},
        {"ТОК_Ф", "Ток_Ф"},         {"PPersentV", nullptr},
        {"PPersent", nullptr},      {"A`", nullptr},
        {"b{1]", nullptr},          {"b[1]", "B[1]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Asked);
        TField* field = table->FindField(QString::fromUtf8(c.Asked));
        EXPECT_EQ(field ? field->GetFieldName() : QString(),
                  c.Found ? QString::fromUtf8(c.Found) : QString());
    }

    // What was found before is not kept past a rename or new fields.
    table->FieldByName(QStringLiteral("PPhaseUA"))->SetFieldName(QStringLiteral("PPhaseUX"));
    EXPECT_EQ(table->FindField(QStringLiteral("PPhaseUA")), nullptr);
    EXPECT_NE(table->FindField(QStringLiteral("pphaseux")), nullptr);
    // Closing drops the default fields and opening makes new ones, so a lookup result remembered
    // from before would point to a field that is gone.
    table->Close();
    table->Open();
    TField* reopened = table->FindField(QStringLiteral("PPersentU"));
    ASSERT_NE(reopened, nullptr);
    // The field found must be the one the table holds now, first in the list because PPersentU was
    // defined first.
    EXPECT_EQ(reopened, table->GetFields()->Fields(0));
}

} // namespace
