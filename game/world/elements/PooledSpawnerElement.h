// Keeps a pool of copies of one template body and places them at its spawn point, on a timer or
// when input 2 asks. Each copy is watched by the level's OffscreenTracker and returns to the pool
// once it has left the view; every spawn fires output 0 with the copy's body.
#pragma once
#include "api/core/math/Vector2.h"
#include "engine/scripting/runtime/ManagedStack.h"
#include "game/session/wiring/LevelSpace.h"
#include "game/session/wiring/LevelElement.h"
#include "game/session/wiring/ObjectOperationsElement.h"
#include "game/world/camera/OffscreenTracker.h"

class PooledSpawnerElement final : public LevelElement
{
    REDER_CLASS(PooledSpawnerElement, LevelElement);
    static constexpr float kTrackedSize = 4.0f;
    static constexpr float kLeastVelocitySquared = 0.001f;

    // The live reference; else, with no space, the level above the element or else its parent;
    // else the space's root.
    virtual Ref<RederEngine::Transform> GetReferenceTransform(Ref<LevelSpace> given);
    RederEngine::Vector3 GetWorldPoint(Ref<LevelSpace> given);
    void SetWorldPoint(Ref<LevelSpace> given, RederEngine::Vector3 world);
    RederEngine::Vector3 GetSpacePosition(Ref<LevelSpace> given) override { return GetWorldPoint(given); }
    void SetSpacePosition(Ref<LevelSpace> given, RederEngine::Vector3 value) override { SetWorldPoint(given, value); }
    void StartInSpace(Ref<LevelSpace> given) override;
    // 0 enables, 1 disables, 2 spawns now (with keepSpawnedList), 3 sets the reference keeping the
    // point's world position, 4 builds the pool from the body's element.
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    void BuildPool(Ref<ObjectOperationsElement> from);
    Ref<ObjectOperationsElement> CreateCopy();
    Ref<ObjectOperationsElement> Spawn();
    void ReturnCopy(Ref<ObjectOperationsElement> copy, bool keepActive);
    void OnCopyLost(OffscreenEntry entry);
    void Restart() { countdown = interval; }
    void OnEnable() { Restart(); }
    void Update();
    Ref<System::String> get_ClassText() override;

    int32_t capacity;
    int32_t prewarmCount;
    // Stored as "template".
    Ref<ObjectOperationsElement> templateElement;
    RederEngine::Vector2 point;
    RederEngine::Vector2 velocity;
    float interval;
    bool startDisabled;
    bool keepSpawnedList;
    bool resetRotation;
    Ref<RederEngine::Transform> reference;

    Ref<LevelRuntime> space;
    float countdown;
    int32_t activeCount;
    Ref<System::Collections::Generic::Stack<ObjectOperationsElement>> pool;
    Ref<System::Collections::Generic::List<ObjectOperationsElement>> spawned;

private:
    void SetReference(Ref<System::Object> value);
    void SpawnOnDemand();
};
