#pragma once
// GDI over Qt: device contexts over a QPainter or over a bitmap (QImage), pens, brushes, fonts,
// bitmaps, lines and shapes, 3-D edges and frame controls, text with the DrawText rules, and
// blits with any ternary raster operation. Handles are ids into one object table: a stale or
// wrong-kind handle makes a call fail (FALSE / nullptr) instead of touching freed memory.
// Coordinates are logical: device = logical - window origin + viewport origin.
// All calls belong to the GUI thread.
#include "platform/winapi/types.h"

#include <QRegion>
#include <QString>

class QFont;
class QImage;
class QPainter;
class QWidget;

// ---- device contexts ----------------------------------------------------------------------------

// A DC drawing through Painter (a widget's paint, a printer page); the painter's transform and
// clip at this moment are the DC's device space and outer clip. The painter must outlive the DC;
// the caller may draw on it directly between GDI calls (each call sets up its own state).
HDC CreatePainterDC(QPainter* Painter);
// A DC drawing into Image (which must outlive the DC).
HDC CreateImageDC(QImage* Image);
// A memory DC with a 1x1 monochrome bitmap selected, as after CreateCompatibleDC(0).
HDC CreateCompatibleDC(HDC Dc);
// A memory DC holding a snapshot of the widget's pixels, to blit from.
HDC CreateWidgetCaptureDC(QWidget* Widget);
BOOL DeleteDC(HDC Dc);

int SaveDC(HDC Dc);
// Level > 0 restores that saved level, < 0 goes back that many levels.
BOOL RestoreDC(HDC Dc, int Level);

enum : int {
    HORZRES = 8,
    VERTRES = 10,
    BITSPIXEL = 12,
    PLANES = 14,
    NUMCOLORS = 24,
    RASTERCAPS = 38,
    LOGPIXELSX = 88,
    LOGPIXELSY = 90,
    SIZEPALETTE = 104,
};
constexpr int ScreenPixelsPerInch = 96;
int GetDeviceCaps(HDC Dc, int Index);
// The colour the device would show: itself, or black/white on a monochrome bitmap.
COLORREF GetNearestColor(HDC Dc, COLORREF Color);

// ---- objects ------------------------------------------------------------------------------------

enum : int {
    WHITE_BRUSH = 0,
    LTGRAY_BRUSH = 1,
    GRAY_BRUSH = 2,
    DKGRAY_BRUSH = 3,
    BLACK_BRUSH = 4,
    NULL_BRUSH = 5,
    HOLLOW_BRUSH = NULL_BRUSH,
    WHITE_PEN = 6,
    BLACK_PEN = 7,
    NULL_PEN = 8,
    SYSTEM_FONT = 13,
    DEFAULT_GUI_FONT = 17,
};
// Stock objects are never deleted (DeleteObject on them is a harmless no-op).
HGDIOBJ GetStockObject(int Index);
// Selecting a deleted or foreign object fails with nullptr. A bitmap can be selected only into a
// memory DC, and into one DC at a time.
HGDIOBJ SelectObject(HDC Dc, HGDIOBJ Object);
// Frees the object; its handle is stale at once. A DC that still had it selected draws with its
// default object instead (a deleted bitmap leaves a memory DC its 1x1 default bitmap).
BOOL DeleteObject(HGDIOBJ Object);

enum : UINT {
    PS_SOLID = 0,
    PS_DASH = 1,
    PS_DOT = 2,
    PS_DASHDOT = 3,
    PS_DASHDOTDOT = 4,
    PS_NULL = 5,
    PS_INSIDEFRAME = 6,
    PS_STYLE_MASK = 0xF,
};
struct LOGPEN {
    UINT lopnStyle = PS_SOLID;
    TPoint lopnWidth;
    COLORREF lopnColor = 0;
};
HPEN CreatePen(int Style, int Width, COLORREF Color);
HPEN CreatePenIndirect(const LOGPEN* Pen);

