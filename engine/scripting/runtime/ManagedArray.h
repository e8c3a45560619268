// Managed one-dimensional arrays. Layout: header, a bounds word at 16 (null for these arrays), the
// length at 24, the elements from 32 at the element class's size. System.Array is ArrayBase in
// C++; Array<T> is the typed view of an array of T (Ref<T> elements for reference types).
#pragma once
#include <cstdint>
#include <new>
#include "engine/scripting/runtime/ManagedObject.h"
#include "engine/scripting/runtime/ManagedTypes.h"

ManagedClass* ManagedArrayClass(ManagedClass* elementClass, int32_t rank);
namespace System { class ArrayBase; }
System::ArrayBase* NewManagedArray(ManagedClass* elementClass, uint32_t length);
// As `new T[length]` in managed code: System.OverflowException for a negative length.
System::ArrayBase* NewManagedArrayOfLength(ManagedClass* elementClass, int32_t length);
[[noreturn]] void ThrowArrayIndexOutOfRange();
// Arrays of the class are made by construct from now on (the typed view's own constructor), for
// an element class that carries no array constructor of its own (an array class).
ManagedClass* UseArrayConstruct(ManagedClass* arrayClass, void (*construct)(void* memory));

namespace System
{
template<class T> class Array;
template<class T> class Comparison;
namespace Collections::Generic { template<class T> class IComparer; }

class ArrayBase : public Object
{
    REDER_CLASS(ArrayBase, Object);

    int32_t get_Length() const { return static_cast<int32_t>(m_Length); }
    // For a buffer reused at several lengths (the audio callbacks' arrays): never above the
    // length the array was made with.
    void SetLengthWithinAllocation(int32_t length) { m_Length = static_cast<uint64_t>(length); }

    // Array.Sort and Array.BinarySearch, in ManagedSort.h. A null comparer means the default order.
    template<class T> static void Sort(const Ref<Array<T>>& array);
    template<class T> static void Sort(const Ref<Array<T>>& array, const Ref<Collections::Generic::IComparer<T>>& comparer);
    template<class T> static void Sort(const Ref<Array<T>>& array, const Ref<Comparison<T>>& comparison);
    template<class T> static void Sort(const Ref<Array<T>>& array, int32_t index, int32_t length, const Ref<Collections::Generic::IComparer<T>>& comparer);
    template<class T> static int32_t BinarySearch(const Ref<Array<T>>& array, const ManagedSlot<T>& value);
    template<class T> static int32_t BinarySearch(const Ref<Array<T>>& array, const ManagedSlot<T>& value, const Ref<Collections::Generic::IComparer<T>>& comparer);
    template<class T>
    static int32_t BinarySearch(const Ref<Array<T>>& array, int32_t index, int32_t length, const ManagedSlot<T>& value, const Ref<Collections::Generic::IComparer<T>>& comparer);
    void* Data() { return reinterpret_cast<char*>(this) + kElementsOffset; }
    const void* Data() const { return reinterpret_cast<const char*>(this) + kElementsOffset; }

    static constexpr int32_t kElementsOffset = 32;

private:
    friend struct ::ManagedLayout;
    friend ArrayBase* ::NewManagedArray(ManagedClass* elementClass, uint32_t length);
    void* m_Bounds;
    uint64_t m_Length;
};

template<class T>
class Array final : public ArrayBase
{
public:
    using Element = ManagedSlot<T>;
    // Arrays of a registered class are made as Array<T> objects from its registration on; this
    // makes arrays of an array class (jagged arrays) so once it has run.
    static ManagedClass* ClassOf()
    {
        static ManagedClass* const klass = UseArrayConstruct(ManagedArrayClass(ManagedClassOf<T>(), 1), &ConstructArray);
        return klass;
    }

    static Ref<Array> New(int32_t length)
    {
        ClassOf();
        return static_cast<Array*>(NewManagedArrayOfLength(ManagedClassOf<T>(), length));
    }

    // Checked access: System.IndexOutOfRangeException outside [0, Length).
    Element& operator[](int32_t index)
    {
        if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(get_Length()))
            ThrowArrayIndexOutOfRange();
        return begin()[index];
    }
    Element* begin() { return static_cast<Element*>(Data()); }
    Element* end() { return begin() + get_Length(); }

    static void ConstructArray(void* memory) { ::new (memory) Array; }
};
} // namespace System
