#pragma once
// TTBToolWindow: a dockable window whose content is whatever controls are placed in it. It keeps
// a client size of its own (the bar size), which follows every size change it did not make
// itself, and limits the client size within minimum and maximum sizes while it is resized
// floating.
#include "toolbars/tb_dockable_window.h"

class TTBToolWindow : public TTBCustomDockableWindow {
    LT_DECLARE_CLASS(TTBToolWindow)
public:
    explicit TTBToolWindow(TComponent* AOwner);

    // The client size: of the window when it has a parent, else its whole size.
    int GetClientAreaWidth() const;
    void SetClientAreaWidth(int Value);
    int GetClientAreaHeight() const;
    void SetClientAreaHeight(int Value);
    void SetClientAreaSize(int AWidth, int AHeight);
    int GetMinClientWidth() const { return FMinClientWidth; }
    void SetMinClientWidth(int Value) { FMinClientWidth = Value; }
    int GetMinClientHeight() const { return FMinClientHeight; }
    void SetMinClientHeight(int Value) { FMinClientHeight = Value; }
    // 0: no limit.
    int GetMaxClientWidth() const { return FMaxClientWidth; }
    void SetMaxClientWidth(int Value) { FMaxClientWidth = Value; }
    int GetMaxClientHeight() const { return FMaxClientHeight; }
    void SetMaxClientHeight(int Value) { FMaxClientHeight = Value; }

    TPoint CalcSizeFor(bool Exact, TTBDockType Orientation, bool AFloating, TTBDock* Dock) override;
    TPoint GetBaseSize() override;
    void GetMinMaxSize(int& MinClientWidth, int& MinClientHeight, int& MaxClientHeight,
                       int& MaxClientWidth) override;
    // The client size, under the window's Name; a window that is not Resizable keeps its own.
    void ReadPositionData(const TTBReadPositionData& Data) override;
    void WritePositionData(const TTBWritePositionData& Data) override;

protected:
    void SizeChanged(int AWidth, int AHeight) override;
    void Paint() override;
    void Dispatch(TMessage& Message) override;

private:
    // The bar size, with the length along a dock cut to the minimum for a bar that the dock
    // stretches anyway.
    TPoint SizeInDock(TTBDock* Dock) const;
    bool FillsWithToolbarColor() const;

    int FMinClientWidth = 32;
    int FMinClientHeight = 32;
    int FMaxClientWidth = 0;
    int FMaxClientHeight = 0;
    int FBarHeight = 0;
    int FBarWidth = 0;
};