enum : UINT { BS_SOLID = 0, BS_NULL = 1, BS_HOLLOW = BS_NULL, BS_HATCHED = 2, BS_PATTERN = 3 };
enum : int {
    HS_HORIZONTAL = 0,
    HS_VERTICAL = 1,
    HS_FDIAGONAL = 2,
    HS_BDIAGONAL = 3,
    HS_CROSS = 4,
    HS_DIAGCROSS = 5,
};
struct LOGBRUSH {
    UINT lbStyle = BS_SOLID;
    COLORREF lbColor = 0;
    uintptr_t lbHatch = 0; // hatch style, or the HBITMAP of a pattern
};
HBRUSH CreateSolidBrush(COLORREF Color);
// An 8x8 tile taken from the bitmap's top-left corner; a monochrome pattern paints its 0 bits in
// the DC's text colour and its 1 bits in the background colour.
HBRUSH CreatePatternBrush(HBITMAP Bitmap);
HBRUSH CreateBrushIndirect(const LOGBRUSH* Brush);
// The origin (device coordinates) at which pattern and hatch tiles start.
BOOL SetBrushOrgEx(HDC Dc, int X, int Y, TPoint* Old);

enum : int {
    FW_DONTCARE = 0,
    FW_THIN = 100,
    FW_LIGHT = 300,
    FW_NORMAL = 400,
    FW_MEDIUM = 500,
    FW_SEMIBOLD = 600,
    FW_BOLD = 700,
    FW_HEAVY = 900,
};
enum : BYTE {
    ANSI_CHARSET = 0,
    DEFAULT_CHARSET = 1,
    SYMBOL_CHARSET = 2,
    RUSSIAN_CHARSET = 204,
    OEM_CHARSET = 255
};
enum : BYTE { DEFAULT_PITCH = 0, FIXED_PITCH = 1, VARIABLE_PITCH = 2 };
enum : BYTE { FF_DONTCARE = 0, FF_ROMAN = 0x10, FF_SWISS = 0x20, FF_MODERN = 0x30 };
enum : BYTE { OUT_DEFAULT_PRECIS = 0, OUT_TT_ONLY_PRECIS = 7 };
enum : BYTE { CLIP_DEFAULT_PRECIS = 0 };
enum : BYTE { DEFAULT_QUALITY = 0, NONANTIALIASED_QUALITY = 3 };
struct LOGFONT {
    LONG lfHeight = 0; // < 0: character (em) height in pixels; > 0: cell height
    LONG lfWidth = 0;
    LONG lfEscapement = 0; // tenths of a degree, counter-clockwise
    LONG lfOrientation = 0;
    LONG lfWeight = FW_NORMAL;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = DEFAULT_CHARSET;
    BYTE lfOutPrecision = OUT_DEFAULT_PRECIS;
    BYTE lfClipPrecision = CLIP_DEFAULT_PRECIS;
    BYTE lfQuality = DEFAULT_QUALITY;
    BYTE lfPitchAndFamily = DEFAULT_PITCH;
    QString lfFaceName;
};
// Equal descriptions give the same handle (the font is shared, counted, and freed with its last
// DeleteObject), so a font compares by handle as the components expect.
HFONT CreateFontIndirect(const LOGFONT* Font);
// The Qt font a handle stands for (family mapped, pixel size, no antialiasing); a default font
// for a stale handle.
QFont FontOf(HFONT Font);

