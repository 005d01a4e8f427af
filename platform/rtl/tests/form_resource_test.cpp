/*
 * Checks the text form of component resources: reading it into live components, reporting errors
 * with their place, and converting it to the binary form and back. ReadFormResource takes text or
 * UTF-8 bytes, ReadFormResourceFile takes a path, and both either fill a given root or create one
 * that the caller must free. The conversion tests work on streams alone, and their binary stream
 * has to be rewound before it is read. The fixture clears the shared journal before each test and
 * checks afterwards that no form is left alive.
 */
#include "platform/rtl/form_resource.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/tests/streamed_components.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace streamed;

namespace {

// Serves as input and, after two replacements, as the expected output of the writer, so its
// indentation, line breaks and property order must stay in the writer's own style. The caption
// mixes quoted pieces, character codes and a continuation: #1090 is the letter "т", #13#10 a line
// break, and a doubled quote stands for one. Buddy and Source name components that are declared
// further down.
const char* const MainForm = R"(object FMain: TStreamedForm
  Caption = 'Окно '#1090'ест'#13#10'it''s' +
    ' more'
  OnCreate = FormCreate
  object Panel1: TStreamedControl
    Width = -5
    Align = saClient
    Anchors = [snRight, snBottom]
    Value = 2.5
    Serial = $1FFFFFFFF
    Accel = 'x'
    Font.Name = 'DejaVu Sans Mono'
    Font.Size = 12
    Buddy = Button1
    Lines.Strings = (
      'one'
      'два')
    Items = <
      item
        FieldName = 'A'
        Width = 10
      end
      item
        FieldName = 'B'
      end>
    Blob = {
      0102FF}
    OnClick = ButtonClick
    object Button1: TStreamedControl
      Caption = 'OK'
      Data = Null
      Source = FMain.Source1
      OnClick = ButtonClick
      OnChange = ControlChange
    end
  end
  object Source1: TStreamedSource
  end
end
)";

// The file is closed when the function returns, so the data is complete before a test reads it. A
// failed ASSERT leaves only this helper, not the test that called it.
void WriteFile(const QString& Path, const QByteArray& Bytes)
{
    QFile file(Path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Bytes);
}

// Searches from the root by plain name, since nested components belong to the root and not to the
// control around them.
template <class T> T* Child(TComponent* Root, const char* Name)
{
    return ObjectAs<T>(Root->FindComponent(QString::fromLatin1(Name)));
}

class FormResourceTest : public testing::Test {
protected:
    void SetUp() override { Journal().clear(); }
    // Forms on a test's stack are gone by now, so anything still counted is a root that was not
    // freed.
    void TearDown() override { EXPECT_EQ(TStreamedForm::Instances(), 0); }
};

