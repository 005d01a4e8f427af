/*
 * Draws on a device context with a font, pen and brush that are selected into it when first
 * needed. FState records what is in the DC now: RequiredState adds what a call lacks, and a change
 * to a tool takes its flag away, so the next call selects it anew. Methods that draw call
 * Changing, then RequiredState, then the GDI function, then Changed. Lock and Unlock do not take
 * part in this; callers use them to share a canvas between threads.
 */
#include "platform/forms/canvas.h"

#include "platform/forms/graphic.h"
#include "platform/rtl/exceptions.h"
#include "platform/winapi/regions.h"

LT_DEFINE_CLASS(TCanvas, TPersistent)

TCanvas::TCanvas()
    : FFont(std::make_unique<TFont>()), FPen(std::make_unique<TPen>()),
      FBrush(std::make_unique<TBrush>())
{
    // A changed tool must leave the DC, since GDI does not delete a pen or brush that is still
    // selected. The stock object takes its place until RequiredState selects the new handle. The
    // pen and brush handlers below work the same way.
    FFont->FOnChange = [this](TObject*) {
        if (FState.Contains(csFontValid)) {
            FState.Exclude(csFontValid);
            SelectObject(FHandle, GetStockObject(SYSTEM_FONT));
        }
    };
    FPen->FOnChange = [this](TObject*) {
        if (FState.Contains(csPenValid)) {
            FState.Exclude(csPenValid);
            SelectObject(FHandle, GetStockObject(BLACK_PEN));
        }
    };
    FBrush->FOnChange = [this](TObject*) {
        if (FState.Contains(csBrushValid)) {
            FState.Exclude(csBrushValid);
            SelectObject(FHandle, GetStockObject(WHITE_BRUSH));
        }
    };
}

TCanvas::~TCanvas()
{
    // Runs while the font, pen and brush still exist, so they are out of the DC before their
    // handles go. The DC itself is just let go, not deleted here.
    SetHandle(nullptr);
}

HDC TCanvas::GetHandle()
{
    RequiredState({csHandleValid});
    return FHandle;
}

void TCanvas::SetHandle(HDC Value)
{
    // Setting the same DC again keeps the tools selected in it.
    if (FHandle == Value)
        return;
    if (FHandle) {
        // Must come before FHandle is cleared, because it puts the stock objects into the old DC.
        // The new DC starts without tool flags, so each tool is selected again on its first use.
        DeselectHandles();
        FHandle = nullptr;
        FState.Exclude(csHandleValid);
    }
    if (Value) {
        FState.Include(csHandleValid);
        FHandle = Value;
    }
}

void TCanvas::DeselectHandles()
{
    if (FHandle && (FState.Contains(csPenValid) || FState.Contains(csBrushValid) ||
                    FState.Contains(csFontValid))) {
        SelectObject(FHandle, GetStockObject(BLACK_PEN));
        SelectObject(FHandle, GetStockObject(WHITE_BRUSH));
        SelectObject(FHandle, GetStockObject(SYSTEM_FONT));
    }
    // Clears the tool flags but keeps csHandleValid: the DC can still be drawn on.
    FState = FState - TCanvasStates{csPenValid, csBrushValid, csFontValid};
}

void TCanvas::Refresh()
{
    // Makes the next drawing call select its tools again, for use after other code has changed the
    // DC's objects directly.
    DeselectHandles();
}

void TCanvas::RequiredState(TCanvasStates ReqState)
{
    // What is already valid is skipped: asking for handle, pen and brush with handle and pen valid
    // leaves the brush to select. Ask for csHandleValid along with any tool, because the Select
    // methods use FHandle unchecked.
    const TCanvasStates needed = ReqState - FState;
    if (needed.IsEmpty())
        return;
    // The handle comes first, as the tools are selected into it. If CreateHandle leaves none, the
    // exception is raised before any flag is set, so a later call tries again.
    if (needed.Contains(csHandleValid)) {
        CreateHandle();
        if (!FHandle)
            throw EInvalidOperation(QStringLiteral("Canvas does not allow drawing"));
    }
    if (needed.Contains(csFontValid))
        SelectFont();
    if (needed.Contains(csPenValid))
        SelectPen();
    if (needed.Contains(csBrushValid))
        SelectBrush();
    FState = FState | needed;
}

