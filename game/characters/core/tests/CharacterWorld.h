// Characters on the real 2D world with a fixed clock: the engine, 2D physics and game assemblies,
// their internal calls, and a scene the tests fill with walkers, ground and damage sources. Each
// Frame advances the clock by one 1/60 s step and runs one physics step.
#pragma once
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ManagedHandles.h"
#include "api/physics2d/Collider2D.h"
#include "api/physics2d/Rigidbody2D.h"
#include "game/characters/core/AnimStatePlayer.h"
#include "game/characters/core/Character.h"
#include "game/characters/states/CharacterState.h"
#include "game/characters/core/CreatureBehaviour.h"
#include "game/characters/core/GroundBody.h"
#include "game/characters/body/DamageSource.h"

class DelayedCallManager;
class ManualClock;
class TimeManager;

namespace CharacterTests
{
// Records what it is asked to play; every state lasts `stateLength` seconds.
class RecordingPlayer final : public AnimStatePlayer
{
    REDER_CLASS(RecordingPlayer, AnimStatePlayer);
    void ctor();
    int32_t StartState(int32_t index, bool resume) override;
    void StopState() override { Note("stop"); }
    float get_StateLength() override { return stateLength; }
    Ref<WeightedEntry> PlayStateVariant(int32_t index) override;
    Ref<WeightedEntry> PlayStateVariant(int32_t index, bool) override { return PlayStateVariant(index); }
    Ref<WeightedEntry> CrossFadeToState(int32_t index, float seconds) override;
    void PlayAnimation(int32_t animation, bool, float) override { PlayAnimation(animation); }
    float get_Speed() override { return speed; }
    void set_Speed(float value) override { speed = value; }
    Ref<System::Object> get_CurrentAnimationName() override { return nullptr; }
    int32_t get_CurrentAnimation() override { return animation; }
    void PlayAnimation(int32_t value) override;
    float GetStateLength(int32_t) override { return stateLength; }
    RederEngine::Color get_Color() override { return colour; }
    void SetColor(float r, float g, float b, float a) override { colour = {r, g, b, a}; }
    float get_NormalizedTime() override { return normalizedTime; }
    void set_NormalizedTime(float value) override { normalizedTime = value; }
    std::vector<std::string> TakeCalls();

    void Note(const std::string& text);
    // States whose start is redirected: from -> to (for the redirect test).
    int32_t redirectFrom;
    int32_t redirectTo;
    float stateLength;
    float speed;
    int32_t animation;
    float normalizedTime;
    RederEngine::Color colour;
    Ref<System::Collections::Generic::List<System::String>> calls;
};

// A state whose answers the test sets; it notes Enter, Exit and polls in its character's log.
class ScriptedState final : public CharacterState
{
    REDER_CLASS(ScriptedState, CharacterState);
    bool TryStart() override;
    bool UpdateState() override { return keepRunning; }
    void Exit() override;
    void Enter() override;
    int32_t get_Priority() override { return priority; }
    void set_Priority(int32_t value) override { priority = value; }

    Ref<System::String> label;
    int32_t priority;
    bool wantsStart;
    bool keepRunning;
    Ref<System::Collections::Generic::List<System::String>> log;
};

// Stands for the grip component: only its enabled flag matters.
class GripProbe final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(GripProbe, RederEngine::MonoBehaviour);
};

// Keeps the total of the damage reports it is handed.
class DamageProbe final : public RederEngine::MonoBehaviour, public IDamageReceiver
{
    REDER_CLASS(DamageProbe, RederEngine::MonoBehaviour);
    void OnDamageSourceGone(Ref<System::Object>) override {}
    void ReportDamage(Ref<System::Object>, float amount) override { total += amount; }
    // A hurt event's listener, as a scene stores it.
    void NoteHurt(Ref<RederEngine::Collider2D>, Ref<DamageSource> source) { total += source->get_Damage(); }
    float total;
};

struct Walker
{
    Ref<Character> character;
    Ref<CreatureBehaviour> body;
    Ref<RayGroundBody> ground;
    Ref<RecordingPlayer> player;
    Ref<RederEngine::Rigidbody2D> rigidbody;
    Ref<GripProbe> grip;
};

// What Camera.main answers in this world: none unless a test sets one (and clears it again).
System::Object*& MainCamera();
// The sprite last handed to a sprite renderer in this world (renderers keep none).
System::Object*& ShownSprite();
// The meshes Graphics.DrawMesh was given in this world, with their matrices and layers, in order.
struct DrawnMesh
{
    System::Object* mesh;
    System::Object* material;
    float x, y;
    int32_t layer;
};
std::vector<DrawnMesh>& DrawnMeshes();

class CharacterWorldTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // One frame (1/60 s unless given): the clock, then the physics steps due.
    void Frame(int32_t count = 1, double seconds = 1.0 / 60.0);
    // Steps the clock only (no physics): for state-machine tests.
    void Tick(float seconds);
    float Now();

    // A static box of the given size centred at (x, y), on a layer.
    Ref<RederEngine::BoxCollider2D> MakeGround(float x, float y, float width, float height, int32_t layer = 0);
    // A character of walk speed 2 at (x, y): a 1 x 1 box body with a ray ground probe, a body
    // behaviour, a recording player with `stateCount` one-variant states, and health 3 of 3.
    Walker MakeWalker(const char* name, float x, float y, int32_t stateCount = 8);
    Ref<ScriptedState> AddState(Walker& walker, const char* label, int32_t priority);
    std::vector<std::string> TakeLog();
    // The engine's start-up messages of the scripts added since the last call.
    void StartScripts();

    ManualClock* m_Clock = nullptr;
    TimeManager* m_Time = nullptr;
    DelayedCallManager* m_Calls = nullptr;
    // Rooted: the fixture lives in native memory, which the collector does not scan.
    Rooted<System::Collections::Generic::List<System::String>> m_Log;
};
} // namespace CharacterTests

void RegisterCharacterTestsAssembly(ManagedAssemblyBuilder& assembly);
