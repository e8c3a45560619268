// Compound groups: a prefab of nested elements that a compound instance element clones into the
// running level, re-bases from the group's own space into the level's, starts, and feeds inputs.
#pragma once
#include "engine/scripting/runtime/ManagedDictionary.h"
#include "game/session/progress/IPersistentState.h"
#include "game/world/level/LevelStateRegistry.h"
#include "game/world/elements/PlacedPointElements.h"

// The root of a compound prefab: its own space, whose root is its cached transform. Its outputs
// are how the compound element passes inputs into it.
class CompoundGroup final : public LevelElement, public LevelSpace
{
    REDER_CLASS(CompoundGroup, LevelElement);
    void CacheTransform() { cachedTransform = get_transform(); }
    Ref<RederEngine::Transform> get_SpaceRoot() override { return cachedTransform; }

    Ref<RederEngine::Transform> cachedTransform;
    Ref<System::Array<LevelElement>> elements;
    Ref<System::Array<ObjectOperationsElement>> bodyElements;
    // Run by the group when it has played out.
    Ref<System::Action> completed;
};

// Clones its prefab into the level at level start (or on input 10000), placed at its own point and
// rotation. Inputs below 10000 go into the instance's output position of the same number; before
// there is an instance they wait, the last value per input, and are replayed in arrival order.
class CompoundInstanceElement final : public RotatedPointElement, public IPersistentState
{
    REDER_CLASS(CompoundInstanceElement, RotatedPointElement);
    static constexpr int32_t kCreateInput = 10000;
    void ctor();
    float get_Z() override { return z; }
    void set_Z(float value) override { z = value; }
    void StartInLevel(Ref<LevelRuntime> level) override;
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    // Nothing without a prefab.
    void CreateInstance();
    // The editor's preview: an unstarted copy under the parent (null without a prefab), and the
    // element's world pose put on a transform.
    Ref<RederEngine::Transform> CreatePreview(Ref<RederEngine::Transform> parent);
    void ApplyPose(Ref<RederEngine::Transform> target);
    Ref<System::String> get_ClassText() override;
    Ref<System::String> ToString() override;
    Ref<System::Object> GetState() override;
    void SetState(Ref<System::Object> state) override;
    int32_t BitCount() override;
    void WriteBits(Ref<System::Array<bool>> bits, int32_t& offset) override;
    void ReadBits(Ref<System::Array<bool>> bits, int32_t& offset) override;

    Ref<CompoundGroup> prefab;
    Ref<CompoundGroup> instance;
    Ref<LevelStateRegistry> stateRegistry;
    bool createOnStart;
    float z;
    // Inputs that arrive before the instance exists, by input id; a later value replaces an earlier one.
    using PendingInputs = System::Collections::Generic::Dictionary<int32_t, System::Object>;
    Ref<PendingInputs> pendingInputs;
    Ref<LevelRuntime> runtime;

private:
    void OnInstanceCompleted();
};
