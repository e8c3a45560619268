// A stored animator controller from outside. The first byte picks the read (binary or through the
// running type tree, with the stored versions of the controller and its state and blend-node
// records set from the second byte so the conversions of older data run). The read controller is
// then awoken (its animation set built over its clips), asked for its texts and lists, and
// written back; a constant that passed the read's checks is walked the way the evaluation walks
// it, following every index.
#include <cstring>
#include "engine/animation/clips/AnimationClip.h"
#include "engine/animation/components/AnimatorController.h"
#include "engine/animation/runtime/BlendTree.h"
#include "engine/animation/runtime/ControllerConstant.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/scripting/behaviours/MonoScript.h"
#include "engine/scripting/behaviours/TextAsset.h"
#include "engine/serialize/MemoryCacheReader.h"
#include "engine/serialize/ObjectBytes.h"
#include "engine/serialize/TypeTreeBuildTransfer.h"
#include "engine/serialize/TypeTreeReadTransfer.h"
#include "fuzz/FuzzObjects.h"
#include "fuzz/FuzzSupport.h"

namespace
{
constexpr uint32_t kReadFlags = kTransferSerializedCopy;
AnimationClip* g_Clip = nullptr;

void RegisterControllerFuzzClasses()
{
    TextAsset::RegisterClass("Core");
    MonoScript::RegisterClass("Core");
    Motion::RegisterClass("Animation");
    AnimationClip::RegisterClass("Animation");
    RuntimeAnimatorController::RegisterClass("Animation");
    AnimatorController::RegisterClass("Animation");
}

AnimationClip& MakeClip()
{
    AnimationClip* clip = NewObject<AnimationClip>(kMemAnimation);
    clip->SetName("Walk");
    AnimationCurveVec3 curve;
    curve.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f(0.0f, 0.0f, 0.0f)));
    curve.AddKey(KeyframeTpl<Vector3f>(1.0f, Vector3f(1.0f, 0.0f, 0.0f)));
    clip->AddPositionCurve(curve, "Hips");
    clip->ClipWasModified(false);
    return *clip;
}

template<class Record>
OffsetPtr<Record>* Records(RuntimeBaseAllocator& allocator, uint32_t count)
{
    OffsetPtr<Record>* records = allocator.ConstructArray<OffsetPtr<Record>>(count, 8);
    for (uint32_t i = 0; i < count; ++i)
        records[i] = CreateControllerRecord<Record>(allocator);
    return records;
}