TEST_F(FormResourceTest, CreatesTheRootWithNestedComponentsAndEveryKindOfValue)
{
    TComponent* root = ReadFormResource(QString::fromUtf8(MainForm), QStringLiteral("main.form"));
    auto* form = ObjectAs<TStreamedForm>(root);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->GetName(), QStringLiteral("FMain"));
    EXPECT_EQ(form->GetCaption(), QStringLiteral("Окно тест\r\nit's more"));

    auto* panel = Child<TStreamedControl>(form, "Panel1");
    auto* button = Child<TStreamedControl>(form, "Button1");
    auto* source = Child<TStreamedSource>(form, "Source1");
    ASSERT_TRUE(panel && button && source); // nested components are owned by the root
    EXPECT_EQ(panel->FWidth, -5);
    EXPECT_EQ(panel->FAlign, saClient);
    EXPECT_EQ(panel->FAnchors, (TStreamedAnchors{snRight, snBottom}));
    EXPECT_EQ(panel->FValue, 2.5);
    // The value needs 33 bits, so it would be damaged if it passed through a 32-bit integer.
    EXPECT_EQ(panel->FSerial, 0x1FFFFFFFFLL);
    EXPECT_EQ(panel->FAccel, QChar(u'x'));
    EXPECT_EQ(panel->GetFont()->FName, QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(panel->GetFont()->FSize, 12);
    EXPECT_EQ(panel->GetLines()->Text(), QStringLiteral("one\nдва\n"));
    ASSERT_EQ(panel->GetItems()->Count(), 2);
    auto* first = ObjectAs<TStreamedItem>(panel->GetItems()->Items(0));
    auto* second = ObjectAs<TStreamedItem>(panel->GetItems()->Items(1));
    EXPECT_EQ(first->FFieldName, QStringLiteral("A"));
    EXPECT_EQ(first->FWidth, 10);
    EXPECT_EQ(second->FFieldName, QStringLiteral("B"));
    // The second item gives no Width and keeps the 64 it was created with.
    EXPECT_EQ(second->FWidth, 64);
    EXPECT_EQ(panel->FBlob, QByteArray::fromHex("0102FF"));
    EXPECT_TRUE(button->FData.IsNull());
    EXPECT_EQ(panel->FBuddy, button); // declared after the reference to it
    // The resource writes this reference with the form's name in front, FMain.Source1, and it must
    // find the same component as the plain name.
    EXPECT_EQ(button->FSource, source);

    // The events are called directly, and each handler logs its own name and the sender.
    // ButtonClick appears twice because panel and button share it.
    form->FOnCreate(form);
    panel->FOnClick(panel);
    button->FOnClick(button);
    button->FOnChange(button, 7);
    EXPECT_EQ(form->FCalls, QStringList({"FormCreate FMain", "ButtonClick Panel1",
                                         "ButtonClick Button1", "ControlChange Button1 7"}));

    // Properties are set while loading and reading; Loaded comes once everything is read and the
    // references are resolved, in the order the components were created.
    EXPECT_EQ(Journal(), QStringList({"Caption FMain loading reading",
                                      "Caption Button1 loading reading", "Loaded FMain buddy -",
                                      "Loaded Panel1 buddy Button1", "Loaded Button1 buddy -"}));
    for (TComponent* component : {static_cast<TComponent*>(form), static_cast<TComponent*>(panel)})
        EXPECT_FALSE(component->GetComponentState().Contains(csLoading));
    form->Free();
}

TEST_F(FormResourceTest, ReadsIntoAnExistingRootAndItsInheritedComponents)
{
    auto* form = new TStreamedForm(nullptr);
    // With a root given, nothing new is created at the top: the same object comes back, and it
    // takes its name from the resource.
    EXPECT_EQ(ReadFormResource(QByteArray(MainForm), QStringLiteral("main.form"), form), form);
    EXPECT_EQ(form->GetName(), QStringLiteral("FMain"));

    // A form derived from a designed one reads its own resource over the ancestor's.
    const QString derived = QStringLiteral(R"(inherited FMain: TStreamedForm
  Caption = 'Derived'
  inherited Panel1: TStreamedControl
    Width = 300
    inherited Button1: TStreamedControl
      Caption = 'Cancel'
    end
    object Button2: TStreamedControl
      Buddy = Button1
    end
  end
end
)");
    // The second resource is laid over the first in the same form. "inherited" looks up a
    // component that already exists, while "object" creates a new one.
    ReadFormResource(derived, QStringLiteral("derived.form"), form);
    EXPECT_EQ(form->GetCaption(), QStringLiteral("Derived"));
    EXPECT_EQ(Child<TStreamedControl>(form, "Panel1")->FWidth, 300);
    EXPECT_EQ(Child<TStreamedControl>(form, "Button1")->GetCaption(), QStringLiteral("Cancel"));
    // The derived resource does not mention Source, so the reference from the first reading must
    // still be there.
    EXPECT_EQ(Child<TStreamedControl>(form, "Button1")->FSource,
              Child<TStreamedSource>(form, "Source1"));
    auto* added = Child<TStreamedControl>(form, "Button2");
    ASSERT_NE(added, nullptr);
    // A component added by the second resource can refer to one that came from the first.
    EXPECT_EQ(added->FBuddy, Child<TStreamedControl>(form, "Button1"));
    form->Free();
}

