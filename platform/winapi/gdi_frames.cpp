// 3-D edges and the classic frame controls.
#include "platform/winapi/detail/gdi_objects.h"
#include "platform/winapi/system_colors.h"

using namespace gdi;

namespace {

// Paints 3-D borders, buttons, check boxes, radio buttons, scroll arrows, menu glyphs and caption
// buttons from filled rectangles and short lines in system colours. DrawEdge builds a border from
// up to two nested one-pixel rings whose colours follow from the edge and style flags.
// DrawFrameControl picks a routine by type; push, scroll and caption buttons share ButtonFace,
// which draws the border and hands back the area for the glyph. Helpers receive both the handle
// and the painter because DrawEdge fetches the painter again through the handle, so both must
// belong to the same DC.
QColor Sys(int Index)
{
    return ToQColor(GetSysColor(Index));
}

// The default means no ring: Ring then neither paints nor shrinks the rectangle, so an edge with
// just an inner part starts at the outermost pixel.
struct EdgeColors {
    int TopLeft = -1; // system colour indexes; -1 draws nothing
    int BottomRight = -1;
};

EdgeColors OuterColors(UINT Edge, UINT Flags)
{
    if (!(Edge & BDR_OUTER))
        return {};
    // The order sets the priority: mono overrides flat, and flat overrides soft. Mono and flat use
    // one colour on all sides and so lose the raised or sunken look.
    if (Flags & BF_MONO)
        return {COLOR_WINDOWFRAME, COLOR_WINDOWFRAME};
    if (Flags & BF_FLAT)
        return {COLOR_BTNSHADOW, COLOR_BTNSHADOW};
    const bool soft = Flags & BF_SOFT;
    // Raised edges are light at the top left and dark at the bottom right; sunken ones are the
    // reverse. If both outer bits are set, raised wins.
    if (Edge & BDR_RAISEDOUTER)
        return {soft ? COLOR_BTNHIGHLIGHT : COLOR_3DLIGHT, COLOR_3DDKSHADOW};
    return {soft ? COLOR_3DDKSHADOW : COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT};
}

EdgeColors InnerColors(UINT Edge, UINT Flags)
{
    if (!(Edge & BDR_INNER))
        return {};
    if (Flags & BF_MONO)
        return {COLOR_WINDOW, COLOR_WINDOW};
    if (Flags & BF_FLAT)
        return {COLOR_BTNFACE, COLOR_BTNFACE};
    const bool soft = Flags & BF_SOFT;
    // Soft swaps the two light tones between the rings: a raised soft edge has the highlight
    // outside and COLOR_3DLIGHT inside, while without the flag it is the other way round.
    if (Edge & BDR_RAISEDINNER)
        return {soft ? COLOR_3DLIGHT : COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW};
    return {soft ? COLOR_BTNSHADOW : COLOR_3DDKSHADOW, COLOR_3DLIGHT};
}

// One ring on the sides in Flags; the bottom-right colour is drawn last, so it owns the
// top-right and bottom-left corners. The rectangle shrinks on the drawn sides.
void Ring(Dc& D, QPainter& P, TRect& R, EdgeColors C, UINT Flags)
{
    if (C.TopLeft < 0 || R.IsEmpty())
        return;
    const QColor tl = DeviceColor(D, GetSysColor(C.TopLeft));
    const QColor br = DeviceColor(D, GetSysColor(C.BottomRight));
    const int w = R.Width();
    const int h = R.Height();
    if (Flags & BF_LEFT)
        P.fillRect(QRect(R.left, R.top, 1, h), tl);
    if (Flags & BF_TOP)
        P.fillRect(QRect(R.left, R.top, w, 1), tl);
    if (Flags & BF_RIGHT)
        P.fillRect(QRect(R.right - 1, R.top, 1, h), br);
    if (Flags & BF_BOTTOM)
        P.fillRect(QRect(R.left, R.bottom - 1, w, 1), br);
    // R is changed in place, so the next ring nests inside this one: 0, 0, 10, 10 with all four
    // sides becomes 1, 1, 9, 9. A side that was not drawn keeps its coordinate, and the next ring
    // starts flush there.
    R = TRect(R.left + ((Flags & BF_LEFT) ? 1 : 0), R.top + ((Flags & BF_TOP) ? 1 : 0),
              R.right - ((Flags & BF_RIGHT) ? 1 : 0), R.bottom - ((Flags & BF_BOTTOM) ? 1 : 0));
}

} // namespace

