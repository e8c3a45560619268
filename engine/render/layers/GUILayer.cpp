#include "engine/render/layers/GUILayer.h"
#include <algorithm>
#include "engine/core/containers/DynamicArray.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/Transform.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/layers/GUIElement.h"
#include "engine/serialize/TransferImplement.h"
#include "engine/textures/ScreenManager.h"

namespace
{
constexpr uint32_t kNeverHitLayer = 2;

void InitializeGUILayerClass()
{
    CreateGUIElementManager();
}

void CleanupGUILayerClass()
{
    DestroyGUIElementManager();
}

float GUIElementLocalZ(GUIElement& element)
{
    Transform* transform = element.GetGameObject().GetTransform();
    return transform != nullptr ? transform->GetLocalPosition().z : 0.0f;
}
} // namespace

template<class TransferFunction>
void GUILayer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

REDER_IMPLEMENT_CLASS_WITH_CALLBACKS(GUILayer, "GUILayer", "", 92, kTypeConcrete, InitializeGUILayerClass, nullptr, CleanupGUILayerClass)
REDER_IMPLEMENT_TRANSFER(GUILayer)

void GUILayer::Render(uint32_t cullingMask, ShaderPassContext& context, const Rectf& pixelRect)
{
    GUIElementManager* manager = GetGUIElementManager();
    if (manager == nullptr)
        return;
    manager->ApplyPendingChanges();
    if (manager->GetElements().empty())
        return;
    dynamic_array<GUIElement*> elements;
    elements.reserve(manager->GetElements().size());
    for (InstanceID id : manager->GetElements())
    {
        GUIElement* element = ObjectCast<GUIElement>(ResolveInstanceID(id));
        if (element != nullptr && element->GetGameObjectPtr() != nullptr)
            elements.push_back(element);
    }
    std::sort(elements.begin(), elements.end(), [](GUIElement* a, GUIElement* b) { return GUIElementLocalZ(*a) < GUIElementLocalZ(*b); });
    for (GUIElement* element : elements)
    {
        if (cullingMask & (1u << element->GetGameObject().GetLayer()))
            element->RenderGUIElement(pixelRect, context);
    }
}

GUIElement* GUILayer::HitTest(const Vector2f& screenPosition)
{
    GUIElementManager* manager = GetGUIElementManager();
    Camera* camera = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<Camera>() : nullptr;
    ScreenManager* screen = GetScreenManagerPtr();
    if (manager == nullptr || camera == nullptr || screen == nullptr)
        return nullptr;
    const Rectf cameraRect = camera->GetScreenPixelRect(true);
    const float viewportX = (screenPosition.x - cameraRect.x) / cameraRect.width;
    const float viewportY = (screenPosition.y - cameraRect.y) / cameraRect.height;
    // Written so that NaN from an empty camera rectangle misses too.
    if (!(viewportX >= 0.0f && viewportX < 1.0f && viewportY >= 0.0f && viewportY < 1.0f))
        return nullptr;
    const float hitX = float(screen->GetWidth()) * viewportX;
    const float hitY = float(screen->GetHeight()) * viewportY;
    const uint32_t mask = camera->GetCullingMask() & ~(1u << kNeverHitLayer);

    GUIElement* best = nullptr;
    float bestZ = 0.0f;
    for (InstanceID id : manager->GetElements())
    {
        GUIElement* element = ObjectCast<GUIElement>(ResolveInstanceID(id));
        if (element == nullptr || element->GetGameObjectPtr() == nullptr || (mask & (1u << element->GetGameObject().GetLayer())) == 0)
            continue;
        const Rectf r = element->GetScreenRect(cameraRect);
        if (!(r.x <= hitX && hitX < r.x + r.width && r.y <= hitY && hitY < r.y + r.height))
            continue;
        const float z = GUIElementLocalZ(*element);
        if (best == nullptr || z > bestZ)
        {
            best = element;
            bestZ = z;
        }
    }
    return best;
}