// Each error names the file, the line, the component and the property.
TEST_F(FormResourceTest, ErrorsNameThePlace)
{
    struct Case {
        const char* Body; // inside "object FMain: TStreamedForm" on line 1
        const char* Message;
    };
    // Some messages point past the mistake. Properties must come before child components, so a
    // property after one gives "'end' expected" on its own line. After a trailing "+", the parser
    // goes on to the next line and finds no string there. In the last case the only "end" closes
    // Button1, and the root's is then missed at the end of the text. Item indexes count from zero,
    // so Items[1] is the second item.
    const Case cases[] = {
        {"  object Button9: TNoSuchClass\n  end\n",
         "test.form(2): FMain.Button9: Class TNoSuchClass not found"},
        {"  object Button1: TStreamedControl\n    Widht = 5\n  end\n",
         "test.form(3): FMain.Button1.Widht: Property Widht does not exist"},
        {"  Font.Nmae = 'x'\n", "test.form(2): FMain.Font.Nmae: Property Nmae does not exist"},
        {"  Caption.Text = 'x'\n", "test.form(2): FMain.Caption.Text: Invalid property path"},
        {"  OnClick = NoSuchHandler\n",
         "test.form(2): FMain.OnClick: Method NoSuchHandler not found"},
        {"  OnChange = ButtonClick\n", "test.form(2): FMain.OnChange: Method ButtonClick does not "
                                       "match the type of event OnChange"},
        {"  Width = 'wide'\n", "test.form(2): FMain.Width: Invalid property value"},
        {"  Width = 4294967296\n", "test.form(2): FMain.Width: Invalid property value"},
        {"  Align = saNowhere\n", "test.form(2): FMain.Align: Invalid property value"},
        {"  Anchors = [snLeft, snNowhere]\n",
         "test.form(2): FMain.Anchors: Invalid property value"},
        {"  Font = 5\n", "test.form(2): FMain.Font: Invalid property value"},
        {"  Items = <\n    item\n      Width = 1\n    end\n    item\n      FieldNmae = 'x'\n    "
         "end>\n",
         "test.form(7): FMain.Items[1].FieldNmae: Property FieldNmae does not exist"},
        {"  object Button1: TStreamedControl\n  end\n  Source = Button1\n",
         "test.form(4): 'end' expected"},
        {"  object Button1: TStreamedControl\n    Source = Button1\n  end\n",
         "test.form(3): FMain.Button1.Source: Invalid property value: Button1 is a "
         "TStreamedControl, not a TStreamedSource"},
        {"  Buddy = Nobody\n", "test.form(2): FMain.Buddy: Component Nobody not found"},
        {"  object Twin: TStreamedControl\n  end\n  object Twin: TStreamedControl\n  end\n",
         "test.form(4): FMain.Twin: A component named Twin already exists"},
        {"  inherited Ghost: TStreamedControl\n  end\n",
         "test.form(2): FMain.Ghost: Ancestor for 'Ghost' not found"},
        {"  Caption = 'open\n", "test.form(2): Unterminated string"},
        {"  Caption = #55296\n", "test.form(2): Invalid character code"},
        {"  Blob = {0102F}\n", "test.form(2): Invalid binary value"},
        {"  Caption = 'a' +\n", "test.form(3): String expected"},
        {"  Width 5\n", "test.form(2): '=' expected"},
        // The binary form has no Null item (its tag ends the list), and no single or currency
        // beyond its range (it would be written back as "inf").
        {"  Data = (1\n    Null 2)\n", "test.form(3): Null cannot be an item of a list"},
        {"  Data = (null)\n", "test.form(2): Null cannot be an item of a list"},
        {"  Data = 1e39s\n", "test.form(2): Number out of range for its type"},
        {"  Data = -3.5e38s\n", "test.form(2): Number out of range for its type"},
        {"  Data = 1e15c\n", "test.form(2): Number out of range for its type"},
        {"  object Button1: TStreamedControl\n", "test.form(4): 'end' expected"},
    };
    // The numeric cases lie just outside their types: 4294967296 is 2^32 and too large for Width,
    // 3.5e38 is above the largest single of about 3.4e38, and 55296 is 0xD800, a surrogate that is
    // no character by itself. The binary value 0102F fails because its number of hex digits is
    // odd.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Body);
        const QString text = QStringLiteral("object FMain: TStreamedForm\n") +
                             QString::fromUtf8(c.Body) + QStringLiteral("end\n");
        try {
            ReadFormResource(text, QStringLiteral("test.form"));
            ADD_FAILURE() << "no error";
        } catch (const EReadError& error) {
            // Compared in full, so a wrong line number or component path fails as well.
            EXPECT_EQ(error.Message().toStdString(), c.Message);
        }
        EXPECT_EQ(TStreamedForm::Instances(), 0); // the root made for the resource is freed
    }
}