BOOL DrawEdge(HDC Handle, TRect* Rect, UINT Edge, UINT Flags)
{
    Dc* d = FindDc(Handle);
    QPainter* p = d ? Prepare(*d) : nullptr;
    // Diagonal edges are not drawn; the call fails before touching the surface.
    if (!p || !Rect || (Flags & BF_DIAGONAL))
        return FALSE;
    // Works on a copy, so the caller's rectangle changes just when BF_ADJUST asks for it.
    TRect r = *Rect;
    Ring(*d, *p, r, OuterColors(Edge, Flags), Flags);
    Ring(*d, *p, r, InnerColors(Edge, Flags), Flags);
    // The middle is what both rings left over, so the fill cannot overwrite the border.
    if ((Flags & BF_MIDDLE) && !r.IsEmpty())
        p->fillRect(r.ToQRect(),
                    DeviceColor(*d, GetSysColor((Flags & (BF_MONO | BF_FLAT)) ? COLOR_WINDOW
                                                                              : COLOR_BTNFACE)));
    if (Flags & BF_ADJUST)
        *Rect = r;
    return TRUE;
}

namespace {

// The classic 7 x 7 check mark, one string per row.
const char* const CheckMark[] = {"......#", ".....##", "#...###", "##.###.",
                                 "#####..", ".###...", "..#...."};

void DrawCheckMark(QPainter& P, const QRect& Area, const QColor& Color)
{
    // Dividing by 9 leaves about one cell of margin round the 7 cells: a 20 x 20 area gets scale
    // 2, a 14-pixel mark and an offset of 3. Small areas keep scale 1, so below 7 pixels the mark
    // extends past them.
    const int scale = std::max(1, std::min(Area.width(), Area.height()) / 9);
    const int size = 7 * scale;
    const QPoint origin(Area.left() + (Area.width() - size) / 2,
                        Area.top() + (Area.height() - size) / 2);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x)
            if (CheckMark[y][x] == '#')
                P.fillRect(QRect(origin.x() + x * scale, origin.y() + y * scale, scale, scale),
                           Color);
}

enum class Direction { Up, Down, Left, Right };

// A solid triangle pointing in the direction, centred in the area.
void DrawArrow(QPainter& P, const QRect& Area, Direction Dir, const QColor& Color)
{
    const bool vertical = Dir == Direction::Up || Dir == Direction::Down;
    // An area of 15 x 15 gives depth 5 and base 9, with start 3 and offset 5. The rows are 9, 7,
    // 5, 3 and 1 pixels long; an odd base lets the tip end in a single pixel.
    const int depth = std::max(2, std::min(Area.width(), Area.height()) / 3);
    const int base = 2 * depth - 1;
    const int across = vertical ? Area.width() : Area.height();
    const int along = vertical ? Area.height() : Area.width();
    const int start = (across - base) / 2;
    const int offset = (along - depth) / 2;
    for (int i = 0; i < depth; ++i) {
        // Row i counts from the wide end.
        const bool wideFirst = Dir == Direction::Down || Dir == Direction::Right;
        // Down and right put the wide end first; up and left reverse the order of the rows, not
        // their lengths.
        const int at = offset + (wideFirst ? i : depth - 1 - i);
        const int from = start + i;
        const int length = base - 2 * i;
        if (vertical)
            P.fillRect(QRect(Area.left() + from, Area.top() + at, length, 1), Color);
        else
            P.fillRect(QRect(Area.left() + at, Area.top() + from, 1, length), Color);
    }
}

