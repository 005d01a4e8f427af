#pragma once
// Small helpers for UNO's property values and interface queries.
#include "platform/spreadsheet/detail/uno_values.h"

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/uno/Reference.hxx>
#include <com/sun/star/uno/Sequence.hxx>

namespace calc {

inline css::beans::PropertyValue Property(const char* name, const css::uno::Any& value)
{
    css::beans::PropertyValue property;
    property.Name = rtl::OUString::createFromAscii(name);
    property.Value = value;
    return property;
}

// A property list for the office's calls (load and store arguments).
template <typename... P> css::uno::Sequence<css::beans::PropertyValue> Properties(P... properties)
{
    const css::beans::PropertyValue list[] = {properties...};
    return css::uno::Sequence<css::beans::PropertyValue>(list, sal_Int32(sizeof...(P)));
}

// The interface I of an object that must have it (a RuntimeException otherwise).
template <typename I, typename From> css::uno::Reference<I> Query(const From& object)
{
    return css::uno::Reference<I>(object, css::uno::UNO_QUERY_THROW);
}

template <typename T>
T GetProperty(const css::uno::Reference<css::uno::XInterface>& object, const char* name)
{
    return Query<css::beans::XPropertySet>(object)
        ->getPropertyValue(rtl::OUString::createFromAscii(name))
        .get<T>();
}

inline void SetProperty(const css::uno::Reference<css::uno::XInterface>& object, const char* name,
                        const css::uno::Any& value)
{
    Query<css::beans::XPropertySet>(object)->setPropertyValue(rtl::OUString::createFromAscii(name),
                                                              value);
}

} // namespace calc
