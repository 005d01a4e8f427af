/*
 * Loads one large form resource that sets the components' published properties and events, and
 * checks that nothing is lost on the way in and out again. The root form supplies the event
 * handlers; the resource names them as strings, and each handler appends its own name and its
 * sender's to a shared log. The fixture registers the classes, fills the generated bitmaps into
 * the text and creates an empty form, which the tests then read a resource into. Later tests
 * trigger single changes and compare the log, clearing it first where loading or showing has
 * already written to it.
 */
#include "components_fixture.h"

#include "components/color_string_grid.h"
#include "components/components_registration.h"
#include "components/notebooks.h"
#include "components/picture_button.h"
#include "components/speed_form.h"
#include "components/split_bar.h"
#include "components/split_container.h"
#include "components/toolbar_button.h"
#include "platform/forms/forms_registration.h"
#include "platform/forms/standard_controls.h"
#include "platform/rtl/type_registry.h"
#include "platform/winapi/fake/message_script.h"
#include "testing/published_properties.h"
#include "testing/qstring_print.h"

#include <QtEndian>

// The owner of the components in the resource: one published handler per event type, each
// writing down which handler ran and for whom.
class TPublishedForm : public TForm {
    // Goes with the LT_BEGIN_CLASS table below, which publishes the handlers by name. A new
    // handler has to be entered there as well, or a resource line such as OnClick = ItemNotify has
    // nothing to refer to.
    LT_DECLARE_CLASS(TPublishedForm)
public:
    using TForm::TForm;
    // The components' last events (a page form going) still reach the log.
    ~TPublishedForm() override { DestroyComponents(); }

    // Serves the plain notification events, which pass nothing but the sender. As the resource
    // gives just a name, a handler's parameters have to match the type of each event it is bound
    // to; those that are not used stay unnamed.
    void ItemNotify(TObject* Sender) { Note("ItemNotify", Sender); }
    void MouseButton(TObject* Sender, TMouseButton, TShiftState, int, int)
    {
        Note("MouseButton", Sender);
    }
    void MouseMoved(TObject* Sender, TShiftState, int, int) { Note("MouseMoved", Sender); }
    void MouseWheeled(TObject* Sender, TShiftState, int, TPoint, bool&)
    {
        Note("MouseWheeled", Sender);
    }
    // Wheel up and wheel down have the same event type, so they share this handler, and the log
    // does not tell them apart.
    void MouseWheeledUpDown(TObject* Sender, TShiftState, TPoint, bool&)
    {
        Note("MouseWheeledUpDown", Sender);
    }
    // Bound to key up as well as key down, which have the same parameters.
    void KeyDowned(TObject* Sender, WORD&, TShiftState) { Note("KeyDowned", Sender); }
    void KeyPressed(TObject* Sender, QChar&) { Note("KeyPressed", Sender); }
    void DragStarted(TObject* Sender, TDragObject*&) { Note("DragStarted", Sender); }
    void DraggedOver(TObject* Sender, TObject*, int, int, TDragState, bool&)
    {
        Note("DraggedOver", Sender);
    }
    void DragDropped(TObject* Sender, TObject*, int, int) { Note("DragDropped", Sender); }
    void DragEnded(TObject* Sender, TObject*, int, int) { Note("DragEnded", Sender); }
    void Closed(TObject* Sender, TCloseAction&) { Note("Closed", Sender); }
    void CloseQueried(TObject* Sender, bool&) { Note("CloseQueried", Sender); }
    // The one handler here that writes to an argument: it answers that the menu should not be
    // shown and then logs the call like the others.
    void DropdownAsked(TObject* Sender, bool& ShowMenu, bool&)
    {
        ShowMenu = false;
        Note("DropdownAsked", Sender);
    }
    void TabChanging(TObject* Sender, int, bool&) { Note("TabChanging", Sender); }
    // Bound to both the creation and the destruction of a page's form, so a test that expects one
    // entry also notices an unwanted second event of the other kind.
    void PageFormNotify(TObject* Sender, TCustomForm*) { Note("PageFormNotify", Sender); }
    void Scrolled(TObject* Sender, TScrollCode, int&) { Note("Scrolled", Sender); }
    void CellDrawn(TObject* Sender, int, int, const TRect&, TGridDrawState)
    {
        Note("CellDrawn", Sender);
    }
    void CellSelected(TObject* Sender, int, int, bool&) { Note("CellSelected", Sender); }
    // Serves the request for the edit mask and the one for the edit text, which have the same
    // parameters.
    void EditTextAsked(TObject* Sender, int, int, QString&) { Note("EditTextAsked", Sender); }
    void EditTextSet(TObject* Sender, int, int, const QString&) { Note("EditTextSet", Sender); }
    // Used for moved columns and moved rows alike.
    void Moved(TObject* Sender, int, int) { Note("Moved", Sender); }