// Draws a glyph in the text colour, or embossed (highlight at +1,+1 under shadow) when inactive.
template <class Glyph> void DrawGlyph(const QRect& Area, UINT State, Glyph Draw)
{
    // The highlight copy goes first, so the shadow copy covers it where they overlap and just a
    // lower-right rim remains.
    if (State & DFCS_INACTIVE) {
        Draw(Area.translated(1, 1), Sys(COLOR_BTNHIGHLIGHT));
        Draw(Area, Sys(COLOR_BTNSHADOW));
    } else {
        Draw(Area, Sys(COLOR_BTNTEXT));
    }
}

// A 2 x 2 checkerboard of the two colours; used as a brush texture it repeats across the whole
// face.
QImage Dither(const QColor& A, const QColor& B)
{
    QImage tile(2, 2, QImage::Format_RGB32);
    tile.setPixel(0, 0, A.rgb());
    tile.setPixel(1, 1, A.rgb());
    tile.setPixel(1, 0, B.rgb());
    tile.setPixel(0, 1, B.rgb());
    return tile;
}

// The face of a push button; returns the area inside its border.
TRect ButtonFace(HDC Handle, QPainter& P, TRect R, UINT State)
{
    // Checked buttons look pressed as well, but further down they get a dithered face to tell them
    // apart from pushed ones.
    const bool down = State & (DFCS_PUSHED | DFCS_CHECKED);
    UINT flags = BF_RECT | BF_ADJUST;
    UINT edge = down ? EDGE_SUNKEN : EDGE_RAISED;
    if (State & DFCS_MONO)
        flags |= BF_MONO;
    else if (State & DFCS_FLAT)
        flags |= BF_FLAT;
    else
        flags |= BF_SOFT;
    // BF_ADJUST shrinks R, the local copy, to the area inside the border. BF_MIDDLE is left out,
    // because the face below may be dithered or, with DFCS_TRANSPARENT, not painted at all.
    DrawEdge(Handle, &R, edge, flags);
    if (!(State & DFCS_TRANSPARENT) && !R.IsEmpty()) {
        if ((State & DFCS_CHECKED) && !(State & DFCS_PUSHED))
            P.fillRect(R.ToQRect(), QBrush(Dither(Sys(COLOR_BTNFACE), Sys(COLOR_BTNHIGHLIGHT))));
        else
            P.fillRect(R.ToQRect(), Sys(COLOR_BTNFACE));
    }
    return R;
}

QRect CenteredSquare(const TRect& R)
{
    // A 21 x 13 rectangle gives a 13-pixel square shifted 4 to the right.
    const int side = std::min(R.Width(), R.Height());
    return QRect(R.left + (R.Width() - side) / 2, R.top + (R.Height() - side) / 2, side, side);
}