void TCanvas::SelectFont()
{
    SelectObject(FHandle, FFont->GetHandle());
    // The text colour belongs to the DC and not to the font handle, so it is set along with the
    // font.
    SetTextColor(FHandle, ColorToRGB(FFont->GetColor()));
}

void TCanvas::SelectPen()
{
    SelectObject(FHandle, FPen->GetHandle());
    // The pen's mode is also DC state, so it is set together with the pen.
    SetROP2(FHandle, PenModeToRop2(FPen->GetMode()));
}

void TCanvas::SelectBrush()
{
    SelectObject(FHandle, FBrush->GetHandle());
    if (FBrush->GetStyle() == bsSolid) {
        // In opaque mode the gaps in text and dashed lines are filled with the brush colour.
        SetBkColor(FHandle, ColorToRGB(FBrush->GetColor()));
        SetBkMode(FHandle, OPAQUE);
    } else {
        // Nothing should read the background colour in transparent mode; keeping it unlike the
        // brush colour keeps hatches visible if something does.
        SetBkColor(FHandle, ~ColorToRGB(FBrush->GetColor()) & 0xFFFFFF);
        SetBkMode(FHandle, TRANSPARENT);
    }
}

void TCanvas::Changing()
{
    if (FOnChanging)
        FOnChanging(this);
}

void TCanvas::Changed()
{
    if (FOnChange)
        FOnChange(this);
}

TPoint TCanvas::GetPenPos()
{
    RequiredState({csHandleValid});
    TPoint pos;
    GetCurrentPositionEx(FHandle, &pos);
    return pos;
}

TColor TCanvas::GetPixels(int X, int Y)
{
    RequiredState({csHandleValid});
    const COLORREF c = GetPixel(FHandle, X, Y);
    // GetPixel returns CLR_INVALID for a point outside the clipping region, which becomes clNone
    // here.
    return c == CLR_INVALID ? clNone : TColor(c);
}

void TCanvas::SetPixels(int X, int Y, TColor Value)
{
    Changing();
    RequiredState({csHandleValid, csPenValid});
    SetPixel(FHandle, X, Y, ColorToRGB(Value));
    Changed();
}

TRect TCanvas::GetClipRect()
{
    RequiredState({csHandleValid});
    TRect r;
    GetClipBox(FHandle, &r);
    return r;
}

void TCanvas::MoveTo(int X, int Y)
{
    // Moving the pen draws nothing, so neither change event is raised.
    RequiredState({csHandleValid});
    MoveToEx(FHandle, X, Y, nullptr);
}

void TCanvas::LineTo(int X, int Y)
{
    Changing();
    // The brush is needed for a line too: SelectBrush sets the background colour and mode that
    // govern the gaps of a dashed pen.
    RequiredState({csHandleValid, csPenValid, csBrushValid});
    ::LineTo(FHandle, X, Y);
    Changed();
}

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2)
{
    Changing();
    RequiredState({csHandleValid, csPenValid, csBrushValid});
    ::Rectangle(FHandle, X1, Y1, X2, Y2);
    Changed();
}

void TCanvas::RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3)
{
    Changing();
    RequiredState({csHandleValid, csPenValid, csBrushValid});
    ::RoundRect(FHandle, X1, Y1, X2, Y2, X3, Y3);
    Changed();
}

void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2)
{
    Changing();
    RequiredState({csHandleValid, csPenValid, csBrushValid});
    ::Ellipse(FHandle, X1, Y1, X2, Y2);
    Changed();
}

void TCanvas::Polyline(const std::vector<TPoint>& Points)
{
    Changing();
    RequiredState({csHandleValid, csPenValid, csBrushValid});
    ::Polyline(FHandle, Points.data(), int(Points.size()));
    Changed();
}

void TCanvas::Polygon(const std::vector<TPoint>& Points)
{
    Changing();
    RequiredState({csHandleValid, csPenValid, csBrushValid});
    ::Polygon(FHandle, Points.data(), int(Points.size()));
    Changed();
}

