// Stored property streams: what TPropWriterEh writes for a list of paths, read back through the
// platform's text form of component streams, and what TPropReaderEh makes of such streams in live
// forms, grids and components.
#include "grid/tests/grid_fixture.h"
#include "grid/tests/tip_form_resource.h"

#include "grid/grid_registration.h"
#include "grid/storage/form_storage_interceptor.h"
#include "grid/storage/prop_reader.h"
#include "grid/storage/prop_writer.h"
#include "platform/forms/edits.h"
#include "platform/forms/forms_registration.h"
#include "platform/forms/graphics.h"
#include "platform/forms/screen.h"
#include "platform/rtl/form_resource.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/string_list.h"
#include "platform/rtl/type_registry.h"
#include "platform/winapi/system_colors.h"

#include <QScopeGuard>

namespace {

// A component with the value kinds the form list does not cover. (The platform publishes no set
// with members above 31, so the members a stored set drops cannot be made here.)
enum TWideElement : int { weFirst = 1, weSecond = 2, weLast = 31 };
LT_REGISTER_ENUM(TWideElement, weFirst, weSecond, weLast);

// Its fields are published directly as properties, without getters or setters, so a test can set
// and inspect them around a read.
class TStreamProbe : public TComponent {
    LT_DECLARE_CLASS(TStreamProbe)
public:
    using TComponent::TComponent;
    // The highest member has number 31, the last bit of a 32-bit set, so the test covers both a
    // low member and the top one.
    TSet<TWideElement> FMembers;
    Variant FValue;
    // Declared as a windowed control, which lets a test offer it a component of an unsuitable
    // class.
    TWinControl* FControl = nullptr;
    // Follows Control in a test stream, to show that reading goes on after a skipped value.
    int FNumber = 0;
};

} // namespace

// A window with a published handler for its events.
class TStreamEventsForm : public TForm {
    LT_DECLARE_CLASS(TStreamEventsForm)
public:
    using TForm::TForm;
    // Empty because the tests look only at the name that is bound to the event.
    void FormShown(TObject*) {}
};

// clang-format off
LT_BEGIN_CLASS(TStreamEventsForm, TForm)
    LT_METHOD(FormShown)
LT_END_CLASS
// clang-format on

LT_BEGIN_CLASS(TStreamProbe, TComponent)
    LT_PROPERTY(Members, FMembers, FMembers)
    LT_PROPERTY(Value, FValue, FValue)
    LT_PROPERTY(Control, FControl, FControl)
    LT_PROPERTY(Number, FNumber, FNumber)
LT_END_CLASS

namespace {

// The window with an edit ETip beside its grid.
QString TipWithEdit()
{
    // The edit gives the tests a control that a stream can name, as the active control or as a
    // reference.
    return TipFormResource(QStringLiteral("TForm"), QStringLiteral("  object ETip: TEdit\n"
                                                                   "    Left = 10\n"
                                                                   "    Top = 210\n"
                                                                   "  end\n"));
}

// The window's own properties that its interceptor deals with: place, size, density, state and
// active control.
const QStringList FormPaths = {
    QStringLiteral("<P>.ActiveControl"), QStringLiteral("<P>.Height"), QStringLiteral("<P>.Left"),
    QStringLiteral("<P>.PixelsPerInch"), QStringLiteral("<P>.Top"),    QStringLiteral("<P>.Width"),
    QStringLiteral("<P>.WindowState")};

class PropStreamsTest : public GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        RegisterFormsClasses();
        RegisterGridClasses();
        // Loaded after the registrations, because the resource names its components by class.
        Form = LoadForm(TipWithEdit());
    }
    void TearDown() override
    {
        // The window goes before the base fixture is taken down.
        Form.reset();
        GridTest::TearDown();
    }
    template <class T> T* Child(const char* Name) const
    {
        return ObjectAs<T>(Form->FindComponent(QString::fromLatin1(Name)));
    }
    // The stream written for Paths, in its text form.
    static QString Written(TComponent* Root, const QStringList& Paths)
    {
        // The writer produces the binary form, which is then converted, so tests can compare
        // readable text instead of bytes.
        TMemoryStream binary;
        WriteBinary(Root, Paths, binary);
        // Writing left the position at the end, and the conversion has to start from the
        // beginning.
        binary.SetPosition(0);
        TMemoryStream text;
        ObjectBinaryToText(&binary, &text);
        return QString::fromUtf8(text.Memory(), qsizetype(text.Size()));
    }
    // Errors in a path leave this method as exceptions, which the test of the messages relies on.
    static void WriteBinary(TComponent* Root, const QStringList& Paths, TMemoryStream& Stream)
    {
        TStringList list;
        for (const QString& path : Paths)
            list.Add(path);
        TPropWriterEh writer(&Stream, 1024);
        writer.WriteProperties(Root, &list);
    }
    static void Read(TComponent* Root, const QString& Text)
    {
        // The reverse way of Written: the text is turned into the binary form first, since that is
        // what the reader takes.
        TMemoryStream binary;
        ObjectTextToBinary(Text, &binary);
        binary.SetPosition(0);
        TPropReaderEh reader(&binary, 1024);
        reader.ReadRootComponent(Root);
    }
    // A stream of the root's own properties, given as text lines.
    static QString RootStream(const QStringList& Lines)
    {
        // The class in the first line stays TForm even when a test reads into a TStreamEventsForm,
        // so the root does not have to be of the class the stream names.
        return QStringLiteral("object FTip: TForm\n  %1\nend\n")
            .arg(Lines.join(QStringLiteral("\n  ")));
    }

    FormPtr Form;
};

