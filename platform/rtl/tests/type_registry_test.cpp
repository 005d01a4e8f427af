/*
 * Exercises the registry that lets code reach classes, properties, events and methods by name at
 * run time. The sample classes come first, and the LT_BEGIN_CLASS blocks at the end publish their
 * members; what a test can find depends on those blocks, not on the C++ declarations alone. A
 * typical test looks up a descriptor by class or object, passes it to a free function together
 * with the object, and then checks the object itself. Refusals are checked by exception type and
 * exact message, and often by the old value still being in place.
 */
#include "platform/rtl/type_registry.h"

#include "platform/rtl/events.h"

#include <gtest/gtest.h>

namespace {

// The ordinals run from 0 to 3, and tests rely on both ends: 3 is accepted, 4 and -1 are refused.
enum TRegistryAlign { raNone, raTop, raBottom, raClient };
LT_REGISTER_ENUM(TRegistryAlign, raNone, raTop, raBottom, raClient);

// The gap at 2 matters. In a set, bit n stands for value n, so 0b1010 means italic and underline,
// while 0b100 names no element and must be refused.
enum class TRegistryStyle { rsBold = 0, rsItalic = 1, rsUnderline = 3 };
LT_REGISTER_ENUM(TRegistryStyle, rsBold, rsItalic, rsUnderline);
using TRegistryStyles = TSet<TRegistryStyle>;

using TRegistryUpdateEvent = std::function<void(TObject* Sender, bool& Handled)>;

// A persistent class that is no component: it can be the value of a class property, but
// CreateComponent must refuse it.
class TRegistryFont : public TPersistent {
    LT_DECLARE_CLASS(TRegistryFont)
public:
    int GetSize() const { return FSize; }
    void SetSize(int Value) { FSize = Value; }

private:
    int FSize = 8;
};

// Carries published properties of many kinds, some through a getter and setter and some straight
// from a field. The initial values matter, because a fresh button is expected to report its
// properties as being at their defaults.
class TRegistryButton : public TComponent {
    LT_DECLARE_CLASS(TRegistryButton)
public:
    using TComponent::TComponent;

    QString GetCaption() const { return FCaption; }
    void SetCaption(const QString& Value) { FCaption = Value; }
    int GetWidth() const { return FWidth; }
    void SetWidth(int Value) { FWidth = Value; }
    // The button keeps ownership of the font. With no setter beside it, the property can only be
    // published as read-only.
    TRegistryFont* GetFont() const { return FFont.get(); }
    // The buddy is a plain pointer that the button does not own; whoever sets it keeps the object
    // alive.
    TRegistryButton* GetBuddy() const { return FBuddy; }
    void SetBuddy(TRegistryButton* Value) { FBuddy = Value; }
    // Asked by the registry through LT_STORED. Only the exact text "auto" is left out; an empty
    // caption still counts as stored.
    bool IsCaptionStored() const { return FCaption != QStringLiteral("auto"); }

    // These fields are published without accessors, so the registry writes them directly. The
    // values of FAlign, FStyle and FEnabled repeat the defaults given in the LT_PROPERTY_DEFAULT
    // lines; change both together.
    TRegistryAlign FAlign = raNone;
    TRegistryStyles FStyle{TRegistryStyle::rsBold};
    bool FEnabled = true;
    QChar FAccel = QLatin1Char('a');
    qint64 FSerial = 0;
    double FRatio = 0.0;
    Variant FValue;
    // Published as an Integer, but it holds 16 bits without a sign, so only 0 to 65535 may be
    // written.
    quint16 FPort = 0;
    TNotifyEvent FOnClick;
    // The extra bool reference makes this signature differ from that of FOnClick, so a handler for
    // one event must not fit the other.
    TRegistryUpdateEvent FOnUpdate;
    // Published for writing only, which is why a test has to read the field itself to see the
    // result.
    int FSecret = 0;

private:
    QString FCaption;
    // TRegistryWideButton inherits this 75 although it publishes 150 as the default.
    int FWidth = 75;
    std::unique_ptr<TRegistryFont> FFont = std::make_unique<TRegistryFont>();
    TRegistryButton* FBuddy = nullptr;
};

// Publishes Width again with another default, and a property of its own.
class TRegistryWideButton : public TRegistryButton {
    LT_DECLARE_CLASS(TRegistryWideButton)
public:
    using TRegistryButton::TRegistryButton;
    int FRows = 1;
};

// Supplies the handlers. LT_METHOD publishes them by name, and their two signatures match the two
// events of the button.
class TRegistryForm : public TComponent {
    LT_DECLARE_CLASS(TRegistryForm)
public:
    using TComponent::TComponent;

