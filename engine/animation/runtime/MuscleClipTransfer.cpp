#include "engine/animation/runtime/MuscleClipTransfer.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <new>
#include "engine/animation/runtime/MuscleClipImage.h"

namespace muscleclip
{
void UpgradeTDoFArray(math::float4* tdof, int32_t storedCount)
{
    if (storedCount > 20)
        return;
    for (int32_t i = storedCount; i <= 20; ++i)
        tdof[i] = math::float4{0.0f, 0.0f, 0.0f, 0.0f};
    tdof[17] = tdof[7];
    tdof[13] = tdof[6];
    tdof[9] = tdof[5];
    tdof[5] = tdof[4];
}

void UpgradeIndexArray(int32_t* indexArray)
{
    for (int32_t i = 196; i >= 48; --i)
        indexArray[i + 3] = indexArray[i];
}
} // namespace muscleclip

ClipMuscleConstant* CreateDefaultMuscleClip(RuntimeBaseAllocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(ClipMuscleConstant), 16);
    if (memory == nullptr)
        return nullptr;
    // Zeroed first so that the padding of the record images the same every time.
    std::memset(memory, 0, sizeof(ClipMuscleConstant));
    return new (memory) ClipMuscleConstant();
}

namespace
{
uint64_t RoundUp(uint64_t value, uint64_t alignment)
{
    return (value + alignment - 1) / alignment * alignment;
}

void WriteSpan(BlobWriteTransfer& writer, const void* record, size_t begin, size_t end)
{
    writer.WriteBytes(static_cast<const uint8_t*>(record) + begin, end - begin);
}

// An array member: its count, then the pointer and, when it has elements, the elements appended.
template<class T>
void WriteArrayMember(BlobWriteTransfer& writer, uint32_t count, const OffsetPtr<T>& pointer)
{
    const T* elements = pointer.Get();
    const uint32_t stored = elements == nullptr ? 0 : count;
    writer.AlignField(3);
    writer.Transfer(stored);
    writer.AlignField(7);
    writer.WriteOffsetPtr(stored != 0, 4);
    if (stored == 0)
        return;
    const bool pushed = writer.BeginRecord(sizeof(T) * stored, 4);
    writer.WriteBytes(elements, sizeof(T) * stored);
    writer.EndRecord(pushed);
}

void WriteClipRecord(BlobWriteTransfer& writer, const Clip& clip)
{
    const bool pushed = writer.BeginRecord(sizeof(Clip), 8);
    WriteArrayMember(writer, clip.m_StreamedClip.dataSize, clip.m_StreamedClip.data);
    writer.Transfer(clip.m_StreamedClip.curveCount);
    writer.AlignField(7);
    const DenseClip& dense = clip.m_DenseClip;
    writer.Transfer(dense.m_FrameCount);
    writer.Transfer(dense.m_CurveCount);
    writer.Transfer(dense.m_SampleRate);
    writer.Transfer(dense.m_BeginTime);
    WriteArrayMember(writer, dense.m_SampleArraySize, dense.m_SampleArray);
    writer.AlignField(7);
    WriteArrayMember(writer, clip.m_ConstantClip.curveCount, clip.m_ConstantClip.data);
    writer.EndRecord(pushed);
}
} // namespace

void BlobSizeTransfer::Add(uint64_t size, uint64_t alignment)
{
    m_Size = RoundUp(m_Size, alignment) + size;
}

void BlobSizeTransfer::AlignTo(uint64_t alignment)
{
    m_Size = RoundUp(m_Size, alignment);
}

// The root record by the image rules, field by field; pointers are counted, not followed.
void TransferMuscleClipSize(BlobSizeTransfer& size)
{
    const auto xform = [&size] { size.Add(48, 16); };
    size.AlignTo(16);
    // HumanPose
    size.AlignTo(16);
    xform();
    size.Add(16, 16);
    size.Add(16, 16);
    for (int goal = 0; goal < 4; ++goal)
    {
        size.AlignTo(16);
        xform();
        size.Add(4, 4);
        size.Add(4, 4);
        size.Add(16, 16);
        size.Add(4, 4);
        size.AlignTo(16);
    }
    for (int hand = 0; hand < 2; ++hand)
    {
        size.AlignTo(16);
        xform();
        size.Add(4 * HandPose::kDoFCount, 4);
        size.Add(16, 4);
        size.AlignTo(16);
    }
    size.Add(4 * kMuscleCount, 4);
    size.Add(16 * kTDoFCount, 16);
    size.AlignTo(16);
    // The root's own fields.
    for (int i = 0; i < 4; ++i)
        xform();
    size.Add(16, 16);
    size.Add(8, 8);
    size.Add(6 * 4, 4);
    size.Add(4 * kHumanCurveCount, 4);
    for (int i = 0; i < 2; ++i)
    {
        size.Add(4, 4);
        size.Add(8, 8);
    }
    size.Add(11, 1);
    size.AlignTo(16);
}

