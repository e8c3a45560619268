#include "engine/animation/components/AnimatorController.h"

#include <algorithm>
#include "engine/animation/clips/AnimationClip.h"
#include "engine/animation/components/AnimationSetBindings.h"
#include "engine/animation/runtime/ControllerBuilder.h"
#include "engine/animation/runtime/ControllerConstant.h"
#include "engine/animation/runtime/ControllerMemory.h"
#include "engine/serialize/TransferImplement.h"

REDER_IMPLEMENT_CLASS_WITH_CALLBACKS(AnimatorController, "AnimatorController", "", 91, kTypeConcrete, AnimatorController::InitializeClass, nullptr,
                                     nullptr)
REDER_IMPLEMENT_TRANSFER(AnimatorController)

namespace
{
constexpr uint64_t kControllerBlockSize = 4096;

// One entry of the ID text table.
struct StringTableEntry
{
    uint32_t first = 0;
    core::string second{kMemAnimation};

    static const char* GetTypeString() { return "pair"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        TransferString(transfer, second, "second");
    }
};

// Behaviour references are stored as references to script components.
struct BehaviourReference
{
    PPtr<Object> reference;

    static const char* GetTypeString() { return "PPtr<MonoBehaviour>"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        reference.Transfer(transfer);
    }
};

template<class TransferFunction>
void TransferBehaviourList(TransferFunction& transfer, dynamic_array<PPtr<Object>>& list, const char* name)
{
    dynamic_array<BehaviourReference> stored(kMemTempAlloc);
    stored.resize_initialized(list.size());
    for (size_t i = 0; i < list.size(); ++i)
        stored[i].reference = list[i];
    if (!TransferArray(transfer, stored, name, 8))
        return;
    if constexpr (TransferFunction::kIsReading || TransferFunction::kIsRemapping)
    {
        list.resize_initialized(stored.size());
        for (size_t i = 0; i < stored.size(); ++i)
            list[i] = stored[i].reference;
    }
}
} // namespace

template<class TransferFunction>
void StateMachineBehaviourVectorDescription::Transfer(TransferFunction& transfer)
{
    int32_t count = int32_t(m_StateMachineBehaviourRanges.size());
    if (transfer.BeginArray("m_StateMachineBehaviourRanges", "map", count))
    {
        if constexpr (TransferFunction::kIsReading)
        {
            m_StateMachineBehaviourRanges.clear();
            if (IsStoredCountPlausible(transfer, count, 16, "m_StateMachineBehaviourRanges"))
                m_StateMachineBehaviourRanges.resize_initialized(size_t(count));
        }
        if constexpr (TransferFunction::kIsBuildingTypeTree)
        {
            StateBehaviourRange element;
            transfer.Transfer(element, "data");
        }
        else
        {
            for (StateBehaviourRange& element : m_StateMachineBehaviourRanges)
                transfer.Transfer(element, "data");
        }
        transfer.EndArray();
    }
    TransferArray(transfer, m_StateMachineBehaviourIndices, "m_StateMachineBehaviourIndices", 4);
}

void StateMachineBehaviourVectorDescription::Clear()
{
    m_StateMachineBehaviourRanges.clear_and_free();
    m_StateMachineBehaviourIndices.clear_and_free();
}

AnimatorController::AnimatorController(MemLabelId label) : RuntimeAnimatorController(label), m_Allocator(kControllerBlockSize, label) {}

AnimatorController::~AnimatorController() = default;

void AnimatorController::InitializeClass()
{
    RegisterMessageMethod<AnimatorController, &AnimatorController::OnClipChanged>(kDidModifyMotion);
    RegisterMessageMethod<AnimatorController, &AnimatorController::OnClipChanged>(kDidDeleteMotion);
    RegisterControllerConstantRenames();
    RegisterLayerConstantRenames();
    RegisterStateMachineFieldRenames();
}

template<class TransferFunction>
void AnimatorController::TransferConstant(TransferFunction& transfer)
{
    transfer.Transfer(m_ControllerSize, "m_ControllerSize");
    if constexpr (TransferFunction::kIsRemapping)
        return;
    else
    {
        if constexpr (TransferFunction::kIsReading)
            if (m_Controller == nullptr)
            {
                // The stored size reserves no more than the remaining bytes can fill: every
                // stored byte of a record takes at most a few in memory.
                const uint64_t justified = sizeof(ControllerConstant) + 4 * uint64_t(transfer.RemainingBytes());
                m_Allocator.Reserve(std::min<uint64_t>(m_ControllerSize, justified));
                m_Controller = CreateControllerRecord<ControllerConstant>(m_Allocator);
            }
        OffsetPtr<ControllerConstant> root;
        root = m_Controller;
        RuntimeBaseAllocator* allocator = TransferFunction::kIsBuildingTypeTree ? nullptr : &m_Allocator;
        TransferControllerConstant(transfer, root, allocator, "m_Controller");
        if constexpr (!TransferFunction::kIsBuildingTypeTree)
            m_Controller = root.Get();
    }
}

