#pragma once
// The presence of one item in one view: it measures the entry, paints it and reacts to the mouse
// and keys that the view or the menus' modal loop hand it. An entry is either toolbar style (a
// button) or a menu line (image column, caption, shortcut text, submenu arrow).
#include "platform/forms/control.h"
#include "platform/rtl/object.h"
#include "platform/winapi/messages.h"

#include <QString>
#include <cstdint>

class TCanvas;
class TCustomImageList;
class TTBBaseSkin;
class TTBCustomItem;
class TTBView;
struct TTBMenuLoop;

// The width of a toolbar-style split button's arrow part.
constexpr int TBSplitArrowWidth = 11;
// What a drop-down arrow (without a split) adds to a toolbar-style entry.
constexpr int TBDropdownArrowWidth = 8;

// Paint flags of a viewer.
enum : uint8_t {
    // The next paint erases the entry's background first.
    tbpfFullPaint = 0x01
};

class TTBItemViewer : public TObject {
    LT_DECLARE_CLASS(TTBItemViewer)
public:
    TTBItemViewer(TTBView* AView, TTBCustomItem* AItem);
    ~TTBItemViewer() override;
    TTBItemViewer(const TTBItemViewer&) = delete;
    TTBItemViewer& operator=(const TTBItemViewer&) = delete;

    // The entry's size in the canvas's font.
    virtual void MeasureSize(TCanvas* Canvas, int& AWidth, int& AHeight);
    // Draws the entry into ClientAreaRect, (0, 0, width, height).
    virtual void PaintItem(TCanvas* Canvas, const TRect& ClientAreaRect, bool IsMenuItem,
                           bool IsHot, bool IsSelected);
    virtual void DrawCaptionText(TCanvas* Canvas, TRect ClientAreaRect, bool LightPass, UINT Format,
                                 bool Embossed, const QString& Text);
    // Fires the item's OnSelect with Selecting true.
    virtual void SelectionEntered();
    // The caption up to its first tab.
    virtual QString CaptionForDisplay() const;
    virtual void CursorAt(TPoint, TCursor&) {}
    virtual void KeyPressed(WORD&, TShiftState, TTBMenuLoop&) {}
    // Fires the item's OnSelect with Selecting false.
    virtual void SelectionLeft();
    // The button was let go by the view: the entry is repainted.
    virtual void CaptureLost();
    // X, Y in the viewer's own coordinates; ssDouble in Shift for a double click.
    virtual void MousePressed(TShiftState Shift, int X, int Y, TTBMenuLoop& Loop);
    virtual void MouseMoved(int, int, TTBMenuLoop&) {}
    virtual void MouseReleased(int X, int Y, TTBMenuLoop& Loop);
    virtual void WheelTurned(int, int, int, TTBMenuLoop&) {}
    virtual bool CaptionShown() const;

    // Toolbar style: on a toolbar's view, or the item asks for it.
    bool ToolbarStyle() const;
    // Sized as a toolbar entry: on a toolbar's view, or the item asks for it.
    bool ToolbarSized() const;
    bool ImageShown() const;
    // The item's images, else the submenu images of the nearest view up the chain that has some.
    TCustomImageList* ImageListFor() const;
    // Whether the point (viewer coordinates) presses the entry rather than opening its submenu.
    bool HitsButtonPart(int X, int Y) const;
    // A screen point in the viewer's coordinates.
    TPoint ViewerPoint(TPoint ScreenPoint) const;
    // The width of a menu line's image column for a line Height high (without its 2-pixel gap).
    int MenuImageColumnWidth(int Height) const;

    // The skin for measuring: only the Office XP look changes sizes.
    TTBBaseSkin* MeasureSkin() const;
    // The skin for painting; nullptr for the classic look.
    TTBBaseSkin* PaintSkin() const;

    const TRect& BoundsRect() const { return FBoundsRect; }
    TTBCustomItem* Item() const { return FItem; }
    bool OffEdge() const { return FOffEdge; }
    bool Shown() const { return FShow; }
    TTBView* View() const { return FView; }
    uint8_t PaintFlags() const { return FPaintFlags; }

private:
    friend class TTBView;

    // Whether the item's image exists in its list: an image that cannot be drawn counts as none.
    bool HasDrawableImage() const;
    void MeasureCaptionInto(HDC DC, bool Turned, bool ToolbarShape, bool OfficeXP, int& AWidth,
                            int& AHeight) const;
    void AddToolbarParts(bool ImageAbove, int& AWidth, int& AHeight) const;
    void AddMenuLineParts(HDC DC, bool OfficeXP, int& AWidth, int& AHeight) const;
    // A double click opened the submenu: its default entry is carried out.
    void ChooseDefaultOfOpenPopup(TTBMenuLoop& Loop);

    TRect FBoundsRect;
    TTBCustomItem* FItem;
    bool FOffEdge = false;
    bool FShow = false;
    TTBView* FView;
    uint8_t FPaintFlags = 0;
};
