// Every caption of the programs' and libraries' forms fits its control in the font the platform
// maps the form's font to. The forms were laid out for the classic dialog font; a mapped font
// wider than its metrics cuts the captions of controls that keep their designed width. Captions
// of labels that size themselves are held to the width the designer stored for them: wider, they
// run under the control beside them.
#include "platform/forms/graphics.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/form_resource.h"
#include "platform/rtl/stream.h"
#include "platform/winapi/gdi.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <gtest/gtest.h>
#include <vector>

namespace {

// One object of a form as its resource describes it: the properties the check reads, as text,
// and the items of its collections.
struct TFormObject {
    QString ClassName;
    QString Name;
    QMap<QString, QString> Properties;
    QMap<QString, std::vector<QMap<QString, QString>>> Collections;
    std::vector<TFormObject> Children;
};

QString ReadScalar(TReader& Reader)
{
    switch (Reader.NextValue()) {
    case vaString:
    case vaLString:
    case vaWString:
    case vaUTF8String:
        return Reader.ReadString();
    case vaIdent:
    case vaFalse:
    case vaTrue:
    case vaNil:
        return Reader.ReadIdent();
    case vaInt8:
    case vaInt16:
    case vaInt32:
        return QString::number(Reader.ReadInteger());
    case vaSet:
        return Reader.ReadSet().join(QLatin1Char(','));
    case vaList: {
        QStringList lines;
        Reader.ReadListBegin();
        while (!Reader.EndOfList())
            lines << ReadScalar(Reader);
        Reader.ReadListEnd();
        return lines.join(QLatin1Char('\n'));
    }
    default:
        Reader.SkipValue();
        return {};
    }
}

QMap<QString, QString> ReadProperties(TReader& Reader, TFormObject* Owner)
{
    QMap<QString, QString> properties;
    while (!Reader.EndOfList()) {
        QString name = Reader.ReadStr();
        if (Reader.NextValue() == vaCollection && Owner) {
            Reader.ReadValue();
            auto& items = Owner->Collections[name];
            while (!Reader.EndOfList()) {
                if (Reader.NextValue() != vaList)
                    Reader.ReadInteger();
                Reader.ReadListBegin();
                items.push_back(ReadProperties(Reader, nullptr));
                Reader.ReadListEnd();
            }
            Reader.ReadListEnd();
        } else {
            properties.insert(name, ReadScalar(Reader));
        }
    }
    return properties;
}

TFormObject ReadObject(TReader& Reader)
{
    uint8_t flags = 0;
    int childPos = 0;
    Reader.ReadPrefix(flags, childPos);
    TFormObject object;
    object.ClassName = Reader.ReadStr();
    object.Name = Reader.ReadStr();
    object.Properties = ReadProperties(Reader, &object);
    Reader.ReadListEnd();
    while (!Reader.EndOfList())
        object.Children.push_back(ReadObject(Reader));
    Reader.ReadListEnd();
    return object;
}

TFormObject ReadForm(const QString& Path)
{
    QFile file(Path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << Path.toStdString();
    TMemoryStream binary;
    ObjectTextToBinary(QString::fromUtf8(file.readAll()), &binary, Path);
    binary.SetPosition(0);
    TReader reader(&binary);
    reader.ReadSignature();
    return ReadObject(reader);
}

// The font an object draws with: its own, or its parent's while ParentFont holds.
struct TFontSpec {
    QString Name = QStringLiteral("MS Sans Serif");
    int Height = -11;
    bool Bold = false;
};

TFontSpec FontOf(const TFormObject& Object, TFontSpec Parent)
{
    const auto& p = Object.Properties;
    if (p.contains(QStringLiteral("Font.Name")))
        Parent.Name = p.value(QStringLiteral("Font.Name"));
    if (p.contains(QStringLiteral("Font.Height")))
        Parent.Height = p.value(QStringLiteral("Font.Height")).toInt();
    if (p.contains(QStringLiteral("Font.Style")))
        Parent.Bold = p.value(QStringLiteral("Font.Style")).contains(QStringLiteral("fsBold"));
    return Parent;
}

int TextWidth(const TFontSpec& Spec, const QString& Text)
{
    TFont font;
    font.SetName(Spec.Name);
    font.SetHeight(Spec.Height);
    if (Spec.Bold)
        font.SetStyle(TFontStyles{fsBold});
    TRect r(0, 0, 0, 0);
    DrawText(TFontMeasuringDC(&font), Text, &r, DT_CALCRECT);
    return r.Width();
}

int Value(const TFormObject& Object, const char* Name, int Default = -1)
{
    return Object.Properties.value(QLatin1String(Name), QString::number(Default)).toInt();
}

bool IsTrue(const TFormObject& Object, const char* Name)
{
    return Object.Properties.value(QLatin1String(Name)) == QLatin1String("True");
}

// A label that sizes itself grows to the right up to the control beside it on its row or to its
// parent's edge.
int AutoSizedLabelRoom(const TFormObject& Label, const TFormObject& Parent)
{
    const int left = Value(Label, "Left", 0);
    const int top = Value(Label, "Top", 0);
    const int bottom = top + Value(Label, "Height", 0);
    int right = Value(Parent, "ClientWidth", Value(Parent, "Width", 1 << 20));
    for (const TFormObject& sibling : Parent.Children) {
        const int siblingLeft = Value(sibling, "Left", 0);
        const int siblingTop = Value(sibling, "Top", 0);
        if (&sibling != &Label && siblingLeft > left && siblingTop < bottom &&
            siblingTop + Value(sibling, "Height", 0) > top)
            right = std::min(right, siblingLeft);
    }
    return right - left;
}

// The room a control's caption has beside its frame, box or glyph, or -1 for a control whose
// caption the check leaves alone.
int CaptionRoom(const TFormObject& Object, const TFormObject& Parent)
{
    const QString& c = Object.ClassName;
    const int width = Value(Object, "Width");
    if (c == QLatin1String("TLabel")) {
        if (IsTrue(Object, "WordWrap"))
            return -1;
        return Object.Properties.value(QStringLiteral("AutoSize")) == QLatin1String("False")
                   ? width
                   : AutoSizedLabelRoom(Object, Parent);
    }
    if (width < 0)
        return -1;
    if (c == QLatin1String("TButton"))
        return width - 2 * 4;
    if (c == QLatin1String("TCheckBox") || c == QLatin1String("TRadioButton") ||
        c == QLatin1String("TDBCheckBoxEh"))
        return width - (13 + 4);
    if (c == QLatin1String("TGroupBox") || c == QLatin1String("TRadioGroup"))
        return width - 2 * 8;
    if (c == QLatin1String("TPanel"))
        return width - 2 * 2;
    return -1;
}

struct TOffender {
    QString Place;
    int Text;
    int Room;
};

struct TCheck {
    std::vector<TOffender> Offenders;
    int Captions = 0;
};

void CheckCaption(const QString& Place, const TFontSpec& Font, const QString& Caption, int Room,
                  TCheck& Check)
{
    if (Caption.isEmpty() || Room < 0)
        return;
    ++Check.Captions;
    const int text = TextWidth(Font, Caption);
    if (text > Room)
        Check.Offenders.push_back(
            {Place + QStringLiteral(" \"") + Caption + QLatin1Char('"'), text, Room});
}

void CheckObject(const QString& Form, const TFormObject& Object, const TFormObject& Parent,
                 const TFontSpec& ParentFont, TCheck& Check)
{
    const TFontSpec font = FontOf(Object, ParentFont);
    const QString place = Form + QLatin1Char(':') + Object.Name;
    CheckCaption(place, font, Object.Properties.value(QStringLiteral("Caption")),
                 CaptionRoom(Object, Parent), Check);
    // Grid columns: a title has its cell's width less the cell's margins; in a title of several
    // lines it breaks between its words, so each word has that width.
    const bool titlesWrap = Value(Object, "TitleLines", 1) > 1;
    for (const auto& column : Object.Collections.value(QStringLiteral("Columns"))) {
        const QString title = column.value(QStringLiteral("Title.Caption"));
        const int room =
            column.value(QStringLiteral("Width"), QStringLiteral("-1")).toInt() - 2 * 2;
        for (const QString& part :
             titlesWrap ? title.split(QLatin1Char(' '), Qt::SkipEmptyParts) : QStringList{title})
            CheckCaption(place + QStringLiteral(".Columns"), font, part, room, Check);
    }
    // A combo box shows its items beside its button, within its sunken frame.
    if (Object.ClassName == QLatin1String("TComboBox") ||
        Object.ClassName == QLatin1String("TDBComboBoxEh"))
        for (const QString& item :
             Object.Properties.value(QStringLiteral("Items.Strings")).split(QLatin1Char('\n')))
            CheckCaption(place + QStringLiteral(".Items"), font, item,
                         Value(Object, "Width") - (16 + 2 * 2), Check);
    // A radio group splits its width among its columns; each item is a radio button.
    if (Object.ClassName == QLatin1String("TRadioGroup")) {
        const int columns = std::max(1, Object.Properties.value(QStringLiteral("Columns")).toInt());
        const int room = (Value(Object, "Width") - 2 * 8) / columns;
        for (const QString& item :
             Object.Properties.value(QStringLiteral("Items.Strings")).split(QLatin1Char('\n')))
            CheckCaption(place + QStringLiteral(".Items"), font, item, room - (13 + 4), Check);
    }
    for (const TFormObject& child : Object.Children)
        CheckObject(Form, child, Object, font, Check);
}

QStringList ProgramForms()
{
    QStringList forms;
    const QDir root(QStringLiteral(LT_PROJECT_DIR));
    for (const char* folder : {"archive", "bench", "grid", "editors", "components", "toolbars",
                               "sheetreport", "platform/forms"})
        for (const QFileInfo& file :
             QDir(root.filePath(QLatin1String(folder)))
                 .entryInfoList({QStringLiteral("*.form")}, QDir::Files, QDir::Name))
            forms << file.filePath();
    return forms;
}

TEST(FormCaptions, EveryCaptionFitsItsControlInTheMappedFont)
{
    TCheck check;
    const QStringList forms = ProgramForms();
    ASSERT_GE(forms.size(), 10);
    for (const QString& path : forms) {
        const QString form = QDir(QStringLiteral(LT_PROJECT_DIR)).relativeFilePath(path);
        const TFormObject root = ReadForm(path);
        CheckObject(form, root, TFormObject(), TFontSpec(), check);
    }
    EXPECT_GT(check.Captions, 200) << "the forms were read whole";
    QString list;
    for (const TOffender& o : check.Offenders)
        list += QStringLiteral("%1: %2 px in %3\n").arg(o.Place).arg(o.Text).arg(o.Room);
    EXPECT_TRUE(check.Offenders.empty()) << check.Offenders.size() << " captions cut:\n"
                                         << list.toStdString();
}

} // namespace
