/*
 * Builds the final error text and throws it as EDatabaseError; the formatting variant ends in the
 * plain one, so the component prefix is added in one place.
 */
#include "platform/db/db_error.h"

#include "platform/rtl/component.h"
#include "platform/rtl/exceptions.h"

#include <QStringList>

void DatabaseError(const QString& Message, TComponent* Component)
{
    // An unnamed component adds no prefix, so no text starts with a bare colon.
    if (Component && !Component->GetName().isEmpty())
        throw EDatabaseError(Component->GetName() + QStringLiteral(": ") + Message);
    throw EDatabaseError(Message);
}

void DatabaseErrorFmt(const char* Message, const QStringList& Args, TComponent* Component)
{
    QString text = QString::fromUtf8(Message);
    for (const QString& arg : Args)
        text = text.arg(arg);
    DatabaseError(text, Component);
}
