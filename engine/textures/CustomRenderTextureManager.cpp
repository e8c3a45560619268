#include "engine/textures/CustomRenderTextureManager.h"
#include <algorithm>
#include <climits>
#include <cmath>
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceHelpers.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/objects/TimeManager.h"
#include "engine/player/PlayerModuleHooks.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/textures/CopyTexture.h"
#include "engine/textures/RenderTexture.h"

namespace
{
constexpr int kCustomTextureZoneArraySize = 16;
constexpr uint8_t kCustomTextureDepthAlways = 8;

struct CustomTexturePropertyNames
{
    int32_t centers, sizesAndRotations, primitiveIDs, parameters, info, self2D, self3D, selfCube, color, mainTex;
};

const CustomTexturePropertyNames& CustomTexturePropertyIDs()
{
    static const CustomTexturePropertyNames s_Properties = {
        GetShaderPropertyID("CustomRenderTextureCenters"),
        GetShaderPropertyID("CustomRenderTextureSizesAndRotations"),
        GetShaderPropertyID("CustomRenderTexturePrimitiveIDs"),
        GetShaderPropertyID("CustomRenderTextureParameters"),
        GetShaderPropertyID("_CustomRenderTextureInfo"),
        GetShaderPropertyID("_SelfTexture2D"),
        GetShaderPropertyID("_SelfTexture3D"),
        GetShaderPropertyID("_SelfTextureCube"),
        GetShaderPropertyID("_Color"),
        GetShaderPropertyID("_MainTex"),
    };
    return s_Properties;
}

void DefaultCustomTextureSetTarget(CustomRenderTextureData& texture, bool secondBuffer, int face, int slice)
{
    RenderTexture* target = secondBuffer && texture.m_SecondBuffer != nullptr ? texture.m_SecondBuffer : texture.texture;
    RenderTexture::SetActive(target, 0, face, slice);
}

void* DefaultCustomTextureGetTarget()
{
    return RenderTexture::GetActive(0);
}

void DefaultCustomTextureRestoreTarget(void* target)
{
    RenderTexture::SetActive(static_cast<RenderTexture*>(target));
}

void DefaultCustomTextureCopySecondBuffer(CustomRenderTextureData& texture)
{
    CopyTexture(texture.m_SecondBuffer, texture.texture);
}

CustomRenderTextureServices DefaultCustomTextureServices()
{
    CustomRenderTextureServices services;
    services.setActiveTarget = &DefaultCustomTextureSetTarget;
    services.getActiveTarget = &DefaultCustomTextureGetTarget;
    services.restoreActiveTarget = &DefaultCustomTextureRestoreTarget;
    services.copySecondBuffer = &DefaultCustomTextureCopySecondBuffer;
    return services;
}

CustomRenderTextureServices s_CustomTextureServices = DefaultCustomTextureServices();
CustomRenderTextureManager* s_CustomRenderTextureManager = nullptr;

void AddCustomTextureOnce(std::vector<CustomRenderTextureData*>& list, CustomRenderTextureData* texture)
{
    if (std::find(list.begin(), list.end(), texture) == list.end())
        list.push_back(texture);
}

void RemoveCustomTexture(std::vector<CustomRenderTextureData*>& list, CustomRenderTextureData* texture)
{
    list.erase(std::remove(list.begin(), list.end(), texture), list.end());
}

int CustomTextureTargetCount(const CustomRenderTextureData& texture)
{
    if (texture.dimension == 4)
        return 6;
    if (texture.dimension == 3)
        return std::max(texture.depth, 0);
    return 1;
}

// The slices that a 3D texture's update zones touch, within the texture.
void CustomTextureZoneSliceRange(const CustomRenderTextureData& texture, int& begin, int& end)
{
    begin = 0;
    end = texture.depth;
    if (texture.updateZones.empty())
        return;
    int lowest = INT_MAX, highest = 0;
    for (const CustomRenderTextureUpdateZone& zone : texture.updateZones)
    {
        float a = zone.center.z - 0.5f * zone.size.z;
        float b = zone.size.z;
        if (texture.updateZoneSpace == 0)
        {
            a *= float(texture.depth);
            b *= float(texture.depth);
        }
        const int low = int(std::clamp(std::trunc(a), -1e9f, 1e9f));
        const int high = low + int(std::clamp(std::trunc(b), -1e9f, 1e9f));
        lowest = std::min(lowest, low);
        highest = std::max(highest, high);
    }
    // Zones come from scripts: a slice outside the texture would bind an invalid target.
    begin = std::max(lowest, 0);
    end = std::min(highest, texture.depth);
}

// Stable dependency order: each step takes the first remaining texture that nothing remaining
// must precede (the comparison is not a strict weak order, so a plain sort could misplace one).
void SortCustomTexturesByDependencies(std::vector<CustomRenderTextureData*>& list)
{
    std::vector<CustomRenderTextureData*> remaining = list;
    list.clear();
    while (!remaining.empty())
    {
        size_t pick = 0;
        for (size_t i = 0; i < remaining.size(); ++i)
        {
            bool free = true;
            for (size_t j = 0; j < remaining.size() && free; ++j)
                free = j == i || !CustomRenderTextureManager::UpdatesBefore(remaining[j], remaining[i]);
            if (free)
            {
                pick = i;
                break;
            }
        }
        list.push_back(remaining[pick]);
        remaining.erase(remaining.begin() + std::ptrdiff_t(pick));
    }
}
}

