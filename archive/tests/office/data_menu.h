/*
 * Chooses an entry of the main window's "Даные" menu by sending mouse events to the widgets that
 * host the toolbar and its popup. A predicate over the toolbar's items finds the viewer to click,
 * and the middle of its bounds gives the point. The command must be an entry of that menu, and the
 * main window must already be created.
 */
#pragma once
// A command of the archive's main window chosen from its menu bar with real mouse events.
#include "archive/main_window.h"
#include "platform/forms/actions.h"
#include "platform/winapi/fake/message_script.h"
#include "testing/forms_fixture.h"
#include "toolbars/tb_item_viewer.h"
#include "toolbars/tb_toolbar.h"
#include "toolbars/tb_toolbar_view.h"

#include <functional>
#include <gtest/gtest.h>

namespace archive::test_support {

inline QPoint CentreOf(const TTBItemViewer* Viewer)
{
    const TRect r = Viewer->BoundsRect();
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

inline TTBItemViewer* ViewerOf(TTBView* View, const std::function<bool(TTBCustomItem*)>& Is)
{
    for (int i = 0; i < View->ViewerCount(); ++i)
        if (Is(View->Viewers(i)->Item()))
            return View->Viewers(i);
    // Null when no item matches, so callers assert the result before taking its bounds.
    return nullptr;
}

// Command chosen as the operator does: a click on "Даные" in the menu bar, then on its entry.
inline void ClickDataMenuEntry(TAction* Command)
{
    auto* menu = static_cast<TTBToolbar*>(FExpert->FindComponent(QStringLiteral("TBMenu")));
    ASSERT_NE(menu, nullptr);
    TTBItemViewer* data =
        ViewerOf(menu->View(), [](TTBCustomItem* Item) { return Item == FExpert->TBActionsData; });
    ASSERT_NE(data, nullptr);
    QWidget* bar = menu->Host();
    TMessageScript script;
    // Both steps are queued before the press below that opens the menu: the first releases the
    // button on the bar, the second looks for the entry in the popup, which does not exist until
    // then.
    script.Then([&] { SendHostMouse(bar, QEvent::MouseButtonRelease, CentreOf(data)); }).Then([&] {
        TTBView* popup = menu->View()->OpenView();
        ASSERT_NE(popup, nullptr) << "the press opened \"Даные\"";
        TTBItemViewer* entry = ViewerOf(
            popup, [Command](TTBCustomItem* Item) { return Item->GetAction() == Command; });
        ASSERT_NE(entry, nullptr);
        QWidget* host = popup->Window()->Host();
        SendHostMouse(host, QEvent::MouseButtonPress, CentreOf(entry));
        SendHostMouse(host, QEvent::MouseButtonRelease, CentreOf(entry));
    });
    SendHostMouse(bar, QEvent::MouseButtonPress, CentreOf(data));
    Pump();
    EXPECT_EQ(script.Remaining(), 0);
}

} // namespace archive::test_support
