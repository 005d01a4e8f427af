#pragma once
// TToolTipsWindow: the hint window in which a grid shows a clipped title or cell text in full. It
// sizes itself to the text in the font of that title or cell, passed as the hint data (a TFont*).
#include "platform/forms/hint_window.h"

class TToolTipsWindow : public THintWindow {
    LT_DECLARE_CLASS(TToolTipsWindow)
public:
    using THintWindow::THintWindow;

    TRect CalcHintRect(int MaxWidth, const QString& Hint, void* Data) override;
};