// Bitmaps. Colour bitmaps hold 32-bit pixels; a monochrome one holds only black and white.
struct BITMAP {
    LONG bmType = 0;
    LONG bmWidth = 0;
    LONG bmHeight = 0;
    LONG bmWidthBytes = 0;
    WORD bmPlanes = 1;
    WORD bmBitsPixel = 0;
    void* bmBits = nullptr;
};
// BitsPerPixel 1 makes a monochrome bitmap, which Bits (rows of 1-bit pixels, most significant
// bit first, each row padded to 16 bits, 1 = white) fills when given; other depths make a colour
// bitmap filled black (Bits ignored).
HBITMAP CreateBitmap(int Width, int Height, UINT Planes, UINT BitsPerPixel, const void* Bits);
// A bitmap like the DC's: monochrome when the DC holds a monochrome bitmap, else colour.
HBITMAP CreateCompatibleBitmap(HDC Dc, int Width, int Height);
// A colour bitmap with a copy of Image's pixels (monochrome when asked).
HBITMAP CreateBitmapFromImage(const QImage& Image, bool Monochrome = false);
// The pixels of a bitmap, to read or change in place (nullptr for a stale handle). While the
// bitmap is selected into a DC, call only between GDI calls on that DC.
QImage* BitmapImage(HBITMAP Bitmap);
bool IsMonochromeBitmap(HBITMAP Bitmap);
// Device-independent pixel rows: 1 (two-colour table), 24 or 32 bits per pixel, uncompressed;
// a negative height means rows from the top down, a positive one from the bottom up; each row is
// padded to 32 bits. Colours are stored blue first.
struct BITMAPINFOHEADER {
    DWORD biSize = sizeof(BITMAPINFOHEADER);
    LONG biWidth = 0;
    LONG biHeight = 0;
    WORD biPlanes = 1;
    WORD biBitCount = 0;
    DWORD biCompression = 0; // BI_RGB
    DWORD biSizeImage = 0;
    LONG biXPelsPerMeter = 0;
    LONG biYPelsPerMeter = 0;
    DWORD biClrUsed = 0;
    DWORD biClrImportant = 0;
};
struct RGBQUAD {
    BYTE rgbBlue = 0;
    BYTE rgbGreen = 0;
    BYTE rgbRed = 0;
    BYTE rgbReserved = 0;
};
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[2];
};
constexpr DWORD BI_RGB = 0;
constexpr UINT DIB_RGB_COLORS = 0;
// Reads rows Start .. Start + Lines - 1 (counted as the DIB counts them) of the bitmap into Bits.
// With Bits null and biBitCount 0 it only describes the bitmap (size, depth, image size). A 1-bit
// read sets a bit where the pixel is nearer to colour 1 of the table than to colour 0 (a
// monochrome bitmap fills the table with black and white). Returns the rows copied, 0 on failure.
int GetDIBits(HDC Dc, HBITMAP Bitmap, UINT Start, UINT Lines, void* Bits, BITMAPINFO* Info,
              UINT Usage);
// Writes rows into the bitmap (its size is kept; rows outside it are skipped). Returns the rows
// written, 0 on failure.
int SetDIBits(HDC Dc, HBITMAP Bitmap, UINT Start, UINT Lines, const void* Bits,
              const BITMAPINFO* Info, UINT Usage);

enum : int { OBM_CHECKBOXES = 32759 };
// The system bitmaps; OBM_CHECKBOXES is 4 x 3 check boxes of 13 x 13 (unchecked, checked,
// pushed, pushed and checked in columns; check, radio, three-state in rows).
HBITMAP LoadBitmap(void* Instance, int Id);

// Fills a BITMAP, LOGPEN, LOGBRUSH or LOGFONT; returns the bytes written, 0 on failure.
int GetObject(HGDIOBJ Object, int Size, void* Buffer);

// ---- state --------------------------------------------------------------------------------------

