/*
 * Copies by double dispatch: Assign hands over to the source's AssignTo, which by default makes
 * the destination raise the error.
 */
#include "platform/rtl/persistent.h"

#include "platform/rtl/exceptions.h"

LT_DEFINE_CLASS(TPersistent, TObject)

void TPersistent::Assign(TPersistent* Source)
{
    if (Source)
        Source->AssignTo(this);
    else
        AssignError(nullptr);
}

void TPersistent::AssignTo(TPersistent* Dest)
{
    Dest->AssignError(this);
}

void TPersistent::AssignError(TPersistent* Source)
{
    // Source is null when Assign itself was given null.
    const QString sourceName = Source ? Source->ClassName() : QStringLiteral("nil");
    throw EConvertError(QStringLiteral("Cannot assign a %1 to a %2").arg(sourceName, ClassName()));
}

QString TPersistent::GetNamePath()
{
    return ClassName();
}
