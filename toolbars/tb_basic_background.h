#pragma once
// TTBBasicBackground: a painter of a pattern shared by a form's docks and the bars in them. This
// library has no concrete painter; a dock uses one only when it is set and answers
// UsingBackground.
#include "platform/rtl/component.h"
#include "platform/winapi/types.h"

#include <functional>

class TTBBasicBackground : public TComponent {
    LT_DECLARE_CLASS(TTBBasicBackground)
public:
    using TChangeProc = std::function<void()>;

    explicit TTBBasicBackground(TComponent* AOwner) : TComponent(AOwner) {}

    // Paints DrawRect of DC; OffsetPoint is where DrawRect's corner lies in the pattern, so that
    // neighbouring docks continue it.
    virtual void Draw(HDC DC, const TRect& DrawRect, TPoint OffsetPoint, const TRect& ClipRect) = 0;
    // Palettes do not exist here: the answer is the painter's own GDI object or nullptr.
    virtual HGDIOBJ GetPalette() = 0;
    // Proc is called whenever the pattern changes; Data tells the registrations apart.
    virtual void RegisterChanges(TChangeProc Proc, const void* Data) = 0;
    virtual void SysColorChanged() = 0;
    virtual void UnregisterChanges(const void* Data) = 0;
    virtual bool UsingBackground() = 0;
};
