/*
 * Passes the class objects of the standard controls to the type registry in a single call and
 * keeps no state of its own.
 */
#include "platform/forms/standard_controls.h"

#include "platform/forms/date_controls.h"
#include "platform/forms/list_controls.h"
#include "platform/forms/pages.h"
#include "platform/forms/scroll_bar.h"
#include "platform/forms/speed_button.h"
#include "platform/forms/status_bar.h"
#include "platform/forms/std_labels.h"
#include "platform/forms/timer_component.h"
#include "platform/rtl/type_registry.h"

void RegisterStandardControls()
{
    // A further control that form resources are to create through this call needs an entry here
    // and the include of its header. The entries are the concrete classes: TLabel is listed, while
    // its base TCustomLabel is not. Pages have entries of their own beside their containers, as
    // with TPage and TNotebook.
    RegisterClasses({
        TLabel::StaticClass(),          TPanel::StaticClass(),         TBevel::StaticClass(),
        TGroupBox::StaticClass(),       TShape::StaticClass(),         TImage::StaticClass(),
        TSplitter::StaticClass(),       TScrollBox::StaticClass(),     TButton::StaticClass(),
        TSpeedButton::StaticClass(),    TCheckBox::StaticClass(),      TRadioButton::StaticClass(),
        TRadioGroup::StaticClass(),     TEdit::StaticClass(),          TComboBox::StaticClass(),
        TListBox::StaticClass(),        TCheckListBox::StaticClass(),  TScrollBar::StaticClass(),
        TNotebook::StaticClass(),       TPage::StaticClass(),          TTabSet::StaticClass(),
        TPageControl::StaticClass(),    TTabSheet::StaticClass(),      TStatusBar::StaticClass(),
        TDateTimePicker::StaticClass(), TMonthCalendar::StaticClass(), TTimer::StaticClass(),
    });
}
