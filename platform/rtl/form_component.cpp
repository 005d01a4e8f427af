/*
 * Splits the macro's comma-separated member names and trims the blanks around them.
 */
#include "platform/rtl/form_component.h"

QStringList TFormComponentBinder::SplitNames(const char* Names)
{
    QStringList names = QString::fromLatin1(Names).split(QLatin1Char(','));
    for (QString& name : names)
        name = name.trimmed();
    return names;
}
