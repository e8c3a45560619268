// RederEngine.NoAllocHelpers: hands the native side a list's own storage instead of a copy; the
// caller passes the list's count beside the array, whose length is the list's capacity.
#pragma once
#include <cstdint>
#include "engine/scripting/runtime/ManagedArray.h"

namespace RederEngine
{
class NoAllocHelpers final : public System::Object
{
    REDER_CLASS(NoAllocHelpers, System::Object);
    // The list's backing array; null for a null list.
    static Ref<System::ArrayBase> ExtractArrayFromList(Ref<System::Object> list);
    static int32_t SafeLength(Ref<System::ArrayBase> values);
};
} // namespace RederEngine