CustomRenderTextureManager::CustomRenderTextureManager() = default;

CustomRenderTextureManager::~CustomRenderTextureManager()
{
    ReleaseResources();
}

void CustomRenderTextureManager::CreateResources()
{
    if (GfxDevice* device = GetGfxDevice())
    {
        GfxDepthState state;
        state.depthWrite = 0;
        state.depthFunc = kCustomTextureDepthAlways;
        noDepthState = device->CreateDepthState(state);
    }
    initialised = true;
}

void CustomRenderTextureManager::ReleaseResources()
{
    if (blitMaterial != nullptr && s_CustomTextureServices.destroyMaterial != nullptr)
        s_CustomTextureServices.destroyMaterial(blitMaterial);
    blitMaterial = nullptr;
    noDepthState = nullptr;
    initialised = false;
}

void CustomRenderTextureManager::AddTexture(CustomRenderTextureData* texture)
{
    AddCustomTextureOnce(allTextures, texture);
}

void CustomRenderTextureManager::RemoveTexture(CustomRenderTextureData* texture)
{
    for (std::vector<CustomRenderTextureData*>* list : {&allTextures, &initRequests, &initEveryFrame, &updateEveryFrame, &updateRequests,
                                                    &pendingRefresh[0], &pendingRefresh[1]})
        RemoveCustomTexture(*list, texture);
}

void CustomRenderTextureManager::SetUpdateEveryFrame(CustomRenderTextureData* texture, bool everyFrame)
{
    RemoveCustomTexture(updateEveryFrame, texture);
    if (everyFrame)
        updateEveryFrame.push_back(texture);
    updateOrderDirty = true;
}

void CustomRenderTextureManager::SetInitializeEveryFrame(CustomRenderTextureData* texture, bool everyFrame)
{
    RemoveCustomTexture(initEveryFrame, texture);
    if (everyFrame)
        initEveryFrame.push_back(texture);
}

void CustomRenderTextureManager::QueueRefresh(CustomRenderTextureData* texture)
{
    AddCustomTextureOnce(pendingRefresh[pendingIndex], texture);
    updateOrderDirty = true;
}

void CustomRenderTextureManager::RequestInitialize(CustomRenderTextureData* texture)
{
    if (texture->initializationMode != 1)
        AddCustomTextureOnce(initRequests, texture);
}

void CustomRenderTextureManager::RequestUpdate(CustomRenderTextureData* texture, int count)
{
    if (texture->updateMode == 1)
        return;
    for (int i = 0; i < count; ++i)
        updateRequests.push_back(texture);
}

void CustomRenderTextureManager::Update(bool force)
{
    TimeManager* time = FindTimeManager();
    Update(time != nullptr ? time->GetFrameCount() : 0, time != nullptr ? time->GetDeltaTime() : 0.0f, force);
}

