#include "api/core/JobAttributes.h"

#include "engine/scripting/runtime/ClassRegistration.h"

namespace Reder::Collections
{
REDER_CLASS_BEGIN(DeallocateOnJobCompletionAttribute, "Reder.Collections", "DeallocateOnJobCompletionAttribute")
REDER_CLASS_END()

REDER_CLASS_BEGIN(NativeDisableParallelForRestrictionAttribute, "Reder.Collections", "NativeDisableParallelForRestrictionAttribute")
REDER_CLASS_END()

REDER_CLASS_BEGIN(NativeFixedLengthAttribute, "Reder.Collections", "NativeFixedLengthAttribute")
REDER_CLASS_END()

REDER_CLASS_BEGIN(NativeMatchesParallelForLengthAttribute, "Reder.Collections", "NativeMatchesParallelForLengthAttribute")
REDER_CLASS_END()

REDER_CLASS_BEGIN(ReadOnlyAttribute, "Reder.Collections", "ReadOnlyAttribute")
REDER_CLASS_END()

REDER_CLASS_BEGIN(WriteOnlyAttribute, "Reder.Collections", "WriteOnlyAttribute")
REDER_CLASS_END()
} // namespace Reder::Collections

namespace Reder::Collections::LowLevel::Unsafe
{
REDER_CLASS_BEGIN(NativeContainerAttribute, "Reder.Collections.LowLevel.Unsafe", "NativeContainerAttribute")
REDER_CLASS_END()

REDER_CLASS_BEGIN(NativeContainerIsAtomicWriteOnlyAttribute, "Reder.Collections.LowLevel.Unsafe", "NativeContainerIsAtomicWriteOnlyAttribute")
REDER_CLASS_END()

REDER_CLASS_BEGIN(NativeContainerIsReadOnlyAttribute, "Reder.Collections.LowLevel.Unsafe", "NativeContainerIsReadOnlyAttribute")
REDER_CLASS_END()

REDER_CLASS_BEGIN(NativeContainerNeedsThreadIndexAttribute, "Reder.Collections.LowLevel.Unsafe", "NativeContainerNeedsThreadIndexAttribute")
REDER_CLASS_END()

REDER_CLASS_BEGIN(NativeContainerSupportsDeallocateOnJobCompletionAttribute, "Reder.Collections.LowLevel.Unsafe", "NativeContainerSupportsDeallocateOnJobCompletionAttribute")
REDER_CLASS_END()

REDER_CLASS_BEGIN(NativeContainerSupportsDeferredConvertListToArray, "Reder.Collections.LowLevel.Unsafe", "NativeContainerSupportsDeferredConvertListToArray")
REDER_CLASS_END()

REDER_CLASS_BEGIN(NativeContainerSupportsMinMaxWriteRestrictionAttribute, "Reder.Collections.LowLevel.Unsafe", "NativeContainerSupportsMinMaxWriteRestrictionAttribute")
REDER_CLASS_END()

REDER_CLASS_BEGIN(NativeDisableContainerSafetyRestrictionAttribute, "Reder.Collections.LowLevel.Unsafe", "NativeDisableContainerSafetyRestrictionAttribute")
REDER_CLASS_END()

REDER_CLASS_BEGIN(NativeDisableUnsafePtrRestrictionAttribute, "Reder.Collections.LowLevel.Unsafe", "NativeDisableUnsafePtrRestrictionAttribute")
REDER_CLASS_END()

REDER_CLASS_BEGIN(NativeSetClassTypeToNullOnScheduleAttribute, "Reder.Collections.LowLevel.Unsafe", "NativeSetClassTypeToNullOnScheduleAttribute")
REDER_CLASS_END()

REDER_CLASS_BEGIN(NativeSetThreadIndexAttribute, "Reder.Collections.LowLevel.Unsafe", "NativeSetThreadIndexAttribute")
REDER_CLASS_END()
} // namespace Reder::Collections::LowLevel::Unsafe

REDER_ASSEMBLY_BEGIN(RegisterJobAttributes)
    REDER_ASSEMBLY_CLASS(Reder::Collections::DeallocateOnJobCompletionAttribute);
    REDER_ASSEMBLY_CLASS(Reder::Collections::NativeDisableParallelForRestrictionAttribute);
    REDER_ASSEMBLY_CLASS(Reder::Collections::NativeFixedLengthAttribute);
    REDER_ASSEMBLY_CLASS(Reder::Collections::NativeMatchesParallelForLengthAttribute);
    REDER_ASSEMBLY_CLASS(Reder::Collections::ReadOnlyAttribute);
    REDER_ASSEMBLY_CLASS(Reder::Collections::WriteOnlyAttribute);
    REDER_ASSEMBLY_CLASS(Reder::Collections::LowLevel::Unsafe::NativeContainerAttribute);
    REDER_ASSEMBLY_CLASS(Reder::Collections::LowLevel::Unsafe::NativeContainerIsAtomicWriteOnlyAttribute);
    REDER_ASSEMBLY_CLASS(Reder::Collections::LowLevel::Unsafe::NativeContainerIsReadOnlyAttribute);
    REDER_ASSEMBLY_CLASS(Reder::Collections::LowLevel::Unsafe::NativeContainerNeedsThreadIndexAttribute);
    REDER_ASSEMBLY_CLASS(Reder::Collections::LowLevel::Unsafe::NativeContainerSupportsDeallocateOnJobCompletionAttribute);
    REDER_ASSEMBLY_CLASS(Reder::Collections::LowLevel::Unsafe::NativeContainerSupportsDeferredConvertListToArray);
    REDER_ASSEMBLY_CLASS(Reder::Collections::LowLevel::Unsafe::NativeContainerSupportsMinMaxWriteRestrictionAttribute);
    REDER_ASSEMBLY_CLASS(Reder::Collections::LowLevel::Unsafe::NativeDisableContainerSafetyRestrictionAttribute);
    REDER_ASSEMBLY_CLASS(Reder::Collections::LowLevel::Unsafe::NativeDisableUnsafePtrRestrictionAttribute);
    REDER_ASSEMBLY_CLASS(Reder::Collections::LowLevel::Unsafe::NativeSetClassTypeToNullOnScheduleAttribute);
    REDER_ASSEMBLY_CLASS(Reder::Collections::LowLevel::Unsafe::NativeSetThreadIndexAttribute);
REDER_ASSEMBLY_END()
