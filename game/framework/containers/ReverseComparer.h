// ReverseComparer`1: orders key/value pairs by their values, largest first.
#pragma once
#include "engine/scripting/runtime/ManagedComparer.h"
#include "engine/scripting/runtime/ManagedDictionary.h"

template<class T>
class ReverseComparer : public System::Object
{
    REDER_GENERIC_CLASS(ReverseComparer, System::Object);

    // A null inner comparer uses the default order of T.
    void ctor(const Ref<System::Collections::Generic::IComparer<T>>& inner) { comparer = inner; }

    template<class K>
    int32_t Compare(const System::Collections::Generic::KeyValuePair<K, T>& x, const System::Collections::Generic::KeyValuePair<K, T>& y)
    {
        const int32_t order = comparer ? comparer->Compare(x.value, y.value) : CompareDefault<T>(x.value, y.value);
        // Negated in unsigned so a comparer answering INT_MIN cannot overflow.
        return static_cast<int32_t>(0u - static_cast<uint32_t>(order));
    }

    Ref<System::Collections::Generic::IComparer<T>> comparer;
};

template<class T>
void ReverseComparer<T>::DescribeManagedClass(ManagedClassDescriber<ReverseComparer<T>>& d)
{
    d.template GenericArguments<T>().Name("", "ReverseComparer`1");
    REDER_FIELD_ACCESS(comparer, kFieldPrivate);
    REDER_CONSTRUCTOR(void(const Ref<System::Collections::Generic::IComparer<T>>&));
}
