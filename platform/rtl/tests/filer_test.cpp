/*
 * Checks the binary component format by writing with TWriter into a memory stream, rewinding it
 * and reading with TReader. Single values come first: their tags, their exact bytes, and whether
 * reading and skipping consume the same length. Then whole component trees go through
 * WriteRootComponent and ReadRootComponent, including streams that are cut short or nested too
 * deeply. Since writer and reader share the stream's position, each test sets it back to 0 between
 * the two. The form class counts its living instances, which shows whether a failed read has freed
 * the root it made.
 */
#include "platform/rtl/filer.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/form_resource.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/tests/streamed_components.h"

#include <gtest/gtest.h>

using namespace streamed;

namespace {

// Copies the stream's whole content from the start, whatever its current position.
QByteArray Bytes(TMemoryStream& Stream)
{
    return QByteArray(Stream.Memory(), Stream.Size());
}

// One value per tag: how it is written, the tag it must get, and that it reads back.
struct ValueCase {
    const char* Name;
    // Compared both with the first byte written and with what NextValue reports.
    TValueType Tag;
    std::function<void(TWriter&)> Write;
    // Has to consume the value completely, because the caller reads the sentinel straight after
    // it.
    std::function<void(TReader&)> Check;
};

// Text outside ASCII selects the tag: WriteString gives it vaUTF8String, while plain ASCII gets
// vaString, or vaLString when it is too long for a length byte.
const QString Cyrillic = QStringLiteral("Счётчик №5");

std::vector<ValueCase> ValueCases()
{
    // The integer cases sit at the edges of the sizes, because WriteInteger picks the smallest tag
    // that fits: 127 is still vaInt8, 128 already needs vaInt16, and -5000000000 needs vaInt64.
    // The 300-character string is past the 255 a length byte can hold. WriteIdent gives "nil" its
    // own tag instead of storing the word.
    return {
        {"null", vaNull, [](TWriter& w) { w.WriteListEnd(); },
         [](TReader& r) {
             // EndOfList only looks at the next tag; ReadListEnd is what consumes it.
             EXPECT_TRUE(r.EndOfList());
             r.ReadListEnd();
         }},
        {"list", vaList,
         [](TWriter& w) {
             w.WriteListBegin();
             w.WriteInteger(1);
             w.WriteListEnd();
         },
         [](TReader& r) {
             r.ReadListBegin();
             EXPECT_EQ(r.ReadInteger(), 1);
             r.ReadListEnd();
         }},
        {"int8 -5", vaInt8, [](TWriter& w) { w.WriteInteger(-5); },
         [](TReader& r) { EXPECT_EQ(r.ReadInteger(), -5); }},
        {"int8 127", vaInt8, [](TWriter& w) { w.WriteInteger(127); },
         [](TReader& r) { EXPECT_EQ(r.ReadInteger(), 127); }},
        {"int16 128", vaInt16, [](TWriter& w) { w.WriteInteger(128); },
         [](TReader& r) { EXPECT_EQ(r.ReadInteger(), 128); }},
        {"int16 -32768", vaInt16, [](TWriter& w) { w.WriteInteger(-32768); },
         [](TReader& r) { EXPECT_EQ(r.ReadInteger(), -32768); }},
        {"int32", vaInt32, [](TWriter& w) { w.WriteInteger(-2147483647 - 1); },
         [](TReader& r) { EXPECT_EQ(r.ReadInteger(), -2147483647 - 1); }},
        {"int64", vaInt64, [](TWriter& w) { w.WriteInteger(-5000000000LL); },
         [](TReader& r) { EXPECT_EQ(r.ReadInt64(), -5000000000LL); }},
        {"extended", vaExtended, [](TWriter& w) { w.WriteFloat(-0.1); },
         [](TReader& r) { EXPECT_EQ(r.ReadFloat(), -0.1); }},
        {"single", vaSingle, [](TWriter& w) { w.WriteSingle(1.5f); },
         [](TReader& r) { EXPECT_EQ(r.ReadSingle(), 1.5f); }},
        {"currency", vaCurrency, [](TWriter& w) { w.WriteCurrency(Currency{-123456}); },
         [](TReader& r) { EXPECT_EQ(r.ReadCurrency(), Currency{-123456}); }},
        {"date", vaDate, [](TWriter& w) { w.WriteDate(-1.25); },
         [](TReader& r) { EXPECT_EQ(r.ReadDate(), -1.25); }},
        {"string", vaString, [](TWriter& w) { w.WriteString(QStringLiteral("it's")); },
         [](TReader& r) { EXPECT_EQ(r.ReadString(), QStringLiteral("it's")); }},
        {"long string", vaLString, [](TWriter& w) { w.WriteString(QString(300, u'x')); },
         [](TReader& r) { EXPECT_EQ(r.ReadString(), QString(300, u'x')); }},
        {"cyrillic", vaUTF8String, [](TWriter& w) { w.WriteString(Cyrillic); },
         [](TReader& r) { EXPECT_EQ(r.ReadString(), Cyrillic); }},
        {"wide string", vaWString, [](TWriter& w) { w.WriteWideString(Cyrillic); },
         [](TReader& r) { EXPECT_EQ(r.ReadWideString(), Cyrillic); }},
        {"ident", vaIdent, [](TWriter& w) { w.WriteIdent(QStringLiteral("clRed")); },
         [](TReader& r) { EXPECT_EQ(r.ReadIdent(), QStringLiteral("clRed")); }},
        {"false", vaFalse, [](TWriter& w) { w.WriteBoolean(false); },
         [](TReader& r) { EXPECT_FALSE(r.ReadBoolean()); }},
        {"true", vaTrue, [](TWriter& w) { w.WriteBoolean(true); },
         [](TReader& r) { EXPECT_TRUE(r.ReadBoolean()); }},
        {"binary", vaBinary, [](TWriter& w) { w.WriteBinary(QByteArray("\0\1\xff", 3)); },
         [](TReader& r) { EXPECT_EQ(r.ReadBinary(), QByteArray("\0\1\xff", 3)); }},
        {"set", vaSet,
         [](TWriter& w) {
             w.WriteSet({"snLeft", "snBottom"});
         },
         [](TReader& r) {
             EXPECT_EQ(r.ReadSet(), QStringList({"snLeft", "snBottom"}));
         }},
        {"empty set", vaSet, [](TWriter& w) { w.WriteSet({}); },
         [](TReader& r) { EXPECT_TRUE(r.ReadSet().isEmpty()); }},
        {"nil", vaNil, [](TWriter& w) { w.WriteIdent(QStringLiteral("nil")); },
         [](TReader& r) { EXPECT_TRUE(r.ReadVariant().IsEmpty()); }},
        {"collection", vaCollection,
         [](TWriter& w) {
             TCollection items(nullptr, TStreamedItem::StaticClass(),
                               CollectionItemFactory<TStreamedItem>());
             // One item gets a value and the next stays at its defaults, so the count shows that
             // an item with nothing set is kept.
             static_cast<TStreamedItem*>(items.Add())->FFieldName = QStringLiteral("A");
             items.Add();
             w.WriteCollection(&items);
         },
         [](TReader& r) {
             TCollection items(nullptr, TStreamedItem::StaticClass(),
                               CollectionItemFactory<TStreamedItem>());
             // ReadCollection expects the vaCollection tag to be consumed already, so it is read
             // here first.
             r.ReadValue();
             r.ReadCollection(&items);
             ASSERT_EQ(items.Count(), 2);
             EXPECT_EQ(static_cast<TStreamedItem*>(items.Items(0))->FFieldName, "A");
         }},
    };
}

TEST(FilerTest, EveryValueTagRoundTrips)
{
    for (const ValueCase& c : ValueCases()) {
        SCOPED_TRACE(c.Name);
        TMemoryStream stream;
        TWriter writer(&stream);
        c.Write(writer);
        writer.WriteInteger(42); // a sentinel: each value reads and skips exactly its own bytes
        ASSERT_GT(stream.Size(), 0);
        // Both sides are cast to an unsigned byte because plain char may be signed.
        EXPECT_EQ(uint8_t(stream.Memory()[0]), uint8_t(c.Tag));

        stream.SetPosition(0);
        TReader reader(&stream);
        // Looks ahead without consuming the tag; Check still finds the whole value.
        EXPECT_EQ(reader.NextValue(), c.Tag);
        c.Check(reader);
        EXPECT_EQ(reader.ReadInteger(), 42);

        // The second pass goes over the same bytes with the same reader, this time through
        // SkipValue. If it stopped a byte too early or too late, the sentinel would not come out
        // as 42.
        stream.SetPosition(0);
        reader.SkipValue();
        EXPECT_EQ(reader.ReadInteger(), 42);
    }
}

TEST(FilerTest, ValuesHaveTheirExactEncoding)
{
    struct Case {
        std::function<void(TWriter&)> Write;
        QByteArray Expected;
    };
    // Numbers are stored low byte first after their tag: 1000 is 0x03E8 and becomes 03 E8 03. The
    // length of "Яд" counts UTF-8 bytes, so it is 4 for two letters. WriteStr writes a length byte
    // and the text with no tag at all. The prefix byte is F0 with the flags in its low bits, here
    // both of them, followed by the position as an ordinary integer.
    const Case cases[] = {
        {[](TWriter& w) { w.WriteInteger(-5); }, QByteArray::fromHex("02FB")},
        {[](TWriter& w) { w.WriteInteger(1000); }, QByteArray::fromHex("03E803")},
        {[](TWriter& w) { w.WriteInteger(70000); }, QByteArray::fromHex("0470110100")},
        {[](TWriter& w) { w.WriteFloat(1.0); }, QByteArray::fromHex("05000000000000F03F")},
        {[](TWriter& w) { w.WriteString(QStringLiteral("ab")); }, QByteArray::fromHex("06026162")},
        {[](TWriter& w) { w.WriteString(QStringLiteral("Яд")); },
         QByteArray::fromHex("1404000000D0AFD0B4")},
        {[](TWriter& w) { w.WriteIdent(QStringLiteral("True")); }, QByteArray::fromHex("09")},
        {[](TWriter& w) { w.WriteStr(QStringLiteral("Top")); }, QByteArray::fromHex("03546F70")},
        {[](TWriter& w) { w.WritePrefix(ffInherited | ffChildPos, 3); },
         QByteArray::fromHex("F30203")},
    };
    for (const Case& c : cases) {
        TMemoryStream stream;
        TWriter writer(&stream);
        c.Write(writer);
        // Compared as hex so that a failure prints readable bytes.
        EXPECT_EQ(Bytes(stream).toHex(), c.Expected.toHex());
    }
}

TEST(FilerTest, BadStreamsRaiseReadErrors)
{
    // The cases cover a wrong signature, an unknown tag, lengths that promise more than the stream
    // holds, and a value of another type than the one asked for. A huge length must end in a read
    // error rather than in an attempt to allocate that much. An integer too wide for ReadInteger
    // is refused, not cut down.
    const struct {
        const char* Hex;
        std::function<void(TReader&)> Read;
        const char* Message;
    } cases[] = {
        {"54504631", [](TReader& r) { r.ReadSignature(); }, "Invalid stream format"},
        {"15", [](TReader& r) { r.ReadValue(); }, "Invalid stream format"},
        {"06", [](TReader& r) { r.ReadString(); }, "Stream read error"},
        {"14FFFFFF7F41", [](TReader& r) { r.ReadString(); }, "Stream read error"},
        {"0AFFFFFFFF", [](TReader& r) { r.ReadBinary(); }, "Stream read error"},
        {"0601", [](TReader& r) { r.ReadInteger(); }, "Invalid property value"},
        {"130000000001000000", [](TReader& r) { r.ReadInteger(); }, "Invalid property value"},
        {"0601", [](TReader& r) { r.ReadBoolean(); }, "Invalid property value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Hex);
        TMemoryStream stream;
        const QByteArray bytes = QByteArray::fromHex(c.Hex);
        stream.WriteBuffer(bytes.constData(), bytes.size());
        stream.SetPosition(0);
        TReader reader(&stream);
        try {
            c.Read(reader);
            // Reached only when Read returned normally; it records the failure and throws nothing,
            // so the handler below is not entered.
            ADD_FAILURE() << "no error";
        } catch (const EReadError& error) {
            EXPECT_EQ(error.Message().toStdString(), c.Message);
        }
    }
}

// A component tree written by code reads back whole: published properties, sub-objects,
// collections, references, events and the properties a class defines itself.
TEST(FilerTest, ComponentTreeRoundTrips)
{
    TStreamedForm form(nullptr);
    form.SetName(QStringLiteral("FMain"));
    form.SetCaption(Cyrillic);
    form.FOnCreate = [](TObject*) {}; // code's own handler: not a published method, not written
    auto* panel = new TStreamedControl(&form);
    panel->SetName(QStringLiteral("Panel1"));
    panel->FAlign = saTop;
    panel->FAnchors = TStreamedAnchors{};
    // 0.1 has no exact binary form and is compared with plain equality below, so the double must
    // come back bit for bit.
    panel->FValue = 0.1;
    panel->FSerial = -5;
    panel->FAccel = QChar(u'Ж');
    panel->FData = Variant(QStringLiteral("v"));
    panel->GetFont()->FSize = 14;
    panel->GetLines()->Add(QStringLiteral("строка"));
    // An empty line at the end must survive too, which is why the text read back ends in two line
    // breaks.
    panel->GetLines()->Add(QString());
    static_cast<TStreamedItem*>(panel->GetItems()->Add())->FWidth = 5;
    // The length is given explicitly because the data begins with a zero byte.
    panel->FBlob = QByteArray("\x00\x01\xfe", 3);
    auto* source = new TStreamedSource(&form);
    source->SetName(QStringLiteral("Source1"));
    // Source1 is created after the panel, so the panel is read back first and its reference can
    // only be resolved later.
    panel->FSource = source;
    panel->FBuddy = panel;
    // Sets the event as an object plus a method name. The name is what can go into the stream,
    // unlike the lambda in FOnCreate, which has none.
    SetMethodProp(panel, GetPropInfo(panel, QStringLiteral("OnChange")),
                  TMethod{&form, QStringLiteral("ControlChange")});

    TMemoryStream stream;
    TWriter(&stream).WriteRootComponent(&form);
    stream.SetPosition(0);
    // Without a root to fill, the reader creates one from the class name in the stream, and the
    // caller has to free it.
    TComponent* root = TReader(&stream).ReadRootComponent(nullptr);
    auto* copy = ObjectAs<TStreamedForm>(root);
    ASSERT_NE(copy, nullptr);
    auto* panelCopy = ObjectAs<TStreamedControl>(copy->FindComponent(QStringLiteral("Panel1")));
    ASSERT_NE(panelCopy, nullptr);

    EXPECT_EQ(copy->GetName(), QStringLiteral("FMain"));
    EXPECT_EQ(copy->GetCaption(), Cyrillic);
    EXPECT_FALSE(copy->FOnCreate);
    // Width was not set above, so 75 is the control's own starting value.
    EXPECT_EQ(panelCopy->FWidth, 75);
    EXPECT_EQ(panelCopy->FAlign, saTop);
    EXPECT_TRUE(panelCopy->FAnchors.IsEmpty()); // differs from the default, so it was written
    EXPECT_EQ(panelCopy->FValue, 0.1);
    EXPECT_EQ(panelCopy->FSerial, -5);
    EXPECT_EQ(panelCopy->FAccel, QChar(u'Ж'));
    EXPECT_EQ(panelCopy->FData.AsString(), QStringLiteral("v"));
    EXPECT_EQ(panelCopy->GetFont()->FSize, 14);
    EXPECT_EQ(panelCopy->GetLines()->Text(), QStringLiteral("строка\n\n"));
    ASSERT_EQ(panelCopy->GetItems()->Count(), 1);
    EXPECT_EQ(static_cast<TStreamedItem*>(panelCopy->GetItems()->Items(0))->FWidth, 5);
    EXPECT_EQ(panelCopy->FBlob, panel->FBlob);
    // The reference must lead to the source inside the copy, not to the one in the original form.
    EXPECT_EQ(panelCopy->FSource, copy->FindComponent(QStringLiteral("Source1")));
    EXPECT_EQ(panelCopy->FBuddy, panelCopy);
    ASSERT_TRUE(panelCopy->FOnChange);
    // Calling the event proves that the method name was bound to the new form: the call is logged
    // in the copy's FCalls.
    panelCopy->FOnChange(panelCopy, 3);
    EXPECT_EQ(copy->FCalls, QStringList({"ControlChange Panel1 3"}));
    root->Free();
}

// A stream cut anywhere raises a read error and leaves no half-built root behind.
TEST(FilerTest, TruncatedStreamsFailCleanly)
{
    // The text holds a reference, a collection, a string list and binary data, so the cuts below
    // also fall inside each of these.
    TMemoryStream whole;
    ObjectTextToBinary(QStringLiteral("object FCut: TStreamedForm\n  Caption = 'Обрыв'\n"
                                      "  object Panel1: TStreamedControl\n    Buddy = Panel1\n"
                                      "    Items = <\n      item\n        Width = 1\n      end>\n"
                                      "    Lines.Strings = ('a')\n    Blob = {0A0B}\n  end\nend\n"),
                       &whole);
    // Runs from an empty stream up to one byte short of the whole; the complete stream is left out
    // because it would read without an error.
    for (int64_t size = 0; size < whole.Size(); ++size) {
        SCOPED_TRACE(size);
        TMemoryStream cut;
        cut.WriteBuffer(whole.Memory(), size);
        cut.SetPosition(0);
        EXPECT_THROW(TReader(&cut).ReadRootComponent(nullptr), EReadError);
        EXPECT_EQ(TStreamedForm::Instances(), 0);
    }
}

// A length byte and then the text, the same layout WriteStr produces. It suits only short names,
// since the length must fit one char.
QByteArray Str(const QByteArray& Text)
{
    return char(Text.size()) + Text;
}

// A binary stream whose nesting takes Levels levels in all: the root, then lists, collections
// (an item's property holds the next one) or components inside each other.
QByteArray NestedStream(const QString& Kind, int Levels)
{
    // The root takes one level itself.
    const int inner = Levels - 1;
    QByteArray bytes = "TPF0" + Str("TStreamedForm") + Str("FMain");
    if (Kind == u"object") {
        // Ends the root's empty property list; what follows are its child components.
        bytes += '\0';
        for (int n = 1; n <= inner; ++n)
            bytes += Str("TStreamedControl") + Str("C" + QByteArray::number(n)) + '\0';
        // Each component, the root included, needs one zero to end its list of children. For
        // Levels = 2 these are one for C1 and one for the root.
        return bytes + QByteArray(Levels, '\0');
    }
    // The class has no such property, so the reader has to skip the nested value instead of
    // assigning it.
    bytes += Str("Missing");
    if (Kind == u"list") {
        bytes += QByteArray(inner, vaList) + QByteArray(inner, vaNull);
    } else {
        // One level is a collection tag, the start of an item and the name of the item's property.
        // The innermost collection is empty, and each outer one then needs two ends, for its item
        // and for itself. With Levels = 3 that is one opening, an empty collection and two ends.
        const QByteArray open = QByteArray(1, vaCollection) + char(vaList) + Str("Items");
        bytes += open.repeated(inner - 1) + char(vaCollection) + char(vaNull) +
                 QByteArray(2 * (inner - 1), vaNull);
    }
    // Closes the root's property list and then its empty list of children.
    return bytes + QByteArray(2, vaNull);
}

// The reader (reading components, or skipping the value of an unknown property) and the
// conversion to text refuse nesting deeper than a stream may have with a clear error, rather
// than overflowing the stack.
TEST(FilerTest, NestingTooDeepIsRefused)
{
    const QString tooDeep = TStreamNesting::TooDeepMessage();
    for (const QString& kind :
         {QStringLiteral("list"), QStringLiteral("collection"), QStringLiteral("object")}) {
        // The first depth must still pass and the next must fail, which pins the limit exactly.
        // The last is deep enough to show that the refusal comes before the recursion gets far.
        for (const int levels : {TStreamNesting::MaxDepth, TStreamNesting::MaxDepth + 1, 200000}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(kind).arg(levels).toStdString());
            const bool fits = levels <= TStreamNesting::MaxDepth;
            const QByteArray bytes = NestedStream(kind, levels);
            TMemoryStream stream;
            stream.WriteBuffer(bytes.constData(), bytes.size());
            stream.SetPosition(0);
            TReader reader(&stream);
            // Lets reading go on after the unknown property Missing, so its value is skipped. The
            // nesting error must still come out as an exception in spite of this handler.
            reader.OnError = [](TReader*, const QString&, bool& Handled) { Handled = true; };
            try {
                reader.ReadRootComponent(nullptr)->Free();
                EXPECT_TRUE(fits) << "no error";
            } catch (const EReadError& error) {
                EXPECT_FALSE(fits) << error.Message().toStdString();
                // The reader may put the place in front of the message, so only its end is
                // compared; the conversion to text below gives the bare message.
                EXPECT_TRUE(error.Message().endsWith(tooDeep)) << error.Message().toStdString();
            }
            EXPECT_EQ(TStreamedForm::Instances(), 0);

            stream.SetPosition(0);
            TStringStream text;
            try {
                ObjectBinaryToText(&stream, &text);
                EXPECT_TRUE(fits) << "no error";
            } catch (const EReadError& error) {
                EXPECT_FALSE(fits) << error.Message().toStdString();
                EXPECT_EQ(error.Message(), tooDeep);
            }
        }
    }
}

// Only what differs from the defaults is written; a collection is always written whole.
TEST(FilerTest, DefaultValuesAreNotWritten)
{
    TStreamedForm form(nullptr);
    form.SetName(QStringLiteral("FEmpty"));
    TMemoryStream stream;
    TWriter(&stream).WriteRootComponent(&form);
    stream.SetPosition(0);
    TStringStream text;
    ObjectBinaryToText(&stream, &text);
    // Apart from the form's name, the test sets nothing. Width, Align and the other properties at
    // their defaults do not show up, while the empty Items collection does.
    EXPECT_EQ(text.DataString().toStdString(), ("object FEmpty: TStreamedForm\n"
                                                "  Font.Name = 'DejaVu Sans'\n"
                                                "  Items = <>\nend\n"));
}

} // namespace
