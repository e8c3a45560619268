#include "game/levels/objects/tests/ObjectProbes.h"

#include "engine/scripting/runtime/ClassRegistration.h"

REDER_CLASS_BEGIN(CharacterTests::LaunchProbe, "CharacterTests", "LaunchProbe")
    REDER_IMPLEMENTS(ILaunchReceiver);
    REDER_FIELD(answer);
    REDER_FIELD(lastKind);
    REDER_FIELD(lastDelay);
    REDER_FIELD(calls);
    REDER_FIELD(position);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(OnLaunch);
    REDER_METHOD(get_Position);
    REDER_METHOD(set_Position);
REDER_CLASS_END()

void RegisterObjectTestClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(CharacterTests::LaunchProbe);
}