TEST_F(FormResourceTest, AnErrorInAnExistingRootLeavesItNotLoading)
{
    // The form belongs to the test and outlives the exception, unlike a root that the reader
    // creates.
    TStreamedForm form(nullptr);
    EXPECT_THROW(ReadFormResource(QStringLiteral("object FMain: TStreamedForm\n  Width = 1\n"
                                                 "  Nope = 1\nend\n"),
                                  QStringLiteral("bad.form"), &form),
                 EReadError);
    // Properties read before the error keep their new values; nothing is rolled back.
    EXPECT_EQ(form.FWidth, 1);
    // Both states must be cleared on the way out of the exception too, or the form would go on
    // behaving as if it were still being read.
    EXPECT_FALSE(form.GetComponentState().Contains(csLoading));
    EXPECT_FALSE(form.GetComponentState().Contains(csReading));
}

TEST_F(FormResourceTest, ResourceBytesMustBeUtf8)
{
    // A byte no UTF-8 text has, and a sequence cut at the end.
    for (const char* bytes : {"object F: TStreamedForm\n  Caption = '\xff'\nend\n",
                              "object F: TStreamedForm\nend\n\xD0"}) {
        // The second text is a complete resource before its bad byte, so the encoding has to be
        // checked over the whole input and not just as far as the parser gets.
        EXPECT_THROW(ReadFormResource(QByteArray(bytes), QStringLiteral("latin1.form")),
                     EReadError);
        EXPECT_EQ(TStreamedForm::Instances(), 0);
    }
}

TEST_F(FormResourceTest, ReadsAResourceByPathFromAFileOrTheQtResources)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("main.form"));
    WriteFile(file, MainForm);
    // A path starting with ":/" goes to the resources compiled into the program, any other to the
    // file system.
    for (const QString& path : {file, QStringLiteral(":/rtl/small.form")}) {
        SCOPED_TRACE(path.toStdString());
        TStreamedForm form(nullptr);
        EXPECT_EQ(ReadFormResourceFile(path, &form), &form);
        // The two resources give Panel1 different widths, which shows that the right one was read.
        EXPECT_EQ(Child<TStreamedControl>(&form, "Panel1")->FWidth, path == file ? -5 : 7);
    }
    // Without a root the function creates one, and freeing it is left to the test.
    TComponent* root = ReadFormResourceFile(QStringLiteral(":/rtl/small.form"));
    ASSERT_NE(ObjectAs<TStreamedForm>(root), nullptr);
    EXPECT_EQ(ObjectAs<TStreamedForm>(root)->GetCaption(), QStringLiteral("из ресурса"));
    root->Free();
}

TEST_F(FormResourceTest, AMissingOrBrokenResourceRaisesAnErrorNamingIt)
{
    QTemporaryDir dir;
    // Builds a path in the temporary directory, which is removed together with its files when dir
    // goes out of scope.
    const auto path = [&](const char* Name) { return dir.filePath(QString::fromLatin1(Name)); };
    WriteFile(path("broken.form"), "object FMain: TStreamedForm\n  Width 5\nend\n");
    WriteFile(path("latin1.form"), "object FMain: TStreamedForm\n  Caption = '\xff'\nend\n");
    WriteFile(path("empty.form"), "");
    // Takes the full path, while the errors found in the content start with the file name alone.
    const QString cannotRead = QStringLiteral("Cannot read form resource \"%1\". ");
    const struct {
        QString Path;
        QString Message; // its start, where the reason is the system's
    } cases[] = {
        {path("missing.form"), cannotRead.arg(path("missing.form"))},
        {QStringLiteral(":/rtl/missing.form"),
         cannotRead.arg(QStringLiteral(":/rtl/missing.form"))},
        {dir.path(), cannotRead.arg(dir.path())},
        {path("broken.form"), QStringLiteral("broken.form(2): '=' expected")},
        {path("latin1.form"), QStringLiteral("latin1.form: The form resource is not UTF-8 text")},
        {path("empty.form"), QStringLiteral("empty.form(1): ")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path.toStdString());
        // Each failure must look the same whether the function would create the root or fill the
        // given one.
        for (bool intoRoot : {false, true}) {
            TStreamedForm form(nullptr);
            try {
                ReadFormResourceFile(c.Path, intoRoot ? &form : nullptr);
                ADD_FAILURE() << "no error";
            } catch (const EReadError& error) {
                EXPECT_TRUE(error.Message().startsWith(c.Message)) << error.Message().toStdString();
            }
            // These resources fail before any component is created, so the form passed in must
            // still be empty.
            EXPECT_EQ(form.GetComponentCount(), 0);
        }
    }
}

