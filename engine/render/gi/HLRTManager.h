// The engine's side of the kit's update manager: systems are AtlasedSystems, which count their
// atlas's users and mark its outputs dirty whenever the kit commits new output.
#pragma once
#include <atomic>
#include <cstdint>
#include "engine/render/gi/EnlightenUpdateApi.h"

class RederGPUTexture;

// The shared output textures of one system atlas. Kit workers set the dirty and valid bytes; the
// main thread clears dirty bytes when it uploads.
struct AtlasTextureSet
{
    int32_t textureIDs[3] = {0, 0, 0};   // irradiance, directional, precomputed RGB
    std::atomic<uint8_t> dirty[3] = {0, 0, 0};
    std::atomic<uint8_t> valid[3] = {0, 0, 0};
    std::atomic<int32_t> useCount{1};
    std::atomic<int32_t> pendingCount{0};
};

class AtlasedSystem : public Enlighten::CpuSystem
{
public:
    ~AtlasedSystem() override;
    bool CommitOutput() override;

    AtlasTextureSet* atlas = nullptr;
    RederGPUTexture* textures[2] = {nullptr, nullptr};
};

class HLRTManager : public Enlighten::MultithreadCpuUpdateManager
{
public:
    using Enlighten::MultithreadCpuUpdateManager::MultithreadCpuUpdateManager;
    // Null when the kit's allocator has no memory.
    static HLRTManager* Create(const Enlighten::UpdateManagerProperties& properties);
    void Release() override;
    Enlighten::CpuSystem* CreateSystem() override;
};
