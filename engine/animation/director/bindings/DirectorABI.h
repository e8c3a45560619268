// Internal calls of RederEngine.Playables.PlayableDirector. Each raises
// System.NullReferenceException (empty message) for a null or destroyed director.
#pragma once
#include <cstdint>
#include "engine/scripting/bindings/InternalCallABI.h"
#include "engine/scripting/bindings/PlayableABI.h"

namespace System
{
class Object;
}

namespace icall
{
#define REDER_DIRECTOR_CALL(Name, Parameters, ...) \
    REDER_INTERNAL_CALL_ABI(PlayableDirector_##Name, "RederEngine.Playables.PlayableDirector::" #Name, Parameters, __VA_ARGS__)

REDER_DIRECTOR_CALL(set_time, "(System.Double)", void(System::Object* self, double seconds));
REDER_DIRECTOR_CALL(get_time, "()", double(System::Object* self));
REDER_DIRECTOR_CALL(Evaluate, "()", void(System::Object* self));
REDER_DIRECTOR_CALL(Play, "()", void(System::Object* self));
REDER_DIRECTOR_CALL(Stop, "()", void(System::Object* self));
REDER_DIRECTOR_CALL(Pause, "()", void(System::Object* self));
REDER_DIRECTOR_CALL(GetReferenceValue_Injected, "(RederEngine.PropertyName&,System.Boolean&)",
                    System::Object*(System::Object* self, const int32_t* id, bool* found));
REDER_DIRECTOR_CALL(GetGenericBinding, "(RederEngine.Object)", System::Object*(System::Object* self, System::Object* key));
REDER_DIRECTOR_CALL(GetWrapMode, "()", int32_t(System::Object* self));
REDER_DIRECTOR_CALL(GetGraphHandle_Injected, "(RederEngine.Playables.PlayableGraph&)", void(System::Object* self, PlayableHandleABI* graph));
REDER_DIRECTOR_CALL(Internal_GetPlayableAsset, "()", System::Object*(System::Object* self));
#undef REDER_DIRECTOR_CALL
} // namespace icall
