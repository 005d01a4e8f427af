// The title bar buttons each kind of window gets from the window manager (openbox on a virtual X
// server), read as the window manager tells them: the actions it allows on the window. A window
// that asks for neither a minimize nor a maximize button is offered neither, is sized only when
// its border sizes, and is active once shown.
#include "platform/forms/dialogs.h"
#include "platform/forms/form.h"
#include "platform/forms/work_progress.h"
#include "testing/forms_fixture.h"
#include "testing/qstring_print.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <xcb/xcb.h>

namespace {

using TitleBarButtonsTest = FormsTest;

xcb_connection_t* Connection()
{
    return qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

QString AtomName(xcb_atom_t Atom)
{
    xcb_get_atom_name_reply_t* reply =
        xcb_get_atom_name_reply(Connection(), xcb_get_atom_name(Connection(), Atom), nullptr);
    QString name = reply ? QString::fromLatin1(xcb_get_atom_name_name(reply),
                                               xcb_get_atom_name_name_length(reply))
                         : QString();
    std::free(reply);
    return name;
}

// Of the actions the window manager allows on the window, those of the title bar's minimize and
// maximize buttons and of sizing, in that order ("-" while it has not managed the window).
QString OfferedActions(QWidget* Window)
{
    const char name[] = "_NET_WM_ALLOWED_ACTIONS";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        Connection(), xcb_intern_atom(Connection(), 0, sizeof name - 1, name), nullptr);
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(Connection(),
                               xcb_get_property(Connection(), 0, xcb_window_t(Window->winId()),
                                                atom->atom, XCB_ATOM_ATOM, 0, 64),
                               nullptr);
    std::free(atom);
    QStringList allowed;
    if (reply) {
        auto* atoms = static_cast<xcb_atom_t*>(xcb_get_property_value(reply));
        for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i)
            allowed << AtomName(atoms[i]);
        std::free(reply);
    }
    if (allowed.isEmpty())
        return QStringLiteral("-");
    QStringList offered;
    for (const char* action : {"MINIMIZE", "MAXIMIZE_HORZ", "RESIZE"})
        if (allowed.contains(QStringLiteral("_NET_WM_ACTION_") + QLatin1String(action)))
            offered << QLatin1String(action);
    return offered.join(QLatin1Char(' '));
}

QString OfferedOnceManaged(QWidget* Window)
{
    WaitUntil([&] { return OfferedActions(Window) != QLatin1String("-"); });
    return OfferedActions(Window);
}

// What the window manager offers on the window once it manages it, and whether it is active.
QString OfferedOnceShown(QWidget* Window)
{
    OfferedOnceManaged(Window);
    WaitUntil([&] { return QApplication::activeWindow() == Window; });
    return OfferedActions(Window) +
           (QApplication::activeWindow() == Window ? QString() : QStringLiteral(" (inactive)"));
}

// Runs a modal Qt dialog through Open and reads it once it shows; the dialog is then closed.
QString OfferedOnModalDialog(const std::function<void()>& Open)
{
    QString offered = QStringLiteral("not shown");
    std::function<void()> readWhenShown = [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || !dialog->isVisible()) {
            QTimer::singleShot(50, readWhenShown);
            return;
        }
        offered = OfferedOnceShown(dialog);
        dialog->close();
    };
    QTimer::singleShot(50, readWhenShown);
    Open();
    return offered;
}

TEST_F(TitleBarButtonsTest, DialogsGetNoMinimizeOrMaximizeButtonFromTheWindowManager)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "the window manager is asked on a virtual X server only";
    struct Case {
        TFormBorderStyle Border;
        TBorderIcons Icons;
        const char* Offered;
    };
    // Each window is shown over an active main window, as the programs show them.
    FormPtr main = MakeForm();
    main->SetBorderIcons({biSystemMenu, biMinimize, biMaximize});
    main->Show();
    ASSERT_EQ(OfferedOnceShown(main->Host()), QStringLiteral("MINIMIZE MAXIMIZE_HORZ RESIZE"));
    const auto activateMain = [&] {
        main->Host()->activateWindow();
        WaitUntil([&] { return QApplication::activeWindow() == main->Host(); });
    };
    for (const Case& c : {
             Case{bsDialog, {biSystemMenu}, ""},
             {bsSizeable, {biSystemMenu}, "RESIZE"},
             {bsSingle, {biSystemMenu, biMinimize}, "MINIMIZE"},
             {bsSizeable, {biSystemMenu, biMinimize, biMaximize}, "MINIMIZE MAXIMIZE_HORZ RESIZE"},
         }) {
        activateMain();
        FormPtr form = MakeForm();
        form->SetBorderStyle(c.Border);
        form->SetBorderIcons(c.Icons);
        form->Show();
        EXPECT_EQ(OfferedOnceShown(form->Host()), QString::fromLatin1(c.Offered)) << c.Border;
    }
    activateMain();
    EXPECT_EQ(OfferedOnModalDialog([] { ShowMessage(QStringLiteral("Тест завершен")); }),
              QString());
    activateMain();
    EXPECT_EQ(OfferedOnModalDialog([] {
                  TSaveDialog save(nullptr);
                  save.Execute();
              }),
              QStringLiteral("RESIZE"));
    // The count of a long work, which takes no input.
    TWorkProgress progress([](int Done) { return QString::number(Done); });
    Clock.Advance(TWorkProgress::ShowAfterMs);
    progress.Step(1);
    QWidget* window = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String("WorkProgress"))
            window = top;
    ASSERT_TRUE(window);
    EXPECT_EQ(OfferedOnceManaged(window), QStringLiteral("RESIZE"));
}

} // namespace
