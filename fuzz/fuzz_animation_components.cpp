// Stored animation components from outside: an Animation with its clips, an AvatarMask, an
// override controller and an Animator. The first byte picks the object, the second the read (binary or through
// the running type tree, with the stored version set from the third byte so old-version reads
// run). The read objects are then used as the player uses them: states built, played, updated and
// sampled over a few times; the mask's pose and skeleton masks; the override's clip lists. The
// stored bytes are also read as a material curve attribute, as clips name renderer properties.
#include <cstring>
#include "engine/animation/clips/AnimationClip.h"
#include "engine/animation/components/Animation.h"
#include "engine/animation/components/Animator.h"
#include "engine/animation/components/AnimatorPasses.h"
#include "engine/animation/components/AnimatorOverrideController.h"
#include "engine/animation/components/AvatarMask.h"
#include "engine/animation/components/GenericAnimationBindingCache.h"
#include "engine/animation/components/MaterialCurveBinding.h"
#include "engine/animation/runtime/RuntimeAllocators.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/Transform.h"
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
// Components are read without their GameObject link, as an object copy reads them.
constexpr uint32_t kReadFlags = kTransferSerializedCopy;
AnimationClip* g_Clip = nullptr;

void RegisterComponentFuzzClasses()
{
    TextAsset::RegisterClass("Core");
    MonoScript::RegisterClass("Core");
    Motion::RegisterClass("Animation");
    AnimationClip::RegisterClass("Animation");
    Animation::RegisterClass("Animation");
    AvatarMask::RegisterClass("Animation");
    RuntimeAnimatorController::RegisterClass("Animation");
    AnimatorOverrideController::RegisterClass("Animation");
    Animator::RegisterClass("Animation");
}

// A legacy looping clip the stored components can name (its instance ID is stable per process).
AnimationClip& MakeClip()
{
    AnimationClip* clip = NewObject<AnimationClip>(kMemAnimation);
    clip->SetName("Slide");
    clip->SetLegacy(true);
    AnimationCurveVec3 curve;
    curve.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f(0.0f, 0.0f, 0.0f)));
    curve.AddKey(KeyframeTpl<Vector3f>(2.0f, Vector3f(4.0f, 0.0f, 0.0f)));
    clip->AddPositionCurve(curve, "");
    clip->AddPositionCurve(curve, "Child");
    AnimationCurve active;
    active.AddKey(Keyframe(0.0f, 1.0f));
    clip->AddFloatCurve(active, "Child", TypeOf<GameObject>(), "m_IsActive");
    clip->ClipWasModified(false);
    return *clip;
}

Object* NewTarget(uint8_t kind, GameObject*& holder)
{
    holder = nullptr;
    switch (kind % 4)
    {
        case 0:
        {
            holder = CreateGameObject("Slider", {"Transform", "Animation"});
            GameObject* child = CreateGameObject("Child", {"Transform"});
            child->QueryComponent<Transform>()->SetParent(holder->QueryComponent<Transform>(), false);
            return holder->QueryComponent<Animation>();
        }
        case 1:
            return NewObject<AvatarMask>(kMemAnimation);
        case 3:
        {
            holder = CreateGameObject("Animated", {"Transform", "Animator"});
            return holder->QueryComponent<Animator>();
        }
        default:
            return NewObject<AnimatorOverrideController>(kMemAnimation);
    }
}