void CheckBox(HDC Handle, QPainter& P, const TRect& R, UINT State)
{
    const QRect square = CenteredSquare(R);
    TRect box = TRect::FromQRect(square);
    if (State & (DFCS_MONO | DFCS_FLAT)) {
        // The whole square is filled in the frame colour, and the smaller face painted over it
        // leaves a one-pixel frame.
        P.fillRect(square, Sys((State & DFCS_MONO) ? COLOR_WINDOWFRAME : COLOR_BTNSHADOW));
        box = TRect(box.left + 1, box.top + 1, box.right - 1, box.bottom - 1);
    } else {
        DrawEdge(Handle, &box, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    }
    // A checked three-state box shows the indeterminate state: grey face and a mark in the shadow
    // colour.
    const bool grayed = (State & DFCS_BUTTON3STATE) && (State & DFCS_CHECKED);
    const bool face = (State & (DFCS_PUSHED | DFCS_INACTIVE)) || grayed;
    P.fillRect(box.ToQRect(), Sys(face ? COLOR_BTNFACE : COLOR_WINDOW));
    if (State & DFCS_CHECKED)
        DrawCheckMark(P, box.ToQRect(),
                      Sys((State & DFCS_INACTIVE) || grayed ? COLOR_BTNSHADOW : COLOR_WINDOWTEXT));
}

// Fills the disc inscribed in the square pixel by pixel (a pixel belongs to it when its centre
// does), the part above the anti-diagonal in one colour and the rest in another.
void SplitCircle(QPainter& P, const QRect& Square, const QColor& UpperLeft,
                 const QColor& LowerRight)
{
    // Width serves for both axes, so the rectangle has to be square. With side 4 the radius is 2:
    // pixel (0, 0) is at squared distance 4.5 and stays out, (1, 0) is at 2.5 and belongs to the
    // disc. Pixels on the anti-diagonal take the lower-right colour.
    const int side = Square.width();
    const double radius = side / 2.0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const double dx = x + 0.5 - radius;
            const double dy = y + 0.5 - radius;
            if (dx * dx + dy * dy <= radius * radius)
                P.fillRect(QRect(Square.left() + x, Square.top() + y, 1, 1),
                           x + y < side - 1 ? UpperLeft : LowerRight);
        }
}

void RadioButton(QPainter& P, const TRect& R, UINT State)
{
    const QRect square = CenteredSquare(R);
    // The mask form is a black disc on white and ignores the other state flags, so it returns
    // before any system colour is used.
    if (State & DFCS_BUTTONRADIOMASK) {
        P.fillRect(square, Qt::white);
        SplitCircle(P, square, Qt::black, Qt::black);
        return;
    }
    QRect inside = square;
    if (State & (DFCS_MONO | DFCS_FLAT)) {
        const QColor frame = Sys((State & DFCS_MONO) ? COLOR_WINDOWFRAME : COLOR_BTNSHADOW);
        SplitCircle(P, inside, frame, frame);
        inside.adjust(1, 1, -1, -1);
    } else {
        // Full discs are stacked, each one pixel smaller all round, so what stays visible of the
        // larger ones is two thin rings: shadow over highlight outside, dark shadow over light
        // inside.
        SplitCircle(P, inside, Sys(COLOR_BTNSHADOW), Sys(COLOR_BTNHIGHLIGHT));
        inside.adjust(1, 1, -1, -1);
        SplitCircle(P, inside, Sys(COLOR_3DDKSHADOW), Sys(COLOR_3DLIGHT));
        inside.adjust(1, 1, -1, -1);
    }
    const QColor back = Sys((State & (DFCS_PUSHED | DFCS_INACTIVE)) ? COLOR_BTNFACE : COLOR_WINDOW);
    SplitCircle(P, inside, back, back);
    if (State & DFCS_CHECKED) {
        // The dot is a third of the outer square, at least 2 pixels: 13 gives 4. It is centred on
        // that square, so the frame style does not move it.
        const int dot = std::max(2, square.width() / 3);
        const QRect spot(square.left() + (square.width() - dot) / 2,
                         square.top() + (square.height() - dot) / 2, dot, dot);
        const QColor ink = Sys((State & DFCS_INACTIVE) ? COLOR_BTNSHADOW : COLOR_WINDOWTEXT);
        SplitCircle(P, spot, ink, ink);
    }
}

BOOL Button(HDC Handle, QPainter& P, TRect* R, UINT State)
{
    // Push is tested first, then the radio kinds; whatever is left is drawn as a check box.
    // DFCS_ADJUSTRECT has an effect for push buttons alone.
    if (State & DFCS_BUTTONPUSH) {
        const TRect inner = ButtonFace(Handle, P, *R, State);
        if (State & DFCS_ADJUSTRECT)
            *R = inner;
    } else if (State & (DFCS_BUTTONRADIO | DFCS_BUTTONRADIOMASK | DFCS_BUTTONRADIOIMAGE)) {
        RadioButton(P, *R, State);
    } else {
        CheckBox(Handle, P, *R, State);
    }
    return TRUE;
}

