// The stored form of a layer mask ("BitField", version 2), used by the culling masks of cameras,
// reflection probes and particle modules.
#pragma once
#include <cstdint>

// Reads or writes the mask as "m_Bits". Before version 2 bit 5 stood for the layers 16-31 too.
template<class TransferFunction>
void TransferLayerMask(TransferFunction& transfer, uint32_t& mask)
{
    transfer.Transfer(mask, "m_Bits", 0x400001);
    if (TransferFunction::kIsReading && transfer.IsVersionSmallerOrEqual(1) && (mask & 0x20u) != 0)
        mask |= 0xFFFF0000u;
}

struct LayerMaskField
{
    uint32_t m_Bits = 0xFFFFFFFFu;

    static const char* GetTypeString() { return "BitField"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        TransferLayerMask(transfer, m_Bits);
    }
};
