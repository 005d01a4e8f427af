#pragma once
// Containers and decorations: TPanel, TBevel, TGroupBox, TShape, TImage (with TPicture),
// TSplitter and TScrollBox. Everything here draws its own classic look.
#include "platform/forms/bitmap.h"
#include "platform/forms/control_look.h"
#include "platform/forms/custom_control.h"
#include "platform/forms/graphic_control.h"
#include "platform/forms/non_client_scroll_bars.h"
#include "platform/rtl/alignment.h"

#include <memory>

enum TPanelBevel { bvNone, bvLowered, bvRaised, bvSpace };
LT_REGISTER_ENUM(TPanelBevel, bvNone, bvLowered, bvRaised, bvSpace);

enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
LT_REGISTER_ENUM(TBevelShape, bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine,
                 bsSpacer);
enum TBevelStyle { bsLowered, bsRaised };
LT_REGISTER_ENUM(TBevelStyle, bsLowered, bsRaised);

enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };
LT_REGISTER_ENUM(TShapeType, stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse,
                 stCircle);

enum TResizeStyle { rsNone, rsLine, rsUpdate, rsPattern };
LT_REGISTER_ENUM(TResizeStyle, rsNone, rsLine, rsUpdate, rsPattern);

// Draws a 3-D frame of Width pixels inside Rect and shrinks Rect by it.
void Frame3D(HDC DC, TRect& Rect, TColor TopColor, TColor BottomColor, int Width);

class TCustomPanel : public TCustomControl {
    LT_DECLARE_CLASS(TCustomPanel)
public:
    explicit TCustomPanel(TComponent* AOwner);

    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    TPanelBevel GetBevelInner() const { return FBevelInner; }
    void SetBevelInner(TPanelBevel Value);
    TPanelBevel GetBevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TPanelBevel Value);
    int GetBevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int Value);
    int GetBorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int Value);
    TBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    bool GetCtl3D() const { return FCtl3D; }
    void SetCtl3D(bool Value);
    bool GetFullRepaint() const { return FFullRepaint; }
    void SetFullRepaint(bool Value) { FFullRepaint = Value; }

    void Dispatch(TMessage& Message) override;

protected:
    void Paint() override;

    TAlignment FAlignment = taCenter;
    TPanelBevel FBevelInner = bvNone;
    TPanelBevel FBevelOuter = bvRaised;
    int FBevelWidth = 1;
    int FBorderWidth = 0;
    TBorderStyle FBorderStyle = bsNone;
    bool FCtl3D = true;
    bool FFullRepaint = true;
};

class TPanel : public TCustomPanel {
    LT_DECLARE_CLASS(TPanel)
public:
    using TCustomPanel::TCustomPanel;
};

class TBevel : public TGraphicControl {
    LT_DECLARE_CLASS(TBevel)
public:
    explicit TBevel(TComponent* AOwner);

    TBevelShape GetShape() const { return FShape; }
    void SetShape(TBevelShape Value);
    TBevelStyle GetStyle() const { return FStyle; }
    void SetStyle(TBevelStyle Value);

protected:
    void Paint() override;

private:
    TBevelShape FShape = bsBox;
    TBevelStyle FStyle = bsLowered;
};

class TCustomGroupBox : public TCustomControl {
    LT_DECLARE_CLASS(TCustomGroupBox)
public:
    explicit TCustomGroupBox(TComponent* AOwner);

    bool GetCtl3D() const { return FCtl3D; }
    void SetCtl3D(bool Value);

protected:
    void AdjustClientRect(TRect& Rect) const override;
    void Paint() override;

    bool FCtl3D = true;
};

class TGroupBox : public TCustomGroupBox {
    LT_DECLARE_CLASS(TGroupBox)
public:
    using TCustomGroupBox::TCustomGroupBox;
};

class TShape : public TGraphicControl {
    LT_DECLARE_CLASS(TShape)
public:
    explicit TShape(TComponent* AOwner);

    TShapeType GetShape() const { return FShape; }
    void SetShape(TShapeType Value);
    TPen* GetPen() const { return FPen.get(); }
    void SetPen(TPen* Value) { FPen->Assign(Value); }
    TBrush* GetBrush() const { return FBrush.get(); }
    void SetBrush(TBrush* Value) { FBrush->Assign(Value); }

protected:
    void Paint() override;

private:
    TShapeType FShape = stRectangle;
    std::unique_ptr<TPen> FPen;
    std::unique_ptr<TBrush> FBrush;
};

// The picture of an image: a bitmap, kept in form resources as "Data" (the class name, then the
// bitmap's own data).
class TPicture : public TPersistent {
    LT_DECLARE_CLASS(TPicture)
public:
    TPicture();
    ~TPicture() override;