    // Keeps the sender, so a test can tell that the bound event really reached this form and with
    // which argument.
    void ButtonClick(TObject* Sender) { Clicked = Sender; }
    void ButtonUpdate(TObject*, bool& Handled) { Handled = true; }

    TObject* Clicked = nullptr;
};

// Publishes nothing of its own, so a method found through this class must come from its ancestor.
class TRegistryChildForm : public TRegistryForm {
    LT_DECLARE_CLASS(TRegistryChildForm)
public:
    using TRegistryForm::TRegistryForm;
};

// Abstract: it has no factory.
class TRegistryAbstract : public TComponent {
    LT_DECLARE_CLASS(TRegistryAbstract)
public:
    using TComponent::TComponent;
    virtual void Run() = 0;
};

// Returns the message of the expected exception. Only E and classes derived from it are caught; an
// exception of another type leaves the function and fails the test. When nothing is thrown the
// fixed text comes back, which matches none of the expected messages.
template <class E> QString ErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const E& e) {
        return e.Message();
    }
    return QStringLiteral("no error");
}

// Keeps the order of the list, so one comparison checks both which properties exist and where they
// stand.
QStringList NamesOf(const QList<const TPropInfo*>& props)
{
    QStringList names;
    for (const TPropInfo* prop : props)
        names.append(prop->Name);
    return names;
}

TEST(TypeRegistryTest, PropertiesComeInheritedFirstAndRepublishedInPlace)
{
    // Name and Tag come from the ancestors; the rest follow in the order of the LT_BEGIN_CLASS
    // block, not that of the C++ members.
    EXPECT_EQ(NamesOf(GetPropList(TRegistryButton::StaticClass())),
              QStringList({"Name", "Tag", "Caption", "Width", "Align", "Style", "Enabled", "Accel",
                           "Serial", "Ratio", "Value", "Port", "Font", "Buddy", "Secret", "OnClick",
                           "OnUpdate"}));

    const QList<const TPropInfo*> wide = GetPropList(TRegistryWideButton::StaticClass());
    // Name, Tag and Caption take places 0 to 2, so Width stays at 3 where the base class had it,
    // now with 150 in place of 75. Rows is new and goes to the end.
    EXPECT_EQ(wide.at(3)->Name, QStringLiteral("Width"));
    EXPECT_EQ(wide.at(3)->Default->AsInteger(), 150);
    EXPECT_EQ(wide.last()->Name, QStringLiteral("Rows"));
    // The lookup must give the republished descriptor itself, not the one of the base class, or
    // the old default would be used.
    EXPECT_EQ(GetPropInfo(TRegistryWideButton::StaticClass(), QStringLiteral("width")), wide.at(3));
}

