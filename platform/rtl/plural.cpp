/*
 * Picks a noun form from a count's last two digits.
 */
#include "platform/rtl/plural.h"

const char* NounForCount(long long Count, const TNounForms& Forms)
{
    const long long lastTwo = (Count < 0 ? -Count : Count) % 100;
    const long long last = lastTwo % 10;
    // Tested before the last digit: 112 leaves 12, so Many, not Few.
    if (lastTwo >= 11 && lastTwo <= 14)
        return Forms.Many;
    if (last == 1)
        return Forms.One;
    if (last >= 2 && last <= 4)
        return Forms.Few;
    return Forms.Many;
}