void CustomRenderTextureManager::Update(int64_t frameCount, float deltaTime, bool force)
{
    if (frameCount == lastFrame && !force)
        return;
    lastFrame = frameCount;
    if (!initialised)
        CreateResources();

    while (!pendingRefresh[pendingIndex].empty())
    {
        std::vector<CustomRenderTextureData*> current;
        current.swap(pendingRefresh[pendingIndex]);
        pendingIndex ^= 1;
        if (s_CustomTextureServices.refresh != nullptr)
            for (CustomRenderTextureData* texture : current)
                s_CustomTextureServices.refresh(*texture);
    }

    // By index: a tick may request updates or initialisations, never add textures.
    if (s_CustomTextureServices.tick != nullptr)
        for (size_t i = 0; i < allTextures.size(); ++i)
            s_CustomTextureServices.tick(*allTextures[i], deltaTime);
    for (CustomRenderTextureData* texture : allTextures)
        texture->updateTimer += deltaTime;

    InitializeList(initRequests);
    InitializeList(initEveryFrame);
    UpdateList(updateRequests, true);
    UpdateList(updateEveryFrame, updateOrderDirty);
    updateRequests.clear();
    initRequests.clear();
    updateOrderDirty = false;
}

Vector4f CustomRenderTextureManager::TargetParameters(const CustomRenderTextureData& texture, int target) const
{
    const float depth = float(std::max(texture.depth, 1));
    return Vector4f(texture.updateZoneSpace == 1 ? 1.0f : 0.0f, float(target) / depth, texture.dimension == 3 ? 1.0f : 0.0f, 0.0f);
}

void CustomRenderTextureManager::InitializeList(const std::vector<CustomRenderTextureData*>& list)
{
    if (list.empty() || s_CustomTextureServices.setActiveTarget == nullptr)
        return;
    void* previous = s_CustomTextureServices.getActiveTarget != nullptr ? s_CustomTextureServices.getActiveTarget() : nullptr;
    bool drew = false;
    for (CustomRenderTextureData* texture : list)
    {
        const int targets = CustomTextureTargetCount(*texture);
        for (int i = 0; i < targets; ++i)
        {
            const int face = texture->dimension == 4 ? i : -1;
            const int slice = texture->dimension == 3 ? i : 0;
            s_CustomTextureServices.setActiveTarget(*texture, texture->doubleBuffered, face, slice);
            InitializeTarget(*texture, i);
            if (texture->doubleBuffered)
            {
                s_CustomTextureServices.setActiveTarget(*texture, false, face, slice);
                InitializeTarget(*texture, i);
            }
            drew = true;
        }
    }
    if (drew && s_CustomTextureServices.restoreActiveTarget != nullptr)
        s_CustomTextureServices.restoreActiveTarget(previous);
}

void CustomRenderTextureManager::InitializeTarget(CustomRenderTextureData& texture, int target)
{
    const CustomTexturePropertyNames& names = CustomTexturePropertyIDs();
    if (texture.initializationSource == 1 && texture.initializationMaterial != nullptr)
    {
        if (s_CustomTextureServices.setVector == nullptr || s_CustomTextureServices.blit == nullptr)
            return;
        s_CustomTextureServices.setVector(texture.initializationMaterial, names.parameters, TargetParameters(texture, target));
        s_CustomTextureServices.setVector(texture.initializationMaterial, names.info,
                             Vector4f(float(texture.width), float(texture.height), float(texture.depth), float(target)));
        s_CustomTextureServices.blit(texture.initializationMaterial);
        return;
    }
    if (texture.initializationTexture == nullptr)
    {
        if (GfxDevice* device = GetGfxDevice())
            device->Clear(kClearColor, &texture.initializationColor, 1.0f, 0);
        return;
    }
    // Made when a texture first needs it: a device whose shaders lack the blit would report an
    // error on every start otherwise.
    if (blitMaterial == nullptr && s_CustomTextureServices.createBlitMaterial != nullptr)
        blitMaterial = s_CustomTextureServices.createBlitMaterial();
    if (blitMaterial == nullptr || s_CustomTextureServices.setVector == nullptr || s_CustomTextureServices.setTexture == nullptr || s_CustomTextureServices.blit == nullptr)
        return;
    const ColorRGBAf& c = texture.initializationColor;
    s_CustomTextureServices.setVector(blitMaterial, names.color, Vector4f(c.r, c.g, c.b, c.a));
    s_CustomTextureServices.setTexture(blitMaterial, names.mainTex, texture.initializationTexture);
    s_CustomTextureServices.blit(blitMaterial);
}