// An error handler may let reading go on with the next property.
TEST_F(FormResourceTest, OnErrorCanSkipABadProperty)
{
    TMemoryStream binary;
    // The returned object links places in the binary form to lines of the text. Handing it to the
    // reader below is what lets its errors name skip.form and a line.
    auto source = ObjectTextToBinary(QStringLiteral(R"(object FMain: TStreamedForm
  Width = 10
  Missing = (1 2 (3) <item Width = 1 end>)
  Align = saNowhere
  Caption = 'after'
end
)"),
                                     &binary, QStringLiteral("skip.form"));
    binary.SetPosition(0);
    TReader reader(&binary, source);
    QStringList errors;
    // Setting Handled keeps the reader going; if it stayed false, the error would end the reading.
    reader.OnError = [&](TReader*, const QString& Message, bool& Handled) {
        errors << Message;
        Handled = true;
    };
    TStreamedForm form(nullptr);
    reader.ReadRootComponent(&form);
    EXPECT_EQ(form.FWidth, 10);
    // The bad value is not assigned, so Align keeps its default.
    EXPECT_EQ(form.FAlign, saNone);
    // Caption comes after both bad properties. It is read correctly only if the nested list and
    // collection in Missing were skipped to their exact end.
    EXPECT_EQ(form.GetCaption(), QStringLiteral("after"));
    EXPECT_EQ(errors, QStringList({"skip.form(3): FMain.Missing: Property Missing does not exist",
                                   "skip.form(4): FMain.Align: Invalid property value"}));
}

// Text to binary and back gives the canonical text, which converts to the same bytes again.
TEST_F(FormResourceTest, TextAndBinaryConvertBothWays)
{
    TMemoryStream binary;
    ObjectTextToBinary(QString::fromUtf8(MainForm), &binary);
    binary.SetPosition(0);
    TStringStream text;
    ObjectBinaryToText(&binary, &text);
    // The text as the writer lays it out, whatever notation the source used.
    const QString canonical = text.DataString();

    // MainForm as the writer puts it back: the caption's pieces joined into one literal with the
    // characters it can show as they are, integers in decimal.
    QString expected = QString::fromUtf8(MainForm);
    // The letter written as #1090 moves into the quotes. The line break stays as #13#10, since a
    // literal cannot hold it as it is.
    expected.replace(QString::fromUtf8("'Окно '#1090'ест'#13#10'it''s' +\n    ' more'"),
                     QString::fromUtf8("'Окно тест'#13#10'it''s more'"));
    // Hexadecimal is only an input notation: the binary form stores the number, and the writer
    // prints it in decimal.
    expected.replace(QStringLiteral("$1FFFFFFFF"), QStringLiteral("8589934591"));
    EXPECT_EQ(canonical, expected);

    TMemoryStream again;
    ObjectTextToBinary(canonical, &again);
    // Equal bytes mean that the rewriting changed the notation and not the content.
    EXPECT_EQ(QByteArray(again.Memory(), again.Size()), QByteArray(binary.Memory(), binary.Size()));
}