COLORREF SetTextColor(HDC Dc, COLORREF Color);
COLORREF GetTextColor(HDC Dc);
COLORREF SetBkColor(HDC Dc, COLORREF Color);
COLORREF GetBkColor(HDC Dc);
enum : int { TRANSPARENT = 1, OPAQUE = 2 };
int SetBkMode(HDC Dc, int Mode);
enum : int {
    R2_BLACK = 1,
    R2_NOTMERGEPEN = 2,
    R2_MASKNOTPEN = 3,
    R2_NOTCOPYPEN = 4,
    R2_MASKPENNOT = 5,
    R2_NOT = 6,
    R2_XORPEN = 7,
    R2_NOTMASKPEN = 8,
    R2_MASKPEN = 9,
    R2_NOTXORPEN = 10,
    R2_NOP = 11,
    R2_MERGENOTPEN = 12,
    R2_COPYPEN = 13,
    R2_MERGEPENNOT = 14,
    R2_MERGEPEN = 15,
    R2_WHITE = 16,
};
// Lines, shapes and fills combine with the destination by this mode; the modes with a Qt raster
// operation (copy, not, xor, not-xor, mask, merge, black, white, nop) are honoured.
int SetROP2(HDC Dc, int Mode);
BOOL SetViewportOrgEx(HDC Dc, int X, int Y, TPoint* Old);
BOOL GetViewportOrgEx(HDC Dc, TPoint* Org);
BOOL OffsetViewportOrgEx(HDC Dc, int Dx, int Dy, TPoint* Old);
BOOL SetWindowOrgEx(HDC Dc, int X, int Y, TPoint* Old);
// Map modes: the fixed one (a logical unit is a device pixel) and the two that scale logical
// units by viewport extent / window extent, either equally on both axes (isotropic: the smaller
// ratio serves both) or apart. The metric modes are not supported (0).
enum : int { MM_TEXT = 1, MM_ISOTROPIC = 7, MM_ANISOTROPIC = 8 };
// Returns the previous mode, 0 on failure.
int SetMapMode(HDC Dc, int Mode);
int GetMapMode(HDC Dc);
// In the fixed mode they succeed and change nothing; a zero extent fails.
BOOL SetWindowExtEx(HDC Dc, int X, int Y, TSize* Old);
BOOL SetViewportExtEx(HDC Dc, int X, int Y, TSize* Old);
HGDIOBJ GetCurrentObject(HDC Dc, UINT Kind);
enum : UINT {
    OBJ_PEN = 1,
    OBJ_BRUSH = 2,
    OBJ_DC = 3,
    OBJ_FONT = 6,
    OBJ_BITMAP = 7,
    OBJ_REGION = 8,
    OBJ_MEMDC = 10
};
UINT GetObjectType(HGDIOBJ Object);

// ---- lines and shapes ---------------------------------------------------------------------------

BOOL MoveToEx(HDC Dc, int X, int Y, TPoint* Old);
BOOL GetCurrentPositionEx(HDC Dc, TPoint* Pos);
// Draws from the current position up to, not including, (X, Y), which becomes the position.
BOOL LineTo(HDC Dc, int X, int Y);
BOOL Polyline(HDC Dc, const TPoint* Points, int Count);
BOOL PolyPolyline(HDC Dc, const TPoint* Points, const DWORD* Counts, int Polylines);
// The fill modes of a polygon region.
enum : int { ALTERNATE = 1, WINDING = 2 };
// Filled in the alternate mode.
BOOL Polygon(HDC Dc, const TPoint* Points, int Count);
// The outline in the pen; the inside (right and bottom edge excluded) in the brush.
BOOL Rectangle(HDC Dc, int Left, int Top, int Right, int Bottom);
BOOL RoundRect(HDC Dc, int Left, int Top, int Right, int Bottom, int Width, int Height);
BOOL Ellipse(HDC Dc, int Left, int Top, int Right, int Bottom);
int FillRect(HDC Dc, const TRect* Rect, HBRUSH Brush);
// A one-pixel frame in the brush.
int FrameRect(HDC Dc, const TRect* Rect, HBRUSH Brush);
COLORREF SetPixel(HDC Dc, int X, int Y, COLORREF Color);
// CLR_INVALID outside the DC's pixels or when the device cannot be read.
COLORREF GetPixel(HDC Dc, int X, int Y);
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
constexpr COLORREF CLR_NONE = 0xFFFFFFFF;
constexpr COLORREF CLR_DEFAULT = 0xFF000000;
// The dotted focus frame; drawing it twice restores the pixels.
BOOL DrawFocusRect(HDC Dc, const TRect* Rect);

