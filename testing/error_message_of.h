#pragma once
// The message of the exception that an action raised, for the tests of datasets and connections.
#include "platform/rtl/exceptions.h"

#include <QString>
#include <utility>

// Runs Action and answers the message of the exception of class E it raised ("" when none).
template <class E, class F> QString ErrorMessageOf(F&& Action)
{
    try {
        Action();
    } catch (const E& Error) {
        return Error.Message();
    }
    return QString();
}

template <class F> QString DatabaseErrorOf(F&& Action)
{
    return ErrorMessageOf<EDatabaseError>(std::forward<F>(Action));
}