    // Handler name and the sender's name, in the order the handlers ran.
    QStringList Log;

private:
    // The sender by its name, or by its class when it has none.
    void Note(const char* Handler, TObject* Sender)
    {
        // The cast gives null for a sender that is no component, which then counts as nameless.
        // The split bar is logged as "ItemNotify SplitBar", while a form without a name gives
        // "ItemNotify TTaskBarForm". The sender itself must not be null, since its class name is
        // the fallback.
        auto* component = ObjectAs<TComponent>(Sender);
        const QString name = component ? component->GetName() : QString();
        Log.append(QString::fromLatin1(Handler) + QLatin1Char(' ') +
                   (name.isEmpty() ? Sender->ClassName() : name));
    }
};

// clang-format off
LT_BEGIN_CLASS(TPublishedForm, TForm)
    LT_METHOD(ItemNotify)
    LT_METHOD(MouseButton)
    LT_METHOD(MouseMoved)
    LT_METHOD(MouseWheeled)
    LT_METHOD(MouseWheeledUpDown)
    LT_METHOD(KeyDowned)
    LT_METHOD(KeyPressed)
    LT_METHOD(DragStarted)
    LT_METHOD(DraggedOver)
    LT_METHOD(DragDropped)
    LT_METHOD(DragEnded)
    LT_METHOD(Closed)
    LT_METHOD(CloseQueried)
    LT_METHOD(DropdownAsked)
    LT_METHOD(TabChanging)
    LT_METHOD(PageFormNotify)
    LT_METHOD(Scrolled)
    LT_METHOD(CellDrawn)
    LT_METHOD(CellSelected)
    LT_METHOD(EditTextAsked)
    LT_METHOD(EditTextSet)
    LT_METHOD(Moved)
LT_END_CLASS
// clang-format on

// The form a notebook page hosts by class name, and a sound list the picture button can name.
class TPublishedPageForm : public TForm {
    // The resource refers to this class as 'PublishedPageForm', without the leading T, and SetUp
    // registers it so that the notebook can create it from that name.
    LT_DECLARE_CLASS(TPublishedPageForm)
public:
    using TForm::TForm;
};
// The table is empty because the class adds nothing published; it completes the declaration inside
// the class.
LT_BEGIN_CLASS(TPublishedPageForm, TForm)
LT_END_CLASS

class TPublishedWaveList : public TabcCustomWaveList {
    // Declared as a class of its own so that the resource can create Sounds1 by class name and the
    // button can refer to it through SoundList.
    LT_DECLARE_CLASS(TPublishedWaveList)
public:
    using TabcCustomWaveList::TabcCustomWaveList;
    // Does nothing, so a button with sounds assigned stays silent in the tests.
    void PlayItem(int) override {}
};
LT_BEGIN_CLASS(TPublishedWaveList, TabcCustomWaveList)
LT_END_CLASS

