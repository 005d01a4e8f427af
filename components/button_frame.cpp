/*
 * Draws a button's border as a list of rings. DrawButtonFrame fills the face, RingsFor turns style
 * and state into the list, and DrawRing draws the rings in order on one shared rectangle, which
 * shrinks on the way so that later rings lie further in. The order within a list is therefore part
 * of the look.
 */
#include "components/button_frame.h"

#include "platform/forms/panels.h"
#include "platform/winapi/gdi.h"

#include <vector>

namespace {

// One ring of a frame.
struct TRing {
    enum TKind { Edge, GreyFrame, SunkenGreyFrame, Line, Inset, Corners } Kind;
    UINT EdgeKind = 0;
    UINT Flags = 0;
};

TRing E(UINT Edge, UINT Flags = 0)
{
    return {TRing::Edge, Edge, Flags};
}
const TRing FGS{TRing::GreyFrame};
const TRing FSG{TRing::SunkenGreyFrame};
const TRing L{TRing::Line};
const TRing I{TRing::Inset};
const TRing Corners{TRing::Corners};

// The platform draws the new look of controls.
constexpr bool NewStyleControls = true;

using TRings = std::vector<TRing>;

TRings FramedRings(TabcButtonStyle Style, bool Hot, bool Pressed)
{
    const bool black = Style == absFramedBlack || Style == absFramedBlackHighlight;
    const UINT soft = (black || Style == absFramedRaised) ? UINT(BF_SOFT) : 0u;
    if (Pressed) {
        // The raised style loses its soft edges when pressed; the black ones keep them.
        const UINT pressedSoft = Style == absFramedRaised ? 0 : soft;
        return {E(BDR_SUNKENOUTER, pressedSoft), E(BDR_SUNKENOUTER, pressedSoft)};
    }
    TRings rings{E(BDR_SUNKENOUTER, soft), soft ? E(BDR_RAISEDOUTER, BF_SOFT) : E(BDR_RAISEDINNER)};
    if (Style == absFramedRaised || (Hot && StyleHasHotLook(Style)))
        rings.push_back(FGS);
    return rings;
}

TRings RingsFor(TabcButtonStyle Style, bool Emphasised, bool Hot, bool Pressed)
{
    // Settled before the switch, whose default case would take absAutoDetect for a recessed style.
    if (Style == absAutoDetect)
        Style = NewStyleControls ? absNew : absWin31;
    // From here on Hot is true only for styles with a hot look, so the cases can test it alone.
    if (!StyleHasHotLook(Style))
        Hot = false;
    switch (Style) {
    case absNew:
        if (Pressed)
            return Emphasised ? TRings{E(BDR_RAISEDOUTER, BF_MONO), E(BDR_RAISEDOUTER, BF_FLAT)}
                              : TRings{E(EDGE_SUNKEN, BF_SOFT)};
        if (Emphasised)
            return {E(BDR_RAISEDOUTER, BF_MONO), E(BDR_RAISEDOUTER, BF_SOFT),
                    E(BDR_RAISEDINNER, BF_SOFT | BF_BOTTOMRIGHT)};
        return {E(BDR_RAISEDOUTER, BF_SOFT), E(BDR_RAISEDINNER, BF_SOFT | BF_BOTTOMRIGHT)};
    case absWin31: {
        // Corners paints the outline's four corner pixels in the face colour, which makes it look
        // rounded. The emphasised outline gets a second ring inside the first.
        TRings rings{E(BDR_RAISEDOUTER, BF_FLAT | BF_MONO), Corners};
        if (Emphasised)
            rings.push_back(E(BDR_RAISEDOUTER, BF_FLAT | BF_MONO));
        if (Pressed) {
            rings.push_back(E(BDR_SUNKENINNER, BF_SOFT | BF_TOPLEFT));
        } else {
            rings.push_back(E(BDR_RAISEDINNER));
            rings.push_back(E(BDR_RAISEDINNER));
        }
        return rings;
    }
    case absThin:
        return {Pressed ? E(BDR_SUNKENOUTER) : E(BDR_RAISEDINNER)};
    case absThinBlack:
        return {Pressed ? E(BDR_SUNKENOUTER, BF_SOFT) : E(BDR_RAISEDOUTER, BF_SOFT)};
    case absThinGray:
        return {Pressed ? FSG : FGS};
    case absThinHighlight:
        if (Pressed)
            return {E(BDR_SUNKENOUTER, BF_SOFT)};
        return {Hot ? E(BDR_RAISEDOUTER, BF_SOFT) : E(BDR_RAISEDINNER)};
    case absMidHighlight:
        if (Pressed)
            return {E(BDR_SUNKENOUTER, BF_SOFT), FSG};
        return Hot ? TRings{E(BDR_RAISEDOUTER, BF_SOFT), FGS} : TRings{E(BDR_RAISEDINNER)};
    case absThickHighlight:
        if (Pressed)
            return {E(BDR_SUNKENOUTER, BF_SOFT), FSG};
        // The line takes one row off the bottom: outside the raised edge when hot, inside it
        // otherwise.
        return Hot ? TRings{L, E(BDR_RAISEDOUTER, BF_SOFT), FGS} : TRings{E(BDR_RAISEDINNER), L};
    case absFramed:
    case absFramedBlack:
    case absFramedRaised:
    case absFramedHighlight:
    case absFramedBlackHighlight:
        return FramedRings(Style, Hot, Pressed);
    // Relies on the recessed styles standing in the enum in the same order as the framed ones:
    // absRecessedRaised is 16, and 16 - 14 + 9 = 11 is absFramedRaised.
    default: {
        // The recessed styles: the matching framed style, set one pixel in after the first ring.
        const auto framed = TabcButtonStyle(Style - absRecessed + absFramed);
        TRings rings = FramedRings(framed, Hot && StyleHasHotLook(Style), Pressed);
        // Pressed, a recessed style looks just like its framed one.
        if (!Pressed)
            rings.insert(rings.begin() + 1, I);
        return rings;
    }
    }
}

void DrawRing(HDC DC, TRect& R, const TRing& Ring, const TRect& Outer, TColor Face)
{
    switch (Ring.Kind) {
    case TRing::Edge: {
        // Flags that name no side mean all four. BF_ADJUST moves R in only on the sides drawn, so
        // a BF_BOTTOMRIGHT ring leaves left and top where they were.
        const UINT sides = (Ring.Flags & BF_RECT) ? (Ring.Flags & BF_RECT) : BF_RECT;
        DrawEdge(DC, &R, Ring.EdgeKind, sides | BF_ADJUST | (Ring.Flags & ~BF_RECT));
        break;
    }
    case TRing::GreyFrame:
        Frame3D(DC, R, clFrameGrey, clBtnShadow, 1);
        break;
    case TRing::SunkenGreyFrame:
        Frame3D(DC, R, clBtnShadow, clFrameGrey, 1);
        break;
    case TRing::Line: {
        HPEN pen = CreatePen(PS_SOLID, 1, ColorToRGB(clBtnShadow));
        HGDIOBJ old = SelectObject(DC, pen);
        MoveToEx(DC, R.left - 1, R.bottom - 1, nullptr);
        LineTo(DC, R.right, R.bottom - 1);
        SelectObject(DC, old);
        DeleteObject(pen);
        --R.bottom;
        break;
    }
    case TRing::Inset:
        R = TRect(R.left + 1, R.top + 1, R.right - 1, R.bottom - 1);
        break;
    // Works on the outer rectangle and leaves R alone, so it costs the next ring no space. Right
    // and bottom lie just outside the rectangle, hence the - 1.
    case TRing::Corners: {
        const COLORREF face = ColorToRGB(Face);
        SetPixel(DC, Outer.left, Outer.top, face);
        SetPixel(DC, Outer.left, Outer.bottom - 1, face);
        SetPixel(DC, Outer.right - 1, Outer.top, face);
        SetPixel(DC, Outer.right - 1, Outer.bottom - 1, face);
        break;
    }
    }
}

} // namespace

// A new style with a hot branch in RingsFor must be listed here, or Hot is cleared before that
// branch is reached.
bool StyleHasHotLook(TabcButtonStyle Style)
{
    switch (Style) {
    case absThinHighlight:
    case absMidHighlight:
    case absThickHighlight:
    case absFramedHighlight:
    case absFramedBlackHighlight:
    case absRecessedHighlight:
    case absRecessedBlackHighlight:
        return true;
    default:
        return false;
    }
}

void DrawButtonFrame(HDC DC, const TRect& Rect, TabcButtonStyle Style, TColor Face,
                     const TButtonFrameState& State)
{
    if (State.Fill) {
        HBRUSH brush = CreateSolidBrush(ColorToRGB(Face));
        FillRect(DC, &Rect, brush);
        DeleteObject(brush);
    }
    // Comes after the fill, so a popup button at rest still gets its face but no frame.
    if (State.Popup && !State.Hot && !State.Pressed && !State.Emphasised)
        return;
    TRect r = Rect;
    for (const TRing& ring : RingsFor(Style, State.Emphasised, State.Hot, State.Pressed))
        DrawRing(DC, r, ring, Rect, Face);
}