// A binary form (a stored layout, say) whose text form could not be read back is refused rather
// than written as a text no parser takes.
TEST_F(FormResourceTest, BinaryWhoseTextCouldNotBeReadBackIsRefused)
{
    const struct {
        const char* What;
        // Writes one property, name and value; the loop below supplies the stream around it.
        std::function<void(TWriter&)> Property;
    } cases[] = {
        {"a name that is no identifier",
         [](TWriter& w) {
             w.WriteStr(QStringLiteral("H!ight"));
             w.WriteInteger(1);
         }},
        {"a keyword as a property's name",
         [](TWriter& w) {
             w.WriteStr(QStringLiteral("End"));
             w.WriteInteger(1);
         }},
        {"Null as an item of a list",
         [](TWriter& w) {
             w.WriteStr(QStringLiteral("Data"));
             w.WriteListBegin();
             // The tag and the word are written separately because WriteIdent may replace a known
             // word with a tag of its own, as it does for True and nil.
             w.WriteValue(vaIdent);
             w.WriteStr(QStringLiteral("null"));
             w.WriteListEnd();
         }},
        {"a float that is no number",
         [](TWriter& w) {
             w.WriteStr(QStringLiteral("Data"));
             w.WriteFloat(std::numeric_limits<double>::quiet_NaN());
         }},
        {"an infinite single",
         [](TWriter& w) {
             w.WriteStr(QStringLiteral("Data"));
             w.WriteSingle(std::numeric_limits<float>::infinity());
         }},
        {"a set member that is no identifier",
         [](TWriter& w) {
             w.WriteStr(QStringLiteral("Anchors"));
             w.WriteSet({QStringLiteral("akLeft"), QStringLiteral("ak Top")});
         }},
    };
    for (const auto& c : cases) {
        TMemoryStream binary;
        {
            TWriter writer(&binary);
            // The smallest complete stream around the property: signature, class name and
            // component name before it, then one end for the properties and one for the child
            // components. With the frame intact, the refusal can only be due to the property.
            writer.WriteSignature();
            writer.WriteStr(QStringLiteral("TStreamedForm"));
            writer.WriteStr(QStringLiteral("F"));
            c.Property(writer);
            writer.WriteListEnd();
            writer.WriteListEnd();
        }
        binary.SetPosition(0);
        TMemoryStream text;
        EXPECT_THROW(ObjectBinaryToText(&binary, &text), EReadError) << c.What;
    }
}

// Values in the canonical text form survive text -> binary -> text unchanged.
TEST_F(FormResourceTest, CanonicalValuesKeepTheirTextForm)
{
    // Each value is already written the way the writer prints it, so it must come back character
    // for character. The suffixes s, c and d mark single, currency and date. -2147483649 is one
    // below the 32-bit range. Binary data breaks after 32 bytes, so the 33rd, FF, starts a new
    // line, and list items stand on lines of their own, indented by depth.
    const char* const values[] = {
        "1.5s",
        "12.34c",
        "45000.25d",
        "-0.001",
        "1e+300",
        "-2147483649",
        "''",
        "#0'a'#9#10",
        "'"
        "Long text that needs more than two hundred and fifty-five bytes, so it is kept "
        "with a four-byte length instead of a length byte; it has to go on for a while yet "
        "before it gets there, and a little bit more than that, and then a little more still"
        "'",
        "[]",
        "()",
        "(\n    1\n    'a'\n    (\n      nil))",
        "<>",
        "{\n    "
        "000102030405060708090A0B0C0D0E0F000102030405060708090A0B0C0D0E0F"
        "\n    FF}",
        "True",
        "Null",
    };
    for (const char* value : values) {
        // The conversion goes by the notation of the value and does not need the property's type,
        // so one property name does for all of them.
        const QString text = QStringLiteral("object F: TStreamedForm\n  Data = %1\nend\n")
                                 .arg(QString::fromUtf8(value));
        TMemoryStream binary;
        ObjectTextToBinary(text, &binary);
        binary.SetPosition(0);
        TStringStream back;
        ObjectBinaryToText(&binary, &back);
        EXPECT_EQ(back.DataString().toStdString(), text.toStdString());
    }
}

