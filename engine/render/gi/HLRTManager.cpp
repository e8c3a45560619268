#include "engine/render/gi/HLRTManager.h"
#include <new>
#include "engine/render/gi/GISystemTextures.h"

AtlasedSystem::~AtlasedSystem()
{
    for (RederGPUTexture*& texture : textures)
    {
        if (atlas != nullptr)
            atlas->useCount.fetch_sub(1);
        if (texture != nullptr)
            texture->Release();
        texture = nullptr;
    }
}

bool AtlasedSystem::CommitOutput()
{
    if (!Enlighten::CpuSystem::CommitOutput())
        return false;
    if (atlas != nullptr)
        for (int32_t output = 0; output < 2; ++output)
        {
            atlas->valid[output] = solutionSpace->IsValidOutput(output) ? 1 : 0;
            atlas->dirty[output] = 1;
        }
    return true;
}

HLRTManager* HLRTManager::Create(const Enlighten::UpdateManagerProperties& properties)
{
    void* memory = Geo::GeoAlloc(sizeof(HLRTManager), alignof(HLRTManager), "HLRTManager (properties)");
    return memory != nullptr ? new (memory) HLRTManager(properties) : nullptr;
}

void HLRTManager::Release()
{
    this->~HLRTManager();
    Geo::GeoFree(this, "HLRTManager this");
}

Enlighten::CpuSystem* HLRTManager::CreateSystem()
{
    void* memory = Geo::GeoAlloc(sizeof(AtlasedSystem), alignof(AtlasedSystem), "AtlasedSystem");
    return memory != nullptr ? new (memory) AtlasedSystem() : nullptr;
}
