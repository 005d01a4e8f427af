// Popup windows as they open: their frame in each look, their place beside the parent entry,
// their shadows and the sound they make.
#include "platform/forms/custom_control.h"
#include "platform/winapi/gdi.h"
#include "platform/winapi/handles.h"
#include "platform/winapi/settings_store.h"
#include "platform/winapi/sounds.h"
#include "platform/winapi/system_colors.h"
#include "testing/forms_fixture.h"
#include "toolbars/tb_item.h"
#include "toolbars/tb_item_viewer.h"
#include "toolbars/tb_popup_placement.h"
#include "toolbars/tb_popup_window.h"
#include "toolbars/tb_shadow.h"
#include "toolbars/tb_skin.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Opens popup windows over a shown form and checks them from outside, through their bounds,
// grabbed pixels, shadow windows and a log of sounds. Tests open a popup through PopUpAt or
// CreatePopup, pump the queue and take the window from the view. The member Popup holds the one
// view whose window TearDown frees, so a test that frees a window itself must clear Popup or give
// it a new view. Pixels and skin colours are both brought to plain COLORREF values so that they
// can be compared.
COLORREF PopupPixelAt(const QImage& Image, int X, int Y)
{
    const QRgb pixel = Image.pixel(X, Y);
    return RGB(qRed(pixel), qGreen(pixel), qBlue(pixel));
}

// The popup windows that exist (or are visible).
int PopupWindowCount(bool OnlyVisible)
{
    int count = 0;
    // Going through the widgets also finds windows that no test holds a pointer to. The cast
    // leaves out top-level widgets that are not popups, such as the form.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if ((!OnlyVisible || widget->isVisible()) &&
            dynamic_cast<TTBPopupWindow*>(FindControl(WidgetWindow(widget))))
            ++count;
    return count;
}

class PopupWindowTest : public ShownFormTest {
protected:
    void SetUp() override
    {
        ShownFormTest::SetUp();
        Root = new TTBRootItem(Form.get());
        for (const char* caption : {"&Open", "&Save"}) {
            auto* item = new TTBItem(Form.get());
            item->SetCaption(caption);
            Root->Add(item);
        }
        Sub = new TTBSubmenuItem(Form.get());
        Sub->SetCaption("&More");
        // The submenu is the third entry; the tests reach it as Viewers(2), so an entry added
        // before it would break them.
        Root->Add(Sub);
        auto* child = new TTBItem(Form.get());
        child->SetCaption("&Child");
        Sub->Add(child);
    }
    void TearDown() override
    {
        if (Popup)
            Popup->Window()->Free();
        // The skin goes only after the popup's window, which may still use it, and before the
        // form.
        Skin.reset();
        ShownFormTest::TearDown();
    }

    TTBPopupWindow* PopUpAt(TPoint Point)
    {
        // Overwrites the view of an earlier popup, whose window the test must have freed by then,
        // as TearDown knows only the latest.
        Popup = Root->CreatePopup(nullptr, nullptr, false, false, false, &Point, 0);
        Pump();
        return static_cast<TTBPopupWindow*>(Popup->Window());
    }

    void UseSkin(TTBSkins Type, TTBOptions Options = {})
    {
        Skin = std::make_unique<TTBSkin>(nullptr);
        Skin->SetSkinType(Type);
        Skin->SetOptions(Options);
        // Only the item tree gets the skin; a view made by hand needs SetSkin of its own.
        Root->SetSkin(Skin.get());
    }

    COLORREF SkinColor(TTBColorRole Role) const
    {
        // A role's colour may be a system colour constant, which has to be resolved before it can
        // equal a pixel.
        return ColorToRGB(Skin->GetColors()->GetColor(Role));
    }

    TTBRootItem* Root = nullptr;
    TTBSubmenuItem* Sub = nullptr;
    TTBView* Popup = nullptr;
    std::unique_ptr<TTBSkin> Skin;
};