TEST_F(PropStreamsTest, AMaximisedFormWritesItsNormalBoundsDensityStateAndActiveControl)
{
    Form->Show();
    Form->SetActiveControl(Child<TEdit>("ETip"));
    Form->SetWindowState(wsMaximized);
    // Maximising may take effect later, so the test waits until the actual bounds differ from the
    // designed ones.
    WaitUntil([&] { return Form->BoundsRect() != Bounds(100, 100, 400, 300); });
    // Without this difference the checks below could not tell the normal bounds from the current
    // ones.
    ASSERT_NE(Form->BoundsRect(), Bounds(100, 100, 400, 300));

    const QString text = Written(Form.get(), FormPaths);

    for (const char* line :
         {"ActiveControl = ETip", "Height = 300", "Left = 100", "PixelsPerInch = 96", "Top = 100",
          "Width = 400", "WindowState = wsMaximized"})
        EXPECT_TRUE(text.contains(QLatin1String(line))) << line << "\n" << text.toStdString();
}

// Bounds are stored at the density the form had; they come back at the screen's (96 here).
TEST_F(PropStreamsTest, StoredBoundsAreScaledToTheScreensDensity)
{
    // StoredDensity goes into the stream, and Expected is where the form should end up on a screen
    // of 96.
    struct Case {
        int StoredDensity;
        TRect Expected;
    };
    // From 80 to 96 the factor is 1.2, so 100 becomes 120, 400 becomes 480 and 300 becomes 360.
    // Zero and a negative number are no densities, and the bounds are taken unscaled.
    for (const Case& c :
         {Case{80, Bounds(120, 120, 480, 360)}, Case{96, Bounds(100, 100, 400, 300)},
          Case{0, Bounds(100, 100, 400, 300)}, Case{-96, Bounds(100, 100, 400, 300)}}) {
        FormPtr form = LoadForm(TipWithEdit());
        // Moved away from the stored place first, so the expected bounds can come from the stream
        // alone.
        form->SetBounds(10, 10, 200, 150);
        Read(form.get(), RootStream({QStringLiteral("Left = 100"), QStringLiteral("Top = 100"),
                                     QStringLiteral("Width = 400"), QStringLiteral("Height = 300"),
                                     QStringLiteral("PixelsPerInch = %1").arg(c.StoredDensity)}));
        EXPECT_EQ(form->BoundsRect(), c.Expected) << "stored at " << c.StoredDensity;
    }
}

TEST_F(PropStreamsTest, AMaximisedFormComesBackMaximisedOverItsStoredNormalBounds)
{
    Form->Show();
    // The window is already shown here. At 96 the stored bounds become 120, 108, 480, 360, for
    // instance 90 * 1.2 = 108 for the top.
    Read(Form.get(), RootStream({QStringLiteral("Left = 100"), QStringLiteral("Top = 90"),
                                 QStringLiteral("Width = 400"), QStringLiteral("Height = 300"),
                                 QStringLiteral("PixelsPerInch = 80"),
                                 QStringLiteral("WindowState = wsMaximized")}));

    EXPECT_EQ(Form->GetWindowState(), wsMaximized);
    // Its whole frame fills the work area.
    WaitUntil(
        [&] { return TRect::FromQRect(Form->Host()->frameGeometry()) == Screen->WorkAreaRect(); });
    EXPECT_EQ(TRect::FromQRect(Form->Host()->frameGeometry()), Screen->WorkAreaRect());
    EXPECT_EQ(Form->NormalBounds(), Bounds(120, 108, 480, 360));
    // Leaving the maximised state shows that the stored bounds really became the ones the window
    // returns to.
    Form->SetWindowState(wsNormal);
    EXPECT_EQ(Form->BoundsRect(), Bounds(120, 108, 480, 360));
}

