#include "game/services/input/MotionTracker.h"

#include <cmath>
#include "engine/scripting/runtime/ManagedNew.h"

void MotionTracker::Start()
{
    cachedTransform = get_transform();
    previousPosition = cachedTransform->get_position();
    if (effects.Get() == nullptr)
        effects = New<System::Collections::Generic::List<MotionEffect>>();
}

void MotionTracker::Update()
{
    const RederEngine::Vector3 position = cachedTransform->get_position();
    const RederEngine::Vector3 moved{position.x - previousPosition.x, position.y - previousPosition.y, position.z - previousPosition.z};
    distanceThisFrame = std::sqrt(moved.x * moved.x + moved.y * moved.y + moved.z * moved.z);
    // Standing still keeps the last direction (zero at first), so the effects stay finite.
    if (distanceThisFrame > 0.0f)
        direction = {moved.x / distanceThisFrame, moved.y / distanceThisFrame, moved.z / distanceThisFrame};
    for (int32_t i = 0; i < effects->get_Count(); ++i)
    {
        Ref<MotionEffect> effect = (*effects)[i];
        if (effect->enabled)
            effect->Step();
        else
        {
            // The last effect fills the gap and is visited next.
            (*effects)[i] = (*effects)[effects->get_Count() - 1];
            effects->RemoveAt(effects->get_Count() - 1);
            --i;
        }
    }
    previousPosition = position;
}

// Effects may be made before the tracker's start-up. One switched off and on again before the
// next pass is still listed: it stays once, so that it is stepped once a frame.
void MotionTracker::Register(const Ref<MotionEffect>& effect)
{
    if (effects.Get() == nullptr)
        effects = New<System::Collections::Generic::List<MotionEffect>>();
    if (!effects->Contains(effect))
        effects->Add(effect);
}

REDER_CLASS_BEGIN(MotionTracker, "", "MotionTracker")
    REDER_FIELD_ACCESS(cachedTransform, kFieldPrivate);
    REDER_FIELD_ACCESS(previousPosition, kFieldPrivate);
    REDER_FIELD_ACCESS(distanceThisFrame, kFieldPrivate);
    REDER_FIELD_ACCESS(direction, kFieldPrivate);
    REDER_FIELD_ACCESS(effects, kFieldPrivate);
    REDER_METHOD(Start);
    REDER_METHOD(Update);
    REDER_METHOD(Register);
    REDER_METHOD(get_Direction);
REDER_CLASS_END()
