// A character placed at the element's point greets the hero who walks into it: it turns to the
// hero, a sound plays, output 0 fires, the hero stops and the player's input is blocked. The
// scene finishes the level through this element as its exit, or, when repeatable, gives control
// back and can happen again.
#pragma once
#include "api/core/math/Vector2.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "game/session/wiring/ObjectOperationsElement.h"

class AnimStatePlayer;
class ExitElement;
class Hero;
class LevelRuntime;
namespace RederEngine
{
class Collider2D;
}

// The placed character's own component: it reports its first hero contact.
class MeetingNpc final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(MeetingNpc, RederEngine::MonoBehaviour);
    static constexpr int32_t kLayer = 7;
    static constexpr int32_t kHeroLayer = 1;
    static constexpr int32_t kGreetingState = 1;

    void Awake();
    void Face(bool left);
    void OnTriggerEnter2D(Ref<RederEngine::Collider2D> other);
    void Rearm() { met = false; }

    Ref<AnimStatePlayer> animator;
    bool met;
    Ref<System::ActionOf<Hero>> onMet;
};

class NpcMeetingElement final : public PointElement
{
    REDER_CLASS(NpcMeetingElement, PointElement);
    static constexpr float kFinishDelay = 2.565f;
    static constexpr float kGiveBackDelay = 2.0f;
    static constexpr float kRearmDelay = 1.0f;
    static constexpr float kHoldSeconds = 0.1f;

    void ctor();
    void StartInLevel(Ref<LevelRuntime> runtime) override;
    // A copy of the asset registry's meeting character; none, with an error, when it has none.
    Ref<MeetingNpc> SpawnNpc(Ref<RederEngine::Transform> parent);
    void PlaceNpcAt(Ref<RederEngine::GameObject> object);
    RederEngine::Vector2 get_StandPoint();
    RederEngine::Vector2 get_StandPointWithOffset();
    void TriggerMeeting();
    void OnMet(Ref<Hero> hero);
    void DrawGizmos() override;
    Ref<RederEngine::Object> get_Extra() { return extra; }
    void set_Extra(Ref<RederEngine::Object> value) { extra = value; }

    // The timed ends of the scene; each does nothing once the level is gone.
    void FinishLevel();
    void GiveBackControl();
    void RearmNpc();

    Ref<MeetingNpc> npc;
    bool noSpawn;
    bool faceLeft;
    int32_t exitId;
    bool useStandOffset;
    float standDistance;
    bool exitFlag;
    bool repeatable;
    RederEngine::Vector2 standOffset;
    Ref<RederEngine::Object> extra;
    Ref<LevelRuntime> space;

private:
    void RunScene(Ref<Hero> hero);
    static void SetPlayerInput(bool enabled);
    Ref<ExitElement> MakeExit();
};