TEST_F(PopupWindowTest, TheFrameFollowsTheLook)
{
    TTBPopupWindow* classic = PopUpAt(TPoint(100, 100));
    EXPECT_TRUE(IsWindowVisible(classic->Handle()));
    // 3 pixels of border on each side.
    EXPECT_EQ(classic->GetWidth() - classic->ClientWidth(), 6);
    QImage image = classic->Host()->grab().toImage();
    EXPECT_EQ(PopupPixelAt(image, 2, 2), GetSysColor(COLOR_BTNFACE)) << "inside the raised edge";
    EXPECT_EQ(PopupPixelAt(image, image.width() - 1, image.height() - 1),
              GetSysColor(COLOR_3DDKSHADOW));
    classic->Free();

    UseSkin(tbsOfficeXP);
    TTBPopupWindow* officeXP = PopUpAt(TPoint(100, 100));
    EXPECT_EQ(officeXP->Skin(), Skin.get()) << "the item's skin, the popup having no parent";
    // Across, 2 + 2 of border less 1 given back on each side leaves 2; the height keeps the full
    // 4.
    EXPECT_EQ(officeXP->GetWidth() - officeXP->ClientWidth(), 2) << "2 each side, 1 given back";
    EXPECT_EQ(officeXP->GetHeight() - officeXP->ClientHeight(), 4);
    image = officeXP->Host()->grab().toImage();
    EXPECT_EQ(PopupPixelAt(image, 0, 0), SkinColor(tcBorder));
    // One row down is already inside the border line, which is a single pixel thick.
    EXPECT_EQ(PopupPixelAt(image, 5, 1), SkinColor(tcPopup));
    officeXP->Free();

    // Changes the skin object already in use, so the next popup takes the new look without another
    // UseSkin.
    Skin->SetSkinType(tbsWindowsXP);
    TTBPopupWindow* windowsXP = PopUpAt(TPoint(100, 100));
    EXPECT_EQ(windowsXP->GetWidth() - windowsXP->ClientWidth(), 6);
    image = windowsXP->Host()->grab().toImage();
    EXPECT_EQ(PopupPixelAt(image, 0, 0), SkinColor(tcBorder));
    EXPECT_EQ(PopupPixelAt(image, 1, 1), SkinColor(tcPopup));
    EXPECT_EQ(PopupPixelAt(image, 2, 2), SkinColor(tcPopup));
    Popup = windowsXP->View();
}

TEST_F(PopupWindowTest, ASubmenuOpensBesideItsEntry)
{
    TTBPopupWindow* window = PopUpAt(TPoint(100, 100));
    TTBView* view = window->View();
    view->SetSelected(view->Viewers(2));
    ASSERT_TRUE(view->OpenSelectedPopup(false));
    Pump();
    auto* sub = static_cast<TTBPopupWindow*>(view->OpenWindow());
    const TRect entry = view->Viewers(2)->BoundsRect();
    const TPoint entryScreen = window->ClientToScreen(TPoint(entry.right, entry.top));
    // Classic popups sit beside the parent's border, not over it.
    EXPECT_EQ(sub->GetLeft(), entryScreen.x - 3 + 3);
    EXPECT_EQ(sub->GetTop(), entryScreen.y - 3 + 2);
    EXPECT_EQ(sub->Directions(), tbpdFromLeft);
    EXPECT_FALSE(sub->View()->MonitorRect().IsEmpty());
    EXPECT_TRUE(IsWindowVisible(sub->Handle()));
}

// The chevron of a toolbar: its popup shows the entries of the toolbar's own item.
class TPopupTestChevronItem : public TTBSubmenuItem {
public:
    using TTBSubmenuItem::TTBSubmenuItem;
    // A view returned here makes the popup show that view's entries; the chevron item has none of
    // its own.
    TTBView* ChevronOwnerView() const override { return FChevronOwner; }
    TTBView* FChevronOwner = nullptr;
};

TEST_F(PopupWindowTest, AClassicChevronPopupHasTheButtonFaceOfItsToolbar)
{
    const int menuIndex = COLOR_MENU;
    const COLORREF menuColor = RGB(250, 240, 230);
    // Gives menus a colour of their own, so that a menu background and a button face can be told
    // apart. The change outlasts the test unless it is restored at the end. The checks in between
    // are EXPECTs, because a failed ASSERT would return before the restore.
    SetSysColors(1, &menuIndex, &menuColor);
    // Right of the first line's caption: background only.
    const auto backgroundOf = [](TTBPopupWindow* Window) {
        const QImage image = Window->Host()->grab().toImage();
        return PopupPixelAt(image, image.width() - 6, 6);
    };
    TTBPopupWindow* plain = PopUpAt(TPoint(100, 100));
    EXPECT_EQ(backgroundOf(plain), menuColor);
    plain->Free();

    auto* bar = new TCustomControl(Form.get());
    bar->SetBounds(0, 0, 300, 24);
    bar->SetParent(Form.get());
    auto* barView = new TTBView(Form.get(), false, false, true, bar, Root, nullptr);
    barView->ValidateLayout();
    auto* chevron = new TPopupTestChevronItem(Form.get());
    chevron->FChevronOwner = barView;
    // With no point given, the place comes from the parent view and the entry. The view is stored
    // in Popup so that TearDown could still free it.
    Popup = chevron->CreatePopup(barView, barView->Viewers(0), false, false, false, nullptr, 0);
    Pump();
    auto* window = static_cast<TTBPopupWindow*>(Popup->Window());
    EXPECT_EQ(window->View()->ViewerCount(), Root->Count()) << "the toolbar's entries";
    EXPECT_EQ(backgroundOf(window), GetSysColor(COLOR_BTNFACE));
    window->Free();
    // Keeps TearDown from freeing the window a second time.
    Popup = nullptr;
    RestoreClassicSysColors();
}

