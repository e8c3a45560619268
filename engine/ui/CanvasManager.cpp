#include "engine/ui/CanvasManager.h"
#include <algorithm>
#include <cstring>
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/callbacks/PlayerLoopStepTable.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/string/CoreString.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/player/PlayerLoop.h"
#include "engine/player/PlayerStartup.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/culling/RenderManager.h"
#include "engine/render/lighting/StereoRendering.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/textures/ScreenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasRenderer.h"

namespace UI
{
namespace
{
CanvasManager* s_Manager = nullptr;

const char* const kOverlayInVRNamed =
    "A Canvas named \"%s\" with a render mode of ScreenSpaceOverlay is being used while VR is also enabled. This Canvas will continue to "
    "incur a rendering cost, but will not be visible while in VR. Is this intentional?";
const char* const kOverlayInVRUnnamed =
    "A Canvas with a render mode of ScreenSpaceOverlay is being used while VR is also enabled. This Canvas will continue to incur a "
    "rendering cost, but will not be visible while in VR. Is this intentional?";

// The canvas steps are native steps of the player loop: this fills their slots by name.
void PlaceNativeStep(const char* name, PlayerLoopStepTable::NativeStepFunction function)
{
    for (int step = 0; step < kPlayerLoopStepCount; ++step)
        if (std::strcmp(GetPlayerLoopStepName(step), name) == 0)
            GetPlayerLoopStepTable().nativeSteps[step] = function;
}

void UpdateRectTransformsStep()
{
    if (s_Manager != nullptr)
        s_Manager->UpdateCanvasRectTransforms();
}

void ResetVRWarning()
{
    if (s_Manager != nullptr)
        s_Manager->ResetOverlayInVRWarning();
}

void EmitForSingleCamera(Camera& camera)
{
    if (s_Manager != nullptr)
        s_Manager->EmitGeometryForCamera(camera);
}

// Sorting order of a canvas's sorting root.
int16_t SortingOrderOf(const Canvas* canvas)
{
    return canvas->GetSortingOrder();
}

Camera* CameraOf(InstanceID id)
{
    return ObjectCast<Camera>(ResolveInstanceID(id));
}
} // namespace

CanvasHostHooks& GetCanvasHostHooks()
{
    static CanvasHostHooks s_Hooks;
    return s_Hooks;
}

void InitializeCanvasManager()
{
    if (s_Manager != nullptr)
        return;
    s_Manager = new CanvasManager();
    PlaceNativeStep("EarlyUpdate/UpdateCanvasRectTransform", &UpdateRectTransformsStep);
    PlaceNativeStep("PostLateUpdate/UpdateCanvasRectTransform", &UpdateRectTransformsStep);
    PlayerLoopFrameHooks& hooks = GetPlayerLoopFrameHooks();
    hooks.OnBeginUpdateCanvases = [] {
        if (s_Manager != nullptr)
            s_Manager->PlaceCameraCanvases();
    };
    hooks.OnUpdateCanvases = [] {
        if (s_Manager != nullptr)
            s_Manager->UpdateCanvases();
    };
    hooks.OnEmitCanvasGeometryBegin = [] {
        if (s_Manager != nullptr)
            s_Manager->EmitGeometryForCameras(2, -1);
    };
    hooks.OnEmitCanvasGeometry = [] {
        if (s_Manager != nullptr)
            s_Manager->EmitGeometryForCameras(1, -1);
    };
    hooks.OnRenderDisplayOverlay = [](int display) {
        if (s_Manager != nullptr)
            s_Manager->RenderOverlays(display);
    };
    GetGlobalCallbacks().cameraRendersAlone.RegisterCallback(&EmitForSingleCamera);
    // A new level may be seen under VR again: its overlays warn once more.
    GetGlobalCallbacks().afterLevelLoad.RegisterCallback(&ResetVRWarning);
}

void CleanupCanvasManager()
{
    if (s_Manager == nullptr)
        return;
    PlaceNativeStep("EarlyUpdate/UpdateCanvasRectTransform", nullptr);
    PlaceNativeStep("PostLateUpdate/UpdateCanvasRectTransform", nullptr);
    PlayerLoopFrameHooks& hooks = GetPlayerLoopFrameHooks();
    hooks.OnBeginUpdateCanvases = nullptr;
    hooks.OnUpdateCanvases = nullptr;
    hooks.OnEmitCanvasGeometryBegin = nullptr;
    hooks.OnEmitCanvasGeometry = nullptr;
    hooks.OnRenderDisplayOverlay = nullptr;
    GetGlobalCallbacks().cameraRendersAlone.UnregisterCallback(&EmitForSingleCamera);
    GetGlobalCallbacks().afterLevelLoad.UnregisterCallback(&ResetVRWarning);
    delete s_Manager;
    s_Manager = nullptr;
}

CanvasManager* GetCanvasManagerPtr()
{
    return s_Manager;
}

CanvasManager& GetCanvasManager()
{
    return *s_Manager;
}

void CanvasManager::AddCanvas(Canvas* canvas)
{
    if (std::find(m_RootCanvases.begin(), m_RootCanvases.end(), canvas) != m_RootCanvases.end())
        return;
    if (canvas->GetRenderMode() != kRenderModeOverlay)
    {
        m_RootCanvases.push_back(canvas);
        return;
    }
    const int16_t order = SortingOrderOf(canvas);
    auto it = std::find_if(m_RootCanvases.begin(), m_RootCanvases.end(), [&](Canvas* listed) { return SortingOrderOf(listed) > order; });
    m_RootCanvases.insert(it, canvas);
}

void CanvasManager::RemoveCanvas(Canvas* canvas)
{
    m_RootCanvases.erase(std::remove(m_RootCanvases.begin(), m_RootCanvases.end(), canvas), m_RootCanvases.end());
    m_DirtyRenderers.erase(canvas);
}

bool CanvasManager::CompareCanvases(Canvas* a, Canvas* b)
{
    const int32_t modeA = a->GetRenderMode(), modeB = b->GetRenderMode();
    if (modeA != modeB)
        return modeA < modeB;
    if (modeA == kRenderModeCamera && a->GetPlaneDistance() != b->GetPlaneDistance())
        return a->GetPlaneDistance() > b->GetPlaneDistance();
    if (modeA == kRenderModeOverlay && SortingOrderOf(a) != SortingOrderOf(b))
        return SortingOrderOf(a) < SortingOrderOf(b);
    return a->GetInstanceID() < b->GetInstanceID();
}

void CanvasManager::SortCanvases()
{
    std::sort(m_RootCanvases.begin(), m_RootCanvases.end(), &CompareCanvases);
}

int CanvasManager::GetRenderOrder(const Canvas* canvas) const
{
    const auto it = std::find(m_RootCanvases.begin(), m_RootCanvases.end(), canvas);
    return int(it - m_RootCanvases.begin());
}

void CanvasManager::AddDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer)
{
    if (canvas == nullptr || canvas->GetGameObjectPtr() == nullptr || !canvas->GetGameObject().IsActive())
        return;
    m_DirtyRenderers[canvas].insert(renderer);
}

