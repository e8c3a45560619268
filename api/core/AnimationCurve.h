// RederEngine.Keyframe and RederEngine.AnimationCurve as the engine exchanges them: a keyframe is
// byte for byte the native one; a curve owns one native curve whose address is its first field,
// from its constructor to its finaliser. Their other methods come with the rest of the API.
#pragma once
#include <cstdint>
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedObject.h"
#include "engine/scripting/runtime/ManagedTypes.h"

namespace RederEngine
{
struct Keyframe
{
    float time;
    float value;
    float inSlope;
    float outSlope;
    int32_t weightedMode;
    float inWeight;
    float outWeight;
};
static_assert(sizeof(Keyframe) == 28, "the native keyframe's layout");
} // namespace RederEngine
REDER_VALUE_TYPE(RederEngine::Keyframe);

namespace RederEngine
{
class AnimationCurve final : public System::Object
{
    REDER_CLASS(AnimationCurve, System::Object);

    // Without keys.
    void ctor();
    void ctor(Ref<System::Array<Keyframe>> keys);
    void Finalize() override;

    void* m_Ptr;
};
} // namespace RederEngine