template<class TransferFunction>
void AnimatorController::TransferStringTable(TransferFunction& transfer)
{
    int32_t count = int32_t(m_TOS.size());
    if (!transfer.BeginArray("m_TOS", "map", count))
        return;
    if constexpr (TransferFunction::kIsReading)
    {
        m_TOS.clear();
        if (IsStoredCountPlausible(transfer, count, 8, "m_TOS"))
            for (int32_t i = 0; i < count; ++i)
            {
                StringTableEntry entry;
                transfer.Transfer(entry, "data");
                m_TOS.emplace(entry.first, entry.second); // a repeated ID keeps its first text
            }
    }
    else if constexpr (TransferFunction::kIsBuildingTypeTree)
    {
        StringTableEntry entry;
        transfer.Transfer(entry, "data");
    }
    else
    {
        for (auto& [id, text] : m_TOS)
        {
            StringTableEntry entry;
            entry.first = id;
            entry.second = text;
            transfer.Transfer(entry, "data");
        }
    }
    transfer.EndArray();
}

template<class TransferFunction>
void AnimatorController::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(5);
    TransferConstant(transfer);
    if constexpr (!TransferFunction::kIsRemapping)
        TransferStringTable(transfer);
    TransferArray(transfer, m_AnimationClips, "m_AnimationClips", 8);
    transfer.Transfer(m_Description, "m_StateMachineBehaviourVectorDescription", kMetaAlign);
    TransferBehaviourList(transfer, m_StateMachineBehaviours, "m_StateMachineBehaviours");
    transfer.Transfer(m_MultiThreadedStateMachine, "m_MultiThreadedStateMachine", 1 | kMetaAlign);
    if constexpr (TransferFunction::kIsReading)
        CheckReadController();
}

void AnimatorController::CheckReadController()
{
    core::string reason;
    bool valid = m_Controller == nullptr || ValidateControllerConstant(*m_Controller, uint32_t(m_AnimationClips.size()), &reason);
    for (const StateBehaviourRange& range : m_Description.m_StateMachineBehaviourRanges)
        if (valid && uint64_t(range.second.m_StartIndex) + range.second.m_Count > m_Description.m_StateMachineBehaviourIndices.size())
        {
            valid = false;
            reason = "a behaviour range is past the behaviour indices";
        }
    for (uint32_t index : m_Description.m_StateMachineBehaviourIndices)
        if (valid && index >= m_StateMachineBehaviours.size())
        {
            valid = false;
            reason = "a behaviour index is past the behaviours";
        }
    if (valid)
        return;
    core::string message = FormatString("The Animator Controller (%s) you have used is not valid. Animations will not play", GetName());
    ErrorStringObject(message.c_str(), GetInstanceID());
    m_AnimationSet = nullptr;
    m_Controller = nullptr;
    m_Allocator.Reset();
    m_Description.Clear();
}

const AnimationClipList& AnimatorController::GetAnimationClips()
{
    GetControllerConstant();
    return m_AnimationClips;
}

core::string AnimatorController::StringFromID(uint32_t id)
{
    auto it = m_TOS.find(id);
    return it != m_TOS.end() ? it->second : core::string();
}

void AnimatorController::AwakeAfterLoad(AwakeMode mode)
{
    Super::AwakeAfterLoad(mode);
    if (m_AnimationSet != nullptr || m_Controller == nullptr)
        return;
    RegisterClipDependencies();
    m_AnimationSet = CreateAnimationSetBindings(GetAnimationClips(), m_Allocator);
}

void AnimatorController::ClearData()
{
    GetChangeListeners().NotifyAll(0);
    m_AnimationSet = nullptr;
    m_Controller = nullptr;
    m_TOS.clear();
    m_Allocator.Reset();
    m_AnimationClips.clear_and_free();
    m_StateMachineBehaviours.clear_and_free();
    m_Description.Clear();
    m_MultiThreadedStateMachine = true;
}

void AnimatorController::SetFromDescription(const ControllerDescription& description, const AnimationClipList& clips)
{
    ClearData();
    m_AnimationClips = clips;
    m_Controller = BuildControllerConstant(description, m_Allocator);
    // A reservation hint for readers; the records fit well within it.
    m_ControllerSize = 4096;
    auto name = [this](const std::string& text) { m_TOS.emplace(ControllerNameHash(text), core::string(text.c_str())); };
    for (const ControllerParameterDescription& parameter : description.parameters)
        name(parameter.name);
    for (const ControllerLayerDescription& layer : description.layers)
    {
        name(layer.name);
        for (const ControllerStateDescription& state : layer.states)
        {
            name(state.name);
            name(layer.name + "." + state.name);
        }
    }
}

void AnimatorController::CleanupBeforeDestroy()
{
    ClearData();
    MainThreadCleanup();
    Super::CleanupBeforeDestroy();
}

void AnimatorController::AddStateMachineBehaviour(uint32_t stateID, int32_t layer, Object& behaviour)
{
    const uint32_t index = uint32_t(m_StateMachineBehaviours.size());
    m_StateMachineBehaviours.push_back(PPtr<Object>(&behaviour));
    dynamic_array<uint32_t>& indices = m_Description.m_StateMachineBehaviourIndices;
    StateRange* found = nullptr;
    for (StateBehaviourRange& range : m_Description.m_StateMachineBehaviourRanges)
        if (range.first.m_StateID == stateID && range.first.m_LayerIndex == layer)
            found = &range.second;
    if (found == nullptr)
    {
        m_Description.m_StateMachineBehaviourRanges.push_back({{stateID, layer}, {uint32_t(indices.size()), 1}});
        indices.push_back(index);
        return;
    }
    const uint32_t at = found->m_StartIndex + found->m_Count;
    for (StateBehaviourRange& range : m_Description.m_StateMachineBehaviourRanges)
        if (range.second.m_StartIndex >= at && &range.second != found)
            ++range.second.m_StartIndex;
    ++found->m_Count;
    indices.insert(indices.begin() + at, index);
}