TEST(TypeRegistryTest, PropertiesAreFoundByNameWhateverTheCaseWithTheirKind)
{
    // The names are spelled in mixed case on purpose of the lookup rule. Note that a bool counts
    // as an enumeration called Boolean, and that a quint16 is reported as a plain Integer.
    const struct {
        const char* name;
        TTypeKind kind;
        const char* typeName;
    } cases[] = {
        {"NAME", tkString, "String"},
        {"tag", tkInteger, "Integer"},
        {"Align", tkEnumeration, "TRegistryAlign"},
        {"Style", tkSet, "set of TRegistryStyle"},
        {"enabled", tkEnumeration, "Boolean"},
        {"Accel", tkChar, "Char"},
        {"Serial", tkInt64, "Int64"},
        {"Ratio", tkFloat, "Double"},
        {"Value", tkVariant, "Variant"},
        {"Port", tkInteger, "Integer"},
        {"Font", tkClass, "TRegistryFont"},
        {"OnClick", tkMethod, "Method"},
    };
    TRegistryButton button(nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TPropInfo* prop = GetPropInfo(&button, QString::fromLatin1(c.name));
        // The next lines read through the pointer, so a missing property has to end the test here.
        ASSERT_NE(prop, nullptr);
        EXPECT_EQ(prop->PropType->Kind, c.kind);
        EXPECT_EQ(prop->PropType->TypeName(), QString::fromLatin1(c.typeName));
    }
    // Looking up a descriptor by an unknown name gives null, whereas reading a value by an unknown
    // name throws.
    EXPECT_EQ(GetPropInfo(&button, QStringLiteral("Missing")), nullptr);
    EXPECT_EQ(GetPropInfo(&button, QStringLiteral("Font"))->PropType->ClassType(),
              TRegistryFont::StaticClass());
}

TEST(TypeRegistryTest, ValuesCrossAsVariants)
{
    // A value need not come back in the kind it was written in. Enumerations, sets, booleans and
    // characters return as integers: the letter "Ж" goes in as text and returns as its code. The
    // unsigned 16-bit Port returns as a 64-bit integer.
    const struct {
        const char* name;
        Variant value;
        Variant expected;
    } cases[] = {
        {"Caption", Variant(QStringLiteral("Пуск")), Variant(QStringLiteral("Пуск"))},
        {"Width", Variant(120), Variant(120)},
        {"Align", Variant(int(raClient)), Variant(3)},
        {"Style", Variant(0b1010), Variant(0b1010)},
        {"Enabled", Variant(0), Variant(0)},
        {"Accel", Variant(QStringLiteral("Ж")), Variant(int(QChar(u'Ж').unicode()))},
        {"Accel", Variant(66), Variant(66)},
        {"Serial", Variant(qint64(1) << 40), Variant(qint64(1) << 40)},
        {"Ratio", Variant(2.5), Variant(2.5)},
        {"Value", Variant::Null(), Variant::Null()},
        {"Port", Variant(65535), Variant(qint64(65535))},
    };
    TRegistryButton button(nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetPropValue(&button, QString::fromLatin1(c.name), c.value);
        const Variant result = GetPropValue(&button, QString::fromLatin1(c.name));
        // Variants of different kinds can be equal, as 3 and 3.0 are, so the kind is compared
        // separately.
        EXPECT_EQ(result.VarType(), c.expected.VarType());
        EXPECT_TRUE(result == c.expected);
    }
    // One button serves all the rows, so it now holds the last value written to each property. The
    // mask 0b1010 has bits 1 and 3 set, which are italic and underline.
    EXPECT_EQ(button.FStyle,
              TRegistryStyles({TRegistryStyle::rsItalic, TRegistryStyle::rsUnderline}));
    // The later row for Accel wins: code 66 is the letter B.
    EXPECT_EQ(button.FAccel, QLatin1Char('B'));
}

TEST(TypeRegistryTest, ValuesThePropertyCannotHoldAreRefusedAndChangeNothing)
{
    // Each value is just outside what its property holds: ordinals beyond 0 to 3, a boolean other
    // than 0 or 1, a set bit without a name, two characters for one, and numbers on either side of
    // the 16-bit range.
    const struct {
        const char* name;
        Variant value;
    } cases[] = {
        {"Align", Variant(4)},
        {"Align", Variant(-1)},
        {"Enabled", Variant(2)},
        {"Style", Variant(0b100)},
        {"Accel", Variant(QStringLiteral("ab"))},
        {"Port", Variant(65536)},
        {"Port", Variant(-1)},
    };
    TRegistryButton button(nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Read afresh for each row, since a refused write must leave the value as it was and not
        // reset it or store part of it.
        const Variant before = GetPropValue(&button, QString::fromLatin1(c.name));
        EXPECT_EQ(ErrorOf<EPropertyConvertError>(
                      [&] { SetPropValue(&button, QString::fromLatin1(c.name), c.value); }),
                  QStringLiteral("Invalid property value"));
        EXPECT_TRUE(GetPropValue(&button, QString::fromLatin1(c.name)) == before);
    }
}

