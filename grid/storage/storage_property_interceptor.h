#pragma once
// Stand-ins for objects whose stored properties must not be written or read one by one as they
// are: a form's bounds are its normal bounds at its screen density, a grid column's width goes
// through the column. An interceptor stands for one target object, offers published properties of
// its own, and applies what was read to the target once all of the target's properties are read.
// The registry picks the interceptor class registered for the nearest ancestor of an object's
// class.
#include "platform/rtl/persistent.h"

#include <memory>
#include <vector>

class TStoragePropertyInterceptor : public TPersistent {
    LT_DECLARE_CLASS(TStoragePropertyInterceptor)
public:
    explicit TStoragePropertyInterceptor(TObject* Target) : FTarget(Target) {}

    TObject* Target() const { return FTarget; }
    void SetTarget(TObject* Value) { FTarget = Value; }
    // Called once the target's stored properties were read into the interceptor.
    virtual void ApplyToTarget() {}

protected:
    TObject* FTarget;
};

using TStoragePropertyInterceptorFactory =
    std::unique_ptr<TStoragePropertyInterceptor> (*)(TObject* Target);

// An interceptor class with the constructor the readers and writers create it by.
struct TStoragePropertyInterceptorClass {
    const TClass* Class = nullptr;
    TStoragePropertyInterceptorFactory Create = nullptr;
};

template <class TInterceptor> TStoragePropertyInterceptorClass InterceptorClassOf()
{
    return {TInterceptor::StaticClass(),
            [](TObject* Target) -> std::unique_ptr<TStoragePropertyInterceptor> {
                return std::make_unique<TInterceptor>(Target);
            }};
}

// The interceptors one writer or reader made, one per target, owned.
class TStoragePropertyInterceptorList {
public:
    // The interceptor of Target, made on first use; nullptr when its class has none.
    TStoragePropertyInterceptor* For(TObject* Target);
    // Applies them, the last made first, and lets them go.
    void ApplyToTargets();
    void Clear() { FItems.clear(); }

private:
    std::vector<std::unique_ptr<TStoragePropertyInterceptor>> FItems;
};

// Replaces every earlier registration for TargetClass.
void AddPropertyInterceptor(const TClass* TargetClass,
                            const TStoragePropertyInterceptorClass& InterceptorClass);
void RemovePropertyInterceptor(const TClass* TargetClass, const TClass* InterceptorClass);
// The interceptor registered for the nearest class Class inherits from (itself included; the
// earlier registration on equal distance), or an empty one. A form's is there from the start.
TStoragePropertyInterceptorClass InterceptorClassFor(const TClass* Class);
