#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/world/relays/TriggerRelay.h"

class PoseMeshRenderer;
class PosePlayEntry;

// Each physics step the body's velocity carries it onto the target's position in that step.
class VelocityFollower final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(VelocityFollower, RederEngine::MonoBehaviour);
    void FixedUpdate();

    Ref<RederEngine::Transform> target;
    Ref<RederEngine::Rigidbody2D> body;
};

// Switches its own object off.
class SelfDeactivator final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(SelfDeactivator, RederEngine::MonoBehaviour);
    void Deactivate();
};

// Plays one of its clips at half speed, never the same index twice in a row. As a trigger relay it
// hands its trigger entries to the callback its creator sets.
class RandomClipPlayer final : public TriggerRelay
{
    REDER_CLASS(RandomClipPlayer, TriggerRelay);
    static constexpr int32_t kNoIndex = 20000;
    static constexpr float kPlaySpeed = 0.5f;
    static constexpr float kBlendSeconds = 0.15f;

    void ctor() { lastIndex = kNoIndex; }
    // The next index of `count` clips: a random one below count - 1, moved past the last pick;
    // with one clip always 0, with none -1.
    int32_t PickIndex(int32_t count);
    // The queued entry when the player has one; else the picked clip's entry (null with no clips).
    Ref<PosePlayEntry> PlayRandom();
    Ref<PosePlayEntry> PlaySingle();

    Ref<PoseMeshRenderer> player;
    int32_t lastIndex;
    Ref<System::Array<int32_t>> clipIds;
    int32_t singleClipId;
};