TEST_F(PopupWindowTest, AFailureWhilePlacingFreesTheNewWindow)
{
    TTBPopupWindow* window = PopUpAt(TPoint(100, 100));
    TTBView* view = window->View();
    view->SetSelected(view->Viewers(2));
    // Selecting the submenu's first entry fails while the submenu is being placed.
    Sub->Items(0)->FOnSelect = [](TTBCustomItem*, TTBItemViewer*, bool Selecting) {
        // Fails on selecting only, so that deselecting during the clean-up does not throw again.
        if (Selecting)
            throw Exception("not now");
    };
    // The parent popup is open and counted too, so the number is compared with this one and not
    // with zero.
    const int before = PopupWindowCount(false);
    EXPECT_THROW(view->OpenSelectedPopup(true), Exception);
    // Lets deletions that were put off to the queue take place before the windows are counted
    // again.
    Pump();
    EXPECT_EQ(PopupWindowCount(false), before);
    // The parent view must not keep a pointer to the window that was freed.
    EXPECT_EQ(view->OpenWindow(), nullptr);
}

TEST_F(PopupWindowTest, ShadowsLieAlongTheRightAndBottomEdges)
{
    UseSkin(tbsOfficeXP, TTBOptions{tboShadow});
    TTBPopupWindow* window = PopUpAt(TPoint(100, 100));
    // Index 0 is the strip along the right edge and 1 the one along the bottom; 2 and 3 are for a
    // parent entry the popup is joined to.
    ASSERT_NE(window->Shadows(0), nullptr);
    ASSERT_NE(window->Shadows(1), nullptr);
    EXPECT_EQ(window->Shadows(2), nullptr) << "no parent entry to join";
    const TRect w = window->BoundsRect();
    // Both strips are 4 pixels thick and start 4 pixels in from the popup's corner. The right one
    // stops at the popup's bottom and the bottom one runs on to w.right + 4, so the corner is
    // covered once and not darkened twice.
    EXPECT_EQ(window->Shadows(0)->BoundsRect(), TRect(w.right, w.top + 4, w.right + 4, w.bottom));
    EXPECT_EQ(window->Shadows(1)->BoundsRect(),
              TRect(w.left + 4, w.bottom, w.right + 4, w.bottom + 4));
    EXPECT_TRUE(IsWindowVisible(window->Shadows(0)->Handle()));
    window->SetVisible(false);
    EXPECT_FALSE(IsWindowVisible(window->Shadows(0)->Handle())) << "hidden with the popup";
    window->SetVisible(true);

    // A submenu of a popup meets no toolbar entry: only its own edges carry shadows.
    TTBView* view = window->View();
    view->SetSelected(view->Viewers(2));
    ASSERT_TRUE(view->OpenSelectedPopup(false));
    Pump();
    auto* sub = static_cast<TTBPopupWindow*>(view->OpenWindow());
    EXPECT_TRUE(IsWindowVisible(sub->Shadows(1)->Handle()));
    for (int i : {2, 3}) {
        ASSERT_NE(sub->Shadows(i), nullptr);
        // HandleAllocated has to be asked first, since Handle() creates the window when there is
        // none yet.
        EXPECT_FALSE(sub->Shadows(i)->HandleAllocated() &&
                     IsWindowVisible(sub->Shadows(i)->Handle()))
            << i;
    }
}

// A menu bar: its submenus drop down below their entries, joined to them.
class TPopupTestBarView : public TTBView {
public:
    using TTBView::TTBView;
    bool IsToolbarView() const override { return true; }
};

// What a shadow shows: its picture, darkened.
COLORREF ShadowFacePixel(TShadow* Shadow, int X, int Y)
{
    QImage face(Shadow->GetWidth(), Shadow->GetHeight(), QImage::Format_RGB32);
    // White shows where the shadow painted nothing, so such a pixel cannot pass for a darkened
    // one.
    face.fill(Qt::white);
    HDC dc = CreateImageDC(&face);
    // The device context travels in WPARAM, so the shadow paints its background into the picture
    // and not on the screen.
    SendMessage(Shadow->Handle(), WM_ERASEBKGND, WPARAM(dc), 0);
    DeleteDC(dc);
    return PopupPixelAt(face, X, Y);
}