// Integers in a text form keep the whole 64-bit range (hexadecimal is a bit pattern); one beyond
// it is an error at its line.
TEST_F(FormResourceTest, IntegersKeepThe64BitRange)
{
    constexpr qint64 Min = std::numeric_limits<qint64>::min();
    const struct {
        const char* Text;
        qint64 Value;
        // Null when the text must be accepted; Value is then what Serial has to hold.
        const char* Error;
    } cases[] = {
        {"-9223372036854775808", Min, nullptr},
        {"9223372036854775807", std::numeric_limits<qint64>::max(), nullptr},
        {"-$8000000000000000", Min, nullptr},
        {"$FFFFFFFFFFFFFFFF", -1, nullptr},
        {"-$1", -1, nullptr},
        {"$10000000000000000", 0, "test.form(2): Invalid integer value"},
        {"-$10000000000000000", 0, "test.form(2): Invalid integer value"},
        {"-9223372036854775809", 0, "test.form(2): Invalid number -9223372036854775809"},
    };
    // Hexadecimal digits fill the 64 bits directly, so sixteen F digits are -1, and negating
    // $8000000000000000 gives the same lowest value again. Seventeen digits no longer fit. Decimal
    // numbers are checked by value: -9223372036854775808 is the last one accepted, and one less is
    // an error that quotes the number.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        const QString text = QStringLiteral("object FMain: TStreamedForm\n  Serial = %1\nend\n")
                                 .arg(QString::fromUtf8(c.Text));
        try {
            TComponent* root = ReadFormResource(text, QStringLiteral("test.form"));
            // Reached only when reading succeeded, so a case that names an error fails here.
            EXPECT_EQ(c.Error, nullptr) << "no error";
            EXPECT_EQ(ObjectAs<TStreamedForm>(root)->FSerial, c.Value);
            root->Free();
        } catch (const EReadError& error) {
            // When no error was expected, the actual message is compared with "no error", which
            // prints it and avoids comparing with a null pointer.
            EXPECT_EQ(error.Message().toStdString(), c.Error ? c.Error : "no error");
        }
    }
}

// A text form whose nesting takes Levels levels in all, on one line: the root, then lists,
// collections (an item's property holds the next one) or components inside each other.
QString NestedText(const QString& Kind, int Levels)
{
    // The root takes one level. With Levels = 3, a list becomes "(())" and a collection "<item
    // Items = <> end>". For components there are two nested objects and three "end" words, the
    // root's among them.
    const int inner = Levels - 1;
    QString value;
    if (Kind == u"list")
        value = QStringLiteral("(").repeated(inner) + QStringLiteral(")").repeated(inner);
    else if (Kind == u"collection")
        value = QStringLiteral("<item Items = ").repeated(inner - 1) + QStringLiteral("<>") +
                QStringLiteral(" end>").repeated(inner - 1);
    else
        return QStringLiteral("object FMain: TStreamedForm ") +
               QStringLiteral("object C: TStreamedControl ").repeated(inner) +
               QStringLiteral("end ").repeated(Levels);
    // The property need not exist in the class, because the conversion to binary does not look at
    // classes.
    return QStringLiteral("object FMain: TStreamedForm Missing = %1 end").arg(value);
}

// The text parser refuses nesting deeper than a stream may have with a clear error at its line,
// rather than overflowing the stack.
TEST_F(FormResourceTest, TheParserRefusesNestingTooDeep)
{
    // "<text>" takes the place of the resource name, as none is passed below. The line is 1
    // because the nested text has no line breaks.
    const std::string tooDeep = "<text>(1): " + TStreamNesting::TooDeepMessage().toStdString();
    for (const QString& kind :
         {QStringLiteral("list"), QStringLiteral("collection"), QStringLiteral("object")}) {
        SCOPED_TRACE(kind.toStdString());
        TMemoryStream binary;
        // The deepest nesting allowed must convert without an error; an exception here would fail
        // the test.
        ObjectTextToBinary(NestedText(kind, TStreamNesting::MaxDepth), &binary);
        // One level too many pins the limit, and the huge depth shows that the parser stops at the
        // limit instead of recursing to the end.
        for (const int levels : {TStreamNesting::MaxDepth + 1, 200000}) {
            try {
                ObjectTextToBinary(NestedText(kind, levels), &binary);
                ADD_FAILURE() << levels << ": no error";
            } catch (const EReadError& error) {
                EXPECT_EQ(error.Message().toStdString(), tooDeep) << levels;
            }
        }
    }
}

} // namespace
