/*
 * Checks the toolbar helpers for captions, lists, message queues, mouse tracking, modal captures
 * and stored settings. The caption and list tests run without a window. The message tests put
 * controls on the fixture's form, post messages or take the capture, and then look at the queue, a
 * control's log or the capture's owner. The settings tests write into a store in a temporary
 * directory and read it back through the helpers.
 */
#include "toolbars/tb_common.h"
#include "toolbars/tb_modal_capture.h"

#include "testing/forms_fixture.h"

#include "platform/winapi/capture.h"
#include "platform/winapi/gdi.h"
#include "platform/winapi/handles.h"
#include "platform/winapi/message_queue.h"
#include "platform/winapi/settings_store.h"
#include "platform/winapi/system_colors.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A text measured with its marks hidden must be as wide as its plain form measured literally, so a
// doubled mark counts as one ampersand and a single one as nothing.
TEST(TBCommon, CaptionsAreMeasuredWithoutTheirMarks)
{
    QImage image(10, 10, QImage::Format_RGB32);
    HDC dc = CreateImageDC(&image);
    LOGFONT description;
    description.lfHeight = -12;
    description.lfFaceName = QStringLiteral("DejaVu Sans");
    HFONT font = CreateFontIndirect(&description);
    SelectObject(dc, font);
    const struct {
        const char* Text;
        const char* Measured;
    } cases[] = {{"E&xit", "Exit"}, {"&&Save", "&Save"}, {"Save && E&xit", "Save & Exit"}};
    for (const auto& c : cases) {
        EXPECT_EQ(MeasureCaption(dc, QString::fromLatin1(c.Text), true),
                  MeasureCaption(dc, QString::fromLatin1(c.Measured), false))
            << c.Text;
        EXPECT_EQ(StripAccelChars(QString::fromLatin1(c.Text)), QString::fromLatin1(c.Measured));
    }
    EXPECT_GT(MeasureCaption(dc, QStringLiteral("E&xit"), false),
              MeasureCaption(dc, QStringLiteral("E&xit"), true));
    // The font is still selected into the DC, and GDI does not delete a selected font, so the DC
    // goes first.
    DeleteDC(dc);
    DeleteObject(font);
}

// A doubled mark is skipped as a pair, so in "Save && E&xit" only the mark before x counts.
// Without a single mark that has a character after it, the result is a null QChar.
TEST(TBCommon, TheAcceleratorIsTheCharacterAfterTheLastSingleMark)
{
    const struct {
        const char* Text;
        QChar Expected;
    } cases[] = {{"Save && E&xit", QLatin1Char('x')},
                 {"&Open &Recent", QLatin1Char('R')},
                 {"Save && Exit", QChar()},
                 {"Trailing&", QChar()},
                 {"&&x", QChar()},
                 {"", QChar()}};
    for (const auto& c : cases)
        EXPECT_EQ(AcceleratorChar(QString::fromLatin1(c.Text)), c.Expected) << c.Text;
}

TEST(TBCommon, SortListOrdersByTheCompareWithItsExtraData)
{
    int values[] = {5, 3, 9, 1, 7, 3, 0};
    TList list;
    // By reference, because the list keeps addresses: they must be those of the array's elements,
    // not of a loop copy.
    for (int& v : values)
        list.Add(&v);
    int descending = -1;
    SortList(
        &list,
        [](void* a, void* b, void* extra) {
            // An extra value of -1 turns the order round: 5 against 3 gives (5 - 3) * -1 = -2, so
            // 5 comes first.
            return (*static_cast<int*>(a) - *static_cast<int*>(b)) * *static_cast<int*>(extra);
        },
        &descending);
    std::vector<int> sorted;
    for (int i = 0; i < list.Count(); ++i)
        sorted.push_back(*static_cast<int*>(list.Items(i)));
    EXPECT_EQ(sorted, (std::vector<int>{9, 7, 5, 3, 3, 1, 0}));
}

// The caller's pointer shows whether a list exists: the first add fills it and removing the last
// entry resets it, so it can be null between uses. A duplicate add returns false and adds no
// entry.
TEST(TBCommon, AddUniqueMakesTheListAndRemovingTheLastFreesIt)
{
    std::unique_ptr<TList> list;
    int a = 0, b = 0;
    EXPECT_TRUE(AddUnique(list, &a));
    EXPECT_FALSE(AddUnique(list, &a));
    EXPECT_TRUE(AddUnique(list, &b));
    RemoveAndFreeEmpty(list, &a);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->Count(), 1);
    RemoveAndFreeEmpty(list, &b);
    EXPECT_FALSE(list);
}

class TBMessagesTest : public ShownFormTest {};

TEST_F(TBMessagesTest, PurgingAndPumpingPostAQuitAgain)
{
    TRecordingControl* control = AddControl(Form.get(), QStringLiteral("Recorder"), 0);
    control->Watched = {WM_PAINT};
    Pump();
    HWND wnd = control->Handle();
    PostMessage(wnd, WM_USER + 1, 0, 0);
    PostMessage(wnd, WM_USER + 2, 0, 0);
    PostMessage(wnd, WM_USER + 10, 0, 0);
    // The range takes the first two messages but not WM_USER + 10. The peek below starts at
    // WM_USER again, so a leftover would come out first and fail the check.
    PurgeMessages(WM_USER, WM_USER + 5);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, wnd, WM_USER, WM_USER + 20, PM_REMOVE | PM_NOYIELD));
    EXPECT_EQ(msg.message, WM_USER + 10u);

    control->Log.clear();
    control->Invalidate();
    PumpPaintMessages();
    EXPECT_FALSE(control->Log.empty());
    EXPECT_EQ(FirstWindowToPaint(), nullptr);

    // A quit pending during both calls must still be queued afterwards with its exit code, or a
    // main loop would never learn that it should end.
    PostQuitMessage(3);
    PumpPaintMessages();
    PurgeMessages(0, 0);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD));
    EXPECT_EQ(msg.message, UINT(WM_QUIT));
    EXPECT_EQ(msg.wParam, 3u);
}

