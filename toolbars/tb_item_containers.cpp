/*
 * Keeps one process-wide list of component classes, each with a callback and a use count. New
 * classes go to the end and lookup starts there, so the latest registration wins when a component
 * descends from several listed classes. Registering a class again keeps its old place in the list.
 */
#include "toolbars/tb_item_containers.h"

#include <vector>

namespace {

struct TItemContainer {
    const TClass* ComponentClass;
    TTBAddItemProc AddProc;
    int Count;
};

std::vector<TItemContainer>& ItemContainers()
{
    static std::vector<TItemContainer> containers;
    return containers;
}

} // namespace

void RegisterItemContainer(const TClass* ComponentClass, TTBAddItemProc AddProc)
{
    for (TItemContainer& container : ItemContainers())
        if (container.ComponentClass == ComponentClass) {
            ++container.Count;
            container.AddProc = AddProc;
            return;
        }
    ItemContainers().push_back({ComponentClass, AddProc, 1});
}

void UnregisterItemContainer(const TClass* ComponentClass)
{
    std::vector<TItemContainer>& containers = ItemContainers();
    for (auto it = containers.begin(); it != containers.end(); ++it)
        if (it->ComponentClass == ComponentClass) {
            // Erasing invalidates the iterator, so the loop must end here; a class that is not
            // listed changes nothing.
            if (--it->Count == 0)
                containers.erase(it);
            return;
        }
}

void AddToItemContainer(TComponent* Container, TTBCustomItem* Item)
{
    const std::vector<TItemContainer>& containers = ItemContainers();
    for (auto it = containers.rbegin(); it != containers.rend(); ++it)
        if (Container->InheritsFrom(it->ComponentClass)) {
            it->AddProc(Container, Item);
            return;
        }
}
