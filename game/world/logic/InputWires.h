// Numbered inputs across prefab boundaries: a prefab lists its entry points as wires (input n of
// the prefab goes out through wire n to a receiver and its input id), and the wired creature
// spawn places such a prefab at level start, forwards its own inputs to the wires and rewards
// the creature's death once.
#pragma once
#include "api/core/Object.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/session/wiring/ObjectOperationsElement.h"
#include "game/world/level/LevelStateRegistry.h"
#include "game/session/progress/IPersistentState.h"

class Character;
class LevelRuntime;
class WiredCreatureSpawnElement;

class InputWire final : public System::Object
{
    REDER_CLASS(InputWire, System::Object);
    // A receiver of another kind is an invalid cast here.
    Ref<System::Object> Send(Ref<System::Object> value);
    // Null for a receiver that takes no numbered inputs.
    Ref<RederEngine::Object> get_Receiver();
    void set_Receiver(Ref<RederEngine::Object> value) { receiver = value; }

    int32_t wireInputId;
    Ref<RederEngine::Object> receiver;
};

class InputWireList final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(InputWireList, RederEngine::MonoBehaviour);
    // An index outside the wires is an out-of-range error.
    Ref<System::Object> Send(int32_t index, Ref<System::Object> value);

    Ref<System::Array<InputWire>> wires;
    // Passed on unchanged by the spawn's output 1.
    Ref<RederEngine::Object> published;
};

// Hears the spawned creature's death for its element.
class SpawnDeathHandler final : public System::Object
{
    REDER_CLASS(SpawnDeathHandler, System::Object);
    void OnAlertChanged(Ref<Character> character, bool alert);

    Ref<WiredCreatureSpawnElement> spawner;
    Ref<LevelRuntime> runtime;
};

class WiredCreatureSpawnElement final : public PointElement, public ICollectibleSet, public IStatefulObject, public IPersistentState
{
    REDER_CLASS(WiredCreatureSpawnElement, PointElement);
    static constexpr int32_t kFaceLeft = 1;
    static constexpr int32_t kDropRolled = 8;
    static constexpr int32_t kRewardCollected = 16;

    void StartInLevel(Ref<LevelRuntime> runtime) override;
    // The spawned creature's wires take every input (the prefab's before the spawn).
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    Ref<RederEngine::Transform> SpawnTransform(Ref<RederEngine::Transform> parent);
    // The element's world position and facing.
    void PlaceAt(Ref<RederEngine::Transform> transform);
    void OnDeath(Ref<LevelRuntime> runtime, Ref<Character> character);

    // The run's collectible count of this spawner: its reward until collected.
    int32_t get_RewardCount();
    void CountItems(int32_t& counter) { counter += get_RewardCount(); }
    void AppendItemIds(Ref<System::Collections::Generic::List<int32_t>> ids, int32_t& counter);
    Ref<System::Object> get_CollectedState();
    void set_CollectedState(Ref<System::Object> value);
    // The level's record keeps the reward as the configured amount of items, all set while it
    // was never collected; a snapshot keeps the collected state.
    int32_t get_ItemCount() override;
    int32_t BitCount() override { return get_ItemCount(); }
    void WriteBits(Ref<System::Array<bool>> bits, int32_t& index) override;
    void ReadBits(Ref<System::Array<bool>> bits, int32_t& index) override;
    Ref<System::Object> GetState() override { return get_CollectedState(); }
    void SetState(Ref<System::Object> state) override { set_CollectedState(state); }
    bool HasFlag(int32_t mask) const { return (spawnFlags & mask) != 0; }

    float get_ExtraValue() const { return extraValue; }
    void set_ExtraValue(float value) { extraValue = value; }
    Ref<RederEngine::Object> get_ExtraObject() { return extraObject; }
    void set_ExtraObject(Ref<RederEngine::Object> value) { extraObject = value; }

    Ref<InputWireList> wiredPrefab;
    int32_t spawnFlags;
    float extraValue;
    Ref<RederEngine::Object> extraObject;

private:
    Ref<InputWireList> SpawnUnder(Ref<RederEngine::Transform> parent);
    void Face(Ref<RederEngine::Transform> transform);
};