// The first notification uses up a leave request, so two moves over the other control log one
// entry. A request cancelled before the move adds none, and the count stays at 1.
TEST_F(TBMessagesTest, ATrackedControlIsToldOnceThatTheMouseLeftIt)
{
    TRecordingControl* tracked = AddControl(Form.get(), QStringLiteral("Tracked"), 0);
    TRecordingControl* other = AddControl(Form.get(), QStringLiteral("Other"), 40);
    tracked->Watched = {WM_MOUSELEAVE};
    auto moveOverOther = [other] {
        MSG move;
        move.hwnd = other->Handle();
        move.message = WM_MOUSEMOVE;
        PostInputMessage(move);
        Pump();
    };
    ASSERT_TRUE(RequestMouseTracking(tracked->Handle(), TME_LEAVE));
    moveOverOther();
    moveOverOther();
    EXPECT_EQ(tracked->Log.size(), 1u);

    ASSERT_TRUE(RequestMouseTracking(tracked->Handle(), TME_LEAVE));
    ASSERT_TRUE(RequestMouseTracking(tracked->Handle(), TME_CANCEL | TME_LEAVE));
    moveOverOther();
    EXPECT_EQ(tracked->Log.size(), 1u);

    HWND gone = other->Handle();
    delete other;
    EXPECT_FALSE(RequestMouseTracking(gone, TME_LEAVE));
}

// Each begin needs its own end: after two begins the first end leaves the mouse with the menu, and
// the second frees it.
TEST_F(TBMessagesTest, NestedModalCapturesReleaseTheMouseAtTheLastEnd)
{
    HWND menu = AddControl(Form.get(), QStringLiteral("Menu"), 0)->Handle();
    HWND other = AddControl(Form.get(), QStringLiteral("Other"), 40)->Handle();
    BeginModalCapture(menu);
    BeginModalCapture(other); // nested: the first window keeps the mouse
    EXPECT_EQ(GetCapture(), menu);
    EndModalCapture();
    EXPECT_EQ(GetCapture(), menu);
    EndModalCapture();
    EXPECT_EQ(GetCapture(), nullptr);

    // A capture taken over meanwhile is not the loop's to release.
    BeginModalCapture(menu);
    SetCapture(other);
    EndModalCapture();
    EXPECT_EQ(GetCapture(), other);
    ReleaseCapture();
}

class TBSettingsTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Directory.isValid());
        SettingsStore::SetDirectoryForTests(Directory.path());
    }
    // The directory setting is static and would outlive the test, while the temporary directory is
    // deleted with the fixture.
    void TearDown() override { SettingsStore::SetDirectoryForTests(QString()); }

    static void Put(const QString& Path, const QString& Name, TRegDataType Type,
                    const QString& Data)
    {
        SettingsStore().Update([&](SettingsTree& tree) {
            tree.SetValue(Path, SettingsValue{Name, Type, Data});
            return true;
        });
    }

    QTemporaryDir Directory;
};

// With nothing stored the delay is 400. Text that is no number, or a negative one, gives 0, but a
// value that is not a string falls back to 400 even when its data reads 250.
TEST_F(TBSettingsTest, TheMenuDelayComesFromTheStore)
{
    EXPECT_EQ(MenuPopupDelay(), 400);
    const QString desktop = QStringLiteral("Control Panel\\Desktop");
    const QString name = QStringLiteral("MenuShowDelay");
    const struct {
        TRegDataType Type;
        const char* Data;
        int Expected;
    } cases[] = {{rdString, "250", 250},
                 {rdString, "abc", 0},
                 {rdString, "", 0},
                 {rdString, "-20", 0},
                 {rdInteger, "250", 400}};
    for (const auto& c : cases) {
        Put(desktop, name, c.Type, QString::fromLatin1(c.Data));
        EXPECT_EQ(MenuPopupDelay(), c.Expected) << c.Data;
    }
}

// Each Put replaces the key's unnamed value, so the cases build on one entry. The last check shows
// that a sound set for one event does not count for another.
TEST_F(TBSettingsTest, ASoundIsConfiguredOnlyByANonEmptyText)
{
    const QString key = QStringLiteral("AppEvents\\Schemes\\Apps\\.Default\\MenuCommand\\.Current");
    EXPECT_FALSE(SystemSoundConfigured(QStringLiteral("MenuCommand")));
    Put(key, QString(), rdString, QString());
    EXPECT_FALSE(SystemSoundConfigured(QStringLiteral("MenuCommand")));
    Put(key, QString(), rdBinary, QStringLiteral("00"));
    EXPECT_FALSE(SystemSoundConfigured(QStringLiteral("MenuCommand")));
    Put(key, QString(), rdString, QStringLiteral("click.wav"));
    EXPECT_TRUE(SystemSoundConfigured(QStringLiteral("MenuCommand")));
    EXPECT_FALSE(SystemSoundConfigured(QStringLiteral("MenuPopup")));
}

} // namespace
