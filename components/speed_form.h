#pragma once
// TSpeedForm: a dialog designed as a control inside its owner window. At run time the control
// stays hidden; ShowModal moves its content into a host form that takes the designed form
// properties and events, runs it modally, and moves the content back afterwards.
#include "components/task_bar_form.h"
#include "platform/forms/panels.h"

#include <memory>

enum TStyle { dsIcon, dsWindow };
LT_REGISTER_ENUM(TStyle, dsIcon, dsWindow);

class TSpeedForm : public TCustomControl {
    LT_DECLARE_CLASS(TSpeedForm)
public:
    explicit TSpeedForm(TComponent* AOwner);
    ~TSpeedForm() override;

    // Shows the content as a modal dialog; the modal result, or -1 when a run is already under
    // way (nothing is shown then).
    int ShowModal();
    // The result of the last run; -1 while there was none.
    int GetModalResult() const { return FModalResult; }

    // The scroll box that holds the dialog's controls.
    TScrollBox* Content() const { return FContent; }
    // The host form while a run is being prepared or under way.
    TCustomForm* HostForm() const { return FHost; }
    bool Running() const { return FRunning; }

    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    void SetParent(TWinControl* AParent) override;
    void Dispatch(TMessage& Message) override;
    // Controls read into the dialog go straight into its content, so that references to them
    // (ActiveControl) are resolved with the parent they keep.
    TComponent* GetChildParent() override { return FContent; }
    // Controls put into the dialog itself go into its content.
    void Loaded() override;
    // The dialog's controls are those of its content.
    void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;

    // The dialog's design size (published as Width and Height), also while it shows as an icon.
    int GetDialogWidth() const { return FStoredWidth; }
    void SetDialogWidth(int Value);
    int GetDialogHeight() const { return FStoredHeight; }
    void SetDialogHeight(int Value);
    TStyle GetStyle() const { return FStyle; }
    void SetStyle(TStyle Value);
    // The client area is the content box: the dialog without its frame and caption bar.
    int GetDialogClientWidth() const;
    void SetDialogClientWidth(int Value);
    int GetDialogClientHeight() const;
    void SetDialogClientHeight(int Value);
    // The content box's.
    bool GetAutoScroll() const { return FContent->GetAutoScroll(); }
    void SetAutoScroll(bool Value) { FContent->SetAutoScroll(Value); }
    bool GetVisibleAtRunTime() const { return FStoredVisible; }
    // Applies to the control only in dsWindow.
    void SetVisibleAtRunTime(bool Value);
    TFormBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle Value) { FBorderStyle = Value; }
    TPosition GetPosition() const { return FPosition; }
    void SetPosition(TPosition Value) { FPosition = Value; }
    TWindowState GetWindowState() const { return FWindowState; }
    // Minimised is refused.
    void SetWindowState(TWindowState Value);
    bool GetKeyPreview() const { return FKeyPreview; }
    void SetKeyPreview(bool Value) { FKeyPreview = Value; }
    bool GetStayOnTop() const { return FStayOnTop; }
    void SetStayOnTop(bool Value) { FStayOnTop = Value; }
    bool GetShowOnTaskBar() const { return FShowOnTaskBar; }
    void SetShowOnTaskBar(bool Value);
    TAlign GetHostAlign() const { return FHostAlign; }
    void SetHostAlign(TAlign Value);
    TWinControl* GetActiveControl() const { return FActiveControl; }
    // Only a control of the content box (or none) is accepted.
    void SetActiveControl(TWinControl* Value);

    // Form events, copied into the host for a run (their sender is the host).
    TNotifyEvent FOnShow;
    TNotifyEvent FOnHide;
    TNotifyEvent FOnActivate;
    TNotifyEvent FOnDeactivate;
    TNotifyEvent FOnCreate;
    TNotifyEvent FOnDestroy;
    TNotifyEvent FOnResize;
    TCloseEvent FOnClose;
    TCloseQueryEvent FOnCloseQuery;

protected:
    void Paint() override;

private:
    void CreateHostForm();
    void ReleaseHostForm();
    void PlaceContent();
    LRESULT HitTest(TPoint Point) const;

    bool FFocused = false;
    bool FConstructed = false;
    int FStoredHeight = 150;
    int FStoredWidth = 200;
    TStyle FStyle = dsWindow;
    int FModalResult = -1;
    TCustomForm* FHost = nullptr;
    TScrollBox* FContent = nullptr;
    TWinControl* FActiveControl = nullptr;
    bool FKeyPreview = false;
    TWindowState FWindowState = wsNormal;
    bool FStoredVisible = false;
    TFormBorderStyle FBorderStyle = bsDialog;
    bool FStayOnTop = false;
    bool FRunning = false;
    TPosition FPosition = poScreenCenter;
    bool FShowOnTaskBar = false;
    TAlign FHostAlign = alNone;
    // Cleared by the destructor, so a run that outlives the control does not touch it.
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};
