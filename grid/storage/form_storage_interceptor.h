#pragma once
// TFormStoragePropertyInterceptor: stands for a form in stored properties. Its bounds are the
// form's normal (restored) bounds; on reading, the bounds, the density they were stored at, the
// window state and the active control reach the form together, once all of the form's stored
// properties were read: scaled to the screen's density, kept on the screen, the form maximised
// over its normal bounds when it was.
#include "grid/storage/storage_property_interceptor.h"
#include "platform/forms/form.h"

class TFormStoragePropertyInterceptor : public TStoragePropertyInterceptor {
    LT_DECLARE_CLASS(TFormStoragePropertyInterceptor)
public:
    explicit TFormStoragePropertyInterceptor(TObject* Target);

    void ApplyToTarget() override;

    // Readable: the target's normal bounds (0 without a form).
    int GetLeft() const { return NormalBounds().left; }
    int GetTop() const { return NormalBounds().top; }
    int GetWidth() const { return NormalBounds().Width(); }
    int GetHeight() const { return NormalBounds().Height(); }
    void SetLeft(int Value);
    void SetTop(int Value);
    void SetWidth(int Value) { Store(FWidth, Value); }
    void SetHeight(int Value) { Store(FHeight, Value); }
    // Write-only: a writer takes these from the form itself.
    void SetActiveControl(TWinControl* Value) { Store(FActiveControl, Value); }
    void SetPixelsPerInch(int Value) { Store(FPixelsPerInch, Value); }
    void SetWindowState(TWindowState Value) { Store(FWindowState, Value); }

private:
    template <class T> void Store(T& Field, T Value)
    {
        Field = Value;
        FStored = true;
    }
    TCustomForm* Form() const { return ObjectAs<TCustomForm>(FTarget); }
    TRect NormalBounds() const;
    // The stored bounds at the screen's density; a density that is not positive is not scaled.
    TRect ScaledBounds() const;
    void ApplyActiveControl(TCustomForm* Form) const;

    TWinControl* FActiveControl = nullptr;
    int FHeight = 0;
    int FLeft = 0;
    int FPixelsPerInch = 0;
    bool FPosPresent = false;
    int FTop = 0;
    int FWidth = 0;
    TWindowState FWindowState = wsNormal;
    // Something was read for the form: without, reading its other properties leaves its place.
    bool FStored = false;
};

// Bounds of Form moved so that at least its title bar lies inside the client area of its MDI
// frame (an MDI child) or the work area of the monitor nearest to them: a window stored on a
// monitor that is gone, or beyond a frame now smaller, comes back within reach.
TRect KeepTitleBarInReach(TCustomForm* Form, const TRect& Bounds);