namespace {

// Every published property and event of the components, each set to a value other than its
// default, so that the writer gives it back. %1 is a picture, %2 a glyph strip, %3 its mask.
const char* const ComponentsResource = R"(object FProps: TPublishedForm
  Width = 900
  Height = 700
  object Images1: TImageList
  end
  object Popup1: TPopupMenu
  end
  object Sounds1: TPublishedWaveList
  end
  object ActionList1: TActionList
    object AGo: TAction
      Caption = 'Пуск'
      Checked = True
      HelpContext = 7
      ImageIndex = 3
    end
  end
  object PicBtn: TabcPicBtn
    Left = 8
    Top = 8
    Width = 90
    Height = 30
    TextStyle = tsRaised
    Picture.Data = {%1}
    PictureHighlight = aghGray
    Popup = True
    TransparentColor = clLime
    Cancel = True
    Caption = 'Принять'
    Color = clMenu
    Default = True
    DisabledShadow = True
    Enabled = False
    ImageIndex = 2
    Images = Images1
    Layout = ablGlyphTop
    Margin = 3
    ModalResult = 1
    NumGlyphs = 2
    ParentShowHint = False
    ShowHint = True
    SoundDown = 1
    SoundList = Sounds1
    SoundOver = 0
    Style = absFramedRaised
    Spacing = 6
    TabStop = False
    Visible = False
    OnEnter = ItemNotify
    OnExit = ItemNotify
    OnMouseEnter = ItemNotify
    OnMouseLeave = ItemNotify
  end
  object SFDialog: TSpeedForm
    Left = 120
    Top = 8
    AutoScroll = False
    Position = poDesktopCenter
    Align = alBottom
    Style = dsIcon
    Width = 409
    Height = 312
    Visible = True
    Enabled = False
    DragMode = dmAutomatic
    Caption = 'Данные для протокола'
    TabStop = False
    ActiveControl = EName
    BorderStyle = bsSingle
    StayOnTop = True
    ShowOnTaskBar = True
    Anchors = [akLeft, akBottom]
    DragKind = dkDock
    Color = clInfoBk
    Font.Color = clNavy
    KeyPreview = True
    ParentFont = False
    PopupMenu = Popup1
    ShowHint = True
    WindowState = wsMaximized
    OnActivate = ItemNotify
    OnClick = ItemNotify
    OnClose = Closed
    OnCloseQuery = CloseQueried
    OnMouseWheel = MouseWheeled
    OnMouseWheelDown = MouseWheeledUpDown
    OnMouseWheelUp = MouseWheeledUpDown
    OnCreate = ItemNotify
    OnDblClick = ItemNotify
    OnDeactivate = ItemNotify
    OnDestroy = ItemNotify
    OnHide = ItemNotify
    OnKeyDown = KeyDowned
    OnKeyPress = KeyPressed
    OnKeyUp = KeyDowned
    OnMouseDown = MouseButton
    OnMouseMove = MouseMoved
    OnMouseUp = MouseButton
    OnResize = ItemNotify
    OnShow = ItemNotify
    object EName: TEdit
      Left = 8
      Top = 8
      Width = 120
      Height = 21
    end
  end
  object TBGo: TabcToolbarButton
    Left = 400
    Top = 8
    Width = 50
    Height = 50
    Anchors = [akLeft, akBottom]
    Constraints.MinWidth = 40
    Alignment = taLeftJustify
    AllowAllUp = True
    Cancel = True
    Color = clInfoBk
    GroupIndex = 2
    Default = True
    DisplayMode = admGlyphOnly
    Down = True
    DragCursor = crHandPoint
    DragMode = dmAutomatic
    DropdownAlways = True
    DropdownArrow = False
    DropdownArrowWidth = 11
    DropdownCombo = True
    DropdownMenu = Popup1
    Caption = 'Стоп'
    Enabled = False
    Flat = False
    Font.Color = clNavy
    Glyph.Data = {%2}
    GlyphMask.Data = {%3}
    HelpContext = 12
    HighlightWhenDown = False
    Layout = blGlyphTop
    Margin = 2
    ModalResult = 2
    NoBorder = True
    NumGlyphs = 2
    OldDisabledStyle = True
    Opaque = False
    ParentFont = False
    ParentShowHint = False
    Repeating = True
    RepeatDelay = 300
    RepeatInterval = 50
    ShowBorderWhenInactive = True
    ShowHint = True
    Spacing = 2
    Visible = False
    WordWrap = True
    OnClick = ItemNotify
    OnDblClick = ItemNotify
    OnDragDrop = DragDropped
    OnDragOver = DraggedOver
    OnDropdown = DropdownAsked
    OnEndDrag = DragEnded
    OnMouseDown = MouseButton
    OnMouseEnter = ItemNotify
    OnMouseLeave = ItemNotify
    OnMouseMove = MouseMoved
    OnMouseUp = MouseButton
    OnStartDrag = DragStarted
  end
  object TBImages: TabcToolbarButton
    Left = 520
    Top = 8
    Width = 50
    Height = 50
    ImageIndex = 1
    Images = Images1
  end
  object TBAction: TabcToolbarButton
    Left = 460
    Top = 8
    Width = 50
    Height = 50
    Action = AGo
    GroupIndex = 3
  end
  object GridTest: TColorStringGrid
    Left = 8
    Top = 300
    Width = 300
    Height = 120
    ColCount = 3
    RowCount = 4
    FixedCols = 0
    DefaultColWidth = 90
    DefaultRowHeight = 40
    GridLineWidth = 2
    DefaultDrawing = False
    FixedColor = clSilver
    Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine]
    ScrollBars = ssNone
    BorderStyle = bsNone
    FixedRowParam.Color = clYellow
    FixedRowParam.Font.Color = clRed
    FixedColParam.Color = clAqua
    FixedColParam.Font.Color = clBlue
    TopLeftCorner.Color = clLime
    TopLeftCorner.Font.Color = clGreen
    OnDrawCell = CellDrawn
    OnSelectCell = CellSelected
    OnGetEditMask = EditTextAsked
    OnGetEditText = EditTextAsked
    OnSetEditText = EditTextSet
    OnTopLeftChanged = ItemNotify
    OnColumnMoved = Moved
    OnRowMoved = Moved
  end
  object EdgePanel: TabcCustomEdgePanel
    Left = 320
    Top = 300
    Width = 100
    Height = 40
    BevelEdges = 5
  end
  object PSplit: TPanel
    Left = 8
    Top = 240
    Width = 400
    Height = 400
    BevelOuter = bvNone
    object PA: TPanel
    end
    object PB: TPanel
    end
    object SplitBar: TabcSplitBar
      Top = 120
      Height = 6
      BevelEdges = 10
      BevelInner = bvLowered
      BevelOuter = bvNone
      BorderStyle = bsSingle
      Color = clGray
      Cursor = crCross
      Hint = 'Граница'
      KeyIncrement = 5
      Layout = bslHorz
      MoveImmediate = True
      Max = 300
      Min = 20
      ParentShowHint = False
      Percent = 30
      Pos = 120
      ShowHint = True
      SplitMoveStyle = amsImmediate
      TabStop = True
      Thickness = 6
      WindowA = PA
      WindowB = PB
      OnClick = ItemNotify
      OnDblClick = ItemNotify
      OnEnter = ItemNotify
      OnExit = ItemNotify
      OnResize = ItemNotify
      OnSplitMove = ItemNotify
    end
  end
  object LRBook: TabcLRNoteBook
    Left = 420
    Top = 440
    Width = 150
    Height = 80
    PageIndex = 1
    ActivePage = 'Two'
    object TPage
      Caption = 'One'
    end
    object TPage
      Caption = 'Two'
    end
  end
  object FormBook: TabcFormNoteBook
    Left = 580
    Top = 440
    Width = 150
    Height = 80
    PageIndex = 1
    ActivePage = 'Two'
    Forms.Strings = (
      ''
      'PublishedPageForm')
    ActiveForm = 'PublishedPageForm'
    FormCreateDestroy = fcOnPageChange
    HandleException = False
    OnCreateForm = PageFormNotify
    OnDestroyForm = PageFormNotify
    object TPage
      Caption = 'One'
    end
    object TPage
      Caption = 'Two'
    end
  end
  object TabSet1: TabcAutoTabSet
    Left = 420
    Top = 530
    Width = 250
    Height = 21
    NoteBook = LRBook
    Tabs.Strings = (
      'One'
      'Two')
    TabIndex = 1
    OnChange = TabChanging
  end
  object ScrollPane: TabcScrollingSplitPane
    Left = 700
    Top = 8
    Width = 100
    Height = 100
    OnScrollH = Scrolled
    OnScrollV = Scrolled
  end
  object Pane: TabcSplitPane
    Left = 700
    Top = 120
    Width = 100
    Height = 100
    OnKeyDown = KeyDowned
  end