BOOL ScrollControl(HDC Handle, QPainter& P, TRect* R, UINT State)
{
    // The low byte selects the kind of control, and the flags above it carry the state.
    const UINT kind = State & 0xFF;
    if (kind == DFCS_SCROLLSIZEGRIP || kind == DFCS_SCROLLSIZEGRIPRIGHT) {
        if (!(State & DFCS_TRANSPARENT))
            P.fillRect(R->ToQRect(), Sys(COLOR_BTNFACE));
        const int side = std::min(R->Width(), R->Height());
        // Diagonals are drawn from the bottom-right corner outwards in groups of four pixels: one
        // highlight, two shadow, one left as background. A side of 13 gives groups at i = 2, 6 and
        // 10.
        for (int i = 2; i + 1 < side; i += 4) {
            P.setPen(Sys(COLOR_BTNHIGHLIGHT));
            P.drawLine(QPoint(R->right - i - 1, R->bottom - 1),
                       QPoint(R->right - 1, R->bottom - i - 1));
            P.setPen(Sys(COLOR_BTNSHADOW));
            P.drawLine(QPoint(R->right - i, R->bottom - 1), QPoint(R->right - 1, R->bottom - i));
            P.drawLine(QPoint(R->right - i + 1, R->bottom - 1),
                       QPoint(R->right - 1, R->bottom - i + 1));
        }
        return TRUE;
    }
    // A pressed arrow is drawn flat and moves by one pixel.
    const bool pushed = State & DFCS_PUSHED;
    // Just the face sees the altered state; the glyph below still gets the original one. With
    // DFCS_PUSHED removed, ButtonFace does not choose the sunken edge unless DFCS_CHECKED is set.
    TRect inner = ButtonFace(Handle, P, *R, pushed ? (State | DFCS_FLAT) & ~DFCS_PUSHED : State);
    QRect area = inner.ToQRect();
    if (pushed)
        area.translate(1, 1);
    // Down is the fallback, so kinds not listed below get a down arrow too.
    Direction dir = Direction::Down;
    if (kind == DFCS_SCROLLUP)
        dir = Direction::Up;
    else if (kind == DFCS_SCROLLLEFT)
        dir = Direction::Left;
    else if (kind == DFCS_SCROLLRIGHT)
        dir = Direction::Right;
    DrawGlyph(area, State, [&](const QRect& A, const QColor& C) { DrawArrow(P, A, dir, C); });
    return TRUE;
}

// Menu glyphs are black on white: callers use them as masks.
BOOL MenuGlyph(QPainter& P, const TRect& R, UINT State)
{
    const QRect area = R.ToQRect();
    // The white ground is painted before the kind is examined, so an unknown kind returns FALSE
    // with the area already white.
    P.fillRect(area, Qt::white);
    switch (State & 0xFF) {
    case DFCS_MENUARROW:
        DrawArrow(P, area, Direction::Right, Qt::black);
        break;
    // This kind points left in spite of its name; Win32 uses it for right-to-left menus.
    case DFCS_MENUARROWRIGHT:
        DrawArrow(P, area, Direction::Left, Qt::black);
        break;
    case DFCS_MENUCHECK:
        DrawCheckMark(P, area.adjusted(0, 0, 0, 0), Qt::black);
        break;
    case DFCS_MENUBULLET: {
        // Two fifths of the shorter side, at least 2 pixels: 15 gives a dot of 6.
        const int dot = std::max(2, std::min(area.width(), area.height()) * 2 / 5);
        SplitCircle(P,
                    QRect(area.left() + (area.width() - dot) / 2,
                          area.top() + (area.height() - dot) / 2, dot, dot),
                    Qt::black, Qt::black);
        break;
    }
    default:
        return FALSE;
    }
    return TRUE;
}

