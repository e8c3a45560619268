#include "engine/scripting/runtime/ManagedComparer.h"

#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedMetadata.h"

namespace
{
char16_t FoldCase(char16_t c)
{
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return char16_t(c + 0x20);
    return c;
}

bool IsUpper(char16_t c)
{
    return FoldCase(c) != c;
}

// Primary weight: symbols and spaces, then digits, then letters, then everything else.
uint32_t PrimaryWeight(char16_t c)
{
    const char16_t folded = FoldCase(c);
    uint32_t group = 3;
    if (folded >= u'0' && folded <= u'9')
        group = 1;
    else if ((folded >= u'a' && folded <= u'z') || (folded >= 0xDF && folded <= 0xFF && folded != 0xF7))
        group = 2;
    else if (folded < 0x80 || (folded >= 0xA0 && folded <= 0xBF) || folded == 0xD7 || folded == 0xF7)
        group = 0;
    return group << 16 | folded;
}

template<class T>
int32_t CompareValues(const void* a, const void* b)
{
    return CompareDefault<T>(*static_cast<const T*>(a), *static_cast<const T*>(b));
}

// The registered instance method CompareTo(Self) of a value type.
ManagedMethod* FindValueCompareTo(ManagedClass* klass)
{
    for (ManagedMethod* method : klass->Methods())
        if (!method->isStatic && method->name == "CompareTo" && method->parameters.size() == 1 && method->parameters[0].klass == klass &&
            !method->parameters[0].byRef)
            return method;
    return nullptr;
}
} // namespace

int32_t CompareStringsInvariant(const Ref<System::String>& a, const Ref<System::String>& b)
{
    if (a.Get() == nullptr || b.Get() == nullptr)
        return (a.Get() != nullptr) - (b.Get() != nullptr);
    const char16_t* x = a.Get()->Chars();
    const char16_t* y = b.Get()->Chars();
    const int32_t xLength = a.Get()->get_Length(), yLength = b.Get()->get_Length();
    const int32_t common = xLength < yLength ? xLength : yLength;
    for (int32_t i = 0; i < common; ++i)
    {
        const uint32_t wx = PrimaryWeight(x[i]), wy = PrimaryWeight(y[i]);
        if (wx != wy)
            return wx < wy ? -1 : 1;
    }
    if (xLength != yLength)
        return xLength < yLength ? -1 : 1;
    for (int32_t i = 0; i < common; ++i)
        if (IsUpper(x[i]) != IsUpper(y[i]))
            return IsUpper(x[i]) ? 1 : -1;
    const int32_t ordinal = System::String::CompareOrdinal(a, b);
    return (ordinal > 0) - (ordinal < 0);
}

int32_t CompareObjectsDefault(System::Object* a, System::Object* b)
{
    if (a == nullptr || b == nullptr)
        return (a != nullptr) - (b != nullptr);
    ManagedClass* klass = a->GetManagedClass();
    if (klass == b->GetManagedClass())
    {
        if (klass == System::String::ClassOf())
            return CompareStringsInvariant(static_cast<System::String*>(a), static_cast<System::String*>(b));
        const void* x = reinterpret_cast<const char*>(a) + kManagedObjectHeaderSize;
        const void* y = reinterpret_cast<const char*>(b) + kManagedObjectHeaderSize;
        switch (klass->kind == ManagedClassKind::Enum ? klass->elementClass->typeCode : klass->typeCode)
        {
            case kManagedTypeBoolean: return CompareValues<bool>(x, y);
            case kManagedTypeChar: return CompareValues<char16_t>(x, y);
            case kManagedTypeI1: return CompareValues<int8_t>(x, y);
            case kManagedTypeU1: return CompareValues<uint8_t>(x, y);
            case kManagedTypeI2: return CompareValues<int16_t>(x, y);
            case kManagedTypeU2: return CompareValues<uint16_t>(x, y);
            case kManagedTypeI4: return CompareValues<int32_t>(x, y);
            case kManagedTypeU4: return CompareValues<uint32_t>(x, y);
            case kManagedTypeI8: return CompareValues<int64_t>(x, y);
            case kManagedTypeU8: return CompareValues<uint64_t>(x, y);
            case kManagedTypeR4: return CompareValues<float>(x, y);
            case kManagedTypeR8: return CompareValues<double>(x, y);
            default: break;
        }
        if (ManagedMethod* compareTo = klass->IsValueType() ? FindValueCompareTo(klass) : nullptr)
        {
            void* arguments[] = {const_cast<void*>(y)};
            System::Object* exception = nullptr;
            System::Object* result = compareTo->invoker(compareTo, const_cast<void*>(x), arguments, false, &exception);
            if (exception != nullptr)
                throw ThrownException(static_cast<System::Exception*>(exception));
            return Unbox<int32_t>(result);
        }
    }
    if (auto* comparable = ManagedDowncast<System::IComparable<System::Object>>(a))
        return comparable->CompareTo(b);
    ThrowNotComparable();
}

void ThrowNotComparable()
{
    ThrowNew<System::ArgumentException>(Str("At least one object must implement IComparable."));
}
