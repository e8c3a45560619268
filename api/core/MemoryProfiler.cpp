#include "api/core/MemoryProfiler.h"

#include "api/core/Debug.h"
#include "engine/scripting/bindings/TextureABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/InternalCall.h"
#include "engine/scripting/runtime/ManagedNew.h"

namespace RederEngine::Profiling::Memory::Experimental
{
Ref<System::Array<uint8_t>> MemoryProfiler::PrepareMetadata()
{
    Ref<CreateMetadataCallback> create = StaticsOf<MemoryProfiler>().s_CreateMetadata;
    if (create.Get() == nullptr)
        return System::Array<uint8_t>::New(0);

    Ref<SnapshotMetadata> data = New<SnapshotMetadata>();
    create->Invoke(data);
    if (data->m_Content.Get() == nullptr)
        data->m_Content = System::String::get_Empty();
    if (data->m_Platform.Get() == nullptr)
        data->m_Platform = System::String::get_Empty();

    const int32_t textBytes = 2 * data->m_Content->get_Length() + 2 * data->m_Platform->get_Length();
    Ref<Texture2D> screenshot = data->m_Screenshot;
    const bool hasScreenshot = RederEngine::Object::OperatorBool(Ref<RederEngine::Object>(screenshot.Get()));
    Ref<System::Array<uint8_t>> raw;
    if (hasScreenshot)
        raw = static_cast<System::Array<uint8_t>*>(InternalCall<icall::Texture2D_GetRawTextureData>()(screenshot.Get()));
    const int32_t rawLength = raw.Get() ? raw->get_Length() : 0;
    Ref<System::Array<uint8_t>> block = System::Array<uint8_t>::New(hasScreenshot ? textBytes + rawLength + 24 : textBytes + 12);

    int32_t offset = WriteIntToByteArray(block, 0, data->m_Content->get_Length());
    offset = WriteStringToByteArray(block, offset, data->m_Content);
    offset = WriteIntToByteArray(block, offset, data->m_Platform->get_Length());
    offset = WriteStringToByteArray(block, offset, data->m_Platform);
    if (hasScreenshot)
    {
        offset = WriteIntToByteArray(block, offset, rawLength);
        if (rawLength != 0)
            std::copy(raw->begin(), raw->end(), block->begin() + offset);
        offset += rawLength;
        offset = WriteIntToByteArray(block, offset, InternalCall<icall::Texture_GetDataWidth>()(screenshot.Get()));
        offset = WriteIntToByteArray(block, offset, InternalCall<icall::Texture_GetDataHeight>()(screenshot.Get()));
        offset = WriteIntToByteArray(block, offset, InternalCall<icall::Texture2D_get_format>()(screenshot.Get()));
    }
    else
    {
        offset = WriteIntToByteArray(block, offset, 0);
    }
    Assertions::Assert::AreEqual(offset, block->get_Length());
    return block;
}

void MemoryProfiler::FinalizeSnapshot(Ref<System::String> path, bool result)
{
    Statics& statics = StaticsOf<MemoryProfiler>();
    if (statics.s_SnapshotFinished.Get() == nullptr)
        return;
    Ref<SnapshotFinishedCallback> finished = statics.s_SnapshotFinished;
    statics.s_SnapshotFinished = nullptr;
    finished->Invoke(path, result);
}

int32_t MemoryProfiler::WriteIntToByteArray(Ref<System::Array<uint8_t>> array, int32_t offset, int32_t value)
{
    const uint32_t bits = static_cast<uint32_t>(value);
    for (int32_t i = 0; i < 4; ++i)
        (*array)[offset + i] = static_cast<uint8_t>(bits >> (8 * i));
    return offset + 4;
}

int32_t MemoryProfiler::WriteStringToByteArray(Ref<System::Array<uint8_t>> array, int32_t offset, Ref<System::String> value)
{
    const int32_t length = value->get_Length();
    for (int32_t i = 0; i < length; ++i)
    {
        const char16_t unit = value->get_Chars(i);
        (*array)[offset + 2 * i] = static_cast<uint8_t>(unit);
        (*array)[offset + 2 * i + 1] = static_cast<uint8_t>(unit >> 8);
    }
    return offset + 2 * length;
}

REDER_CLASS_BEGIN(SnapshotMetadata, "RederEngine.Profiling.Memory.Experimental", "SnapshotMetadata")
    REDER_FIELD(m_Content);
    REDER_FIELD(m_Platform);
    REDER_FIELD(m_Screenshot);
REDER_CLASS_END()

REDER_CLASS_BEGIN(MemoryProfiler::SnapshotFinishedCallback, "RederEngine.Profiling.Memory.Experimental", "SnapshotFinishedCallback")
REDER_CLASS_END()
REDER_CLASS_BEGIN(MemoryProfiler::CreateMetadataCallback, "RederEngine.Profiling.Memory.Experimental", "CreateMetadataCallback")
REDER_CLASS_END()

REDER_CLASS_BEGIN(MemoryProfiler, "RederEngine.Profiling.Memory.Experimental", "MemoryProfiler")
    REDER_NESTED(SnapshotFinishedCallback);
    REDER_NESTED(CreateMetadataCallback);
    REDER_STATICS();
    REDER_STATIC_FIELD(s_SnapshotFinished);
    REDER_STATIC_FIELD(s_CreateMetadata);
    REDER_METHOD(PrepareMetadata);
    REDER_METHOD(FinalizeSnapshot);
    REDER_METHOD(WriteIntToByteArray);
    REDER_METHOD(WriteStringToByteArray);
    REDER_METHOD(StartedCaptureSnapshot);
    REDER_INTERNAL_CALL_SITE(icall::Texture2D_GetRawTextureData);
    REDER_INTERNAL_CALL_SITE(icall::Texture_GetDataWidth);
    REDER_INTERNAL_CALL_SITE(icall::Texture_GetDataHeight);
    REDER_INTERNAL_CALL_SITE(icall::Texture2D_get_format);
REDER_CLASS_END()
} // namespace RederEngine::Profiling::Memory::Experimental
