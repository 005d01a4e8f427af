#pragma once
// TTBFloatingWindowParent: the small tool-window frame a floating bar lives in. It holds one bar,
// which fills its client area, belongs to the bar's form and is shown and hidden by the bar's
// showing rules (its show flag).
#include "platform/forms/form.h"

class TTBCustomDockableWindow;

class TTBFloatingWindowParent : public TCustomForm {
    LT_DECLARE_CLASS(TTBFloatingWindowParent)
public:
    explicit TTBFloatingWindowParent(TComponent* AOwner);
    ~TTBFloatingWindowParent() override;

    TTBCustomDockableWindow* DockableWindow() const { return FDockableWindow; }
    void SetDockableWindow(TTBCustomDockableWindow* Value) { FDockableWindow = Value; }
    // The form the bar belongs to; the frame's owner window comes from it.
    TCustomForm* GetParentForm() const { return FParentForm; }
    void SetParentForm(TCustomForm* Value);
    // Whether the frame should be visible; the bar sets it.
    bool ShowFlag() const { return FShow; }
    void SetShowFlag(bool Value) { FShow = Value; }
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

protected:
    void CreateParams(TCreateParams& Params) override;
    void Dispatch(TMessage& Message) override;
    void UpdateShowing() override;

private:
    TTBCustomDockableWindow* FDockableWindow = nullptr;
    TCustomForm* FParentForm = nullptr;
    bool FShow = false;
    HWND FOwnerWindow = nullptr;
    bool FTopmost = false;
};