void WriteMuscleClipImage(const ClipMuscleConstant& clip, BlobWriteTransfer& writer)
{
    BlobSizeTransfer size;
    TransferMuscleClipSize(size);
    const bool pushed = writer.BeginRecord(size.GetSize(), 16);
    // The plain part up to m_Clip lies in memory as in the image.
    WriteSpan(writer, &clip, 0, offsetof(ClipMuscleConstant, m_Clip));
    const Clip* curves = clip.m_Clip.Get();
    writer.AlignField(7);
    writer.WriteOffsetPtr(curves != nullptr, 8);
    if (curves != nullptr)
        WriteClipRecord(writer, *curves);
    WriteSpan(writer, &clip, offsetof(ClipMuscleConstant, m_StartTime), offsetof(ClipMuscleConstant, m_ValueArrayCount));
    WriteArrayMember(writer, clip.m_ValueArrayCount, clip.m_ValueArrayDelta);
    WriteArrayMember(writer, clip.m_ValueArrayReferencePoseCount, clip.m_ValueArrayReferencePose);
    WriteSpan(writer, &clip, offsetof(ClipMuscleConstant, m_Mirror), offsetof(ClipMuscleConstant, m_HeightFromFeet) + 1);
    writer.EndRecord(pushed);
}

uint32_t ComputeMuscleClipSize(const ClipMuscleConstant& clip)
{
    BlobBytes image(kMemTempAlloc);
    BlobWriteTransfer writer(image, 0, BlobWriteTransfer::kDefaultTargetPlatform);
    WriteMuscleClipImage(clip, writer);
    return uint32_t(image.size());
}

namespace
{
bool Fail(core::string* reason, const char* text)
{
    if (reason != nullptr)
        *reason = text;
    return false;
}

float WordFloat(uint32_t word)
{
    float value;
    std::memcpy(&value, &word, sizeof(value));
    return value;
}

bool ValidateStream(const StreamedClip& streamed, core::string* reason)
{
    const uint32_t* words = streamed.data.Get();
    if ((words == nullptr) != (streamed.dataSize == 0))
        return Fail(reason, "the key stream's words are missing");
    if (streamed.dataSize == 0)
        return streamed.curveCount == 0 ? true : Fail(reason, "the key stream has curves but no frames");
    // Every streamed curve has at least its first key: a count beyond that is not backed by the
    // stored words (and would size evaluation buffers from nothing).
    if (streamed.curveCount > streamed.dataSize / 5)
        return Fail(reason, "the key stream has more curves than keys");
    uint64_t word = 0;
    float previous = -std::numeric_limits<float>::infinity();
    while (true)
    {
        if (word + 2 > streamed.dataSize)
            return Fail(reason, "the key stream ends before its +infinity frame");
        const float time = WordFloat(words[word]);
        const uint32_t keys = words[word + 1];
        if (std::isnan(time) || time < previous)
            return Fail(reason, "the key stream's frame times decrease");
        previous = time;
        word += 2;
        if (uint64_t(keys) * 5 > streamed.dataSize - word)
            return Fail(reason, "a frame of the key stream runs past its words");
        for (uint32_t k = 0; k < keys; ++k)
            if (words[word + 5 * uint64_t(k)] >= streamed.curveCount)
                return Fail(reason, "a key names a curve outside the stream");
        word += 5 * uint64_t(keys);
        if (time == std::numeric_limits<float>::infinity())
        {
            if (keys != 0 || word != streamed.dataSize)
                return Fail(reason, "the key stream's +infinity frame is not its empty last frame");
            return true;
        }
    }
}
} // namespace

bool ValidateMuscleClip(const ClipMuscleConstant& clip, core::string* reason)
{
    uint64_t curveCount = 0;
    if (const Clip* curves = clip.m_Clip.Get())
    {
        if (!ValidateStream(curves->m_StreamedClip, reason))
            return false;
        const DenseClip& dense = curves->m_DenseClip;
        if (dense.m_FrameCount < 0 || uint64_t(dense.m_FrameCount) * dense.m_CurveCount != dense.m_SampleArraySize)
            return Fail(reason, "the dense samples are not frames times curves");
        if (dense.m_CurveCount != 0 && dense.m_FrameCount == 0)
            return Fail(reason, "the dense part has curves but no frames");
        if ((dense.m_SampleArray.Get() == nullptr) != (dense.m_SampleArraySize == 0))
            return Fail(reason, "the dense samples are missing");
        if ((curves->m_ConstantClip.data.Get() == nullptr) != (curves->m_ConstantClip.curveCount == 0))
            return Fail(reason, "the constant values are missing");
        curveCount = uint64_t(curves->m_StreamedClip.curveCount) + dense.m_CurveCount + curves->m_ConstantClip.curveCount;
        if (curveCount > uint64_t(std::numeric_limits<int32_t>::max()))
            return Fail(reason, "the clip has too many curves");
    }
    for (int32_t index : clip.m_IndexArray)
        if (index < -1 || (index >= 0 && uint64_t(index) >= curveCount))
            return Fail(reason, "a human curve slot names a curve the clip does not have");
    if ((clip.m_ValueArrayDelta.Get() == nullptr) != (clip.m_ValueArrayCount == 0))
        return Fail(reason, "the value deltas are missing");
    if ((clip.m_ValueArrayReferencePose.Get() == nullptr) != (clip.m_ValueArrayReferencePoseCount == 0))
        return Fail(reason, "the reference pose values are missing");
    return true;
}
