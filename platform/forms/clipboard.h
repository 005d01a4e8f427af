#pragma once
// TClipboard: the clipboard as the components use it. Open and Close nest, so that several
// formats put by different routines land as one copy; the first data placed while it is open
// replaces what the clipboard held, and later data joins it.
#include "platform/rtl/exceptions.h"
#include "platform/winapi/clipboard.h"

LT_EXCEPTION_CLASS(EClipboardError, Exception);

class TClipboard {
public:
    // Raises EClipboardError "Cannot open clipboard" when another window holds it.
    void Open();
    void Close();
    void Clear();
    bool HasFormat(UINT Format) const;
    // Unicode text (empty when the clipboard holds none).
    QString GetAsText();
    void SetAsText(const QString& Value);
    // The data of any format, as SetClipboardData takes it; empty when absent.
    QByteArray GetAsHandle(UINT Format);
    void SetAsHandle(UINT Format, const QByteArray& Data);

private:
    void Adding();

    int FOpenRefCount = 0;
    bool FEmptied = false;
};

// The process's clipboard object.
TClipboard* Clipboard();
