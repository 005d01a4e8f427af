#pragma once
// TTBFloatingWindowParent: the small tool-window frame a floating bar lives in. It holds one bar,
// which fills its client area, belongs to the bar's form and is shown and hidden by the bar's
// showing rules (its show flag).
#include "platform/forms/form.h"

class TTBCustomDockableWindow;

// The geometry of a floating frame of WindowSize: B is the bar's floating border, C the small
// caption height; Skinned for a skin's look, WindowsXPLook for that skin type.
struct TTBFloatingFrameGeometry {
    TPoint WindowSize;
    TPoint Border;
    int CaptionHeight = 0;
    int ClientWidth = 0;
    bool ShowCaption = true;
    bool CloseButton = true;
    bool Resizable = true;
    bool Corners = false;
    bool Skinned = false;
    bool WindowsXPLook = false;

    // The caption strip in window coordinates; without the close button's square when asked.
    TRect CaptionRect(bool ExcludeCloseButton) const;
    TRect CloseButtonRect() const;
    // The hit code of a point in window coordinates outside the client area: the caption
    // (HT_TB_CAPTION), the close button (HT_TB_CLOSE), a sizing zone, or 0.
    int HitTest(TPoint Point) const;
};

class TTBFloatingWindowParent : public TCustomForm {
    LT_DECLARE_CLASS(TTBFloatingWindowParent)
public:
    explicit TTBFloatingWindowParent(TComponent* AOwner);
    ~TTBFloatingWindowParent() override;

    void SetDockableWindow(TTBCustomDockableWindow* Value) { FDockableWindow = Value; }
    // The form the bar belongs to; the frame's owner window comes from it.
    TCustomForm* GetParentForm() const { return FParentForm; }
    void SetParentForm(TCustomForm* Value);
    // Shows or hides the frame without activating it; Owner is the form it stays above (nullptr:
    // above every form).
    void ShowForBar(bool Show, TCustomForm* Owner);
    // The window the frame belongs to (nullptr: the application).
    HWND OwnerWindow() const { return FOwnerWindow; }
    void SetOwnerWindow(HWND Value) { FOwnerWindow = Value; }
    // Takes the topmost state the bar's floating mode asks for.
    void UpdateTopmost();
    // Redraws the caption and the close button (the bar's text, CloseButton or skin changed).
    void RedrawCaption();
    // Recomputes the non-client area (ShowCaption changed).
    void RecalcNCArea();

    void Notification(TComponent* AComponent, TOperation Operation) override;

    TTBFloatingFrameGeometry Geometry() const;
    bool CloseButtonHot() const { return FCloseButtonHot; }
    bool CloseButtonPushed() const { return FCloseButtonPushed; }

protected:
    void CreateParams(TCreateParams& Params) override;
    void Dispatch(TMessage& Message) override;
    void UpdateShowing() override;

private:
    bool DispatchNonClient(TMessage& Message);
    void NCLeftButtonDown(TMessage& Message);
    bool NCRightButtonUp(TMessage& Message);
    void TrackCloseButton();
    bool CursorOnCloseButton() const;
    void SetCloseButtonHot(bool Value);
    void MouseActivate(TMessage& Message);
    void Activated(TMessage& Message);
    void DrawNCArea(HDC DC);
    void DrawClassicFrame(HDC DC, const TTBFloatingFrameGeometry& G);
    void DrawSkinnedFrame(HDC DC, const TTBFloatingFrameGeometry& G);
    void DrawCaptionText(HDC DC, TRect Caption, COLORREF Color);
    void DrawCloseButton(HDC DC, const TTBFloatingFrameGeometry& G);
    void RedrawNCArea();

    bool FCloseButtonHot = false;
    bool FCloseButtonPushed = false;
    TTBCustomDockableWindow* FDockableWindow = nullptr;
    TCustomForm* FParentForm = nullptr;
    bool FShow = false;
    HWND FOwnerWindow = nullptr;
    bool FTopmost = false;
};
