#pragma once
// What the standard controls share in their look: the font they show text with, the colours a
// real Qt widget inside them takes, and the classic border (a sunken 3-D edge or a single line)
// drawn in the non-client area.
#include "platform/forms/canvas.h"
#include "platform/forms/form.h"
#include "platform/forms/graphics.h"

class QColor;
class QWidget;

// The classic border of an edit, list or panel: the first two values of a form's border style.
using TBorderStyle = TFormBorderStyle;

// A colour (system colours by the classic table) as Qt takes it.
QColor QtColor(TColor Color);
// The font the control shows its text with.
TFont* ControlFont(const TControl* Control);
// Gives a real Qt widget the control's font, its colour as the base and the font colour as text.
void ApplyWidgetLook(QWidget* Widget, const TControl* Control);
// The width of the border on each side.
int BorderWidth(TBorderStyle Style, bool Ctl3D);
// Shrinks the window rectangle of WM_NCCALCSIZE by the border.
void CalcBorder(TMessage& Message, TBorderStyle Style, bool Ctl3D);
// Paints the border around a window of the given size (WM_NCPAINT's device context).
void PaintBorder(HDC DC, int Width, int Height, TBorderStyle Style, bool Ctl3D);
// Answers WM_NCCALCSIZE and WM_NCPAINT of a window of the given size with that border; false
// for any other message.
bool BorderMessage(TMessage& Message, int Width, int Height, TBorderStyle Style, bool Ctl3D);

// A canvas on the device context of one paint, with the control's font; it lets the DC go when
// the paint ends.
class TControlPaintCanvas : public TCanvas {
public:
    TControlPaintCanvas(HDC DC, const TControl* Control);
    ~TControlPaintCanvas() override;
};

// Whether Key is the accelerator of a caption: the character after its first single '&'.
bool IsAccel(WPARAM Key, const QString& Caption);
// Draws the caption with the DrawText rules in the control's font colour, greyed (etched) when
// the control is disabled.
void DrawCaption(TCanvas* Canvas, const QString& Caption, TRect Rect, UINT Format, bool Enabled);
