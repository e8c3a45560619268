// A stored AnimationClip with a muscle clip from outside. The first byte picks the read: binary,
// or through the running type tree with the clip and muscle clip versions set from the second
// byte (so the old-version conversions run). The read clip is then used as playables use it:
// range, queries, the muscle clip image, curve evaluation at a few times, an animation set of the
// clip played twice, and a write back; then its stored curves rebuilt into a muscle clip as a clip
// made at run time is, and that evaluated too.
#include <cfloat>
#include <cstring>
#include <limits>
#include "engine/animation/clips/AnimationClip.h"
#include "engine/animation/components/AnimationSetBindings.h"
#include "engine/animation/components/MuscleClipBuilder.h"
#include "engine/animation/runtime/HumanCurveAttributes.h"
#include "engine/animation/runtime/Clip.h"
#include "engine/animation/runtime/MuscleClipImage.h"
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
void RegisterClipFuzzClasses()
{
    TextAsset::RegisterClass("Core");
    MonoScript::RegisterClass("Core");
    Motion::RegisterClass("Animation");
    AnimationClip::RegisterClass("Animation");
}

ClipMuscleConstant* SeedMuscleClip(RuntimeBaseAllocator& allocator)
{
    ClipMuscleConstant* clip = CreateDefaultMuscleClip(allocator);
    AnimationCurve first;
    first.AddKey(Keyframe(0.0f, 1.0f));
    first.AddKey(Keyframe(1.0f, 3.0f));
    AnimationCurve second;
    second.AddKey(Keyframe(0.5f, -1.0f));
    const AnimationCurve* curves[] = {&first, &second};
    dynamic_array<uint32_t> words(kMemTempAlloc);
    BuildStreamedClipWords(curves, 2, words);
    Clip* parts = CreateEmptyClip(allocator);
    SetStreamedClip(*parts, words, 2, allocator);
    float* samples = allocator.ConstructArray<float>(4, 4);
    for (int i = 0; i < 4; ++i)
        samples[i] = float(i);
    parts->m_DenseClip.m_FrameCount = 2;
    parts->m_DenseClip.m_CurveCount = 2;
    parts->m_DenseClip.m_SampleRate = 10.0f;
    parts->m_DenseClip.m_SampleArraySize = 4;
    parts->m_DenseClip.m_SampleArray = samples;
    float* constants = allocator.ConstructArray<float>(1, 4);
    constants[0] = 5.0f;
    parts->m_ConstantClip.curveCount = 1;
    parts->m_ConstantClip.data = constants;
    clip->m_Clip = parts;
    ValueDelta* deltas = allocator.ConstructArray<ValueDelta>(2, 4);
    clip->m_ValueArrayCount = 2;
    clip->m_ValueArrayDelta = deltas;
    clip->m_IndexArray[7] = 0;
    clip->m_IndexArray[60] = 4;
    clip->m_LoopTime = true;
    return clip;
}

void WriteClipSeeds()
{
    ravidez::memory::ChainedAllocator scratch(4096, kMemAnimation);
    AnimationClip* clip = NewObject<AnimationClip>(kMemAnimation);
    clip->SetName("Seed");
    clip->SetMuscleClip(*SeedMuscleClip(scratch));
    AnimationCurve curve;
    curve.AddKey(Keyframe(0.0f, 0.0f));
    curve.AddKey(Keyframe(2.0f, 1.0f));
    clip->AddFloatCurve(curve, "Body", nullptr, "m_Alpha");
    AnimationCurveQuat rotation;
    KeyframeTpl<Quaternionf> key;
    key.value = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    rotation.AddKey(key);
    clip->AddRotationCurve(rotation, "Body/Arm");
    dynamic_array<AnimationEvent> events(kMemTempAlloc);
    events.resize_initialized(1);
    events[0].functionName = "Step";
    events[0].time = 0.5f;
    clip->SetEvents(events);
    for (uint8_t kind = 0; kind < 3; ++kind)
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        WriteObjectToBytes(*clip, bytes, 0);
        dynamic_array<uint8_t> seed(kMemTempAlloc);
        seed.push_back(kind);
        seed.push_back(kind == 2 ? 0x12 : 0x36);
        seed.insert(seed.end(), bytes.begin(), bytes.end());
        const char* names[] = {"binary", "typetree", "typetree-old"};
        WriteFuzzSeed(names[kind], seed.data(), seed.size());
        clip->SetCompressed(kind == 0);
    }
    DestroyObject(clip);
}

