#pragma once
// TCanvas: drawing on a device context with a font, a pen and a brush. The objects are selected
// into the DC when an operation needs them and again after they change; the DC itself comes from
// whoever owns the canvas (a paint, a bitmap), through SetHandle or an overridden CreateHandle.
#include "platform/forms/graphics.h"

#include <memory>
#include <mutex>
#include <vector>

class TGraphic;

enum TCanvasState { csHandleValid, csFontValid, csPenValid, csBrushValid };
using TCanvasStates = TSet<TCanvasState>;

class TCanvas : public TPersistent {
    LT_DECLARE_CLASS(TCanvas)
public:
    TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;
    ~TCanvas() override;

    // The DC, made by CreateHandle when there is none; raises EInvalidOperation "Canvas does not
    // allow drawing" when none can be made. Every GDI helper may be used on it directly.
    HDC GetHandle();
    // Takes another DC (or none); the objects are put back out of the old one first.
    void SetHandle(HDC Value);
    bool HandleAllocated() const { return FHandle != nullptr; }

    TFont* GetFont() const { return FFont.get(); }
    void SetFont(TFont* Value) { FFont->Assign(Value); }
    TPen* GetPen() const { return FPen.get(); }
    void SetPen(TPen* Value) { FPen->Assign(Value); }
    TBrush* GetBrush() const { return FBrush.get(); }
    void SetBrush(TBrush* Value) { FBrush->Assign(Value); }
    // The raster operation of Draw, StretchDraw and CopyRect.
    DWORD GetCopyMode() const { return FCopyMode; }
    void SetCopyMode(DWORD Value) { FCopyMode = Value; }
    TPoint GetPenPos();
    TColor GetPixels(int X, int Y);
    void SetPixels(int X, int Y, TColor Value);
    // The visible part in logical coordinates.
    TRect GetClipRect();

    void MoveTo(int X, int Y);
    void LineTo(int X, int Y);
    void Rectangle(int X1, int Y1, int X2, int Y2);
    void Rectangle(const TRect& Rect) { Rectangle(Rect.left, Rect.top, Rect.right, Rect.bottom); }
    void RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3);
    void Ellipse(int X1, int Y1, int X2, int Y2);
    void Ellipse(const TRect& Rect) { Ellipse(Rect.left, Rect.top, Rect.right, Rect.bottom); }
    void Polyline(const std::vector<TPoint>& Points);
    void Polygon(const std::vector<TPoint>& Points);
    void FillRect(const TRect& Rect);
    void FrameRect(const TRect& Rect);
    void DrawFocusRect(const TRect& Rect);

    // At (X, Y) in the font, the background filled with the brush unless it is clear; the pen
    // position moves to the text's end.
    void TextOut(int X, int Y, const QString& Text);
    // As TextOut, clipped to Rect, whose whole area takes the brush unless it is clear.
    void TextRect(const TRect& Rect, int X, int Y, const QString& Text);
    TSize TextExtent(const QString& Text);
    int TextWidth(const QString& Text) { return TextExtent(Text).cx; }
    int TextHeight(const QString& Text) { return TextExtent(Text).cy; }

    void Draw(int X, int Y, TGraphic* Graphic);
    void StretchDraw(const TRect& Rect, TGraphic* Graphic);
    void CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source);

    // Serialises drawing from several threads on one canvas (bitmaps drawn off the GUI thread).
    void Lock();
    void Unlock();
    bool TryLock();
    int LockCount() const { return FLockCount; }

    // Puts the stock objects back into the DC, so the next operation selects the current ones.
    void Refresh();

    TNotifyEvent FOnChange;
    TNotifyEvent FOnChanging;

    // Makes sure the DC exists and holds the current objects named in ReqState.
    void RequiredState(TCanvasStates ReqState);
    void Changing();
    void Changed();

protected:
    // Gives the canvas a DC when it has none (SetHandle); the default has none to give.
    virtual void CreateHandle() {}

private:
    void DeselectHandles();
    void SelectFont();
    void SelectPen();
    void SelectBrush();

    HDC FHandle = nullptr;
    std::unique_ptr<TFont> FFont;
    std::unique_ptr<TPen> FPen;
    std::unique_ptr<TBrush> FBrush;
    TCanvasStates FState;
    DWORD FCopyMode = SRCCOPY;
    std::recursive_mutex FLock;
    int FLockCount = 0;
};
