#include "engine/render/flares/Flare.h"
#include "engine/objects/Serialize.h"
#include "engine/serialize/TransferImplement.h"
#include "engine/textures/Texture.h"

template<class TransferFunction>
void Flare::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferArray(transfer, m_Elements, "m_Elements", 8 * sizeof(float));
    transfer.Transfer(m_FlareTexture, "m_FlareTexture");
    transfer.Transfer(m_TextureLayout, "m_TextureLayout");
    transfer.Transfer(m_UseFog, "m_UseFog");
    transfer.Align();
}

REDER_IMPLEMENT_CLASS(Flare, "Flare", "", 121, kTypeConcrete)
REDER_IMPLEMENT_TRANSFER(Flare)