// versions: bits 0-2 the clip's stored version - 1, bits 4-5 the muscle clip's; 0xFF keeps both.
void ReadThroughTypeTree(AnimationClip& clip, const dynamic_array<uint8_t>& bytes, uint8_t versions)
{
    TypeTree stored;
    {
        AnimationClip* model = NewObject<AnimationClip>(kMemAnimation);
        BuildRunningTypeTree(*model, stored, 0);
        DestroyObject(model);
    }
    if (versions != 0xFF)
    {
        stored.GetNode(stored.Root()).version = int16_t(1 + (versions & 7));
        TypeTreeIterator muscle = stored.Root().FindChildByPath("m_MuscleClip");
        if (!muscle.IsEnd())
            stored.GetNode(muscle).version = int16_t(1 + ((versions >> 4) & 3));
    }
    MemoryCacheReader source(bytes);
    TypeTreeReadTransfer transfer(0, kMemTempAlloc);
    transfer.Setup(stored.Root(), &source, 0, bytes.size());
    clip.ReadTypeTree(transfer);
    transfer.GetReader().End();
}

void EvaluateMuscleClip(ClipMuscleConstant& muscle)
{
    ComputeMuscleClipSize(muscle);
    if (const Clip* parts = muscle.m_Clip.Get())
    {
        ravidez::memory::ChainedAllocator scratch(4096, kMemTempAlloc);
        ClipMemory* memory = CreateClipMemory(*parts, scratch);
        ClipOutput* output = CreateClipOutput(*parts, scratch);
        if (memory != nullptr && output != nullptr)
        {
            const float times[] = {0.0f, 0.5f, 2.0f, 0.25f, -1.0f, std::numeric_limits<float>::infinity()};
            for (float time : times)
                EvaluateClip(*parts, time, *memory, *output);
        }
    }
}

void UseClip(AnimationClip& clip)
{
    clip.AwakeAfterLoad(kAwakeAfterLoad);
    clip.GetRange();
    clip.IsEmpty();
    clip.HasMotionCurves();
    clip.HasRootCurves();
    clip.HasHumanCurves();
    clip.IsHumanMotion();
    clip.GetApparentSpeed();
    if (ClipMuscleConstant* muscle = clip.GetMuscleClip())
        EvaluateMuscleClip(*muscle);
    dynamic_array<uint8_t> written(kMemTempAlloc);
    WriteObjectToBytes(clip, written, 0);
    // The stored curves rebuilt as a clip made at run time would be.
    clip.SetLegacy(false);
    clip.GenerateMuscleClip();
    if (ClipMuscleConstant* built = clip.GetMuscleClip())
        EvaluateMuscleClip(*built);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzProcess();
    StartFuzzObjectModel(&RegisterClipFuzzClasses);
    InstallMuscleClipBuilder();
    InitializeHumanCurveAttributes();
    if (FuzzSeedFolder() != nullptr)
    {
        WriteClipSeeds();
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
    AnimationClip* clip = NewObject<AnimationClip>(kMemAnimation);
    switch (data[0] % 3)
    {
        case 0:
            ReadObjectFromBytes(*clip, bytes, 0);
            break;
        case 1:
            ReadThroughTypeTree(*clip, bytes, 0xFF);
            break;
        default:
            ReadThroughTypeTree(*clip, bytes, data[1]);
            break;
    }
    UseClip(*clip);
    {
        ravidez::memory::ChainedAllocator allocator(4096, kMemTempAlloc);
        dynamic_array<AnimationClip*> clips(kMemTempAlloc);
        clips.push_back(clip);
        clips.push_back(clip);
        DestroyAnimationSetBindings(BuildAnimationSetBindings(clips, allocator), allocator);
    }
    DestroyAllObjects();
    return 0;
}
