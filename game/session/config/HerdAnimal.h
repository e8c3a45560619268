// A small background animal that wanders back and forth over a horizontal range, turns with a
// short shuffle and tilts along its motion; followers keep near their leader. Beside it the
// trigger band that the herd's spawner builds under itself.
// The configuration's floater table stores these, so the header sits with the configuration;
// the creature itself is game/characters/creatures/HerdAnimal.cpp.
#pragma once
#include "api/core/MonoBehaviour.h"

class AnimStatePlayer;
namespace RederEngine
{
class BoxCollider2D;
}

class HerdTriggerStrip;

class HerdAnimal final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(HerdAnimal, RederEngine::MonoBehaviour);
    static constexpr int32_t kWalking = 0;
    static constexpr int32_t kTurning = 1;
    static constexpr int32_t kResume = 2;
    static constexpr int32_t kTurnState = 2;
    static constexpr float kHeightFollow = 0.05f;
    static constexpr float kTurnShare = 0.9f;

    void InitLeader(float y, float xStart, float width);
    void InitFollower(Ref<HerdAnimal> leaderAnimal, float distance, float yOffset);
    void Flip();
    static float RandomRange(float a, float b);
    static float RandomUpperHalf(float a, float b);
    bool AcceptsStateIndex(int32_t index) { return index < 2; }
    void ChooseTarget();
    void StartTurn();
    void Update();
    void DrawDebug();
    // The model faces right while its x scale is negative.
    bool FacesRight();

    Ref<AnimStatePlayer> player;
    float speed;
    Ref<HerdTriggerStrip> strip;
    float baseY;
    float rangeStart;
    float rangeWidth;
    float targetX;
    int32_t phase;
    float turnTime;
    float turnElapsed;
    Ref<HerdAnimal> leader;

private:
    Ref<RederEngine::Transform> Model();
    void Walk(float dt);
    void Turn(float dt);
};

// The owner's band: the spawning element's transform and its width.
class IHerdStripOwner
{
    REDER_INTERFACE(IHerdStripOwner);
    virtual Ref<RederEngine::Transform> get_StripTransform() = 0;
    virtual float get_StripWidth() = 0;
};

class HerdTriggerStrip final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(HerdTriggerStrip, RederEngine::MonoBehaviour);
    static constexpr int32_t kLayer = 12;

    static Ref<HerdTriggerStrip> Create(Ref<System::Object> stripOwner, float stripTop, float stripBottom);
    void Init(Ref<System::Object> stripOwner, float stripTop, float stripBottom);

    Ref<System::Object> owner;
    Ref<RederEngine::BoxCollider2D> collider;
    float top;
    float bottom;
    Ref<RederEngine::Transform> cachedTransform;
};