end
)";

// A 32 x 16 bitmap of two halves as a form resource keeps it: its size, then its file image.
QByteArray BitmapData(TColor Left, TColor Right)
{
    // Left and Right fill one 16 x 16 half each. The resource sets NumGlyphs = 2 for both buttons
    // that receive such a strip, so each half becomes one part.
    TBitmap bitmap;
    bitmap.SetSize(32, 16);
    TCanvas* canvas = bitmap.GetCanvas();
    canvas->GetBrush()->SetColor(Left);
    canvas->FillRect(TRect(0, 0, 16, 16));
    canvas->GetBrush()->SetColor(Right);
    canvas->FillRect(TRect(16, 0, 32, 16));
    TMemoryStream image;
    bitmap.SaveToStream(&image);
    // The length goes in front as four bytes, lowest first, whatever the byte order of the
    // machine. An image of 1590 bytes, 0x636, would start with 36 06 00 00.
    const quint32 size = qToLittleEndian(quint32(image.Size()));
    // Both constructors copy their bytes, so the result outlives the local stream and the size
    // variable.
    return QByteArray(reinterpret_cast<const char*>(&size), 4) +
           QByteArray(static_cast<const char*>(image.Memory()), qsizetype(image.Size()));
}

QString Hex(const QByteArray& Data)
{
    // Form text keeps binary data as hexadecimal digits between braces, two for each byte; the
    // braces themselves are in the resource text.
    return QString::fromLatin1(Data.toHex().toUpper());
}

