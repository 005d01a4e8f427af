/*
 * Pairs target classes with interceptor factories in one registry for the whole program, and gives
 * a reader or writer one interceptor per object. A list's first request for an object looks up the
 * nearest registered class, and the interceptor made then is kept and returned again until the
 * batch is applied or cleared. A later change to the registry therefore leaves interceptors
 * already made as they are.
 */
#include "grid/storage/storage_property_interceptor.h"

#include "grid/storage/form_storage_interceptor.h"
#include "platform/forms/form.h"
#include "platform/rtl/type_registry.h"

LT_BEGIN_CLASS(TStoragePropertyInterceptor, TPersistent)
    LT_PROPERTY(Target, Target, SetTarget)
LT_END_CLASS

namespace {

struct TInterceptorRegistration {
    const TClass* TargetClass;
    TStoragePropertyInterceptorClass InterceptorClass;
};

std::vector<TInterceptorRegistration>& InterceptorRegistry()
{
    // Built on first use, so the form's entry is in place before a caller can add, remove or look
    // up.
    static std::vector<TInterceptorRegistration> registry{
        {TCustomForm::StaticClass(), InterceptorClassOf<TFormStoragePropertyInterceptor>()}};
    return registry;
}

} // namespace

void AddPropertyInterceptor(const TClass* TargetClass,
                            const TStoragePropertyInterceptorClass& InterceptorClass)
{
    auto& registry = InterceptorRegistry();
    // Dropping the old entry first keeps at most one per target class.
    std::erase_if(registry, [TargetClass](const TInterceptorRegistration& registration) {
        return registration.TargetClass == TargetClass;
    });
    registry.push_back({TargetClass, InterceptorClass});
}

void RemovePropertyInterceptor(const TClass* TargetClass, const TClass* InterceptorClass)
{
    std::erase_if(InterceptorRegistry(), [&](const TInterceptorRegistration& registration) {
        return registration.TargetClass == TargetClass &&
               registration.InterceptorClass.Class == InterceptorClass;
    });
}

TStoragePropertyInterceptorClass InterceptorClassFor(const TClass* Class)
{
    TStoragePropertyInterceptorClass nearest;
    int nearestDistance = -1;
    for (const TInterceptorRegistration& registration : InterceptorRegistry()) {
        const int distance = ClassDistance(Class, registration.TargetClass->ClassName());
        // A negative distance means no ancestor. The strict comparison lets the earlier entry win
        // a tie.
        if (distance >= 0 && (nearestDistance < 0 || distance < nearestDistance)) {
            nearest = registration.InterceptorClass;
            nearestDistance = distance;
        }
    }
    return nearest;
}

TStoragePropertyInterceptor* TStoragePropertyInterceptorList::For(TObject* Target)
{
    for (const auto& interceptor : FItems)
        if (interceptor->Target() == Target)
            return interceptor.get();
    const TStoragePropertyInterceptorClass interceptorClass =
        InterceptorClassFor(Target->ClassType());
    // A miss is not remembered, so a later request searches the registry again.
    if (!interceptorClass.Create)
        return nullptr;
    FItems.push_back(interceptorClass.Create(Target));
    return FItems.back().get();
}

void TStoragePropertyInterceptorList::ApplyToTargets()
{
    // The items leave the list before the first call to a target, so the list is already empty
    // while they are applied, and they are freed even if one throws.
    const auto items = std::move(FItems);
    FItems.clear();
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        (*it)->ApplyToTarget();
}
