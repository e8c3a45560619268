// The base of every playable that produces animation: the two evaluation passes (root motion,
// then values) walked through the animation inputs, binding memory built per binding set, the
// topology and rebind flags, and the collection walks. Playables of other kinds between two
// animation playables are looked through.
#pragma once
#include <cstdint>
#include "engine/animation/clips/AnimationEvent.h"
#include "engine/animation/components/AnimationSetBindings.h"
#include "engine/animation/components/BoundAnimationSet.h"
#include "engine/animation/playables/Playable.h"
#include "engine/animation/runtime/AvatarRecords.h"
#include "engine/animation/runtime/RuntimeAllocators.h"
#include "engine/player/services/AssetReference.h"

class Animator;
class GenericSlowGarbageCollector;
class Object;

// What one Animator's bindings give its playables; read-only to them.
struct AnimationBindingContext
{
    uint32_t bindingGeneration = 0;
    const ValueArrayConstant* valueConstant = nullptr;
    const ValueArray* defaultValues = nullptr;
    const DefaultValueSet* defaultValueSet = nullptr;
    const ravidez::AvatarConstant* avatar = nullptr;
    uint64_t floatBindingCount = 0;
    const GenericBinding* floatBindings = nullptr;
    uint64_t discreteBindingCount = 0;
    const GenericBinding* discreteBindings = nullptr;
    uint64_t objectReferenceBindingCount = 0;
    const GenericBinding* objectReferenceBindings = nullptr;
    const AnimationSetClip* clips = nullptr;
    uint32_t clipCount = 0;
    int32_t gravityWeightSlot = -1;
    int32_t objectReferenceStride = 4;
    int32_t rootPositionSlot = -1;
    int32_t rootRotationSlot = -1;
    int32_t rootScaleSlot = -1;
    bool hasRootTransformValues = false;
    bool constantBindingsDropped = false;
    bool isHumanoid = false;
    int32_t rootNodeIndex = -1;
    bool skipSecondPose = false;
    Animator* animator = nullptr;
};

// The input of one evaluation pass; parents that change it pass a copy.
struct AnimationPassInput
{
    bool needsGenericValues = false;
    const ValueArrayMask* requiredValues = nullptr;
    // The Animator's avatar input: the time step, the motion-node selector, the reference time.
    ravidez::AvatarInput* poseSettings = nullptr;
    bool additive = false;
    const HumanPoseMask* bodyMask = nullptr;
    bool rootMotionRequested = false;
    bool absoluteRootPass = false;
    const ValueArray* defaultValues = nullptr; // null: the context's
    const ValueArray* valuesBelow = nullptr;
};

// A node's result and the requests its subtree makes of the Animator.
struct AnimationResultHolder
{
    ravidez::AnimationNodeResult* result = nullptr;
    uint8_t footIKRequested = 0;
    uint8_t secondRequest = 0;
};

// The scripting class of an animation playable or output, by its name in RederEngine.Animations of
// the animation module (null while the module is not loaded).
ManagedClass* AnimationScriptClass(const char* name);

class AnimationPlayable : public Playable
{
public:
    AnimationPlayable();

    virtual void PrepareMemory(const AnimationBindingContext& context) { AllocateMemory(context); }
    virtual void ProcessRootMotion(const AnimationBindingContext& context, const AnimationPassInput& input, AnimationResultHolder& out);
    virtual void ProcessAnimation(const AnimationBindingContext& context, const AnimationPassInput& input, AnimationResultHolder& out);
    virtual void CollectClips(dynamic_array<AnimationClip*>& clips);
    virtual void AfterEvaluation(const AnimationBindingContext& context, const ravidez::AnimationNodeResult* result);
    virtual void CollectEventClips(dynamic_array<AnimationEventClip>& list, float weight);
    virtual void CollectControllerPlayables(dynamic_array<AnimationPlayable*>& list);
    virtual void CollectClipPlayables(dynamic_array<AnimationPlayable*>& list);
    // The assets the tree plays stay loaded while the unused assets are collected.
    virtual void CollectReferencedObjects(GenericSlowGarbageCollector& collector);
    virtual void AllocateMemory(const AnimationBindingContext& context);
    virtual void FreeMemory() { m_MemoryAllocated = false; }
    virtual bool HasTopologyChanged();
    virtual void SetPreviousWeight(float) {}