    TBitmap* GetBitmap() const { return FBitmap.get(); }
    void SetBitmap(TBitmap* Value) { FBitmap->Assign(Value); }
    TGraphic* GetGraphic() const { return FBitmap->Empty() ? nullptr : FBitmap.get(); }
    int GetWidth() const { return FBitmap->GetWidth(); }
    int GetHeight() const { return FBitmap->GetHeight(); }
    void Assign(TPersistent* Source) override;
    void LoadFromFile(const QString& FileName) { FBitmap->LoadFromFile(FileName); }
    void DefineProperties(TFiler* Filer) override;

    TNotifyEvent FOnChange;

private:
    std::unique_ptr<TBitmap> FBitmap;
};

class TImage : public TGraphicControl {
    LT_DECLARE_CLASS(TImage)
public:
    explicit TImage(TComponent* AOwner);

    TPicture* GetPicture() const { return FPicture.get(); }
    void SetPicture(TPicture* Value) { FPicture->Assign(Value); }
    bool GetAutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    bool GetCenter() const { return FCenter; }
    void SetCenter(bool Value);
    bool GetStretch() const { return FStretch; }
    void SetStretch(bool Value);
    bool GetTransparent() const { return FTransparent; }
    void SetTransparent(bool Value);

protected:
    void Paint() override;

private:
    void PictureChanged();

    std::unique_ptr<TPicture> FPicture;
    bool FAutoSize = false;
    bool FCenter = false;
    bool FStretch = false;
    bool FTransparent = false;
};

// Asked before a splitter sizes its control to NewSize; the handler may change the size or refuse.
using TCanResizeEvent = std::function<void(TObject* Sender, int& NewSize, bool& Accept)>;

// A bar between aligned controls that the user drags to size the control before it.
class TSplitter : public TGraphicControl {
    LT_DECLARE_CLASS(TSplitter)
public:
    explicit TSplitter(TComponent* AOwner);

    int GetMinSize() const { return FMinSize; }
    void SetMinSize(int Value) { FMinSize = std::max(1, Value); }
    bool GetBeveled() const { return FBeveled; }
    void SetBeveled(bool Value);
    TResizeStyle GetResizeStyle() const { return FResizeStyle; }
    void SetResizeStyle(TResizeStyle Value) { FResizeStyle = Value; }

    TNotifyEvent FOnMoved;
    TCanResizeEvent FOnCanResize;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    // The control that the splitter sizes: the nearest visible one aligned the same way on the
    // side the splitter is aligned to.
    TControl* FindSizedControl() const;
    int MaxSize() const;

    int FMinSize = 30;
    bool FBeveled = false;
    TResizeStyle FResizeStyle = rsPattern;
    TControl* FSized = nullptr;
    TPoint FDownPos;
    int FStartSize = 0;
};

// A bordered container. Its children keep the positions the form gives them; it does not scroll.
class TScrollBox : public TWinControl {
    LT_DECLARE_CLASS(TScrollBox)
public:
    explicit TScrollBox(TComponent* AOwner);

    TBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    bool GetAutoScroll() const { return FAutoScroll; }
    void SetAutoScroll(bool Value) { FAutoScroll = Value; }
    bool GetCtl3D() const { return FCtl3D; }
    void SetCtl3D(bool Value);

    // The scroll bar Bar (SB_HORZ, SB_VERT) as it shows.
    const TScrollBarInfo& ScrollBarInfo(int Bar) const { return FBars.Info(Bar); }
    bool ScrollBarShown(int Bar) const { return FBars.Shown(Bar); }

    void Dispatch(TMessage& Message) override;

protected:
    void PaintWindow(HDC DC) override;
    void BoundsChanged() override;

    // What a descendant scrolls, in pixels: the content's extent along Bar and how far it is
    // scrolled. The bar shows while the content is larger than the room inside the border (less
    // the other bar's when that shows); the descendant answers the bar's WM_HSCROLL/WM_VSCROLL.
    void SetScrollState(int Bar, int Range, int Position);
    // The whole position of a scroll message: the dragged thumb's, or the message's own.
    int ThumbMessagePos(int Bar, int MessagePos) const
    {
        return FBars.ThumbMessagePos(Bar, MessagePos);
    }

private:
    void UpdateScrollBars();

    TBorderStyle FBorderStyle = bsSingle;
    bool FAutoScroll = true;
    bool FCtl3D = true;
    TNonClientScrollBars FBars;
    int FRange[2] = {0, 0};
    int FPosition[2] = {0, 0};
};