TEST(TypeRegistryTest, AccessThePropertyDoesNotOfferIsAnError)
{
    TRegistryButton button(nullptr);
    const TPropInfo* font = GetPropInfo(&button, QStringLiteral("Font"));
    const TPropInfo* secret = GetPropInfo(&button, QStringLiteral("Secret"));
    const TPropInfo* width = GetPropInfo(&button, QStringLiteral("Width"));

    // Null would be a valid value for a writable object property, so the refusal here comes from
    // the missing setter alone.
    EXPECT_EQ(ErrorOf<EPropertyError>([&] { SetObjectProp(&button, font, nullptr); }),
              QStringLiteral("Property is read-only"));
    EXPECT_EQ(ErrorOf<EPropertyError>([&] { GetPropValue(&button, secret); }),
              QStringLiteral("Property is write-only"));
    // Writing still works on a property that cannot be read.
    SetPropValue(&button, secret, 7);
    EXPECT_EQ(button.FSecret, 7);
    // The message names the type the property has, not the one the caller wanted.
    EXPECT_EQ(ErrorOf<EPropertyError>([&] { GetObjectProp(&button, width); }),
              QStringLiteral("Invalid property type: Integer"));
    // An object does not cross as a Variant; GetObjectProp is the way to read it.
    EXPECT_EQ(ErrorOf<EPropertyError>([&] { GetPropValue(&button, font); }),
              QStringLiteral("Invalid property type: TRegistryFont"));
    EXPECT_EQ(ErrorOf<EPropertyError>([&] { GetPropValue(&button, QStringLiteral("Height")); }),
              QStringLiteral("Property Height does not exist"));
}

TEST(TypeRegistryTest, ObjectPropertiesTakeOnlyTheirDeclaredClass)
{
    TRegistryButton button(nullptr);
    // A descendant of the declared class, so it may be a buddy. The form is a component too, but
    // no button, and must be refused.
    TRegistryWideButton buddy(nullptr);
    TRegistryForm form(nullptr);
    const TPropInfo* prop = GetPropInfo(&button, QStringLiteral("Buddy"));

    SetObjectProp(&button, prop, &buddy);
    EXPECT_EQ(GetObjectProp(&button, prop), &buddy);
    EXPECT_THROW(SetObjectProp(&button, prop, &form), EPropertyConvertError);
    // The refused form has not replaced the earlier buddy.
    EXPECT_EQ(button.GetBuddy(), &buddy);
    // Null is accepted for any writable object property here and clears it.
    SetObjectProp(&button, prop, nullptr);
    EXPECT_EQ(button.GetBuddy(), nullptr);
    EXPECT_EQ(GetObjectProp(&button, GetPropInfo(&button, QStringLiteral("Font"))),
              button.GetFont());
}

TEST(TypeRegistryTest, DefaultAndStoredDecideWhatIsStreamed)
{
    TRegistryButton button(nullptr);
    // Both helpers hold the button by reference, so every call sees its state at that moment.
    auto isDefault = [&](const char* name) {
        return IsDefaultPropValue(&button, GetPropInfo(&button, QString::fromLatin1(name)));
    };
    auto isStored = [&](const char* name) {
        return IsStoredProp(&button, GetPropInfo(&button, QString::fromLatin1(name)));
    };

    // Some of these have no default of their own. For them the neutral value counts: an empty
    // caption, a ratio of 0.0, an empty variant, no buddy and no handler.
    for (const char* name : {"Tag", "Width", "Align", "Style", "Enabled", "Caption", "Ratio",
                             "Value", "Buddy", "OnClick"})
        EXPECT_TRUE(isDefault(name)) << name;
    // Without a default an ordinal property is always streamed.
    EXPECT_FALSE(isDefault("Serial"));

    // One above the declared default of 75, the smallest change that must be noticed.
    button.SetWidth(76);
    button.FStyle = {};
    button.FEnabled = false;
    button.SetCaption(QStringLiteral("OK"));
    button.FRatio = 0.5;
    // Null is a value in its own right and differs from the empty variant the field starts with.
    button.FValue = Variant::Null();
    for (const char* name : {"Width", "Style", "Enabled", "Caption", "Ratio", "Value"})
        EXPECT_FALSE(isDefault(name)) << name;

    // Being stored is a separate question from being at the default: Name is never written as a
    // property here, whatever it holds.
    EXPECT_FALSE(isStored("Name"));
    EXPECT_TRUE(isStored("Caption"));
    // The predicate is asked on each call, so the answer changes with the caption.
    button.SetCaption(QStringLiteral("auto"));
    EXPECT_FALSE(isStored("Caption"));
}