void WriteSeeds()
{
    for (uint8_t kind = 0; kind < 4; ++kind)
    {
        GameObject* holder = nullptr;
        Object* object = NewTarget(kind, holder);
        if (Animation* animation = dynamic_cast<Animation*>(object))
        {
            animation->AddClip(*g_Clip);
            animation->SetClip(g_Clip);
            animation->SetCullingType(0);
        }
        if (AvatarMask* mask = dynamic_cast<AvatarMask*>(object))
        {
            dynamic_array<TransformMaskElement> elements(kMemTempAlloc);
            elements.resize_initialized(2);
            elements[0].m_Path = "Hips";
            elements[1].m_Path = "Hips/Spine";
            elements[1].m_Weight = 0.5f;
            mask->SetElements(elements);
            mask->SetBodyPart(5, false);
        }
        if (AnimatorOverrideController* controller = dynamic_cast<AnimatorOverrideController*>(object))
            controller->GetClips().push_back({PPtr<AnimationClip>(g_Clip), PPtr<AnimationClip>(g_Clip)});
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        WriteObjectToBytes(*object, bytes, kReadFlags);
        for (uint8_t read = 0; read < 2; ++read)
        {
            dynamic_array<uint8_t> seed(kMemTempAlloc);
            seed.push_back(kind);
            seed.push_back(read);
            seed.push_back(read == 0 ? 0xFF : 1);
            seed.insert(seed.end(), bytes.begin(), bytes.end());
            const char* names[] = {"animation", "mask", "override", "animator"};
            WriteFuzzSeed((std::string(names[kind]) + (read == 0 ? "-binary" : "-typetree")).c_str(), seed.data(), seed.size());
        }
    }
    DestroyAllObjects();
}

void ReadThroughTypeTree(Object& object, const dynamic_array<uint8_t>& bytes, uint8_t version)
{
    TypeTree stored;
    BuildRunningTypeTree(object, stored, kReadFlags);
    if (version != 0xFF)
        stored.GetNode(stored.Root()).version = int16_t(version % 4);
    MemoryCacheReader source(bytes);
    TypeTreeReadTransfer transfer(kReadFlags, kMemTempAlloc);
    transfer.Setup(stored.Root(), &source, 0, bytes.size());
    object.ReadTypeTree(transfer);
    transfer.GetReader().End();
}

void Use(Object& object)
{
    object.AwakeAfterLoad(kAwakeAfterLoad);
    if (Animation* animation = dynamic_cast<Animation*>(&object))
    {
        animation->GetStateCount();
        animation->PlayDefaultAnimation(kStopAll);
        animation->CrossFadeQueued(core::string("Slide"), 0.3f, 0, 0);
        for (double time : {0.0, 0.5, 1.9, 2.6, 7.0})
            animation->UpdateAnimation(time);
        animation->Sample();
    }
    if (AvatarMask* mask = dynamic_cast<AvatarMask*>(&object))
    {
        mask->GetHumanPoseMask();
        ravidez::memory::ChainedAllocator scratch(4096, kMemTempAlloc);
        mask->CreateSkeletonMask(scratch);
    }
    if (AnimatorOverrideController* controller = dynamic_cast<AnimatorOverrideController*>(&object))
    {
        controller->GetAnimationClips();
        controller->GetAnimationClipsCopy();
        controller->Rebuild();
    }
    if (Animator* animator = dynamic_cast<Animator*>(&object))
    {
        animator->SetSpeed(animator->GetSpeed());
        animator->SetupVisibilityCulling();
        AnimatorPasses::UpdateAnimator(*animator, true, true);
        animator->GetLayerWeight(3);
    }
    dynamic_array<uint8_t> written(kMemTempAlloc);
    WriteObjectToBytes(object, written, kReadFlags);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzProcess();
    StartFuzzObjectModel(&RegisterComponentFuzzClasses);
    InitializeSynchronousJobQueues();
    InitializeLegacyAnimationModule();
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
    if (size < 3)
        return 0;
    LogCapture quiet;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data + 3, data + size);
    GameObject* holder = nullptr;
    Object* object = NewTarget(data[0], holder);
    if ((data[1] & 1) == 0)
        ReadObjectFromBytes(*object, bytes, kReadFlags);
    else
        ReadThroughTypeTree(*object, bytes, data[2]);
    Use(*object);
    DestroyAllObjects();
    MaterialCurveTarget target;
    ParseMaterialCurveAttribute(core::string(reinterpret_cast<const char*>(data + 3), size - 3), target);
    return 0;
}