// One layer on one state machine of two states; the first blends the clip twice in a 1D tree
// and moves to the second under a float condition.
void FillSeedConstant(ControllerConstant& constant, RuntimeBaseAllocator& allocator)
{
    constant.m_LayerCount = 1;
    constant.m_LayerArray = Records<LayerConstant>(allocator, 1);
    constant.m_StateMachineCount = 1;
    constant.m_StateMachineArray = Records<StateMachineConstant>(allocator, 1);
    StateMachineConstant& machine = *constant.m_StateMachineArray[0];
    machine.m_SynchronizedLayerCount = 1;
    machine.m_StateConstantCount = 2;
    machine.m_StateConstantArray = Records<StateConstant>(allocator, 2);
    machine.m_SelectorStateConstantCount = 1;
    machine.m_SelectorStateConstantArray = Records<SelectorStateConstant>(allocator, 1);
    machine.m_SelectorStateConstantArray[0]->m_TransitionConstantCount = 1;
    machine.m_SelectorStateConstantArray[0]->m_TransitionConstantArray = Records<SelectorTransitionConstant>(allocator, 1);
    for (uint32_t s = 0; s < 2; ++s)
    {
        StateConstant& state = *machine.m_StateConstantArray[s];
        state.m_BlendTreeConstantIndexCount = 1;
        state.m_BlendTreeConstantIndexArray = allocator.ConstructArray<int32_t>(1, 4);
        state.m_BlendTreeConstantIndexArray[0] = s == 0 ? 0 : -1;
    }
    StateConstant& first = *machine.m_StateConstantArray[0];
    first.m_TransitionConstantCount = 1;
    first.m_TransitionConstantArray = Records<TransitionConstant>(allocator, 1);
    first.m_TransitionConstantArray[0]->m_DestinationState = 1;
    first.m_TransitionConstantArray[0]->m_ConditionConstantCount = 1;
    first.m_TransitionConstantArray[0]->m_ConditionConstantArray = Records<ConditionConstant>(allocator, 1);
    first.m_BlendTreeCount = 1;
    first.m_BlendTreeConstantArray = Records<BlendTreeConstant>(allocator, 1);
    BlendTreeConstant& tree = *first.m_BlendTreeConstantArray[0];
    tree.m_NodeCount = 3;
    tree.m_NodeArray = Records<BlendTreeNodeConstant>(allocator, 3);
    BlendTreeNodeConstant& root = *tree.m_NodeArray[0];
    root.m_ChildCount = 2;
    root.m_ChildIndices = allocator.ConstructArray<uint32_t>(2, 4);
    root.m_ChildIndices[0] = 1;
    root.m_ChildIndices[1] = 2;
    root.m_Blend1dData = CreateControllerRecord<Blend1dDataConstant>(allocator);
    root.m_Blend1dData->m_ChildCount = 2;
    root.m_Blend1dData->m_ChildThresholdArray = allocator.ConstructArray<float>(2, 4);
    root.m_Blend1dData->m_ChildThresholdArray[1] = 1.0f;
    tree.m_NodeArray[1]->m_ClipID = 0;
    tree.m_NodeArray[2]->m_ClipID = 0;
    ValueArrayConstant* values = CreateControllerRecord<ValueArrayConstant>(allocator);
    values->m_Count = 1;
    values->m_ValueArray = allocator.ConstructArray<ValueConstant>(1, 4);
    values->m_ValueArray[0] = {7, kValueFloat, 0};
    constant.m_Values = values;
    ValueArray* defaults = CreateControllerRecord<ValueArray>(allocator);
    defaults->m_FloatCount = 1;
    defaults->m_FloatValues = allocator.ConstructArray<float>(1, 4);
    constant.m_DefaultValues = defaults;
}

void WriteSeeds()
{
    ravidez::memory::ChainedAllocator records(4096, kMemTempAlloc);
    for (uint8_t filled = 0; filled < 2; ++filled)
    {
        AnimatorController* controller = NewObject<AnimatorController>(kMemAnimation);
        controller->SetName("Locomotion");
        controller->GetClipList().push_back(PPtr<AnimationClip>(g_Clip));
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        WriteObjectToBytes(*controller, bytes, kReadFlags);
        if (filled == 1)
        {
            FillSeedConstant(const_cast<ControllerConstant&>(*controller->GetControllerConstant()), records);
            WriteObjectToBytes(*controller, bytes, kReadFlags);
        }
        for (uint8_t read = 0; read < 2; ++read)
        {
            dynamic_array<uint8_t> seed(kMemTempAlloc);
            seed.push_back(read);
            seed.push_back(read == 0 ? 0xFF : 3);
            seed.insert(seed.end(), bytes.begin(), bytes.end());
            WriteFuzzSeed((std::string(filled == 1 ? "filled" : "empty") + (read == 0 ? "-binary" : "-typetree")).c_str(), seed.data(),
                          seed.size());
        }
    }
    DestroyAllObjects();
}

void ReadThroughTypeTree(Object& object, const dynamic_array<uint8_t>& bytes, uint8_t versions)
{
    TypeTree stored;
    BuildRunningTypeTree(object, stored, kReadFlags);
    if (versions != 0xFF)
    {
        stored.GetNode(stored.Root()).version = int16_t(versions % 6);
        for (TypeTreeNode& node : stored.Nodes())
        {
            const char* type = stored.GetString(node.typeName);
            if (std::strcmp(type, "StateConstant") == 0)
                node.version = int16_t((versions >> 3) % 4);
            else if (std::strcmp(type, "BlendTreeNodeConstant") == 0)
                node.version = int16_t((versions >> 5) % 3);
        }
    }
    MemoryCacheReader source(bytes);
    TypeTreeReadTransfer transfer(kReadFlags, kMemTempAlloc);
    transfer.Setup(stored.Root(), &source, 0, bytes.size());
    object.ReadTypeTree(transfer);
    transfer.GetReader().End();
}