void CaptionGlyph(QPainter& P, const QRect& Area, UINT Kind, const QColor& C)
{
    // The small buttons of tool-window captions keep less margin round their glyph.
    const int room = std::min(Area.width(), Area.height());
    // From 8 pixels up the glyph leaves 4 pixels free, below that 2: room 12 gives side 8, room 7
    // gives side 5. Under 3 pixels nothing is drawn.
    const int side = room - (room >= 8 ? 4 : 2);
    if (side < 3)
        return;
    const QRect g(Area.left() + (Area.width() - side) / 2, Area.top() + (Area.height() - side) / 2,
                  side, side);
    switch (Kind) {
    case DFCS_CAPTIONCLOSE:
        // Both strokes advance one column per row and are two pixels wide, one from each upper
        // corner, so they cross in the middle.
        for (int i = 0; i < side; ++i) {
            P.fillRect(QRect(g.left() + i, g.top() + i, 2, 1), C);
            P.fillRect(QRect(g.right() - i - 1, g.top() + i, 2, 1), C);
        }
        break;
    case DFCS_CAPTIONMIN:
        P.fillRect(QRect(g.left() + 1, g.bottom() - 1, side / 2 + 1, 2), C);
        break;
    case DFCS_CAPTIONMAX:
        // A window outline whose top line is two pixels thick, like a title bar.
        P.fillRect(QRect(g.left(), g.top(), side, 2), C);
        P.fillRect(QRect(g.left(), g.top(), 1, side), C);
        P.fillRect(QRect(g.right(), g.top(), 1, side), C);
        P.fillRect(QRect(g.left(), g.bottom(), side, 1), C);
        break;
    case DFCS_CAPTIONRESTORE: {
        // Two window outlines of two thirds the size, at the upper right and the lower left. Side
        // 9 gives boxes of 6 that overlap by 3 pixels each way; both are drawn in full.
        const int s = side * 2 / 3;
        for (const QRect& box :
             {QRect(g.right() - s + 1, g.top(), s, s), QRect(g.left(), g.bottom() - s + 1, s, s)}) {
            P.fillRect(QRect(box.left(), box.top(), s, 2), C);
            P.fillRect(QRect(box.left(), box.top(), 1, s), C);
            P.fillRect(QRect(box.right(), box.top(), 1, s), C);
            P.fillRect(QRect(box.left(), box.bottom(), s, 1), C);
        }
        break;
    }
    // Also catches kinds not listed above. The painter's font and pen are saved and restored,
    // since the painter goes on being used after this glyph.
    default: { // help
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(side + 2);
        font.setBold(true);
        font.setStyleStrategy(QFont::NoAntialias);
        P.save();
        P.setFont(font);
        P.setPen(C);
        P.drawText(g, Qt::AlignCenter, QStringLiteral("?"));
        P.restore();
    }
    }
}

} // namespace

BOOL DrawFrameControl(HDC Handle, TRect* Rect, UINT Type, UINT State)
{
    Dc* d = FindDc(Handle);
    QPainter* p = d ? Prepare(*d) : nullptr;
    // An empty rectangle fails here, so the drawing routines can count on a width and height of at
    // least 1.
    if (!p || !Rect || Rect->IsEmpty())
        return FALSE;
    switch (Type) {
    case DFC_BUTTON:
        return Button(Handle, *p, Rect, State);
    case DFC_SCROLL:
        return ScrollControl(Handle, *p, Rect, State);
    case DFC_MENU:
        return MenuGlyph(*p, *Rect, State);
    case DFC_CAPTION: {
        TRect inner = ButtonFace(Handle, *p, *Rect, State);
        QRect area = inner.ToQRect();
        // A pushed caption button keeps its sunken edge, unlike a scroll arrow, and its glyph
        // moves by one pixel. The caller's rectangle is left as it was.
        if (State & DFCS_PUSHED)
            area.translate(1, 1);
        DrawGlyph(area, State,
                  [&](const QRect& A, const QColor& C) { CaptionGlyph(*p, A, State & 0xFF, C); });
        return TRUE;
    }
    default:
        return FALSE;
    }
}
