#pragma once
// An interaction handler for loading documents that answers every question of the office as its
// Abort (or, without one, its Disapprove) would. A file the office cannot read as asked (a
// template that is no workbook, a damaged one) then fails the load at once instead of bringing
// up the office's own dialogs, which nobody of the program answers and which would hold the
// program inside the call.
#include <com/sun/star/task/XInteractionHandler.hpp>

namespace calc {

css::uno::Reference<css::task::XInteractionHandler> MakeRefusingInteractionHandler();

} // namespace calc
