// The layout facts engine code computes addresses from. offsetof on these polymorphic classes is
// conditionally supported; both compilers we build with support it, and it is the only way to
// check the layout when compiling.
#include <cstddef>
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedMetadata.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "engine/scripting/runtime/ManagedTypes.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
struct ManagedLayout
{
    static_assert(sizeof(System::Object) == 16, "the object header is 16 bytes");
    static_assert(offsetof(System::Object, m_Class) == 8, "the class word follows the vtable");
    static_assert(offsetof(System::String, m_Length) == 16, "a string's length lies at 16");
    static_assert(offsetof(System::String, m_FirstChar) == 20, "a string's units start at 20");
    static_assert(offsetof(System::ArrayBase, m_Length) == 24, "an array's length lies at 24");
    static_assert(sizeof(System::ArrayBase) == System::ArrayBase::kElementsOffset, "an array's elements start at 32");
    static_assert(offsetof(Boxed<int32_t>, value) == 16, "a boxed value lies at 16");
    static_assert(offsetof(Boxed<double>, value) == 16, "a boxed value lies at 16");
    static_assert(offsetof(ManagedClass, ancestors) == 0, "a class record starts with its type tests, which Ref.h reads");
};
#pragma GCC diagnostic pop
