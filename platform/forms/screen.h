#pragma once
// TScreen: what the program knows of the screen and its forms: the forms in creation order, the
// active form and control, the cursor of the whole application (crHourGlass while busy), pixels
// per inch (96 under the off-screen platform of the tests) and the monitors with their work
// areas. One global instance: Screen.
#include "platform/forms/control.h"

#include <QList>
#include <map>

class QCursor;

class TCustomForm;
class TWinControl;

struct TMonitor {
    int MonitorNum = 0;
    TRect BoundsRect;
    TRect WorkareaRect;
    bool Primary = false;
};

class TScreen : public TComponent {
    LT_DECLARE_CLASS(TScreen)
public:
    explicit TScreen(TComponent* AOwner);

    TCursor GetCursor() const { return FCursor; }
    // Anything but crDefault overrides every control's cursor until set back.
    void SetCursor(TCursor Value);
    // The program's own cursors by index (the standard cursors have indexes 0 and below): the
    // handle kept for Index, or nullptr.
    HCURSOR GetCursors(TCursor Index) const;
    // Keeps Handle as the cursor of Index; nullptr forgets it. The caller loads and destroys it.
    void SetCursors(TCursor Index, HCURSOR Handle);
    // The Qt cursor that shows Index: the program's own when one is kept, else the standard one.
    QCursor QtCursor(TCursor Index) const;

    int FormCount() const { return int(FForms.size()); }
    TCustomForm* Forms(int Index) const { return FForms.at(Index); }
    TCustomForm* ActiveForm() const { return FActiveForm; }
    TWinControl* ActiveControl() const;

    int PixelsPerInch() const;
    int Width() const;
    int Height() const;
    int MonitorCount() const;
    TMonitor Monitors(int Index) const;
    TRect WorkAreaRect() const;
    // The monitor nearest to a rectangle (the primary when there is no screen).
    TMonitor MonitorFromRect(const TRect& Rect) const;

    // Kept by the forms themselves.
    void AddForm(TCustomForm* Form);
    void RemoveForm(TCustomForm* Form);
    void SetActiveForm(TCustomForm* Form);

private:
    TCursor FCursor = crDefault;
    std::map<TCursor, HCURSOR> FCursors;
    QList<TCustomForm*> FForms;
    TCustomForm* FActiveForm = nullptr;
};

extern TScreen* Screen;
