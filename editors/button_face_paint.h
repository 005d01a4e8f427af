#pragma once
// Painting of the faces of edit buttons (drop-down arrow, ellipsis, up/down pair, check box, plus,
// minus) for the edits and the grid's cells. Every face is rendered once per size and state into
// a bitmap kept in one process-wide cache and then only copied; the cache is emptied when the
// system colours change.
#include "platform/forms/bitmap.h"
#include "platform/winapi/types.h"

#include <QByteArray>
#include <memory>
#include <vector>

class TCustomImageList;

// Face kinds.
enum : int {
    FaceDropDown = 0,
    FaceEllipsis = 1,
    FaceUpDown = 2,
    FaceCheckBox = 3,
    FacePlus = 4,
    FaceMinus = 5
};

// The 16-byte key of one rendered face; compared byte by byte.
struct TButtonFaceKey {
    int32_t Width = 0;
    int32_t Height = 0;
    uint8_t FaceKind = 0;
    uint8_t Flat = 0;
    uint8_t Pressed = 0;
    uint8_t Active = 0;
    uint8_t Enabled = 0;
    uint8_t LowerHalf = 0;
    uint8_t CheckState = 0; // 0 unchecked, 1 checked, 2 grayed
    uint8_t Reserved = 0;
};
static_assert(sizeof(TButtonFaceKey) == 16);

class TButtonsBitmapCache {
public:
    TButtonsBitmapCache();
    ~TButtonsBitmapCache();
    // The face for Key, drawn on the first request.
    TBitmap* BitmapForFace(TButtonFaceKey Key);
    void Clear();
    int Count() const { return int(FEntries.size()); }

private:
    struct Entry {
        QByteArray Key;
        std::unique_ptr<TBitmap> Bitmap;
    };
    std::vector<Entry> FEntries;
};

TButtonsBitmapCache& ButtonsBitmapCache();
void ClearButtonsBitmapCache();

// PressedPart: 0 none, 1 the whole button or the upper half of an up/down pair, 2 the lower half.
// CheckState: 0 unchecked, 1 checked, 2 grayed (check box faces only).
void PaintEditButtonEh(HDC DC, TRect Rect, TColor ParentColor, int FaceKind, int PressedPart,
                       bool Flat, bool Active, bool Enabled, int CheckState);

// The system check box size.
// A one-pixel frame in a colour (system colours resolved).
void FrameWithColor(HDC DC, const TRect& Rect, TColor Color);

int CheckBoxWidth();
int CheckBoxHeight();
// The system-sized check box inside Rect: Alignment 0 left, 1 right, 2 centre; Layout 0 top,
// 1 centre, 2 bottom.
TRect CheckBoxRect(TRect Rect, int Alignment, int Layout);
// Draws image ImageIndex of Images centred in Rect, clipped to it.
void DrawImageInRect(HDC DC, TRect Rect, TCustomImageList* Images, int ImageIndex, bool Selected);

// The text height (tmHeight) of Font on the screen.
int TextHeightOfFont(TFont* Font);

// Width of the buttons of flat edits, from the height of the screen font's text.
int FlatButtonWidthForTextHeight(int TextHeight);
int ComputeFlatButtonWidth();
// Computed once, at first use.
int FlatButtonWidth();