struct TRIVERTEX {
    LONG x = 0;
    LONG y = 0;
    uint16_t Red = 0; // channels scaled by 256
    uint16_t Green = 0;
    uint16_t Blue = 0;
    uint16_t Alpha = 0;
};
struct GRADIENT_RECT {
    UINT UpperLeft = 0;
    UINT LowerRight = 0;
};
enum : UINT { GRADIENT_FILL_RECT_H = 0, GRADIENT_FILL_RECT_V = 1 };
// Rectangle gradients only; Mesh points to GRADIENT_RECT entries.
BOOL GradientFill(HDC Dc, const TRIVERTEX* Vertices, UINT VertexCount, const void* Mesh,
                  UINT MeshCount, UINT Mode);

// ---- edges and frame controls -------------------------------------------------------------------

enum : UINT {
    BDR_RAISEDOUTER = 0x0001,
    BDR_SUNKENOUTER = 0x0002,
    BDR_RAISEDINNER = 0x0004,
    BDR_SUNKENINNER = 0x0008,
    BDR_OUTER = 0x0003,
    BDR_INNER = 0x000C,
    BDR_RAISED = 0x0005,
    BDR_SUNKEN = 0x000A,
    EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER,
    EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER,
    EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER,
    EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER,
};
enum : UINT {
    BF_LEFT = 0x0001,
    BF_TOP = 0x0002,
    BF_RIGHT = 0x0004,
    BF_BOTTOM = 0x0008,
    BF_TOPLEFT = BF_TOP | BF_LEFT,
    BF_TOPRIGHT = BF_TOP | BF_RIGHT,
    BF_BOTTOMLEFT = BF_BOTTOM | BF_LEFT,
    BF_BOTTOMRIGHT = BF_BOTTOM | BF_RIGHT,
    BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM,
    BF_DIAGONAL = 0x0010,
    BF_DIAGONAL_ENDTOPRIGHT = BF_DIAGONAL | BF_TOP | BF_RIGHT,
    BF_DIAGONAL_ENDTOPLEFT = BF_DIAGONAL | BF_TOP | BF_LEFT,
    BF_DIAGONAL_ENDBOTTOMLEFT = BF_DIAGONAL | BF_BOTTOM | BF_LEFT,
    BF_DIAGONAL_ENDBOTTOMRIGHT = BF_DIAGONAL | BF_BOTTOM | BF_RIGHT,
    BF_MIDDLE = 0x0800,
    BF_SOFT = 0x1000,
    BF_ADJUST = 0x2000,
    BF_FLAT = 0x4000,
    BF_MONO = 0x8000,
};
// The classic 3-D edge: each border is one pixel, the top-left colour owns the top row and left
// column, the bottom-right colour the bottom row and right column including both far corners.
BOOL DrawEdge(HDC Dc, TRect* Rect, UINT Edge, UINT Flags);

