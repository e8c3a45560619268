#include "engine/scripting/runtime/ManagedSort.h"

void ThrowComparisonFailed(const ThrownException& thrown)
{
    ThrowNew<System::InvalidOperationException>(Str("Failed to compare two elements in the array."), thrown.GetException());
}

void CheckManagedRange(int32_t index, int32_t length, int32_t size, const char* lengthName)
{
    if (index < 0 || length < 0)
        ThrowNew<System::ArgumentOutOfRangeException>(Str(index < 0 ? "index" : lengthName), Str("Non-negative number required."));
    if (size - index < length)
        ThrowNew<System::ArgumentException>(Str("Offset and length were out of bounds for the array or count is greater than the number of elements from index to the end of the source collection."));
}