void CanvasManager::RemoveDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer)
{
    if (canvas != nullptr)
        m_DirtyRenderers[canvas].erase(renderer);
}

void CanvasManager::RemoveCanvasEntry(Canvas* canvas)
{
    m_DirtyRenderers.erase(canvas);
}

bool CanvasManager::IsRendererDirty(Canvas* canvas, CanvasRenderer* renderer) const
{
    const auto it = m_DirtyRenderers.find(canvas);
    return it != m_DirtyRenderers.end() && it->second.count(renderer) != 0;
}

void CanvasManager::SyncDirtyRenderers(Canvas* canvas)
{
    const auto it = m_DirtyRenderers.find(canvas);
    if (it == m_DirtyRenderers.end())
        return;
    // A sync may not add renderers of this canvas, so the set is walked as it is.
    std::set<CanvasRenderer*> renderers;
    renderers.swap(it->second);
    for (CanvasRenderer* renderer : renderers)
        renderer->SyncRenderData();
}

void CanvasManager::UpdateCanvasRectTransforms()
{
    const std::vector<Canvas*> canvases = m_RootCanvases;
    for (Canvas* canvas : canvases)
        Canvas::UpdateCanvasRectTransform(*canvas, false);
}

void CanvasManager::PlaceCameraCanvases()
{
    for (Canvas* canvas : m_RootCanvases)
        if (canvas->GetRenderMode() == kRenderModeCamera)
            canvas->PlaceInFrontOfCamera();
}