void CustomRenderTextureManager::SwapBuffers(CustomRenderTextureData& texture)
{
    if (texture.doubleBuffered && texture.m_SecondBuffer != nullptr && s_CustomTextureServices.copySecondBuffer != nullptr)
        s_CustomTextureServices.copySecondBuffer(texture);
}

void CustomRenderTextureManager::UpdateList(std::vector<CustomRenderTextureData*>& list, bool sort)
{
    if (list.empty() || s_CustomTextureServices.setActiveTarget == nullptr)
        return;
    if (sort)
        SortCustomTexturesByDependencies(list);
    void* previous = s_CustomTextureServices.getActiveTarget != nullptr ? s_CustomTextureServices.getActiveTarget() : nullptr;
    bool drew = false;
    for (CustomRenderTextureData* texture : list)
    {
        if (texture->updateMode == 1 && texture->updatePeriod > texture->updateTimer)
            continue;
        texture->updateTimer = 0.0f;
        SwapBuffers(*texture);

        int begin = 0, end = CustomTextureTargetCount(*texture);
        if (texture->dimension == 3)
            CustomTextureZoneSliceRange(*texture, begin, end);
        for (int i = begin; i < end; ++i)
        {
            if (texture->dimension == 4 && (texture->cubemapFaceMask & (1u << i)) == 0)
                continue;
            s_CustomTextureServices.setActiveTarget(*texture, texture->doubleBuffered, texture->dimension == 4 ? i : -1, texture->dimension == 3 ? i : 0);
            UpdateTarget(*texture, i);
            drew = true;
        }
        ++texture->updateCount;
    }
    if (drew && s_CustomTextureServices.restoreActiveTarget != nullptr)
        s_CustomTextureServices.restoreActiveTarget(previous);
}

void CustomRenderTextureManager::UpdateTarget(CustomRenderTextureData& texture, int target)
{
    void* material = texture.updateMaterial;
    GfxDevice* device = GetGfxDevice();
    if (material == nullptr || device == nullptr || s_CustomTextureServices.setVector == nullptr || s_CustomTextureServices.setTexture == nullptr ||
        s_CustomTextureServices.setVectorArray == nullptr || s_CustomTextureServices.setFloatArray == nullptr || s_CustomTextureServices.applyPass == nullptr)
        return;
    const CustomTexturePropertyNames& names = CustomTexturePropertyIDs();
    device->SetViewport({0, 0, texture.width, texture.height});

    Texture* self = texture.doubleBuffered ? static_cast<Texture*>(texture.texture) : nullptr;
    s_CustomTextureServices.setTexture(material, names.self2D, texture.dimension == 2 ? self : nullptr);
    s_CustomTextureServices.setTexture(material, names.self3D, texture.dimension == 3 ? self : nullptr);
    s_CustomTextureServices.setTexture(material, names.selfCube, texture.dimension == 4 ? self : nullptr);
    s_CustomTextureServices.setVector(material, names.info, Vector4f(float(texture.width), float(texture.height), float(texture.depth), float(target)));
    s_CustomTextureServices.setVector(material, names.parameters, TargetParameters(texture, target));
    device->SetDepthState(noDepthState);

    for (size_t r = 0; r < texture.m_ZoneBatches.size(); ++r)
    {
        const CustomRenderTextureZoneRun& run = texture.m_ZoneBatches[r];
        if (r > 0 && run.swapBefore)
            SwapBuffers(texture);
        const size_t first = size_t(std::max(run.first, 0));
        const size_t count = size_t(std::max(run.count, 0));
        if (first + count > texture.m_ZoneCenters.size() || first + count > texture.m_ZoneSizesAndRotations.size() ||
            first + count > texture.m_ZonePrimitiveIDs.size())
            continue;
        const int pass = run.pass == -1 ? texture.shaderPass : run.pass;
        s_CustomTextureServices.setVectorArray(material, names.centers, texture.m_ZoneCenters.data() + first, int(count));
        s_CustomTextureServices.setVectorArray(material, names.sizesAndRotations, texture.m_ZoneSizesAndRotations.data() + first, int(count));
        s_CustomTextureServices.setFloatArray(material, names.primitiveIDs, texture.m_ZonePrimitiveIDs.data() + first, int(count));
        if (s_CustomTextureServices.applyPass(material, pass))
        {
            device->DrawProcedural(kPrimitiveTriangles, int(count) * 6, 1);
            CountProceduralDraw(*device, uint64_t(count) * 6);
        }
    }
}

