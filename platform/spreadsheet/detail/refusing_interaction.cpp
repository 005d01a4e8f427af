/*
 * Settles each request by selecting a continuation that refuses it, without showing anything or
 * throwing. The factory hands the handler out only through its UNO interface.
 */
#include "platform/spreadsheet/detail/refusing_interaction.h"

#include <com/sun/star/task/XInteractionAbort.hpp>
#include <com/sun/star/task/XInteractionDisapprove.hpp>
#include <cppuhelper/implbase1.hxx>

namespace calc {

namespace {

using Continuations = css::uno::Sequence<css::uno::Reference<css::task::XInteractionContinuation>>;

// Selects the first continuation of the kind Answer; false when the request offers none.
template <typename Answer> bool SelectFirst(const Continuations& continuations)
{
    for (const auto& continuation : continuations) {
        // UNO_QUERY leaves the reference empty when the continuation is of another kind, so the
        // loop passes over it without an exception.
        const css::uno::Reference<Answer> answer(continuation, css::uno::UNO_QUERY);
        if (answer.is()) {
            answer->select();
            return true;
        }
    }
    return false;
}

class TRefusingInteractionHandler : public cppu::WeakImplHelper1<css::task::XInteractionHandler> {
public:
    void SAL_CALL
    handle(const css::uno::Reference<css::task::XInteractionRequest>& Request) override
    {
        const Continuations continuations = Request->getContinuations();
        // Abort is sought in the whole list before Disapprove, whatever their order there; with
        // neither on offer nothing is selected.
        if (!SelectFirst<css::task::XInteractionAbort>(continuations))
            SelectFirst<css::task::XInteractionDisapprove>(continuations);
    }
};

} // namespace

css::uno::Reference<css::task::XInteractionHandler> MakeRefusingInteractionHandler()
{
    return new TRefusingInteractionHandler;
}

} // namespace calc
