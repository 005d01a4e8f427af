#pragma once
// The event types that components publish. An event is a std::function so that a form resource
// can bind a named handler of its form to it, and code can bind a lambda.
#include <functional>

class TObject;

using TNotifyEvent = std::function<void(TObject* Sender)>;