// SetUp prepares the text and an empty root form but does not load anything. Each test chooses
// what to read, so one test's components cannot turn up in another's log.
class PublishedPropertiesTest : public FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        // Registration comes before any reading, since the reader has to find a class for each
        // name in the text. The platform's classes and the components have their own functions;
        // the three classes defined in this file are added by hand.
        RegisterFormsClasses();
        RegisterStandardControls();
        RegisterComponentClasses();
        RegisterClasses({TPublishedForm::StaticClass(), TPublishedPageForm::StaticClass(),
                         TPublishedWaveList::StaticClass()});
        // A picture can hold different kinds of graphic, so its data starts with the class name,
        // preceded by its length: byte 7, then the seven letters of TBitmap. The glyph and its
        // mask are plain bitmaps and start directly with the size. Passing the three strings in
        // one arg call replaces %1, %2 and %3 together.
        Text = QString::fromUtf8(ComponentsResource)
                   .arg(Hex(QByteArray("\x07TBitmap") + BitmapData(clRed, clBlue)),
                        Hex(BitmapData(clGreen, clYellow)), Hex(BitmapData(clWhite, clBlack)));
        // The root has to be this class and not a plain TForm, because the handlers named in the
        // resource are looked up on it.
        Form.reset(new TPublishedForm(nullptr));
    }
    // The cast is unchecked and holds because SetUp puts a TPublishedForm into Form; a test that
    // replaced it with another class could not use this.
    TPublishedForm* Props() const { return static_cast<TPublishedForm*>(Form.get()); }
    // Gives null, with a failure naming the component, both when there is none of that name and
    // when it is of another class. The check is an EXPECT because an ASSERT cannot be used in a
    // function that returns a value.
    template <class T> T* Find(const char* name)
    {
        auto* component = ObjectAs<T>(Form->FindComponent(QString::fromLatin1(name)));
        EXPECT_NE(component, nullptr) << name;
        return component;
    }

    QString Text;
    FormPtr Form;
};