TEST_F(PopupWindowTest, ADropDownJoinedToItsEntryCarriesItsShadowUpBesideTheEntry)
{
    UseSkin(tbsOfficeXP, TTBOptions{tboShadow});
    // A plain strong colour behind the popup makes the darkened result predictable wherever a
    // strip lies.
    Form->SetColor(clRed);
    auto* bar = new TCustomControl(Form.get());
    bar->SetBounds(0, 0, 300, 30);
    bar->SetParent(Form.get());
    auto* barView = new TPopupTestBarView(Form.get(), false, false, true, bar, Root, nullptr);
    barView->SetSkin(Skin.get());
    barView->ValidateLayout();
    // Runs the paints still queued, so that the form is red before the popup opens and its shadows
    // take their picture.
    Pump();
    TTBItemViewer* entry = barView->Viewers(2);
    Popup = Sub->CreatePopup(barView, entry, false, false, false, nullptr, 0);
    Pump();
    auto* window = static_cast<TTBPopupWindow*>(Popup->Window());
    TRect e = entry->BoundsRect();
    const TPoint origin = bar->ClientToScreen(TPoint(0, 0));
    // The entry's bounds are relative to the bar, the windows' bounds are on the screen; without
    // the shift they could not be compared.
    OffsetRect(&e, origin.x, origin.y);
    const TRect w = window->BoundsRect();
    // An ASSERT, because the strips checked next are measured from this overlap of 2 pixels.
    ASSERT_EQ(w.top, e.bottom - 2) << "overlapping its entry";
    ASSERT_NE(window->Shadows(2), nullptr);
    // The extra strip lies to the right of the entry, from 4 pixels below its top down to where
    // the popup begins.
    EXPECT_EQ(window->Shadows(2)->BoundsRect(), TRect(e.right, e.top + 4, e.right + 4, w.top));
    // A free popup's right strip starts 4 pixels lower; here it starts level with the popup's top,
    // as the shadow already began beside the entry.
    EXPECT_EQ(window->Shadows(0)->BoundsRect().top, w.top);
    EXPECT_FALSE(window->Shadows(3)->HandleAllocated() &&
                 IsWindowVisible(window->Shadows(3)->Handle()));
    // Each strip shows its own part of the one picture taken: the form it darkens, all of it.
    EXPECT_TRUE(IsWindowVisible(window->Shadows(2)->Handle()));
    EXPECT_EQ(ShadowFacePixel(window->Shadows(2), 0, 8), Darken(clRed, 60));
    EXPECT_EQ(ShadowFacePixel(window->Shadows(0), 0, 20), Darken(clRed, 60));
    EXPECT_EQ(ShadowFacePixel(window->Shadows(1), 10, 0), Darken(clRed, 60));
}

// Records the sounds played and whether the newest popup was visible at the time.
class TRecordingSoundPlayer : public TSoundPlayer {
public:
    // The list stays the test's own and has to outlive the player.
    explicit TRecordingSoundPlayer(QStringList* ALog) : Log(ALog) {}
    bool PlayAlias(const QString& Alias, UINT Flags) override
    {
        *Log << QStringLiteral("%1 %2 %3")
                    .arg(Alias)
                    .arg(Flags, 0, 16)
                    .arg(Visible && Visible() ? "after showing" : "before showing");
        // Reports the sound as played, so the caller sees a success although nothing is heard.
        return true;
    }
    QStringList* Log;
    // Asked at the moment of playing, which is what tells the two orders apart; while it is unset
    // the log says "before showing".
    std::function<bool()> Visible;
};

bool APopupWindowIsVisible()
{
    return PopupWindowCount(true) > 0;
}

TEST_F(PopupWindowTest, TheFirstPopupShowsBeforeItsSoundAndLaterOnesAfterIt)
{
    QTemporaryDir directory;
    // Points the settings at an empty directory, so that the sounds configured on the machine have
    // no influence.
    SettingsStore::SetDirectoryForTests(directory.path());
    QStringList log;
    auto player = std::make_unique<TRecordingSoundPlayer>(&log);
    // Has to be set before the player is handed over, as the pointer is empty after the move.
    player->Visible = APopupWindowIsVisible;
    auto previous = SetSoundPlayer(std::move(player));
    const auto openAndClose = [this] {
        PopUpAt(TPoint(100, 100))->Free();
        Popup = nullptr;
    };
    // This opening plays nothing and does not count as the first: the next one, with a sound
    // configured, is still logged as "after showing".
    openAndClose();
    EXPECT_TRUE(log.isEmpty()) << "no sound configured";
    SettingsStore().Update([](SettingsTree& tree) {
        tree.SetValue("AppEvents\\Schemes\\Apps\\.Default\\MenuPopup\\.Current",
                      SettingsValue{QString(), rdString, "popup.wav"});
        return true;
    });
    openAndClose();
    openAndClose();
    // Puts the earlier player back while the log still exists; the settings directory is global as
    // well and is reset next.
    SetSoundPlayer(std::move(previous));
    SettingsStore::SetDirectoryForTests(QString());
    // The flags are logged in base 16. Both openings use the same ones, so the lines differ only
    // in whether the popup was visible yet.
    EXPECT_EQ(log,
              QStringList({"MenuPopup 10013 after showing", "MenuPopup 10013 before showing"}));
}

} // namespace
