// Puts a creature into the level through one of its character states, reports the creature's
// events on its outputs, counts its first death into the run's tally (kept in the level's bits)
// and may throw out a bonus reward then.
#pragma once
#include "api/core/math/Color.h"
#include "api/physics2d/Rigidbody2D.h"
#include "game/session/progress/IPersistentState.h"
#include "game/world/elements/PlacedPointElements.h"
#include "game/characters/states/StateParameter.h"

class Character;
class CharacterSpawnElement;
class CharacterState;
class LevelRuntime;

// A character state that takes the spawn's parameters.
class IParameterisedState
{
    REDER_INTERFACE(IParameterisedState);
    virtual void SetParameters(Ref<System::Array<StateParameter>> parameters) = 0;
};

// Hears one created character for its element.
class CharacterSpawnListener final : public System::Object
{
    REDER_CLASS(CharacterSpawnListener, System::Object);
    void OnCharacterEvent(Ref<Character> character, int32_t eventId);

    Ref<CharacterSpawnElement> element;
    Ref<LevelRuntime> runtime;
};

// Hands a collected reward to the spawner's break-up on the level's timers.
class RewardCollector final : public System::Object
{
    REDER_CLASS(RewardCollector, System::Object);
    void Collect(Ref<RederEngine::GameObject> reward);

    Ref<LevelRuntime> runtime;
};

class CharacterSpawnElement final : public ParentedElement, public IPersistentState
{
    REDER_CLASS(CharacterSpawnElement, ParentedElement);
    static constexpr int32_t kCreateAtStart = 1;
    static constexpr int32_t kKeepUnderParent = 2;
    static constexpr int32_t kNoReward = 4;
    static constexpr int32_t kRewardKind = 1;
    static constexpr int32_t kRewardAppearState = 1;
    static constexpr float kRewardLaunchSpeed = 15.0f;

    void ctor();
    Ref<CharacterState> get_StatePrefab() { return statePrefab; }
    Ref<CharacterState> get_State() { return state; }
    bool HasFlag(int32_t mask) const { return (flags & mask) != 0; }
    void StartInLevel(Ref<LevelRuntime> runtime) override;
    // 0 creates, 1 releases the created state, 2 destroys the character, 3 creates and places the
    // character's centre at the Vector3; always null.
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    // Position 2: the body of the object the attachment registry holds for this element; null
    // without a registry or an attached object.
    Ref<System::Object> GetOutputObject(int32_t position);
    void Create(Ref<LevelRuntime> runtime);
    // The character's model under the parent, or null without a prefab.
    Ref<RederEngine::Transform> CreateModel(Ref<RederEngine::Transform> parent);
    // Places an editor or tool preview object like a created character.
    void PlacePreview(Ref<RederEngine::Transform> preview);
    void OnCharacterEvent(Ref<LevelRuntime> runtime, Ref<Character> character, int32_t eventId);
    // A bonus reward of the character's death, by the configured chance; true once one flies.
    static bool TryReward(Ref<Character> character, Ref<LevelRuntime> runtime);

    Ref<System::Object> GetState() override;
    void SetState(Ref<System::Object> value) override;
    // The configured tally value (never negative).
    int32_t BitCount() override;
    void WriteBits(Ref<System::Array<bool>> bits, int32_t& offset) override;
    void ReadBits(Ref<System::Array<bool>> bits, int32_t& offset) override;

    float get_ExtraValue() const { return extraValue; }
    void set_ExtraValue(float value) { extraValue = value; }
    Ref<RederEngine::Object> get_ExtraObject() { return extraObject; }
    void set_ExtraObject(Ref<RederEngine::Object> value) { extraObject = value; }

    Ref<CharacterState> statePrefab;
    bool finished;
    bool rewardDone;
    Ref<CharacterState> state;
    Ref<System::Array<StateParameter>> stateParameters;
    bool faceLeft;
    int32_t flags;
    float health;
    Ref<LevelRuntime> levelRuntime;
    RederEngine::Color tint;
    float scale;
    float extraValue;
    Ref<RederEngine::Object> extraObject;

private:
    void Instantiate(Ref<RederEngine::Transform> parent);
    void ApplyFacing(Ref<RederEngine::Transform> model);
    bool HasLiveState();
};