TEST(TypeRegistryTest, EnumerationNamesAndSetTexts)
{
    const TTypeInfo* align = TypeInfoOf<TRegistryAlign>();
    EXPECT_EQ(align->EnumNames, QStringList({"raNone", "raTop", "raBottom", "raClient"}));
    EXPECT_EQ(GetEnumName(align, 2), QStringLiteral("raBottom"));
    // An ordinal without a name gives an empty string and an unknown name gives -1; neither
    // throws, so callers must check.
    EXPECT_EQ(GetEnumName(align, 9), QString());
    EXPECT_EQ(GetEnumValue(align, QStringLiteral("RACLIENT")), 3);
    EXPECT_EQ(GetEnumValue(align, QStringLiteral("raLeft")), -1);
    EXPECT_EQ(GetEnumName(BooleanTypeInfo(), 1), QStringLiteral("True"));
    EXPECT_EQ(GetEnumValue(BooleanTypeInfo(), QStringLiteral("false")), 0);

    const TTypeInfo* styles = TypeInfoOf<TRegistryStyles>();
    // The element type of the set gives the declared value 3, not the position 2 that rsUnderline
    // has in the list.
    EXPECT_EQ(GetEnumValue(styles->CompType, QStringLiteral("rsUnderline")), 3);
    // Each row is checked in both directions. In 0b1011 bits 0, 1 and 3 are set, which gives bold,
    // italic and underline, listed by rising value.
    const struct {
        int mask;
        const char* text;
    } cases[] = {{0, "[]"}, {0b1, "[rsBold]"}, {0b1011, "[rsBold, rsItalic, rsUnderline]"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SetToString(styles, c.mask), QString::fromLatin1(c.text));
        EXPECT_EQ(StringToSet(styles, QString::fromLatin1(c.text)), c.mask);
    }
    // The last argument leaves out the brackets.
    EXPECT_EQ(SetToString(styles, 0b11, false), QStringLiteral("rsBold, rsItalic"));
    // Reading is lenient: brackets may be missing, spaces and case do not count, and the order is
    // free. Italic is bit 1 and bold is bit 0, which makes 0b11.
    EXPECT_EQ(StringToSet(styles, QStringLiteral(" RSITALIC ,rsBold")), 0b11);
    // One unknown element refuses the whole text, even though rsBold before it is valid.
    EXPECT_EQ(ErrorOf<EPropertyConvertError>(
                  [&] { StringToSet(styles, QStringLiteral("[rsBold, rsStrike]")); }),
              QStringLiteral("Invalid property element: rsStrike"));
}

