#pragma once
// THintWindow: the small pop-up that shows a control's hint. It never takes the focus.
#include "platform/forms/custom_control.h"

class THintWindow : public TCustomControl {
    LT_DECLARE_CLASS(THintWindow)
public:
    explicit THintWindow(TComponent* AOwner);

    // The screen rectangle the text needs, at most MaxWidth wide, with its top-left at (0, 0).
    // Data is what the hint's control put in THintInfo::HintData; a plain hint window ignores it.
    virtual TRect CalcHintRect(int MaxWidth, const QString& Hint, void* Data);
    // Shows Hint in Rect (screen coordinates).
    void ActivateHint(const TRect& Rect, const QString& Hint);
    void ReleaseHint();
    bool IsShowing() const;

protected:
    void CreateParams(TCreateParams& Params) override;
    void Paint() override;
};

// The part of a hint before "|" (shown in the pop-up) and the part after it (the status line).
QString GetShortHint(const QString& Hint);
QString GetLongHint(const QString& Hint);
