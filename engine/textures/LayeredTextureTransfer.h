// The end of a layered texture's stored form: "image data" and "m_StreamData". On read the
// sizes stored before it are checked against its length before a byte is kept.
#pragma once
#include "engine/core/logging/LogAssert.h"
#include "engine/core/string/CoreString.h"
#include "engine/objects/Serialize.h"
#include "engine/textures/LayeredTexture.h"

// fieldsValid: the stored sizes and format passed their own checks; expected: the bytes they
// imply; elementSize: one face or slice with its mips (0 for volumes); storedDataSize: "m_DataSize".
template<class TransferFunction>
void TransferLayeredImageData(TransferFunction& transfer, LayeredTexture& texture, const char* kind, bool fieldsValid, uint64_t expected,
                              uint64_t elementSize, uint64_t storedDataSize)
{
    int32_t length = 0;
    if constexpr (!TransferFunction::kIsReading)
        length = int32_t(texture.m_DataSize);
    transfer.TransferTypeless(length, "image data");
    if constexpr (TransferFunction::kIsReading)
    {
        const bool taken = fieldsValid && texture.CheckStoredSizes(kind, expected, storedDataSize, uint64_t(uint32_t(length)));
        uint8_t* data = nullptr;
        if (taken && length > 0)
            data = LayeredTexture::AllocateImageData(uint64_t(uint32_t(length)) + 16);
        transfer.TransferTypelessData(size_t(uint32_t(length)), data);
        if (taken)
            texture.ReplaceData(data, uint64_t(uint32_t(length)), elementSize);
        else
            FailTransferRead(transfer);
    }
    else if (length > 0)
        transfer.TransferTypelessData(size_t(length), texture.m_Data);
    transfer.TransferStreamingInfo(texture.m_StreamData, "m_StreamData");
    if constexpr (TransferFunction::kIsReading)
    {
        if (!texture.m_StreamData.path.empty() && (length != 0 || texture.m_StreamData.size != expected))
        {
            ErrorStringObject(FormatString("%s '%s' has invalid stored data: streamed size %u differs from the %llu bytes expected", kind,
                                           texture.GetName(), texture.m_StreamData.size, (unsigned long long)expected)
                                  .c_str(),
                              texture.GetInstanceID());
            texture.m_StreamData = StreamingInfo();
            FailTransferRead(transfer);
        }
    }
}
