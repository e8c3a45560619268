#include "engine/player/GraphicsSettings.h"
#include "engine/serialize/TransferImplement.h"

template<class TransferFunction>
void GraphicsSettings::Transfer(TransferFunction&)
{
}

REDER_IMPLEMENT_CLASS(GraphicsSettings, "GraphicsSettings", "", 30, kTypeConcrete)
REDER_IMPLEMENT_TRANSFER(GraphicsSettings)

GraphicsSettings* FindGraphicsSettings()
{
    return static_cast<GraphicsSettings*>(FindGameManagerByIndex(kManagerGraphicsSettings));
}