TEST_F(PublishedPropertiesTest, EveryComponentLoadsWithEachPublishedPropertySet)
{
    // The result lists what did not survive the round trip, so an empty string means that nothing
    // was lost. The call also leaves the components loaded in Form, and the lookups below depend
    // on that.
    EXPECT_EQ(LostPublishedProperties(Text, Form.get()), "");
    // The exact class name is compared, so a component created as its base class would be noticed.
    struct Expected {
        const char* Name;
        const char* Class;
    };
    for (const Expected& e : {Expected{"PicBtn", "TabcPicBtn"},
                              {"SFDialog", "TSpeedForm"},
                              {"TBGo", "TabcToolbarButton"},
                              {"GridTest", "TColorStringGrid"},
                              {"EdgePanel", "TabcCustomEdgePanel"},
                              {"SplitBar", "TabcSplitBar"},
                              {"LRBook", "TabcLRNoteBook"},
                              {"FormBook", "TabcFormNoteBook"},
                              {"TabSet1", "TabcAutoTabSet"},
                              {"ScrollPane", "TabcScrollingSplitPane"},
                              {"Pane", "TabcSplitPane"}}) {
        auto* component = Form->FindComponent(QString::fromLatin1(e.Name));
        // The next line uses the pointer, so a missing component has to end the test here.
        ASSERT_NE(component, nullptr) << e.Name;
        EXPECT_EQ(component->ClassName(), QString::fromLatin1(e.Class));
    }
    // Never streamed: the dialog's client size is its design size less frame and caption bar.
    auto* dialog = Find<TSpeedForm>("SFDialog");
    // The resource gives the dialog a Width of 409 and a Height of 312. Frame and caption bar take
    // 8 and 27 pixels: 409 - 8 = 401 and 312 - 27 = 285.
    EXPECT_EQ(GetPropValue(dialog, "ClientWidth").AsInt64(), 401);
    EXPECT_EQ(GetPropValue(dialog, "ClientHeight").AsInt64(), 285);
    // The opposite direction: setting the client size must enlarge the design size by the same
    // amounts, 300 + 8 = 308 and 200 + 27 = 227.
    SetPropValue(dialog, "ClientWidth", Variant(300));
    SetPropValue(dialog, "ClientHeight", Variant(200));
    EXPECT_EQ(dialog->GetDialogWidth(), 308);
    EXPECT_EQ(dialog->GetDialogHeight(), 227);
    // What the writer could not show: the action's values reached the button through its link.
    auto* linked = Find<TabcToolbarButton>("TBAction");
    // The resource sets none of these three on TBAction. They come from AGo, which has Checked =
    // True, HelpContext = 7 and ImageIndex = 3, and the button shows the checked state as being
    // down.
    EXPECT_TRUE(linked->GetDown());
    EXPECT_EQ(linked->GetHelpContext(), 7);
    EXPECT_EQ(linked->GetImageIndex(), 3);
}