TEST(TypeRegistryTest, ClassesAreFoundByNameAndDistance)
{
    EXPECT_EQ(FindClass(QStringLiteral("tregistrybutton")), TRegistryButton::StaticClass());
    // GetClass answers null for an unknown name, while FindClass throws; use the latter where the
    // class must exist.
    EXPECT_EQ(GetClass(QStringLiteral("TRegistryNothing")), nullptr);
    EXPECT_EQ(ErrorOf<EClassNotFound>([] { FindClass(QStringLiteral("TRegistryNothing")); }),
              QStringLiteral("Class TRegistryNothing not found"));

    // The distance counts steps up the ancestry, from 0 for the class itself to 4 for TObject. A
    // registered class that is no ancestor gives -1.
    const struct {
        const char* ancestor;
        int distance;
    } cases[] = {{"TRegistryWideButton", 0}, {"tregistrybutton", 1}, {"TComponent", 2},
                 {"TPersistent", 3},         {"TObject", 4},         {"TRegistryForm", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(
            ClassDistance(TRegistryWideButton::StaticClass(), QString::fromLatin1(c.ancestor)),
            c.distance)
            << c.ancestor;
}

TEST(TypeRegistryTest, AnotherClassCannotTakeARegisteredName)
{
    // Static storage lets the lambda below use the object without capturing it.
    static TClass impostor("TRegistryButton", TComponent::StaticClass());
    RegisterClass(TRegistryButton::StaticClass()); // again: nothing happens
    EXPECT_EQ(ErrorOf<EFilerError>([] { RegisterClass(&impostor); }),
              QStringLiteral("A class named TRegistryButton already exists"));
    // The refused registration must leave the first class under its name.
    EXPECT_EQ(GetClass(QStringLiteral("TRegistryButton")), TRegistryButton::StaticClass());
}

TEST(TypeRegistryTest, OnlyConcreteComponentsAreCreatedByName)
{
    TComponent owner(nullptr);
    // The new component is entered with its owner, as the count at the end confirms.
    TComponent* wide = CreateComponent(FindClass(QStringLiteral("TRegistryWideButton")), &owner);
    EXPECT_EQ(wide->ClassType(), TRegistryWideButton::StaticClass());
    // A published default only describes the property and is not applied on creation: the width is
    // 75 from the field, not the 150 that this class declares.
    EXPECT_EQ(ObjectAs<TRegistryWideButton>(wide)->GetWidth(), 75);

    // The two fail for different reasons, one being abstract and the other no component, but with
    // the same message.
    for (const TClass* c : {TRegistryAbstract::StaticClass(), TRegistryFont::StaticClass()})
        EXPECT_EQ(ErrorOf<EComponentError>([&] { CreateComponent(c, &owner); }),
                  QStringLiteral("Cannot create an instance of %1").arg(c->ClassName()));
    // Only the first creation counts; the failed ones left nothing with the owner.
    EXPECT_EQ(owner.GetComponentCount(), 1);
}

TEST(TypeRegistryTest, PublishedMethodIsBoundToAnEventByName)
{
    TRegistryForm form(nullptr);
    TRegistryButton* button = new TRegistryButton(&form);
    const TPropInfo* onClick = GetPropInfo(button, QStringLiteral("OnClick"));

    // The name is given in lower case here and must be read back below in its published spelling.
    SetMethodProp(button, onClick, TMethod{&form, QStringLiteral("buttonclick")});
    // The event is called next, so it has to be assigned.
    ASSERT_TRUE(button->FOnClick);
    button->FOnClick(button);
    EXPECT_EQ(form.Clicked, button);
    EXPECT_EQ(GetMethodProp(button, onClick), (TMethod{&form, QStringLiteral("ButtonClick")}));
    EXPECT_FALSE(IsDefaultPropValue(button, onClick));

    const TPropInfo* onUpdate = GetPropInfo(button, QStringLiteral("OnUpdate"));
    SetMethodProp(button, onUpdate, TMethod{&form, QStringLiteral("ButtonUpdate")});
    // Starts false and is passed by reference, so a true value shows that the argument reached the
    // handler and came back.
    bool handled = false;
    button->FOnUpdate(button, handled);
    EXPECT_TRUE(handled);

    // A TMethod without an object and a name clears the event.
    SetMethodProp(button, onClick, TMethod());
    EXPECT_FALSE(button->FOnClick);
}

TEST(TypeRegistryTest, MethodOfAnotherSignatureOrNameIsRefusedAndLeavesTheEvent)
{
    TRegistryForm form(nullptr);
    TRegistryButton* button = new TRegistryButton(&form);
    const TPropInfo* onClick = GetPropInfo(button, QStringLiteral("OnClick"));
    // Binds a valid handler first, so that the refusals below have something they could damage.
    SetMethodProp(button, onClick, TMethod{&form, QStringLiteral("ButtonClick")});

    // ButtonUpdate is published, but takes a second parameter that OnClick does not pass. A method
    // that does not exist gets a different message.
    EXPECT_EQ(ErrorOf<EPropertyError>([&] {
                  SetMethodProp(button, onClick, TMethod{&form, QStringLiteral("ButtonUpdate")});
              }),
              QStringLiteral("Method ButtonUpdate does not match the type of event OnClick"));
    EXPECT_EQ(ErrorOf<EPropertyError>([&] {
                  SetMethodProp(button, onClick, TMethod{&form, QStringLiteral("FormCreate")});
              }),
              QStringLiteral("Method FormCreate not found"));
    EXPECT_EQ(GetMethodProp(button, onClick).Name, QStringLiteral("ButtonClick"));

    // A handler set by code is no published method: there is nothing to stream.
    button->FOnClick = [](TObject*) {};
    EXPECT_FALSE(GetMethodProp(button, onClick).IsAssigned());
}

TEST(TypeRegistryTest, FindMethodLooksThroughTheAncestry)
{
    // The child must yield the very descriptor of its ancestor. Two nulls would also be equal, so
    // the next line checks that the method is really found.
    EXPECT_EQ(FindMethod(TRegistryChildForm::StaticClass(), QStringLiteral("BUTTONCLICK")),
              FindMethod(TRegistryForm::StaticClass(), QStringLiteral("ButtonClick")));
    EXPECT_NE(FindMethod(TRegistryForm::StaticClass(), QStringLiteral("ButtonClick")), nullptr);
    EXPECT_EQ(FindMethod(TRegistryButton::StaticClass(), QStringLiteral("ButtonClick")), nullptr);
    EXPECT_EQ(FindMethod(TRegistryForm::StaticClass(), QStringLiteral("Missing")), nullptr);
}

// The classes above join the registry here; tests need no particular order.
// clang-format off
LT_BEGIN_CLASS(TRegistryFont, TPersistent)
    LT_PROPERTY_DEFAULT(Size, GetSize, SetSize, 8)
LT_END_CLASS

LT_BEGIN_CLASS(TRegistryButton, TComponent)
    LT_PROPERTY(Caption, GetCaption, SetCaption) LT_STORED(&Self::IsCaptionStored)
    LT_PROPERTY_DEFAULT(Width, GetWidth, SetWidth, 75)
    LT_PROPERTY_DEFAULT(Align, FAlign, FAlign, raNone)
    LT_PROPERTY_DEFAULT(Style, FStyle, FStyle, TRegistryStyles{TRegistryStyle::rsBold})
    LT_PROPERTY_DEFAULT(Enabled, FEnabled, FEnabled, true)
    LT_PROPERTY(Accel, FAccel, FAccel)
    LT_PROPERTY(Serial, FSerial, FSerial)
    LT_PROPERTY(Ratio, FRatio, FRatio)
    LT_PROPERTY(Value, FValue, FValue)
    LT_PROPERTY(Port, FPort, FPort)
    LT_PROPERTY_READONLY(Font, GetFont)
    LT_PROPERTY(Buddy, GetBuddy, SetBuddy)
    LT_PROPERTY_WRITEONLY(Secret, FSecret)
    LT_EVENT(OnClick)
    LT_EVENT(OnUpdate)
LT_END_CLASS

LT_BEGIN_CLASS(TRegistryWideButton, TRegistryButton)
    LT_PROPERTY_DEFAULT(Width, GetWidth, SetWidth, 150)
    LT_PROPERTY(Rows, FRows, FRows)
LT_END_CLASS

LT_BEGIN_CLASS(TRegistryForm, TComponent)
    LT_METHOD(ButtonClick)
    LT_METHOD(ButtonUpdate)
LT_END_CLASS

LT_BEGIN_CLASS(TRegistryChildForm, TRegistryForm)
LT_END_CLASS

LT_BEGIN_CLASS(TRegistryAbstract, TComponent)
LT_END_CLASS
// clang-format on

} // namespace