// A window stored on a monitor that is gone (or beyond any edge) keeps its title bar in reach.
TEST_F(PropStreamsTest, BoundsOffTheScreenComeBackInsideTheWorkArea)
{
    const TRect area = Screen->WorkAreaRect();
    // Two places far outside in opposite directions, and one where just 10 pixels of the window
    // would remain visible at the right edge.
    for (const auto& [left, top] :
         {std::pair{5000, 4000}, std::pair{-3000, -2000}, std::pair{area.right - 10, 50}}) {
        Read(Form.get(),
             RootStream({QStringLiteral("Left = %1").arg(left), QStringLiteral("Top = %1").arg(top),
                         QStringLiteral("Width = 300"), QStringLiteral("Height = 200")}));
        const TRect bounds = Form->BoundsRect();
        // The window is moved back, not made narrower.
        EXPECT_EQ(bounds.Width(), 300);
        EXPECT_GE(bounds.left, area.left) << left;
        EXPECT_LE(bounds.right, area.right) << left;
        EXPECT_GE(bounds.top, area.top) << top;
        // Downwards only the caption has to fit, so the lower part of the window may still reach
        // past the work area.
        EXPECT_LE(bounds.top + GetSystemMetrics(SM_CYCAPTION), area.bottom) << top;
    }
    // The same form keeps its size of 300 by 200 from the reads above, and this place needs no
    // correction.
    Read(Form.get(), RootStream({QStringLiteral("Left = 30"), QStringLiteral("Top = 40")}));
    EXPECT_EQ(Form->GetLeft(), 30) << "a place on the screen stays";
    EXPECT_EQ(Form->GetTop(), 40);
}

// An MDI child's place is inside its frame's client area.
TEST_F(PropStreamsTest, AnMDIChildComesBackInsideItsFrame)
{
    FormPtr frame = MakeForm(QStringLiteral("Frame"));
    frame->SetFormStyle(fsMDIForm);
    frame->SetBounds(0, 0, 600, 400);
    Application->SetMainForm(frame.get());
    // Declared after the frame and so run before the frame is destroyed, however the test ends.
    // The application is not left with a main form that is gone.
    const auto resetMainForm = qScopeGuard([] { Application->SetMainForm(nullptr); });
    Form->SetFormStyle(fsMDIChild);
    // Both coordinates lie beyond the frame, which is just 600 by 400.
    Read(Form.get(), RootStream({QStringLiteral("Left = 700"), QStringLiteral("Top = 500"),
                                 QStringLiteral("Width = 200"), QStringLiteral("Height = 100")}));
    const TRect client = frame->GetClientRect();
    // Pulled left until the full width of 200 fits, so the child touches the right edge of the
    // client area.
    EXPECT_EQ(Form->GetLeft(), client.right - 200);
    // Vertically the caption alone has to fit, as for a window on the screen.
    EXPECT_LE(Form->GetTop() + GetSystemMetrics(SM_CYCAPTION), client.bottom);
    EXPECT_GE(Form->GetTop(), client.top);
}

