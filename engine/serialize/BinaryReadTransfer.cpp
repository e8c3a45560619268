#include "engine/serialize/BinaryReadTransfer.h"
#include "engine/objects/Serialize.h"
#include "engine/serialize/StreamingInfo.h"

void FailTransferRead(BinaryReadTransfer& transfer)
{
    transfer.Fail();
}

void BinaryReadTransfer::TransferTypeless(int32_t& size, const char* name, uint32_t)
{
    m_Reader.Read(size);
    if (!IsStoredCountPlausible(*this, size, 1, name))
        size = 0;
}

void BinaryReadTransfer::TransferTypelessData(size_t size, void* data)
{
    if (size == 0)
        return;
    if (data != nullptr)
        m_Reader.Read(data, size);
    else
        m_Reader.Skip(size);
    m_Reader.Align();
}

void BinaryReadTransfer::TransferStreamingInfo(StreamingInfo& info, const char*)
{
    m_Reader.Read(info.offset);
    m_Reader.Read(info.size);
    TransferString(*this, info.path, "path");
}