// Evaluates the tree with the constant's default parameters.
float EvaluateTree(const ControllerConstant& constant, const BlendTreeConstant& tree, uint32_t clipCount)
{
    ravidez::memory::ChainedAllocator scratch(4096, kMemTempAlloc);
    BlendTreeOutput* output = CreateBlendTreeOutput(CountBlendTreeLeaves(tree), scratch);
    BlendTreeWorkspace* workspace = CreateBlendTreeWorkspace(tree.m_NodeCount, scratch);
    dynamic_array<float> lengths(clipCount, 1.0f, kMemTempAlloc);
    const BlendTreeInput input{constant.m_Values.Get(), constant.m_DefaultValues.Get()};
    EvaluateBlendTree(tree, input, *output, *workspace, lengths.data(), clipCount);
    return output->duration;
}

// Follows every index the evaluation follows; a constant past the checks must stay inside.
uint64_t WalkConstant(const ControllerConstant& constant, uint32_t clipCount)
{
    uint64_t sum = 0;
    for (uint32_t l = 0; l < constant.m_LayerCount; ++l)
    {
        const LayerConstant& layer = *constant.m_LayerArray[l];
        const StateMachineConstant& machine = *constant.m_StateMachineArray[layer.m_StateMachineIndex];
        if (machine.m_StateConstantCount > 0)
            sum += machine.m_StateConstantArray[machine.m_DefaultState]->m_NameID;
        for (uint32_t s = 0; s < machine.m_StateConstantCount; ++s)
        {
            const StateConstant& state = *machine.m_StateConstantArray[s];
            const int32_t treeIndex = state.m_BlendTreeConstantIndexArray[layer.m_StateMachineSynchronizedLayerIndex];
            if (treeIndex >= 0)
            {
                const BlendTreeConstant& tree = *state.m_BlendTreeConstantArray[treeIndex];
                sum += uint64_t(EvaluateTree(constant, tree, clipCount) != 0.0f);
                for (uint32_t n = 0; n < tree.m_NodeCount; ++n)
                    for (uint32_t c = 0; c < tree.m_NodeArray[n]->m_ChildCount; ++c)
                        sum += tree.m_NodeArray[tree.m_NodeArray[n]->m_ChildIndices[c]]->m_ClipID;
            }
            for (uint32_t t = 0; t < state.m_TransitionConstantCount; ++t)
            {
                const uint32_t destination = state.m_TransitionConstantArray[t]->m_DestinationState;
                if (destination < kSelectorStateEncoding)
                    sum += machine.m_StateConstantArray[destination]->m_PathID;
                else if (destination != kNoDestination)
                    sum += machine.m_SelectorStateConstantArray[destination - kSelectorStateEncoding]->m_FullPathID;
            }
        }
    }
    return sum;
}

void Use(AnimatorController& controller)
{
    controller.AwakeAfterLoad(kAwakeAfterLoad);
    controller.GetAnimationClips();
    controller.GetAnimationClipsCopy();
    for (const auto& [id, text] : controller.GetStringTable())
        controller.StringFromID(id);
    if (const ControllerConstant* constant = controller.GetControllerConstant())
        WalkConstant(*constant, uint32_t(controller.GetAnimationClips().size()));
    dynamic_array<uint8_t> written(kMemTempAlloc);
    WriteObjectToBytes(controller, written, kReadFlags);
    controller.ClearData();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzProcess();
    StartFuzzObjectModel(&RegisterControllerFuzzClasses);
    g_Clip = &MakeClip();
    if (FuzzSeedFolder() != nullptr)
    {
        WriteSeeds();
        std::exit(0);
    }
    KeepCurrentObjects();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    LogCapture quiet;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data + 2, data + size);
    AnimatorController* controller = NewObject<AnimatorController>(kMemAnimation);
    if ((data[0] & 1) == 0)
        ReadObjectFromBytes(*controller, bytes, kReadFlags);
    else
        ReadThroughTypeTree(*controller, bytes, data[1]);
    Use(*controller);
    DestroyAllObjects();
    return 0;
}