enum : UINT { DFC_CAPTION = 1, DFC_MENU = 2, DFC_SCROLL = 3, DFC_BUTTON = 4 };
enum : UINT {
    DFCS_CAPTIONCLOSE = 0x0000,
    DFCS_CAPTIONMIN = 0x0001,
    DFCS_CAPTIONMAX = 0x0002,
    DFCS_CAPTIONRESTORE = 0x0003,
    DFCS_CAPTIONHELP = 0x0004,
    DFCS_MENUARROW = 0x0000,
    DFCS_MENUCHECK = 0x0001,
    DFCS_MENUBULLET = 0x0002,
    DFCS_MENUARROWRIGHT = 0x0004,
    DFCS_SCROLLUP = 0x0000,
    DFCS_SCROLLDOWN = 0x0001,
    DFCS_SCROLLLEFT = 0x0002,
    DFCS_SCROLLRIGHT = 0x0003,
    DFCS_SCROLLCOMBOBOX = 0x0005,
    DFCS_SCROLLSIZEGRIP = 0x0008,
    DFCS_SCROLLSIZEGRIPRIGHT = 0x0010,
    DFCS_BUTTONCHECK = 0x0000,
    DFCS_BUTTONRADIOIMAGE = 0x0001,
    DFCS_BUTTONRADIOMASK = 0x0002,
    DFCS_BUTTONRADIO = 0x0004,
    DFCS_BUTTON3STATE = 0x0008,
    DFCS_BUTTONPUSH = 0x0010,
    DFCS_INACTIVE = 0x0100,
    DFCS_PUSHED = 0x0200,
    DFCS_CHECKED = 0x0400,
    DFCS_TRANSPARENT = 0x0800,
    DFCS_HOT = 0x1000,
    DFCS_ADJUSTRECT = 0x2000,
    DFCS_FLAT = 0x4000,
    DFCS_MONO = 0x8000,
};
// Buttons (push, check, three-state, radio), scroll and combo arrows, menu glyphs (black on
// white, to be used as a mask) and caption buttons in the classic look.
BOOL DrawFrameControl(HDC Dc, TRect* Rect, UINT Type, UINT State);

// ---- text ---------------------------------------------------------------------------------------

struct TEXTMETRIC {
    LONG tmHeight = 0;
    LONG tmAscent = 0;
    LONG tmDescent = 0;
    LONG tmInternalLeading = 0;
    LONG tmExternalLeading = 0;
    LONG tmAveCharWidth = 0;
    LONG tmMaxCharWidth = 0;
    LONG tmWeight = 0;
    LONG tmOverhang = 0;
    BYTE tmItalic = 0;
    BYTE tmUnderlined = 0;
    BYTE tmStruckOut = 0;
    BYTE tmPitchAndFamily = 0;
    BYTE tmCharSet = 0;
};
// tmPitchAndFamily bit 1 (TMPF_FIXED_PITCH) is set for a variable-pitch font, as classically.
constexpr BYTE TMPF_FIXED_PITCH = 0x01;
BOOL GetTextMetrics(HDC Dc, TEXTMETRIC* Metrics);
BOOL GetTextExtentPoint32(HDC Dc, const QString& Text, TSize* Size);

enum : UINT {
    TA_LEFT = 0,
    TA_RIGHT = 2,
    TA_CENTER = 6,
    TA_TOP = 0,
    TA_BOTTOM = 8,
    TA_BASELINE = 24,
    TA_UPDATECP = 1,
};
UINT SetTextAlign(HDC Dc, UINT Align);
UINT GetTextAlign(HDC Dc);
BOOL TextOut(HDC Dc, int X, int Y, const QString& Text);
enum : UINT { ETO_OPAQUE = 0x0002, ETO_CLIPPED = 0x0004 };
// Dx, when given, holds the advance of every character.
BOOL ExtTextOut(HDC Dc, int X, int Y, UINT Options, const TRect* Rect, const QString& Text,
                const int* Dx = nullptr);

