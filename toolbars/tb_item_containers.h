#pragma once
// Which components that are not items can hold items read from a form resource: a toolbar or a
// popup menu registers its class with a callback that puts an item into it.
#include "platform/rtl/component.h"

class TClass;
class TTBCustomItem;

using TTBAddItemProc = void (*)(TComponent* Container, TTBCustomItem* Item);

// Registering a class again raises its use count and replaces its callback.
void RegisterItemContainer(const TClass* ComponentClass, TTBAddItemProc AddProc);
// Lowers the use count; the registration goes at 0.
void UnregisterItemContainer(const TClass* ComponentClass);
// Gives Item to the callback of the class registered last that Container belongs to; the item
// stays without parent when none matches.
void AddToItemContainer(TComponent* Container, TTBCustomItem* Item);
