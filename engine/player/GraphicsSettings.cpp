#include "engine/player/GraphicsSettings.h"
#include "engine/serialize/TransferImplement.h"

template<class TransferFunction>
void GraphicsSettings::Transfer(TransferFunction&)
{
}

template<class TransferFunction>
void QualitySettings::Transfer(TransferFunction&)
{
}

REDER_IMPLEMENT_CLASS(GraphicsSettings, "GraphicsSettings", "", 30, kTypeConcrete)
REDER_IMPLEMENT_TRANSFER(GraphicsSettings)
REDER_IMPLEMENT_CLASS(QualitySettings, "QualitySettings", "", 47, kTypeConcrete)
REDER_IMPLEMENT_TRANSFER(QualitySettings)

GraphicsSettings* FindGraphicsSettings()
{
    return static_cast<GraphicsSettings*>(FindGameManagerByIndex(kManagerGraphicsSettings));
}

QualitySettings* FindQualitySettings()
{
    return static_cast<QualitySettings*>(FindGameManagerByIndex(kManagerQualitySettings));
}

void QualitySettings::SetVSyncCount(int32_t count)
{
    if (count == m_VSyncCount)
        return;
    m_VSyncCount = count;
    ++m_AppliedVersion;
}
