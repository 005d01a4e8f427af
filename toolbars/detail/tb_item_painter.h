#pragma once
// The painting of one entry: what a viewer's PaintItem works out once (the look, the states that
// choose colours and frames, the image column) and the steps that draw the button, the menu line,
// the image and the texts with it. Each paint makes its own brushes and pens and deletes them
// before it returns.
#include "platform/winapi/types.h"
#include "toolbars/tb_skin.h"

#include <QString>

class TCanvas;
class TCustomImageList;
class TTBCustomItem;
class TTBItemViewer;
class TTBView;

namespace tb_detail {

// The three looks an entry is drawn in; the native look has no visual styles to draw with here
// and draws the classic one.
enum class TTBLook { Classic, OfficeXP, WindowsXP };
TTBLook LookOf(const TTBBaseSkin* Skin);

// GDI helpers of the painters: each makes its brush or pen, draws and deletes it.
void FillWithColor(HDC DC, const TRect& Rect, COLORREF Color);
void FrameWithColor(HDC DC, const TRect& Rect, COLORREF Color);
void FillAndFrame(HDC DC, const TRect& Rect, COLORREF Fill, COLORREF Frame);
void RoundRectWithColors(HDC DC, const TRect& Rect, COLORREF Fill, COLORREF Frame);
void PolygonWithColor(HDC DC, const TPoint* Points, int Count, COLORREF Color);
void PolylineWithColor(HDC DC, const TPoint* Points, int Count, COLORREF Color);

class TTBItemPainter {
public:
    TTBItemPainter(TTBItemViewer* Viewer, TCanvas* Canvas, const TRect& Rect, bool MenuLine,
                   bool Hot, bool Selected);
    void Paint();

private:
    COLORREF Role(TTBColorRole Value) const;
    bool Skinned() const { return FLook != TTBLook::Classic; }
    bool Checked() const;
    bool HasSubmenu() const;
    bool SplitButton() const;
    int ImageWidth() const;
    int ImageHeight() const;

    // Toolbar style (tb_item_viewer_paint_toolbar.cpp).
    void ButtonParts(TRect& Button, TRect& Arrow) const;
    void PaintButton();
    void PlaceContent(const TRect& Inner);
    void PaintButtonPart(const TRect& Part);
    void PaintOfficeXPButtonPart(const TRect& Part);
    COLORREF OfficeXPFrameColor(bool& Wider) const;
    COLORREF OfficeXPOpenFill() const;
    void PaintWindowsXPButtonPart(const TRect& Part);
    COLORREF WindowsXPBoxFill() const;
    void PaintSplitArrowPart(const TRect& Part);
    void PaintCheckedFill(const TRect& Inner);
    void PaintDropDownGlyph(const TRect& Part);
    COLORREF DropDownGlyphColor() const;

    // Menu lines (tb_item_viewer_paint_menu.cpp).
    void PaintMenuSelection();
    void PaintOfficeXPSelection();
    void PaintImageColumn();
    bool MenuTextEmbossed() const;
    void PaintShortCut();
    void PaintSubmenuArrow();
    void PaintClassicSplitBox(const TRect& Box);
    void DrawMenuArrowMask(int X, int Y, COLORREF Color);

    // Images and the check mark (tb_item_viewer_paint_image.cpp).
    void PaintImageBox();
    TRect ImageBox() const;
    void PaintMenuImageBox(TRect& Box);
    void PaintImage(const TRect& Box);
    void PaintSelectedImage(TCustomImageList* Images, int X, int Y);
    void PaintCheckMark(const TRect& Box);

    // Caption and colours (tb_item_viewer_paint.cpp).
    void SelectFontAndColors();
    void PaintCaption();
    UINT PrefixFlag() const;
    TRect ToolbarCaptionArea() const;
    TRect MenuCaptionArea() const;

    TTBItemViewer* FViewer;
    TTBCustomItem* FItem;
    TTBView* FView;
    TCanvas* FCanvas;
    HDC FDC;
    TRect FRect;
    bool FMenuLine;
    bool FHot;
    bool FSelected;

    TTBBaseSkin* FSkin;
    TTBLook FLook;
    bool FEnabledLook;
    bool FEmbossed;
    bool FOpenHere;
    bool FArrowPart;
    bool FMouseOver;
    bool FButtonHeld;
    bool FDesigning;
    bool FVertical;
    bool FImageAbove;
    TCustomImageList* FImages;
    bool FImageShown;
    int FImageColumn = 0; // menu lines: the image column's width
    TRect FContent;       // toolbar style: where the image and the caption go
    int FBackColor = 0;   // system colour indices of the table
    int FTextColor = 0;
};

} // namespace tb_detail
