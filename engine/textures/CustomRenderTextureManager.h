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
struct CustomRenderTexture
{
    int32_t instanceID = 0;
    RenderTexture* texture = nullptr;
    RenderTexture* secondBuffer = nullptr;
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
    std::vector<Vector4f> zoneCenters;
    std::vector<Vector4f> zoneSizesAndRotations;
    std::vector<float> zonePrimitiveIDs;
    std::vector<CustomRenderTextureZoneRun> zoneRuns;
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
    void (*refresh)(CustomRenderTexture& texture) = nullptr;
    // The render loops' per-frame step of one texture (time, creation, zones, second buffer),
    // run for every texture before the manager's passes.
    void (*tick)(CustomRenderTexture& texture, float deltaTime) = nullptr;
    // Makes the drawing buffer (the second one when asked) the active target.
    void (*setActiveTarget)(CustomRenderTexture& texture, bool secondBuffer, int face, int slice) = nullptr;
    void* (*getActiveTarget)() = nullptr;
    void (*restoreActiveTarget)(void* target) = nullptr;
    // The double-buffer step: the second buffer into the texture.
    void (*copySecondBuffer)(CustomRenderTexture& texture) = nullptr;
};

class CustomRenderTextureManager
{
public:
    CustomRenderTextureManager();
    ~CustomRenderTextureManager();
    CustomRenderTextureManager(const CustomRenderTextureManager&) = delete;
    CustomRenderTextureManager& operator=(const CustomRenderTextureManager&) = delete;

    void AddTexture(CustomRenderTexture* texture);
    void RemoveTexture(CustomRenderTexture* texture);
    void SetUpdateEveryFrame(CustomRenderTexture* texture, bool everyFrame);
    void SetInitializeEveryFrame(CustomRenderTexture* texture, bool everyFrame);
    void QueueRefresh(CustomRenderTexture* texture);

    void RequestInitialize(CustomRenderTexture* texture);
    void RequestUpdate(CustomRenderTexture* texture, int count);
    // The per-frame step, with the time manager's frame count and delta time.
    void Update(bool force);
    void Update(int64_t frameCount, float deltaTime, bool force);
    void OnDeviceRecreated();
    void ResetZoneArrays(CustomRenderTexture& texture);

    // The dependency order of the sort: a strict ordering.
    static bool UpdatesBefore(const CustomRenderTexture* a, const CustomRenderTexture* b);

private:
    void CreateResources();
    void ReleaseResources();
    void InitializeList(const std::vector<CustomRenderTexture*>& list);
    void InitializeTarget(CustomRenderTexture& texture, int target);
    void UpdateList(std::vector<CustomRenderTexture*>& list, bool sort);
    void UpdateTarget(CustomRenderTexture& texture, int target);
    void SwapBuffers(CustomRenderTexture& texture);
    Vector4f TargetParameters(const CustomRenderTexture& texture, int target) const;

    std::vector<CustomRenderTexture*> allTextures;
    std::vector<CustomRenderTexture*> initRequests;
    std::vector<CustomRenderTexture*> initEveryFrame;
    std::vector<CustomRenderTexture*> updateEveryFrame;
    std::vector<CustomRenderTexture*> updateRequests;
    std::vector<CustomRenderTexture*> pendingRefresh[2];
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
