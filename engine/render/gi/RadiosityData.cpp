#include "engine/render/gi/RadiosityData.h"
#include <cstring>
#include "engine/render/gi/GITextureBuffer.h"
#include "engine/render/gi/ProbeSetPositions.h"

namespace
{
template<class T>
void FreeKitMemory(T*& pointer, const char* description)
{
    Geo::GeoFree(pointer, description);
    pointer = nullptr;
}
} // namespace

void RadiosityData::Clear()
{
    *this = RadiosityData{};
}

void RadiosityData::Release()
{
    Enlighten::FreeInputWorkspace(inputWorkspace);
    Enlighten::FreeVisibilityData(visibilityData);
    Enlighten::FreeRadSystemCore(systemCore);
    Enlighten::FreeClusterAlbedoWorkspaceMaterialData(albedoMaterialData);
    if (rgbxTexture != nullptr)
        rgbxTexture->Release();
    if (texelBuffer != nullptr)
        texelBuffer->Destroy();
    inputWorkspace = nullptr;
    visibilityData = nullptr;
    systemCore = nullptr;
    albedoMaterialData = nullptr;
    rgbxTexture = nullptr;
    texelBuffer = nullptr;
    FreeKitMemory(dynamicMaterialWorkspace, "DynamicMaterialWorkspace");
    FreeKitMemory(albedoBuffer, "AlbedoBuffer");
    FreeKitMemory(emissiveBuffer, "EmissiveBuffer");
    FreeKitMemory(albedoTextureData, "AlbedoTextureData");
    FreeKitMemory(emissiveTextureData, "EmissiveTextureData");
}

bool RadiosityData::GetAlbedoTextureSize(int32_t& width, int32_t& height) const
{
    return Enlighten::GetTextureSize(systemCore, 1, width, height);
}

bool RadiosityData::PrepareMaterialBuffers()
{
    if (systemCore == nullptr || albedoMaterialData == nullptr || inputWorkspace == nullptr)
        return false;
    if (dynamicMaterialWorkspace == nullptr)
    {
        void* memory = Geo::GeoAlloc(Enlighten::CalcDynamicMaterialWorkspaceSize(albedoMaterialData), 16, "DynamicMaterialWorkspace");
        dynamicMaterialWorkspace = Enlighten::CreateDynamicMaterialWorkspace(albedoMaterialData, memory);
        if (dynamicMaterialWorkspace == nullptr)
            Geo::GeoFree(memory, "DynamicMaterialWorkspace");
    }
    if (albedoBuffer == nullptr)
    {
        void* memory = Geo::GeoAlloc(Enlighten::CalcAlbedoBufferSize(inputWorkspace), 16, "AlbedoBuffer");
        albedoBuffer = Enlighten::CreateAlbedoBuffer(inputWorkspace, memory);
        if (albedoBuffer == nullptr)
            Geo::GeoFree(memory, "AlbedoBuffer");
    }
    if (emissiveBuffer == nullptr)
    {
        void* memory = Geo::GeoAlloc(Enlighten::CalcEmissiveBufferSize(inputWorkspace), 16, "EmissiveBuffer");
        emissiveBuffer = Enlighten::CreateEmissiveBuffer(inputWorkspace, memory);
        if (emissiveBuffer == nullptr)
            Geo::GeoFree(memory, "EmissiveBuffer");
    }
    int32_t width = 0, height = 0;
    Enlighten::GetTextureSize(systemCore, 1, width, height);
    const uint64_t texels = width > 0 && height > 0 ? uint64_t(width) * uint64_t(height) : 0;
    FreeKitMemory(albedoTextureData, "AlbedoTextureData");
    FreeKitMemory(emissiveTextureData, "EmissiveTextureData");
    albedoTextureData = static_cast<uint8_t*>(Geo::GeoAlloc(texels * 4, 16, "AlbedoTextureData"));
    emissiveTextureData = static_cast<uint8_t*>(Geo::GeoAlloc(texels * 8, 16, "EmissiveTextureData"));
    if (albedoTextureData != nullptr)
        std::memset(albedoTextureData, 0, texels * 4);
    if (emissiveTextureData != nullptr)
        std::memset(emissiveTextureData, 0, texels * 8);
    return dynamicMaterialWorkspace != nullptr && albedoBuffer != nullptr && emissiveBuffer != nullptr && albedoTextureData != nullptr &&
           emissiveTextureData != nullptr;
}

uint8_t* RadiosityData::GetAlbedoTextureData()
{
    if (albedoTextureData == nullptr && !PrepareMaterialBuffers())
        return nullptr;
    return albedoTextureData;
}

uint8_t* RadiosityData::GetEmissiveTextureData()
{
    if (emissiveTextureData == nullptr && !PrepareMaterialBuffers())
        return nullptr;
    return emissiveTextureData;
}

Enlighten::AlbedoBuffer* RadiosityData::GetAlbedoBuffer()
{
    if (albedoBuffer == nullptr && !PrepareMaterialBuffers())
        return nullptr;
    return albedoBuffer;
}

Enlighten::EmissiveBuffer* RadiosityData::GetEmissiveBuffer()
{
    if (emissiveBuffer == nullptr && !PrepareMaterialBuffers())
        return nullptr;
    return emissiveBuffer;
}

Enlighten::DynamicMaterialWorkspace* RadiosityData::GetDynamicMaterialWorkspace()
{
    if (dynamicMaterialWorkspace == nullptr && !PrepareMaterialBuffers())
        return nullptr;
    return dynamicMaterialWorkspace;
}

void ProbeSetRecord::Clear()
{
    *this = ProbeSetRecord{};
}

void ProbeSetRecord::Release()
{
    Enlighten::FreeRadProbeSetCore(core);
    core = nullptr;
    if (positions != nullptr)
        positions->Destroy();
    positions = nullptr;
}