void TCanvas::FillRect(const TRect& Rect)
{
    Changing();
    // The brush is passed by handle and no outline is drawn, so the pen is not asked for.
    RequiredState({csHandleValid, csBrushValid});
    ::FillRect(FHandle, &Rect, FBrush->GetHandle());
    Changed();
}

void TCanvas::FrameRect(const TRect& Rect)
{
    Changing();
    // The border is drawn with the brush, not the pen.
    RequiredState({csHandleValid, csBrushValid});
    ::FrameRect(FHandle, &Rect, FBrush->GetHandle());
    Changed();
}

void TCanvas::DrawFocusRect(const TRect& Rect)
{
    // The dots take the font colour and the brush colour, so both must be in the DC.
    Changing();
    RequiredState({csHandleValid, csFontValid, csBrushValid});
    ::DrawFocusRect(FHandle, &Rect);
    Changed();
}

void TCanvas::TextOut(int X, int Y, const QString& Text)
{
    Changing();
    RequiredState({csHandleValid, csFontValid, csBrushValid});
    ExtTextOut(FHandle, X, Y, 0, nullptr, Text);
    // Leaves the pen position at the end of the text: text 40 wide written at X 10 leaves it at
    // 50, ready for a LineTo or for more text at GetPenPos.
    MoveToEx(FHandle, X + TextWidth(Text), Y, nullptr);
    Changed();
}

void TCanvas::TextRect(const TRect& Rect, int X, int Y, const QString& Text)
{
    Changing();
    RequiredState({csHandleValid, csFontValid, csBrushValid});
    UINT options = ETO_CLIPPED;
    // ETO_OPAQUE fills the whole rectangle with the background colour before the text; a bsClear
    // brush leaves what was there. Text outside the rectangle is cut off either way.
    if (FBrush->GetStyle() != bsClear)
        options |= ETO_OPAQUE;
    ExtTextOut(FHandle, X, Y, options, &Rect, Text);
    Changed();
}

TSize TCanvas::TextExtent(const QString& Text)
{
    RequiredState({csHandleValid, csFontValid});
    TSize size;
    GetTextExtentPoint32(FHandle, Text, &size);
    return size;
}

void TCanvas::Draw(int X, int Y, TGraphic* Graphic)
{
    // Returns before Changing, so drawing nothing raises no events.
    if (!Graphic || Graphic->Empty())
        return;
    Changing();
    RequiredState({csHandleValid});
    Graphic->Draw(this, Bounds(X, Y, Graphic->GetWidth(), Graphic->GetHeight()));
    Changed();
}

void TCanvas::StretchDraw(const TRect& Rect, TGraphic* Graphic)
{
    if (!Graphic)
        return;
    Changing();
    RequiredState({csHandleValid});
    // The graphic is asked to fit Rect, whatever its own size. Unlike Draw, an empty graphic gets
    // this far and still raises both events.
    Graphic->Draw(this, Rect);
    Changed();
}

void TCanvas::CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source)
{
    if (!Canvas)
        return;
    Changing();
    // When GDI copies from a monochrome bitmap to a coloured one, it uses the target's text and
    // background colours, which come from the font and brush. The other way round it uses the
    // source's background colour, hence the source's brush.
    RequiredState({csHandleValid, csFontValid, csBrushValid});
    Canvas->RequiredState({csHandleValid, csBrushValid});
    StretchBlt(FHandle, Dest.left, Dest.top, Dest.Width(), Dest.Height(), Canvas->FHandle,
               Source.left, Source.top, Source.Width(), Source.Height(), FCopyMode);
    Changed();
}

void TCanvas::Lock()
{
    FLock.lock();
    // The count changes while the lock is held, here and in Unlock, so two threads cannot alter it
    // at once.
    ++FLockCount;
}

void TCanvas::Unlock()
{
    --FLockCount;
    FLock.unlock();
}

bool TCanvas::TryLock()
{
    // On failure the count stays as it was and Unlock must not be called; after true, one Unlock
    // is due.
    if (!FLock.try_lock())
        return false;
    ++FLockCount;
    return true;
}
