// The native side of handing frame rendering to a custom render pipeline: whether one is active,
// the default materials its asset supplies, the context that lives for one render-loop invocation
// with the cameras managed code reads back, and the render-state overrides of a pass.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"

class Camera;
class Material;
class RenderTexture;
struct DeviceBlendState;
struct DeviceDepthState;
struct DeviceRasterState;
struct DeviceStencilState;
namespace System { class Object; }

// The managed method of the pipeline asset that answers each kind.
enum RenderPipelineDefaultMaterialKind : int32_t
{
    kRenderPipelineDefaultMaterial = 0,
    kRenderPipelineDefaultParticleMaterial = 1,
    kRenderPipelineDefaultLineMaterial = 2,
    kRenderPipelineDefaultTerrainMaterial = 3,
    kRenderPipelineDefaultUIMaterial = 4,
    kRenderPipelineDefaultUIOverdrawMaterial = 5,
    kRenderPipelineDefaultUIETC1SupportedMaterial = 6,
    kRenderPipelineDefault2DMaterial = 7,
};

// Null for kinds outside 0-7, without a pipeline asset, or when its method gives no material.
Material* GetRenderPipelineDefaultMaterial(int kind);
// The managed object of the graphics settings' pipeline asset, or null.
System::Object* GetRenderPipelineAssetObject();
bool IsScriptableRenderPipelineActive();
// With no pipeline asset configured any more, the managed side disposes the pipeline the last
// asset made (nothing when there is none, or without the scripting runtime).
void CleanupUnusedRenderPipeline();
// Empties every camera's own list of intermediate renderers (frames drawn without the render loop).
void ResetAllCameraRenderData();

class ScriptableRenderContext
{
public:
    // The first context made once "Hidden/BlitCopyWithDepth" exists makes the blit material.
    ScriptableRenderContext();
    ~ScriptableRenderContext();
    ScriptableRenderContext(const ScriptableRenderContext&) = delete;
    ScriptableRenderContext& operator=(const ScriptableRenderContext&) = delete;

    // Runs the managed render loop over the cameras, then empties their own lists of intermediate
    // renderers; nothing without the scripting runtime.
    void ExecuteRenderLoop(dynamic_array<Camera*>& cameras, void (*callback)(void*), void* argument);
    // The active-camera list as managed code sees it: valid only while the render loop runs.
    int GetNumberOfCameras() const;
    Camera* GetCamera(int index) const;
    // For the render loop's own use and for tests.
    void SetActiveCameras(dynamic_array<Camera*>* cameras) { m_ActiveCameras = cameras; }

    static Material* GetBlitMaterial();
    // Forgets the process-wide blit material (engine shut-down and tests).
    static void ReleaseBlitMaterial();

private:
    dynamic_array<Camera*>* m_ActiveCameras = nullptr;
    void (*m_Callback)(void*) = nullptr;
    void* m_CallbackArgument = nullptr;
    dynamic_array<RenderTexture*> m_TemporaryTextures{kMemDefault};
};

// Pass state that a pipeline overrides; the mask picks the states that replace the pass's.
struct RenderStateOverrideBlock
{
    enum Mask : uint32_t
    {
        kBlend = 1,
        kRaster = 2,
        kDepth = 4,
        kStencil = 8,
    };
    const DeviceBlendState* blendState = nullptr;
    const DeviceDepthState* depthState = nullptr;
    const DeviceRasterState* rasterState = nullptr;
    const DeviceStencilState* stencilState = nullptr;
    int32_t stencilReference = 0;
    uint32_t mask = 0;
};

struct PassRenderStates
{
    const DeviceBlendState* blendState = nullptr;
    const DeviceDepthState* depthState = nullptr;
    const DeviceRasterState* rasterState = nullptr;
    const DeviceStencilState* stencilState = nullptr;
    int32_t stencilReference = 0;
};

void ApplyRenderStateOverrides(const RenderStateOverrideBlock& block, PassRenderStates& states);

// Whether render-queue sorting may mark the item as a plain mesh pass: the pass has no override,
// the item no per-material property override, and the renderer is a mesh or intermediate renderer
// that does not use a proxy volume and draws through the standard mesh routine.
bool IsPlainRendererPass(bool passHasOverride, bool itemHasMaterialOverride, uint32_t rendererFlags, bool drawsThroughStandardMeshRoutine);
