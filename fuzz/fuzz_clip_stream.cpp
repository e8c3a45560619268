// A muscle clip's key stream and dense samples as stored words: evaluating them at any times must
// never read past the words or outside the curve cache, whatever the frame headers claim.
#include <cstdlib>
#include <cstring>
#include "engine/animation/runtime/Clip.h"
#include "engine/core/curves/AnimationCurve.h"
#include "fuzz/FuzzSupport.h"

namespace
{
// Layout of an input: streamed curve count, dense curve count, dense frame count (bytes 0-2),
// then the stream words; the dense samples are the same words read as floats.
void WriteStreamSeed()
{
    AnimationCurve curve;
    curve.AddKey(Keyframe(0.0f, 1.0f));
    curve.AddKey(Keyframe(1.0f, 2.0f));
    curve.AddKey(Keyframe(2.0f, -1.0f));
    const AnimationCurve* curves[] = {&curve, &curve};
    dynamic_array<uint32_t> words(kMemTempAlloc);
    BuildStreamedClipWords(curves, 2, words);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    const uint8_t header[] = {2, 1, 3, 0};
    bytes.assign(header, header + 4);
    const uint8_t* raw = reinterpret_cast<const uint8_t*>(words.data());
    for (size_t i = 0; i < words.size() * 4; ++i)
        bytes.push_back(raw[i]);
    WriteFuzzSeed("two-curves", bytes.data(), bytes.size());
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzProcess();
    if (FuzzSeedFolder() != nullptr)
    {
        WriteStreamSeed();
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    ravidez::memory::HeapAllocator heap(kMemAnimation);
    const uint32_t wordCount = uint32_t((size - 4) / 4);
    uint32_t* words = heap.ConstructArray<uint32_t>(wordCount, 4);
    if (wordCount > 0)
        memcpy(words, data + 4, size_t(wordCount) * 4);
    Clip clip;
    clip.m_StreamedClip.dataSize = wordCount;
    clip.m_StreamedClip.data = words;
    clip.m_StreamedClip.curveCount = data[0];
    // The dense part only ever names samples the words hold.
    const uint32_t denseCurves = data[1] % 4, denseFrames = data[2] % 8;
    if (denseCurves * denseFrames <= wordCount && denseCurves * denseFrames > 0)
    {
        clip.m_DenseClip = DenseClip{int32_t(denseFrames), denseCurves, 30.0f, 0.0f, denseCurves * denseFrames, {}};
        clip.m_DenseClip.m_SampleArray = reinterpret_cast<float*>(words);
    }
    ClipMemory* memory = CreateClipMemory(clip, heap);
    ClipOutput* output = CreateClipOutput(clip, heap);
    for (float time : {0.5f, 2.0f, -1.0f, 1e30f, 0.25f})
        EvaluateClip(clip, time, *memory, *output);
    DestroyClipOutput(output, heap);
    DestroyClipMemory(memory, heap);
    if (words != nullptr)
        heap.Deallocate(words);
    return 0;
}
