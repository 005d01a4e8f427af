/*
 * Puts the hourglass on the screen and later restores the cursor read before it.
 */
#include "platform/forms/busy_cursor.h"

#include "platform/forms/screen.h"

TBusyCursor::TBusyCursor() : FSaved(Screen->GetCursor())
{
    Screen->SetCursor(crHourGlass);
}

TBusyCursor::~TBusyCursor()
{
    Screen->SetCursor(FSaved);
}