TEST_F(PublishedPropertiesTest, HandlersBoundByTheResourceRunOnTheirEvents)
{
    // SetUp left the form empty, so this test loads the full resource itself, without the round
    // trip of the test above.
    ReadFormResource(Text, QStringLiteral("published.form"), Form.get());
    Form->Show();
    // Pending messages are handled now, so that events caused by showing the form are not mistaken
    // for results of the steps below.
    Pump();
    // The tab set's own change event is the one bound; choosing a tab still turns the notebook.
    auto* book = Find<TabcLRNoteBook>("LRBook");
    // Loading and showing may already have run handlers. Clearing the log before each step lets
    // the comparison cover the whole log, so an extra event fails the test as surely as a missing
    // one.
    Props()->Log.clear();
    // The resource starts with TabIndex = 1 and the notebook on page 1, so this is a real change
    // for both of them.
    Find<TabcAutoTabSet>("TabSet1")->SetTabIndex(0);
    EXPECT_EQ(book->GetPageIndex(), 0);
    EXPECT_EQ(Props()->Log, QStringList{QStringLiteral("TabChanging TabSet1")});
    // A new thickness resizes the bar.
    Props()->Log.clear();
    // The bar was loaded with a thickness of 6, so 8 changes its size. OnSplitMove is bound to the
    // same handler as OnResize, and a split move reported as well would show up as a second entry.
    Find<TabcSplitBar>("SplitBar")->SetThickness(8);
    EXPECT_EQ(Props()->Log, QStringList{QStringLiteral("ItemNotify SplitBar")});
    // Hiding the page whose form was made for it frees the form and tells OnDestroyForm.
    Props()->Log.clear();
    auto* forms = Find<TabcFormNoteBook>("FormBook");
    // Page 1 holds PublishedPageForm, and with fcOnPageChange its form goes when the page is left.
    // Page 0 has an empty form name, so nothing is created in exchange; a creation would add
    // another PageFormNotify entry.
    forms->SetPageIndex(0);
    EXPECT_EQ(Props()->Log, QStringList{QStringLiteral("PageFormNotify FormBook")});
}

// The dialog's form events from a resource run with the host form as sender.
TEST_F(PublishedPropertiesTest, DialogEventsFromTheResourceRunOnTheHost)
{
    // A small resource of its own: the dialog in the large one has many events bound, which would
    // add entries to the log.
    const QString text = QStringLiteral("object FProps: TPublishedForm\n"
                                        "  object SFDataProt: TSpeedForm\n"
                                        "    Style = dsIcon\n"
                                        "    OnShow = ItemNotify\n"
                                        "    OnClose = Closed\n"
                                        "    object BOk: TabcPicBtn\n"
                                        "      ModalResult = 1\n"
                                        "    end\n"
                                        "  end\n"
                                        "end\n");
    ReadFormResource(text, QStringLiteral("dialog.form"), Form.get());
    auto* dialog = Find<TSpeedForm>("SFDataProt");
    TMessageScript script;
    // ShowModal does not return until the dialog closes, so the click has to be queued beforehand
    // and runs while the dialog is open. The button is looked up at that moment, not when the step
    // is added.
    script.Then([&] { Find<TabcPicBtn>("BOk")->Click(); });
    // The resource gives BOk ModalResult = 1, which is mrOk: the click closes the dialog and
    // becomes the return value.
    EXPECT_EQ(dialog->ShowModal(), mrOk);
    // The host form has no name, so the log shows its class. The order matters too: shown first,
    // closed second.
    EXPECT_EQ(Props()->Log, (QStringList{QStringLiteral("ItemNotify TTaskBarForm"),
                                         QStringLiteral("Closed TTaskBarForm")}));
}

TEST_F(PublishedPropertiesTest, AFormTypeComponentLoadsAsARootOfItsOwn)
{
    // This test leaves the fixture's form alone. The form has no owner, so the pointer with its
    // FormDeleter is what frees it.
    std::unique_ptr<TCustomForm, FormDeleter> form(new TTaskBarForm(nullptr));
    // The form is the root object of the text here, not a component inside another form, and its
    // one property must come back from the writer.
    EXPECT_EQ(LostPublishedProperties("object FTask: TTaskBarForm\n"
                                      "  ShowOnTaskBar = True\n"
                                      "end\n",
                                      form.get()),
              "");
}

} // namespace
