#include "game/world/bodies/KinematicMoverElement.h"

#include "api/core/GameObject.h"
#include "api/core/math/Mathf.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedTypes.h"

namespace
{
constexpr float kKinematicDefaultDuration = 1.5f;
} // namespace

void KinematicMoverElement::ctor()
{
    duration = kKinematicDefaultDuration;
}

Ref<LevelElement::OutputTable> KinematicMoverElement::get_Outputs()
{
    if (outputsOnArrival)
        return outputs;
    outputs = nullptr;
    return nullptr;
}

void KinematicMoverElement::EnsureMover()
{
    if (mover)
        return;
    mover = get_gameObject()->AddComponent<KinematicBodyPoseAnimator>();
    // Nothing is pending until the first move: an enabled animator without a state would step
    // toward no pose.
    mover->set_enabled(false);
    mover->poses = poses;
    mover->extraWait = extraWait;
    // The element's poses are moved to its point once, in place.
    for (int32_t i = 0; poses && i < poses->get_Length(); ++i)
    {
        (*poses)[i]->x += pointX;
        (*poses)[i]->y += pointY;
    }
    mover->rotate = rotate;
    mover->speed = 1.0f / duration;
    mover->ease = ease;
    if (outputsOnArrival)
    {
        Ref<KinematicMoverElement> self = this;
        mover->arrived = System::ActionOf<int32_t>::FromLambda([self](int32_t state) {
            if (self->get_Outputs())
                self->FireOutputAt(state + kFirstPoseInput, self);
        });
    }
}

Ref<System::Object> KinematicMoverElement::OnInput(int32_t inputId, Ref<System::Object> value)
{
    if (inputId >= kFirstPoseInput && inputId <= kLastPoseInput)
    {
        mover->MoveTo(inputId - kFirstPoseInput);
        return nullptr;
    }
    EnsureMover();
    switch (inputId)
    {
    case kSetBody:
        mover->body = Cast<RederEngine::Rigidbody2D>(value);
        if (initialState >= 0)
            mover->Place(initialState);
        break;
    case kSetDuration:
        mover->set_Duration(Unbox<float>(value));
        break;
    case kStop:
        mover->set_enabled(false);
        break;
    case kMoveToValue:
        mover->MoveTo(RederEngine::Mathf::RoundHalfEvenToInteger(Unbox<float>(value)));
        break;
    case kFirePose:
    {
        Ref<MoverPose> pose = (*poses)[static_cast<int32_t>(Unbox<float>(value))];
        if (get_Outputs())
            FireOutputAt(0, Box<RederEngine::Vector3>({pose->x, pose->y, 0.0f}));
        break;
    }
    case kPlaceAt:
        mover->Place(static_cast<int32_t>(Unbox<float>(value)));
        break;
    default:
        break;
    }
    return nullptr;
}

REDER_CLASS_BEGIN(KinematicMoverElement, "", "KinematicMoverElement")
    REDER_CONSTRUCTOR(void());
    REDER_FIELD(poses);
    REDER_FIELD(rotate);
    REDER_FIELD(duration);
    REDER_FIELD(extraWait);
    REDER_FIELD_ACCESS(mover, kFieldPrivate);
    REDER_FIELD(initialState);
    REDER_FIELD(ease);
    REDER_FIELD(outputsOnArrival);
    REDER_METHOD(Start);
    REDER_METHOD(OnInput);
    REDER_METHOD(get_Outputs);
    REDER_METHOD(EnsureMover);
REDER_CLASS_END()
