#pragma once
// Raising the data-access error. With a named component the text reads "<Name>: <Message>", so
// the user learns which dataset or field complained.
#include "platform/rtl/exceptions.h"

#include <QString>

class TComponent;

// Another program held the database's write lock for longer than a statement waits: the same
// statement may succeed when tried again.
LT_EXCEPTION_CLASS(EDatabaseBusy, EDatabaseError);

[[noreturn]] void DatabaseError(const QString& Message, TComponent* Component = nullptr);
// Message is one of the db_consts.h texts; Args fill %1, %2... in order.
[[noreturn]] void DatabaseErrorFmt(const char* Message, const QStringList& Args,
                                   TComponent* Component = nullptr);
