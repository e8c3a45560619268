// VertexData's stored form, version 2; type-tree reads also take version-1 data.
#pragma once
#include "engine/core/logging/LogAssert.h"

// The meta flags stored type trees carry on VertexData's three fields.
constexpr uint32_t kVertexDataFieldMetaFlags = 1;

template<class TransferFunction>
void VertexData::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::kIsRemapping)
        return;
    else
    {
        transfer.SetVersion(kTransferVersion);
        transfer.Transfer(m_VertexCount, "m_VertexCount", kVertexDataFieldMetaFlags);

        dynamic_array<ChannelInfo> stored(kMemTempAlloc);
        if constexpr (TransferFunction::kIsWriting || TransferFunction::kIsBuildingTypeTree)
            stored.assign(m_Channels.begin(), m_Channels.end());
        const bool hasChannels = TransferArray(transfer, stored, "m_Channels", sizeof(ChannelInfo), kVertexDataFieldMetaFlags);

        if constexpr (TransferFunction::kIsReading)
        {
            const bool oldVersion = transfer.IsVersionSmallerOrEqual(1);
            if (oldVersion && !hasChannels)
            {
                // Version-1 data kept only a mask in the old bit order.
                uint32_t currentChannels = 0;
                transfer.Transfer(currentChannels, "m_CurrentChannels");
                static const uint8_t kOldChannelMap[6] = {0, 1, 3, 4, 5, 2};
                uint32_t offset = 0;
                stored.clear();
                for (int k = 0; k < 6; ++k)
                {
                    ChannelInfo info;
                    if ((currentChannels >> k) & 1u)
                    {
                        const VertexChannelFormat& def = kDefaultVertexChannelFormats[kOldChannelMap[k]];
                        info = {0, uint8_t(offset), def.format, def.dimension};
                        offset += info.GetSize();
                    }
                    stored.push_back(info);
                }
            }
            Deallocate();
            if (!TakeStoredChannels(stored, oldVersion))
            {
                ErrorString("VertexData: the stored channel layout is invalid; the vertex data is read as empty.");
                ResetLayout();
                FailTransferRead(transfer);
                return;
            }
            int32_t byteCount = 0;
            transfer.TransferTypeless(byteCount, "m_DataSize", kVertexDataFieldMetaFlags);
            if (byteCount > 0 && uint64_t(byteCount) < m_DataSize)
            {
                ErrorString(FormatString("VertexData: %d stored bytes cannot hold %u vertices of this layout; the vertex data is read as empty.",
                                         byteCount, m_VertexCount).c_str());
                ResetLayout();
                transfer.TransferTypelessData(size_t(byteCount), nullptr);
                FailTransferRead(transfer);
                return;
            }
            if (byteCount > 0 && m_DataSize == 0)
                transfer.TransferTypelessData(size_t(byteCount), nullptr); // no channel has bytes: nothing to keep
            else if (byteCount > 0)
            {
                // The block holds every stored byte even when the layout needs fewer.
                const uint64_t used = m_DataSize;
                m_DataSize = uint64_t(byteCount);
                AllocateData();
                m_DataSize = used;
                transfer.TransferTypelessData(size_t(byteCount), m_Data);
                if ((transfer.GetFlags() & kTransferSwapEndian) != 0)
                    SwapEndianData();
            }
            if (oldVersion && m_Data != nullptr && HasChannel(kMeshChannelTangent))
                RepackOldData();
        }
        else
        {
            int32_t byteCount = m_Data != nullptr ? int32_t(m_DataSize) : 0;
            transfer.TransferTypeless(byteCount, "m_DataSize", kVertexDataFieldMetaFlags);
            transfer.TransferTypelessData(size_t(byteCount), m_Data);
        }
    }
}
