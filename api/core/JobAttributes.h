// The attributes that mark job data and native containers (namespaces Reder.Collections and
// Reder.Collections.LowLevel.Unsafe). The engine looks them up by name; with no job system on the
// managed side they are names only.
#pragma once
#include "engine/scripting/runtime/ManagedType.h"

class ManagedAssemblyBuilder;

namespace Reder::Collections
{
class DeallocateOnJobCompletionAttribute : public System::Attribute
{
    REDER_CLASS(DeallocateOnJobCompletionAttribute, System::Attribute);
};

class NativeDisableParallelForRestrictionAttribute : public System::Attribute
{
    REDER_CLASS(NativeDisableParallelForRestrictionAttribute, System::Attribute);
};

class NativeFixedLengthAttribute : public System::Attribute
{
    REDER_CLASS(NativeFixedLengthAttribute, System::Attribute);
};

class NativeMatchesParallelForLengthAttribute : public System::Attribute
{
    REDER_CLASS(NativeMatchesParallelForLengthAttribute, System::Attribute);
};

class ReadOnlyAttribute : public System::Attribute
{
    REDER_CLASS(ReadOnlyAttribute, System::Attribute);
};

class WriteOnlyAttribute : public System::Attribute
{
    REDER_CLASS(WriteOnlyAttribute, System::Attribute);
};
} // namespace Reder::Collections

namespace Reder::Collections::LowLevel::Unsafe
{
class NativeContainerAttribute : public System::Attribute
{
    REDER_CLASS(NativeContainerAttribute, System::Attribute);
};

class NativeContainerIsAtomicWriteOnlyAttribute : public System::Attribute
{
    REDER_CLASS(NativeContainerIsAtomicWriteOnlyAttribute, System::Attribute);
};

class NativeContainerIsReadOnlyAttribute : public System::Attribute
{
    REDER_CLASS(NativeContainerIsReadOnlyAttribute, System::Attribute);
};

class NativeContainerNeedsThreadIndexAttribute : public System::Attribute
{
    REDER_CLASS(NativeContainerNeedsThreadIndexAttribute, System::Attribute);
};

class NativeContainerSupportsDeallocateOnJobCompletionAttribute : public System::Attribute
{
    REDER_CLASS(NativeContainerSupportsDeallocateOnJobCompletionAttribute, System::Attribute);
};

class NativeContainerSupportsDeferredConvertListToArray : public System::Attribute
{
    REDER_CLASS(NativeContainerSupportsDeferredConvertListToArray, System::Attribute);
};

class NativeContainerSupportsMinMaxWriteRestrictionAttribute : public System::Attribute
{
    REDER_CLASS(NativeContainerSupportsMinMaxWriteRestrictionAttribute, System::Attribute);
};

class NativeDisableContainerSafetyRestrictionAttribute : public System::Attribute
{
    REDER_CLASS(NativeDisableContainerSafetyRestrictionAttribute, System::Attribute);
};

class NativeDisableUnsafePtrRestrictionAttribute : public System::Attribute
{
    REDER_CLASS(NativeDisableUnsafePtrRestrictionAttribute, System::Attribute);
};

class NativeSetClassTypeToNullOnScheduleAttribute : public System::Attribute
{
    REDER_CLASS(NativeSetClassTypeToNullOnScheduleAttribute, System::Attribute);
};

class NativeSetThreadIndexAttribute : public System::Attribute
{
    REDER_CLASS(NativeSetThreadIndexAttribute, System::Attribute);
};
} // namespace Reder::Collections::LowLevel::Unsafe

void RegisterJobAttributes(ManagedAssemblyBuilder& assembly);
