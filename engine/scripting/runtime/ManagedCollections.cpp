#include "engine/scripting/runtime/ManagedDictionary.h"
#include "engine/scripting/runtime/ManagedList.h"

namespace
{
// Bucket-array sizes: primes that roughly double.
const int32_t kPrimes[] = {3, 7, 11, 17, 23, 29, 37, 47, 59, 71, 89, 107, 131, 163, 197, 239, 293, 353, 431, 521, 631, 761, 919, 1103, 1327,
    1597, 1931, 2333, 2801, 3371, 4049, 4861, 5839, 7013, 8419, 10103, 12143, 14591, 17519, 21023, 25229, 30293, 36353, 43627, 52361, 62851,
    75431, 90523, 108631, 130363, 156437, 187751, 225307, 270371, 324449, 389357, 467237, 560689, 672827, 807403, 968897, 1162687, 1395263,
    1674319, 2009191, 2411033, 2893249, 3471899, 4166287, 4999559, 5999471, 7199369};

bool IsPrime(int32_t candidate)
{
    if ((candidate & 1) == 0)
        return candidate == 2;
    for (int32_t divisor = 3; static_cast<int64_t>(divisor) * divisor <= candidate; divisor += 2)
        if (candidate % divisor == 0)
            return false;
    return true;
}
} // namespace

int32_t GetHashPrime(int32_t minimum)
{
    for (int32_t prime : kPrimes)
        if (prime >= minimum)
            return prime;
    for (int32_t candidate = minimum | 1; candidate < INT32_MAX; candidate += 2)
        if (IsPrime(candidate))
            return candidate;
    ThrowNew<System::OutOfMemoryException>();
}

void ThrowCollectionModified()
{
    ThrowNew<System::InvalidOperationException>(Str("Collection was modified; enumeration operation may not execute."));
}

void ThrowArgumentOutOfRange(const char* parameterName)
{
    ThrowNew<System::ArgumentOutOfRangeException>(Str(parameterName));
}

void ThrowArgumentNull(const char* parameterName)
{
    ThrowNew<System::ArgumentNullException>(Str(parameterName));
}

void ThrowDuplicateKey()
{
    ThrowNew<System::ArgumentException>(Str("An item with the same key has already been added."));
}

void ThrowInvalidOperation(const char* message)
{
    ThrowNew<System::InvalidOperationException>(Str(message));
}

void ThrowKeyNotFound()
{
    ThrowNew<System::Collections::Generic::KeyNotFoundException>();
}
