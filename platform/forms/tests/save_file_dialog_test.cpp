/*
 * Drives the export save dialog with synthetic key events and checks what it does with each typed
 * name. A name goes into the dialog's own edit character by character and Enter submits it. Then
 * one of three things follows: the dialog accepts and ChosenFile gives the full path, it stays
 * unaccepted with a reason shown, or it enters the folder of that name.
 */
#include "platform/forms/detail/save_file_dialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Types Text into the focused name edit key by key, as a keyboard does, and presses Enter.
void TypeAndPressEnter(QFileDialog& Dialog, const QString& Text)
{
    auto* edit = Dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    edit->clear();
    for (QChar c : Text) {
        // The line edit inserts the event's text, so no real key code is needed for Cyrillic
        // letters or quotes.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
    }
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(edit, &enter);
    QApplication::processEvents();
}

// Finds the button by its accept role, so the result does not depend on the language of its
// caption; null if no button has that role.
QPushButton* SaveButton(QFileDialog& Dialog)
{
    auto* box = Dialog.findChild<QDialogButtonBox*>();
    for (QAbstractButton* button : box->buttons())
        if (box->buttonRole(button) == QDialogButtonBox::AcceptRole)
            return qobject_cast<QPushButton*>(button);
    return nullptr;
}

} // namespace

// Qt's file dialog reads double quotes as a list of names and saved under a piece of the name; a
// name too long for the file system only greyed the button out.
TEST(SaveFileDialog, SavesUnderTheWholeNameTypedOrSaysWhyNot)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The limit is counted in UTF-8 bytes: U+0436 takes two, so 130 letters make 260 bytes and
    // exceed 255 although the name has far fewer characters than that.
    const QString cyrillic130 = QString(130, QChar(0x0436));
    const struct {
        QString Typed;
        bool Taken;
        QString Reason;
    } cases[] = {
        {QStringLiteral("Протокол \"Март\" 2026.dbf"), true, {}},
        {QStringLiteral("it's \"a\" 'b\" z.dbf"), true, {}},
        {QStringLiteral("\"quoted\""), true, {}},
        {QString(300, u'x'), false,
         QStringLiteral("Имя файла занимает 300 байт, а допускается не более 255 (буква "
                        "кириллицы занимает 2 байта). Сократите имя.")},
        {cyrillic130, false,
         QStringLiteral("Имя файла занимает 260 байт, а допускается не более 255 (буква "
                        "кириллицы занимает 2 байта). Сократите имя.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed.toStdString());
        TSaveFileDialog dialog(nullptr, QStringLiteral("Экспорт"), folder.path());
        dialog.show();
        QApplication::processEvents();
        TypeAndPressEnter(dialog, c.Typed);
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.Taken);
        EXPECT_EQ(dialog.ChosenFile(), c.Taken ? folder.filePath(c.Typed) : QString());
        auto* reason = dialog.findChild<QLabel*>(QStringLiteral("nameRefusalLabel"));
        EXPECT_EQ(reason->isVisible(), !c.Taken);
        EXPECT_EQ(reason->text(), c.Reason);
        EXPECT_EQ(SaveButton(dialog)->isEnabled(), c.Taken);
    }
}

// A folder named is opened, not saved over.
TEST(SaveFileDialog, AFolderTypedIsOpened)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Март \"1\"")));
    TSaveFileDialog dialog(nullptr, QStringLiteral("Экспорт"), folder.path());
    dialog.show();
    TypeAndPressEnter(dialog, QStringLiteral("Март \"1\""));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.directory().absolutePath(), folder.filePath(QStringLiteral("Март \"1\"")));
    // The dialog now stands in the opened folder, so a bare name must resolve there and not in the
    // folder the dialog started in.
    TypeAndPressEnter(dialog, QStringLiteral("a.dbf"));
    EXPECT_EQ(dialog.ChosenFile(), folder.filePath(QStringLiteral("Март \"1\"/a.dbf")));
}
