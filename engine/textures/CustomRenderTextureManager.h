// Custom render textures: render textures whose content a material produces. An initialisation
// pass fills one from a colour, a texture or a material; update passes redraw it, whole or in
// update zones, on request or periodically. The manager keeps the lists of such textures and runs
// their passes once per frame, updating a texture after the ones it reads.
#pragma once
#include <cstdint>
#include <vector>
#include "engine/core/math/Color.h"
#include "engine/core/math/Vector3.h"
#include "engine/core/math/Vector4.h"

class RenderTexture;
class Texture;
struct DeviceDepthState;

struct CustomRenderTextureUpdateZone
{
    Vector3f center;
    Vector3f size;
    float rotation = 0.0f;
    bool swapBefore = false;
    int32_t pass = -1; // -1: the texture's default pass
};

// Consecutive prepared zones that share a pass.
struct CustomRenderTextureZoneRun
{
    int32_t first = 0;
    int32_t count = 0;
    int32_t pass = -1;
    bool swapBefore = false;
};

// What the manager reads of a custom render texture; the render loops own the object and prepare
// its zone arrays. Materials are handles of the materials layer.
struct CustomRenderTextureData
{
    int32_t instanceID = 0;
    RenderTexture* texture = nullptr;
    RenderTexture* m_SecondBuffer = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 1;
    int32_t dimension = 2; // 2 2D, 3 3D, 4 cube
    void* updateMaterial = nullptr;
    void* initializationMaterial = nullptr;
    int32_t initializationSource = 0; // 0 colour and texture, 1 material
    int32_t initializationMode = 0;   // 1: initialised every frame
    ColorRGBAf initializationColor{1, 1, 1, 1};
    Texture* initializationTexture = nullptr;
    int32_t updateMode = 0; // 1: periodic
    float updatePeriod = 0.0f;
    float updateTimer = 0.0f;
    int32_t shaderPass = 0;
    int32_t updateZoneSpace = 0; // 0 normalised, 1 pixels
    std::vector<CustomRenderTextureUpdateZone> updateZones;
    std::vector<Vector4f> m_ZoneCenters;
    std::vector<Vector4f> m_ZoneSizesAndRotations;
    std::vector<float> m_ZonePrimitiveIDs;
    std::vector<CustomRenderTextureZoneRun> m_ZoneBatches;
    uint32_t cubemapFaceMask = 0x3F;
    bool doubleBuffered = false;
    int32_t updateCount = 0;
    std::vector<int32_t> dependencies; // instance IDs of the custom textures its materials read
};

// What the manager asks of the materials and render-target layers. The target functions default
// to RenderTexture's active target and texture copies; the material functions come from the
// materials layer (without them nothing is drawn).
struct CustomRenderTextureServices
{
    void* (*createBlitMaterial)() = nullptr; // "Hidden/BlitCopy", hide flags 61
    void (*destroyMaterial)(void* material) = nullptr;
    void (*setVector)(void* material, int32_t name, const Vector4f& value) = nullptr;
    void (*setTexture)(void* material, int32_t name, Texture* texture) = nullptr;
    void (*setVectorArray)(void* material, int32_t name, const Vector4f* values, int count) = nullptr;
    void (*setFloatArray)(void* material, int32_t name, const float* values, int count) = nullptr;
    // Applies a pass for the next draw; false when it cannot be used.
    bool (*applyPass)(void* material, int pass) = nullptr;
    // A full-target quad with the material.
    void (*blit)(void* material) = nullptr;
    // The render loops' refresh of the material hashes and the dependency set.
    void (*refresh)(CustomRenderTextureData& texture) = nullptr;
    // The render loops' per-frame step of one texture (time, creation, zones, second buffer),
    // run for every texture before the manager's passes.
    void (*tick)(CustomRenderTextureData& texture, float deltaTime) = nullptr;
    // Makes the drawing buffer (the second one when asked) the active target.
    void (*setActiveTarget)(CustomRenderTextureData& texture, bool secondBuffer, int face, int slice) = nullptr;
    void* (*getActiveTarget)() = nullptr;
    void (*restoreActiveTarget)(void* target) = nullptr;
    // The double-buffer step: the second buffer into the texture.
    void (*copySecondBuffer)(CustomRenderTextureData& texture) = nullptr;
};

class CustomRenderTextureManager
{
public:
    CustomRenderTextureManager();
    ~CustomRenderTextureManager();
    CustomRenderTextureManager(const CustomRenderTextureManager&) = delete;
    CustomRenderTextureManager& operator=(const CustomRenderTextureManager&) = delete;

    void AddTexture(CustomRenderTextureData* texture);
    void RemoveTexture(CustomRenderTextureData* texture);
    void SetUpdateEveryFrame(CustomRenderTextureData* texture, bool everyFrame);
    void SetInitializeEveryFrame(CustomRenderTextureData* texture, bool everyFrame);
    void QueueRefresh(CustomRenderTextureData* texture);

    void RequestInitialize(CustomRenderTextureData* texture);
    void RequestUpdate(CustomRenderTextureData* texture, int count);
    // The per-frame step, with the time manager's frame count and delta time.
    void Update(bool force);
    void Update(int64_t frameCount, float deltaTime, bool force);
    void OnDeviceRecreated();
    void ResetZoneArrays(CustomRenderTextureData& texture);

    // The dependency order of the sort: a strict ordering.
    static bool UpdatesBefore(const CustomRenderTextureData* a, const CustomRenderTextureData* b);

private:
    void CreateResources();
    void ReleaseResources();
    void InitializeList(const std::vector<CustomRenderTextureData*>& list);
    void InitializeTarget(CustomRenderTextureData& texture, int target);
    void UpdateList(std::vector<CustomRenderTextureData*>& list, bool sort);
    void UpdateTarget(CustomRenderTextureData& texture, int target);
    void SwapBuffers(CustomRenderTextureData& texture);
    Vector4f TargetParameters(const CustomRenderTextureData& texture, int target) const;

    std::vector<CustomRenderTextureData*> allTextures;
    std::vector<CustomRenderTextureData*> initRequests;
    std::vector<CustomRenderTextureData*> initEveryFrame;
    std::vector<CustomRenderTextureData*> updateEveryFrame;
    std::vector<CustomRenderTextureData*> updateRequests;
    std::vector<CustomRenderTextureData*> pendingRefresh[2];
    int pendingIndex = 0;
    bool updateOrderDirty = false;
    bool initialised = false;
    void* blitMaterial = nullptr;
    const DeviceDepthState* noDepthState = nullptr;
    int64_t lastFrame = -1;
};

void SetCustomRenderTextureServices(const CustomRenderTextureServices& services);
const CustomRenderTextureServices& GetCustomRenderTextureServices();
// Made by the render settings' class initialisation, destroyed by its clean-up.
CustomRenderTextureManager* GetCustomRenderTextureManager();
void CreateCustomRenderTextureManager();
void DestroyCustomRenderTextureManager();
// Makes the manager and hands it the player loop's "UpdateCustomRenderTextures" step.
void InstallCustomRenderTextures();
