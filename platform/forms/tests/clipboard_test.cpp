/*
 * Tests the clipboard wrapper against Qt's clipboard: formats set between Open and Close are
 * published together, and setting one while another window holds the clipboard throws.
 */
#include "platform/forms/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace {

TEST(Clipboard, OpeningAroundSeveralFormatsMakesOneCopy)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("old"));
    const UINT csv = RegisterClipboardFormat(QStringLiteral("Csv"));
    TClipboard* clipboard = Clipboard();
    clipboard->Open();
    clipboard->SetAsText(QStringLiteral("Счётчик\t5"));  // replaces what was there
    // The four bytes include the closing null, and the read below must give it back.
    clipboard->SetAsHandle(csv, QByteArray("a;5\0", 4)); // joins it (nested open and close)
    // Nothing reaches Qt's clipboard before the outermost Close.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("old"));
    clipboard->Close();

    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Счётчик\t5"));
    EXPECT_TRUE(clipboard->HasFormat(csv));
    EXPECT_EQ(clipboard->GetAsHandle(csv), QByteArray("a;5\0", 4));
    EXPECT_EQ(clipboard->GetAsText(), QStringLiteral("Счётчик\t5"));

    clipboard->SetAsHandle(csv, "b"); // alone, a new copy replaces everything
    EXPECT_FALSE(clipboard->HasFormat(CF_TEXT));
    clipboard->Clear();
    EXPECT_FALSE(clipboard->HasFormat(csv));
    EXPECT_EQ(clipboard->GetAsText(), QString());
}

TEST(Clipboard, HeldByAnotherWindowItCannotBeOpened)
{
    ASSERT_TRUE(OpenClipboard(reinterpret_cast<HWND>(quintptr(7))));
    // SetAsText opens the clipboard itself, which fails while window 7 holds it; after
    // CloseClipboard the same call succeeds.
    EXPECT_THROW(Clipboard()->SetAsText(QStringLiteral("x")), EClipboardError);
    CloseClipboard();
    Clipboard()->SetAsText(QStringLiteral("x"));
    EXPECT_EQ(Clipboard()->GetAsText(), QStringLiteral("x"));
}

} // namespace