void CanvasManager::UpdateCanvases()
{
    if (void (*send)() = GetCanvasHostHooks().sendWillRenderCanvases)
        send();
    const std::vector<Canvas*> canvases = m_RootCanvases;
    for (Canvas* canvas : canvases)
        Canvas::UpdateBatches(*canvas, false);
}

void CanvasManager::EmitGeometryForCameras(int mask, int eye)
{
    RenderManager* renderManager = GetRenderManagerPtr();
    if (renderManager == nullptr)
        return;
    uint16_t counter = 0;
    for (Canvas* canvas : m_RootCanvases)
    {
        const int32_t mode = canvas->GetRenderMode();
        if (mode != kRenderModeCamera && mode != kRenderModeWorld)
            continue;
        const InstanceID own = canvas->GetCameraID();
        auto emit = [&](const dynamic_array<InstanceID>& cameras) {
            for (InstanceID id : cameras)
            {
                if (eye != -1 || (mode == kRenderModeCamera && id != own))
                    continue;
                if (Camera* camera = CameraOf(id))
                    canvas->EmitBatches(camera, counter, false);
            }
        };
        if ((mask & 2) != 0)
            emit(renderManager->GetOffscreenCameras());
        if ((mask & 1) != 0)
            emit(renderManager->GetOnscreenCameras());
    }
}

void CanvasManager::EmitGeometryForCamera(Camera& camera)
{
    uint16_t counter = 0;
    for (Canvas* canvas : m_RootCanvases)
    {
        const int32_t mode = canvas->GetRenderMode();
        if (mode == kRenderModeWorld || (mode == kRenderModeCamera && canvas->GetCameraID() == camera.GetInstanceID()))
            canvas->EmitBatches(&camera, counter, true);
    }
}

void CanvasManager::RenderOverlays(int display)
{
    bool setUp = false;
    const std::vector<Canvas*> canvases = m_RootCanvases;
    for (Canvas* canvas : canvases)
    {
        if (canvas->GetTargetDisplay() != display || canvas->GetRenderMode() != kRenderModeOverlay)
            continue;
        if (!setUp)
        {
            SetupOverlayRendering(display);
            setUp = true;
        }
        WarnOverlayInVR(*canvas);
        canvas->DrawOverlay();
    }
    if (ShaderPassContext* context = GetGlobalShaderPassContext())
        context->properties.SetFloat(GetShaderPropertyID("reder_GUIZTestMode"), 4.0f);
}

void CanvasManager::WarnOverlayInVR(Canvas& canvas)
{
    const IVRDeviceShim* device = GetVRDevice();
    if (device == nullptr || !device->IsActive() || m_OverlayInVRWarningShown != 0)
        return;
    const InstanceID context = canvas.GetGameObjectPtr() != nullptr ? canvas.GetGameObject().GetInstanceID() : 0;
    const char* name = canvas.GetGameObjectPtr() != nullptr ? canvas.GetGameObject().GetName() : nullptr;
    if (name != nullptr)
        WarningStringObject(FormatString(kOverlayInVRNamed, name).c_str(), context);
    else
        WarningStringObject(kOverlayInVRUnnamed, context);
    m_OverlayInVRWarningShown = 1;
}

Vector2f GetDisplaySize(int display)
{
    const CanvasHostHooks& hooks = GetCanvasHostHooks();
    const int count = GetPlayerHostHooks().displayCount != nullptr ? GetPlayerHostHooks().displayCount() : 1;
    if (display > 0 && display < count && hooks.displayRenderingSize != nullptr)
        return hooks.displayRenderingSize(display);
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? Vector2f(float(screen->GetWidth()), float(screen->GetHeight())) : Vector2f(0.0f, 0.0f);
}

void SetupOverlayRendering(int display)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    device->Clear(4, nullptr, 1.0f, 0);
    const Vector2f size = GetDisplaySize(display);
    device->SetViewport(RectInt{0, 0, int32_t(size.x), int32_t(size.y)});
    const float w = size.x, h = size.y;
    int index = 0;
    if (FindBuiltinVectorParam("_ScreenParams", &index))
    {
        device->GetBuiltinParams().vectors[index] = Vector4f(w, h, 1.0f + 1.0f / w, 1.0f + 1.0f / h);
        device->GetBuiltinParams().dirty = true;
    }
    if (ShaderPassContext* context = GetGlobalShaderPassContext())
        context->properties.SetFloat(GetShaderPropertyID("reder_GUIZTestMode"), 8.0f);
}
} // namespace UI