enum : UINT {
    DT_TOP = 0x00000000,
    DT_LEFT = 0x00000000,
    DT_CENTER = 0x00000001,
    DT_RIGHT = 0x00000002,
    DT_VCENTER = 0x00000004,
    DT_BOTTOM = 0x00000008,
    DT_WORDBREAK = 0x00000010,
    DT_SINGLELINE = 0x00000020,
    DT_EXPANDTABS = 0x00000040,
    DT_TABSTOP = 0x00000080,
    DT_NOCLIP = 0x00000100,
    DT_EXTERNALLEADING = 0x00000200,
    DT_CALCRECT = 0x00000400,
    DT_NOPREFIX = 0x00000800,
    DT_INTERNAL = 0x00001000,
    DT_EDITCONTROL = 0x00002000,
    DT_PATH_ELLIPSIS = 0x00004000,
    DT_END_ELLIPSIS = 0x00008000,
    DT_MODIFYSTRING = 0x00010000,
    DT_RTLREADING = 0x00020000,
    DT_WORD_ELLIPSIS = 0x00040000,
    DT_NOFULLWIDTHCHARBREAK = 0x00080000,
    DT_HIDEPREFIX = 0x00100000,
    DT_PREFIXONLY = 0x00200000,
};
struct DRAWTEXTPARAMS {
    UINT cbSize = sizeof(DRAWTEXTPARAMS);
    int iTabLength = 0; // in average character widths
    int iLeftMargin = 0;
    int iRightMargin = 0;
    UINT uiLengthDrawn = 0; // out: characters processed
};
// Draws (or with DT_CALCRECT measures) formatted text. Returns the text height, or with
// DT_VCENTER/DT_BOTTOM the offset from the rectangle's top to the text's bottom; 0 on failure.
// A '&' underlines the next character ("&&" is one '&') unless DT_NOPREFIX; DT_HIDEPREFIX hides
// the underline. A turned font (escapement) turns each line about the point where the unturned
// layout starts it. Right-to-left reading is not supported (DT_RTLREADING is ignored).
int DrawText(HDC Dc, const QString& Text, TRect* Rect, UINT Format);
int DrawTextEx(HDC Dc, const QString& Text, TRect* Rect, UINT Format, DRAWTEXTPARAMS* Params);

// ---- blits --------------------------------------------------------------------------------------

// Ternary raster operations: bits 16-23 are the truth table of (pattern, source, destination).
enum : DWORD {
    SRCCOPY = 0x00CC0020,
    SRCPAINT = 0x00EE0086,
    SRCAND = 0x008800C6,
    SRCINVERT = 0x00660046,
    SRCERASE = 0x00440328,
    NOTSRCCOPY = 0x00330008,
    NOTSRCERASE = 0x001100A6,
    MERGECOPY = 0x00C000CA,
    MERGEPAINT = 0x00BB0226,
    PATCOPY = 0x00F00021,
    PATPAINT = 0x00FB0A09,
    PATINVERT = 0x005A0049,
    DSTINVERT = 0x00550009,
    BLACKNESS = 0x00000042,
    WHITENESS = 0x00FF0062,
};
// Result of the raster operation on three 32-bit pixels (every bit evaluated independently).
uint32_t EvaluateRop3(DWORD Rop, uint32_t Pattern, uint32_t Source, uint32_t Destination);

// Source colours follow the classic rules: a monochrome source paints its black pixels in the
// destination's text colour and its white pixels in its background colour; a colour source copied
// into a monochrome destination gives white where it equals the source DC's background colour.
BOOL BitBlt(HDC Dest, int X, int Y, int Width, int Height, HDC Src, int SrcX, int SrcY, DWORD Rop);
// Nearest-neighbour scaling; negative sizes mirror.
BOOL StretchBlt(HDC Dest, int X, int Y, int Width, int Height, HDC Src, int SrcX, int SrcY,
                int SrcWidth, int SrcHeight, DWORD Rop);
BOOL PatBlt(HDC Dc, int X, int Y, int Width, int Height, DWORD Rop);
// Draws a Qt image at (X, Y), honouring its alpha (0 keeps the destination), through the DC's
// clip; works on every device, including those whose pixels cannot be read back.
BOOL DrawImage(HDC Dc, int X, int Y, const QImage& Image);

// The pixels under a colour DC, for per-pixel effects that no raster operation expresses: the
// 32-bit image the DC draws into, where the DC's logical (0, 0) lies in it, and the pixels the DC
// may change (its clip, within the image). Valid until the next GDI call on the DC.
struct DCPIXELS {
    QImage* Image = nullptr;
    TPoint Origin;
    QRegion Clip;
};
// False for a device whose pixels cannot be reached (a printer) and for a monochrome bitmap.
BOOL GetDCPixels(HDC Dc, DCPIXELS* Pixels);