void CustomRenderTextureManager::ResetZoneArrays(CustomRenderTextureData& texture)
{
    if (texture.updateMaterial == nullptr || s_CustomTextureServices.setVectorArray == nullptr || s_CustomTextureServices.setFloatArray == nullptr)
        return;
    const CustomTexturePropertyNames& names = CustomTexturePropertyIDs();
    const Vector4f zeros[kCustomTextureZoneArraySize] = {};
    const float ids[kCustomTextureZoneArraySize] = {};
    s_CustomTextureServices.setVectorArray(texture.updateMaterial, names.centers, zeros, kCustomTextureZoneArraySize);
    s_CustomTextureServices.setVectorArray(texture.updateMaterial, names.sizesAndRotations, zeros, kCustomTextureZoneArraySize);
    s_CustomTextureServices.setFloatArray(texture.updateMaterial, names.primitiveIDs, ids, kCustomTextureZoneArraySize);
}

void CustomRenderTextureManager::OnDeviceRecreated()
{
    ReleaseResources();
    CreateResources();
    for (CustomRenderTextureData* texture : allTextures)
    {
        ResetZoneArrays(*texture);
        RequestInitialize(texture);
        RequestUpdate(texture, 1);
    }
}

bool CustomRenderTextureManager::UpdatesBefore(const CustomRenderTextureData* a, const CustomRenderTextureData* b)
{
    const bool aDepends = !a->dependencies.empty();
    const bool bDepends = !b->dependencies.empty();
    if (aDepends != bDepends)
        return !aDepends;
    return std::find(b->dependencies.begin(), b->dependencies.end(), a->instanceID) != b->dependencies.end();
}

void SetCustomRenderTextureServices(const CustomRenderTextureServices& services)
{
    s_CustomTextureServices = DefaultCustomTextureServices();
    CustomRenderTextureServices merged = services;
    if (merged.setActiveTarget == nullptr)
        merged.setActiveTarget = s_CustomTextureServices.setActiveTarget;
    if (merged.getActiveTarget == nullptr)
        merged.getActiveTarget = s_CustomTextureServices.getActiveTarget;
    if (merged.restoreActiveTarget == nullptr)
        merged.restoreActiveTarget = s_CustomTextureServices.restoreActiveTarget;
    if (merged.copySecondBuffer == nullptr)
        merged.copySecondBuffer = s_CustomTextureServices.copySecondBuffer;
    s_CustomTextureServices = merged;
}

const CustomRenderTextureServices& GetCustomRenderTextureServices()
{
    return s_CustomTextureServices;
}

CustomRenderTextureManager* GetCustomRenderTextureManager()
{
    return s_CustomRenderTextureManager;
}

namespace
{
// A re-created device has lost the depth state and the textures' contents.
void CustomRenderTexturesOnDeviceRecreated()
{
    if (s_CustomRenderTextureManager != nullptr)
        s_CustomRenderTextureManager->OnDeviceRecreated();
}
}

void CreateCustomRenderTextureManager()
{
    if (s_CustomRenderTextureManager == nullptr)
        s_CustomRenderTextureManager = new CustomRenderTextureManager();
    if (!GetGlobalCallbacks().graphicsInitialized.IsRegistered(&CustomRenderTexturesOnDeviceRecreated))
        GetGlobalCallbacks().graphicsInitialized.RegisterCallback(&CustomRenderTexturesOnDeviceRecreated);
}

void DestroyCustomRenderTextureManager()
{
    GetGlobalCallbacks().graphicsInitialized.UnregisterCallback(&CustomRenderTexturesOnDeviceRecreated);
    delete s_CustomRenderTextureManager;
    s_CustomRenderTextureManager = nullptr;
}

void InstallCustomRenderTextures()
{
    GetPlayerModuleHooks().updateCustomRenderTextures = []() {
        if (CustomRenderTextureManager* manager = GetCustomRenderTextureManager())
            manager->Update(false);
    };
}