TEST_F(PropStreamsTest, TheStoredActiveControlIsTakenOnlyWhenItCanHaveTheFocus)
{
    struct Case {
        bool Visible;
        bool Enabled;
        bool Taken;
    };
    // The control must be both visible and enabled. The second and third cases each take away one
    // of the two.
    for (const Case& c :
         {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
        FormPtr form = LoadForm(TipWithEdit());
        form->Show();
        auto* stored = ObjectAs<TEdit>(form->FindComponent(QStringLiteral("ETip")));
        // Cleared first, so the edit can become active through the stream alone.
        form->SetActiveControl(nullptr);
        stored->SetVisible(c.Visible);
        stored->SetEnabled(c.Enabled);
        Read(form.get(), RootStream({QStringLiteral("ActiveControl = ETip")}));
        EXPECT_EQ(form->GetActiveControl() == stored, c.Taken)
            << "visible " << c.Visible << ", enabled " << c.Enabled;
    }
}

TEST_F(PropStreamsTest, AStoredPlaceWinsOverCentringOnlyWhenLeftOrTopWasStored)
{
    Form->SetPosition(poScreenCenter);
    // A size without a place leaves the centring in force.
    Read(Form.get(), RootStream({QStringLiteral("Width = 300"), QStringLiteral("Height = 200")}));
    EXPECT_EQ(Form->GetPosition(), poScreenCenter);
    // One coordinate is enough to switch to the designed position, since centring would otherwise
    // override the stored top.
    Read(Form.get(), RootStream({QStringLiteral("Top = 40")}));
    EXPECT_EQ(Form->GetPosition(), poDesigned);
    EXPECT_EQ(Form->GetTop(), 40);
}

TEST_F(PropStreamsTest, AColumnPathWritesAnEntryForEachComponentOnTheWay)
{
    // PBase has no stored property of its own but still gets an entry, because the grid is reached
    // through it. In the stream the item is written as __Item0 instead of <Item0>.
    const QString text =
        Written(Form.get(), {QStringLiteral("<P>.Height"),
                             QStringLiteral("PBase.DBTip.<P>.Columns.<Item0>.Width")});

    EXPECT_EQ(text, QStringLiteral("object FTip: TForm\n"
                                   "  Height = 300\n"
                                   "  object PBase: TPanel\n"
                                   "    object DBTip: TDBGridEh\n"
                                   "      Columns.__Item0.Width = 64\n"
                                   "    end\n"
                                   "  end\n"
                                   "end\n"));
}

// The stream ends with the root's children closed twice when it has none: a reader takes one.
TEST_F(PropStreamsTest, ARootOnlyStreamEndsWithTwoListEnds)
{
    TMemoryStream stream;
    WriteBinary(Form.get(), {QStringLiteral("<P>.Height")}, stream);
    const QByteArray bytes(stream.Memory(), qsizetype(stream.Size()));
    // The first of the three zero bytes ends the root's properties, the other two are the list
    // ends for its children.
    EXPECT_TRUE(bytes.endsWith(QByteArray("\0\0\0", 3))) << bytes.toHex().toStdString();
    stream.SetPosition(0);
    TPropReaderEh reader(&stream, 1024);
    reader.ReadRootComponent(Form.get());
    // One byte stays unread: the reader takes a single end for the children and leaves the second.
    EXPECT_EQ(stream.Position(), stream.Size() - 1);
}

TEST_F(PropStreamsTest, AColumnMissingFromTheGridIsSkippedAndReadingGoesOn)
{
    auto* grid = Child<TDBGridEh>("DBTip");
    // Deleting the first column twice removes two different ones, since the rest move up after
    // each deletion.
    grid->GetColumns()->Delete(0);
    grid->GetColumns()->Delete(0);
    const int count = grid->GetColumns()->Count();
    const auto widths = [grid] {
        QList<int> result;
        for (int i = 0; i < grid->GetColumns()->Count(); ++i)
            result << grid->GetColumns()->Items(i)->GetWidth();
        return result;
    };
    const QList<int> before = widths();
    // Three things here lead nowhere: a column index the grid does not have, an item given a value
    // without a property, and a panel that is not on the form. The height stands after the first
    // two, so it arrives only if the reader steps over their values exactly.
    Read(Form.get(), QStringLiteral("object FTip: TForm\n"
                                    "  object PBase: TPanel\n"
                                    "    object DBTip: TDBGridEh\n"
                                    "      Columns.__Item5.Width = 99\n"
                                    "      Columns.__Item0 = 98\n"
                                    "      Height = 123\n"
                                    "    end\n"
                                    "  end\n"
                                    "  object Gone: TPanel\n"
                                    "    Width = 1\n"
                                    "  end\n"
                                    "end\n"));
    EXPECT_EQ(grid->GetColumns()->Count(), count);
    // Neither 99 nor 98 may land in a column that happens to exist.
    EXPECT_EQ(widths(), before);
    EXPECT_EQ(grid->GetHeight(), 123);
}

TEST_F(PropStreamsTest, AnObjectPathWritesEveryPropertyOfTheObject)
{
    const QString text = Written(Form.get(), {QStringLiteral("<P>.Font")});
    int expected = 0;
    // The expected lines come from the class's own property list, so the test follows when the
    // font gains or loses a property.
    for (const TPropInfo* prop : GetPropList(TFont::StaticClass())) {
        // Events and nested objects are left out of the count.
        if (prop->PropType->Kind == tkMethod || prop->PropType->Kind == tkClass)
            continue;
        ++expected;
        EXPECT_TRUE(text.contains(QStringLiteral("  Font.%1 = ").arg(prop->Name)))
            << prop->Name.toStdString();
    }
    // Together with the check in the loop, the equal count shows that no property is missing and
    // none is written twice.
    EXPECT_EQ(text.count(QStringLiteral("  Font.")), expected) << text.toStdString();
}

TEST_F(PropStreamsTest, ValuesOfOtherKindsComeBackAsStored)
{
    auto* probe = new TStreamProbe(Form.get());
    probe->SetName(QStringLiteral("Probe"));
    probe->FMembers = {weFirst, weLast};
    // Small enough to be stored in one signed byte, which read back without its sign would become
    // 251.
    probe->FValue = Variant(-5);
    const QString text = Written(
        Form.get(), {QStringLiteral("Probe.<P>.Members"), QStringLiteral("Probe.<P>.Value")});
    EXPECT_TRUE(text.contains(QLatin1String("Members = [weFirst, weLast]"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("Value = -5"))) << text.toStdString();

    // Both values are changed before reading, so what is found afterwards must have come from the
    // stream.
    probe->FMembers = {weSecond};
    probe->FValue = Variant();
    Read(Form.get(), text);
    EXPECT_EQ(probe->FMembers, (TSet<TWideElement>{weFirst, weLast}));
    EXPECT_EQ(probe->FValue.AsInteger(), -5) << "a stored signed byte stays signed";
}

TEST_F(PropStreamsTest, AnEventIsStoredByItsHandlersNameAndOnlyAKnownHandlerIsBound)
{
    std::unique_ptr<TStreamEventsForm, FormDeleter> form(new TStreamEventsForm(nullptr));
    form->LoadFromResource(TipWithEdit(), QStringLiteral("tip.form"));
    const TPropInfo* onShow = GetPropInfo(form.get(), QStringLiteral("OnShow"));
    // An event value is the object together with the handler's name, and the name is what goes
    // into the stream.
    SetMethodProp(form.get(), onShow, TMethod{form.get(), QStringLiteral("FormShown")});
    EXPECT_TRUE(Written(form.get(), {QStringLiteral("<P>.OnShow")})
                    .contains(QLatin1String("OnShow = FormShown")));

    // Another density and a place far to the right: were the bounds applied without having been
    // stored, the form would be scaled or pulled back onto the screen.
    form->SetPixelsPerInch(120);
    form->SetBounds(5000, 100, 400, 300);
    // No method of this name is published, so the handler bound before stays.
    Read(form.get(), RootStream({QStringLiteral("OnShow = Gone")}));
    EXPECT_EQ(GetMethodProp(form.get(), onShow).Name, QStringLiteral("FormShown"));
    EXPECT_EQ(form->BoundsRect(), Bounds(5000, 100, 400, 300))
        << "reading other properties leaves the form's place";
    // Unlike an unknown name, nil is a value of its own and removes the handler.
    Read(form.get(), RootStream({QStringLiteral("OnShow = nil")}));
    EXPECT_FALSE(GetMethodProp(form.get(), onShow).IsAssigned());
    Read(form.get(), RootStream({QStringLiteral("OnShow = FormShown")}));
    EXPECT_EQ(GetMethodProp(form.get(), onShow).Name, QStringLiteral("FormShown"));
}

TEST_F(PropStreamsTest, AReferenceOfTheWrongClassIsSkipped)
{
    auto* probe = new TStreamProbe(Form.get());
    probe->SetName(QStringLiteral("Probe"));
    auto* plain = new TComponent(Form.get());
    plain->SetName(QStringLiteral("Plain"));
    // Plain exists but is no windowed control, so the reference stays null. Number is still read
    // after it.
    Read(Form.get(), QStringLiteral("object FTip: TForm\n"
                                    "  object Probe: TStreamProbe\n"
                                    "    Control = Plain\n"
                                    "    Number = 7\n"
                                    "  end\n"
                                    "end\n"));
    EXPECT_EQ(probe->FControl, nullptr);
    EXPECT_EQ(probe->FNumber, 7);
    // The same property accepts the edit, so it was the class that kept the earlier reference out.
    Read(Form.get(), QStringLiteral("object FTip: TForm\n"
                                    "  object Probe: TStreamProbe\n"
                                    "    Control = ETip\n"
                                    "  end\n"
                                    "end\n"));
    EXPECT_EQ(probe->FControl, Child<TEdit>("ETip"));
}

// The interceptor publishes the object it stands for: a path to it writes the form, and a stream
// that names it loads, the stored bounds reaching that form.
TEST_F(PropStreamsTest, TheInterceptorsTargetIsPublished)
{
    // In a component stream "Owner" stands for the root itself, which is the object the form's
    // interceptor stands for.
    const QString text = Written(Form.get(), {QStringLiteral("<P>.Target")});
    EXPECT_TRUE(text.contains(QLatin1String("Target = Owner"))) << text.toStdString();
    Form->Show();
    // The target is assigned before the width is applied, and the width still has to reach this
    // form.
    Read(Form.get(), RootStream({QStringLiteral("Target = Owner"), QStringLiteral("Width = 410")}));
    EXPECT_EQ(Form->GetWidth(), 410);
}

TEST_F(PropStreamsTest, StreamsNestedTooDeepAreRefused)
{
    TMemoryStream stream;
    TWriter writer(&stream);
    writer.WriteSignature();
    // Each level writes a class, a name and the end of an empty property list. Its list of
    // children stays open, so the next component becomes its child.
    for (int level = 0; level < 300; ++level) {
        writer.WriteStr(QStringLiteral("TComponent"));
        writer.WriteStr(QStringLiteral("Level%1").arg(level));
        writer.WriteListEnd();
    }
    // Closes the 300 open lists of children, so the stream is well formed and depth alone is the
    // reason to refuse it.
    for (int level = 0; level < 300; ++level)
        writer.WriteListEnd();
    stream.SetPosition(0);
    TPropReaderEh reader(&stream, 1024);
    // Refusing with an ordinary read error keeps a deep stream from driving the recursion on until
    // the stack is used up.
    EXPECT_THROW(reader.ReadRootComponent(Form.get()), EReadError);
}

TEST_F(PropStreamsTest, PathErrorsOfTheWriterNameWhatIsWrong)
{
    struct Case {
        const char* Path;
        const char* Message;
    };
    // The cases cover a path with no component part, a missing property name, an unknown property,
    // an item of something that is no collection, and an unknown component. For the last the
    // message names the <P> mark and not the component.
    for (const Case& c :
         {Case{"Height", "Component name is empty."}, Case{"<P>.", "Property name is empty."},
          Case{"<P>.Nope", "Invalide property name: Nope"},
          Case{"<P>.Font.<Item0>", "Component type is not Collection."},
          Case{"Missing.<P>.Width", "Invalide property name: <P>"}}) {
        TMemoryStream stream;
        try {
            WriteBinary(Form.get(), {QString::fromLatin1(c.Path)}, stream);
            // Reached only when the writer accepted the path, which is a failure for each of these
            // cases.
            ADD_FAILURE() << c.Path;
        } catch (const Exception& error) {
            EXPECT_EQ(error.Message(), QString::fromLatin1(c.Message)) << c.Path;
        }
    }
}

// The interceptor of the nearest registered class stands in; a form's is there from the start.
TEST_F(PropStreamsTest, TheNearestRegisteredInterceptorClassIsChosen)
{
    EXPECT_EQ(InterceptorClassFor(TForm::StaticClass()).Class,
              TFormStoragePropertyInterceptor::StaticClass());
    EXPECT_EQ(InterceptorClassFor(TEdit::StaticClass()).Class, nullptr);

    // A registration for a general ancestor now covers the edit, which had no interceptor before.
    AddPropertyInterceptor(TWinControl::StaticClass(),
                           InterceptorClassOf<TStoragePropertyInterceptor>());
    EXPECT_EQ(InterceptorClassFor(TEdit::StaticClass()).Class,
              TStoragePropertyInterceptor::StaticClass());
    EXPECT_EQ(InterceptorClassFor(TForm::StaticClass()).Class,
              TFormStoragePropertyInterceptor::StaticClass())
        << "the form's registration is nearer";
    // The registry lasts as long as the process, so the entry would otherwise stay for later
    // tests. The checks before this are non-fatal, so the removal is reached even when one fails.
    RemovePropertyInterceptor(TWinControl::StaticClass(),
                              TStoragePropertyInterceptor::StaticClass());
    EXPECT_EQ(InterceptorClassFor(TEdit::StaticClass()).Class, nullptr);
}

} // namespace