    void PrepareFrame(VisitContext&) override {}
    bool ConnectInput(Playable* source, int32_t inputPort, int32_t sourcePort) override;
    void DisconnectOutput(int32_t index) override;
    void Cleanup() override;

    bool IsMemoryAllocated() const { return m_MemoryAllocated; }
    bool NeedsReallocation() const { return m_NeedsReallocation; }
    bool SubtreeNeedsRebind() const { return m_SubtreeNeedsRebind; }
    void ClearSubtreeNeedsRebind() { m_SubtreeNeedsRebind = false; }
    bool IsCapturePending() const { return m_CapturePending; }
    void SetCapturePending(bool pending) { m_CapturePending = pending; }
    bool GetTopologyChanged() const { return m_TopologyChanged; }
    void ClearTopologyChanged() { m_TopologyChanged = false; }
    void SetNeedsReallocation() { m_NeedsReallocation = true; }
    void SetSubtreeNeedsRebind() { m_SubtreeNeedsRebind = true; }
    // Keeps the object loaded for as long as this playable lives (or until another replaces it).
    void RetainClip(const Object* object);
    ravidez::memory::HeapAllocator& GetHeapAllocator() { return m_HeapAllocator; }
    ravidez::memory::BlockAllocator& GetBindingAllocator() { return m_BindingAllocator; }

protected:
    // count node results from the binding block, for inputs to evaluate into.
    // With human poses for humanoid contexts (the second one unless the context skips it).
    void CreateInputResults(dynamic_array<ravidez::AnimationNodeResult*>& results, size_t count, const AnimationBindingContext& context);
    // Everything built from the binding block goes at once.
    void ReleaseBindingBlock();

private:
    ravidez::memory::HeapAllocator m_HeapAllocator{kMemAnimation};
    ravidez::memory::BlockAllocator m_BindingAllocator{0, kMemAnimation};
    bool m_TopologyChanged = false;
    bool m_CapturePending = false;
    bool m_NeedsReallocation = false;
    bool m_SubtreeNeedsRebind = false;
    bool m_MemoryAllocated = false;
    AssetReference m_RetainedClip;
};

// The unit of a humanoid's root motion; 1 for other avatars.
float HumanScaleOf(const AnimationBindingContext& context);
// The value slots of the root transform; the ones a mask marks (the others -1).
TransformSlots RootSlotsOf(const AnimationBindingContext& context);
TransformSlots MarkedRootSlotsOf(const AnimationBindingContext& context, const ValueArrayMask& mask);
// What a node writes for values it does not animate: the pass's defaults, else the context's.
const ValueArray& DefaultValuesOf(const AnimationBindingContext& context, const AnimationPassInput& input);

// The animation playable feeding input index: through playables of other kinds by the source
// port each connection records; null past the inputs or where a link is missing.
AnimationPlayable* FindAnimationInput(Playable* playable, int32_t index);
// Up the single-output chain to the last playable of the kind; null at a node with two outputs.
Playable* FindTopmostAnimationPlayable(Playable* playable, PlayableKind kind);
// The playable rebuilds its memory on the next evaluation; the topmost of its chain learns that
// its subtree needs a rebind.
void MarkNeedsRebind(AnimationPlayable& playable);
// Internal wiring: connects without counting as a change of topology.
bool ConnectAnimationInput(Playable* source, Playable* destination, int32_t sourcePort, int32_t destinationPort);
// The Animator's rebind walk: playables that need it (or have no memory) rebuild theirs; with
// full set, every playable of the tree does.
void RebindPlayableTree(AnimationPlayable& root, const AnimationBindingContext& context, bool full);
// The bindings the tree's memory was built for are gone: every playable frees its memory.
void FreePlayableTree(AnimationPlayable& root);
