#include "game/world/elements/tests/ObjectProbes.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/world/decoration/Placeable.h"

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

REDER_CLASS_BEGIN(CharacterTests::WalkerProbe, "CharacterTests", "WalkerProbe")
    REDER_FIELD(idleUpdates);
    REDER_FIELD(walkUpdates);
    REDER_FIELD(lastChanged);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(UpdateIdle);
    REDER_METHOD(UpdateWalking);
REDER_CLASS_END()

REDER_CLASS_BEGIN(CharacterTests::GroundCheckProbe, "CharacterTests", "GroundCheckProbe")
    REDER_IMPLEMENTS(IGroundCheck);
    REDER_FIELD(prepared);
    REDER_FIELD(answer);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(PrepareCheck);
    REDER_METHOD(get_IsGroundedNow);
REDER_CLASS_END()

REDER_CLASS_BEGIN(CharacterTests::PlaceableProbe, "CharacterTests", "PlaceableProbe")
    REDER_IMPLEMENTS(IPlaceable);
    REDER_FIELD(prepared);
    REDER_FIELD(colour);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Prepare);
    REDER_METHOD(get_Transform);
    REDER_METHOD(GetColor);
    REDER_METHOD(SetColor);
REDER_CLASS_END()

void RegisterObjectTestClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(CharacterTests::LaunchProbe);
    REDER_ASSEMBLY_CLASS(CharacterTests::WalkerProbe);
    REDER_ASSEMBLY_CLASS(CharacterTests::GroundCheckProbe);
    REDER_ASSEMBLY_CLASS(CharacterTests::PlaceableProbe);
}
