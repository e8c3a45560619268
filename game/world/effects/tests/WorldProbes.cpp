#include "game/world/effects/tests/WorldProbes.h"

#include "engine/scripting/runtime/ClassRegistration.h"

REDER_CLASS_BEGIN(PresentationTests::TintProbe, "PresentationTests", "TintProbe")
    REDER_FIELD(tint);
    REDER_METHOD(get_Tint);
    REDER_METHOD(set_Tint);
    REDER_METHOD(get_Weight);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PresentationTests::KeptColourTarget, "PresentationTests", "KeptColourTarget")
    REDER_FIELD(colour);
REDER_CLASS_END()

void RegisterPresentationTestClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(PresentationTests::TintProbe);
    REDER_ASSEMBLY_CLASS(PresentationTests::KeptColourTarget);
}
