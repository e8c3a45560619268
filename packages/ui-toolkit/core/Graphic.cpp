#include "packages/ui-toolkit/core/Graphic.h"

#include "api/core/GameObject.h"
#include "api/core/ScriptAttributes.h"
#include "api/core/SerializationAttributes.h"
#include "api/ui/RectTransformUtility.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "packages/ui-toolkit/core/Liveness.h"
#include "packages/ui-toolkit/core/CanvasGraphicsTable.h"
#include "packages/ui-toolkit/core/GraphicInterfaces.h"
#include "packages/ui-toolkit/core/LayoutRebuildRequest.h"
#include "packages/ui-toolkit/core/RecyclePool.h"
#include "packages/ui-toolkit/core/VertexHelper.h"

namespace RederEngine::UI
{
using System::Collections::Generic::List;

namespace
{
Ref<System::Action> RemoveDelegate(const Ref<System::Action>& source, const Ref<System::Action>& value)
{
    return static_cast<System::Action*>(System::Delegate::Remove(source, value).Get());
}

// Hide in hierarchy and inspector, saved nowhere, never unloaded.
constexpr int32_t kWorkMeshHideFlags = 61;
} // namespace

void Graphic::Statics::cctor(Statics& statics)
{
    statics.s_DefaultMaterial = nullptr;
    statics.s_WhiteTexture = nullptr;
    statics.s_SharedVertexHelper = New<VertexHelper>();
}

void Graphic::ctor()
{
    m_Tint = Color{1, 1, 1, 1};
    m_Raycastable = true;
    if (m_FadePlayer.Get() == nullptr)
    {
        m_FadePlayer = New<TweenPlayer<ColorTween>>();
        m_FadePlayer->Bind(this);
    }
    m_LegacyMeshPath = true;
}

void Graphic::SetColor(Color color)
{
    if (PropertySetter::SetColor(m_Tint, color))
        MarkGeometryDirty();
}

Ref<RectTransform> Graphic::GetRectTransform()
{
    if (m_CachedRect.Get() == nullptr)
        m_CachedRect = GetComponent<RectTransform>();
    return m_CachedRect;
}

Ref<CanvasRenderer> Graphic::GetCanvasRenderer()
{
    if (m_CachedRenderer.Get() == nullptr)
        m_CachedRenderer = GetComponent<CanvasRenderer>();
    return m_CachedRenderer;
}

Ref<Canvas> Graphic::GetCanvas()
{
    if (!IsAlive(m_CachedCanvas))
        FindCanvas();
    return m_CachedCanvas;
}

void Graphic::FindCanvas()
{
    Ref<List<Canvas>> canvases = ListRecycler<Canvas>::Acquire();
    get_gameObject()->GetComponentsInParent(false, canvases);
    if (canvases->get_Count() == 0)
        m_CachedCanvas = nullptr;
    else
    {
        for (int32_t i = 0; i < canvases->get_Count(); ++i)
        {
            Ref<Canvas> canvas = (*canvases)[i];
            if (canvas->get_isActiveAndEnabled())
            {
                m_CachedCanvas = canvas;
                break;
            }
        }
    }
    ListRecycler<Canvas>::Recycle(canvases);
}

Ref<Material> Graphic::SharedDefaultMaterial()
{
    Statics& statics = StaticsOf<Graphic>();
    if (!IsAlive(statics.s_DefaultMaterial))
        statics.s_DefaultMaterial = Canvas::GetDefaultCanvasMaterial();
    return statics.s_DefaultMaterial;
}

Ref<Material> Graphic::GetMaterial() { return IsAlive(m_AssignedMaterial) ? m_AssignedMaterial : DefaultMaterial(); }

void Graphic::SetMaterial(Ref<Material> material)
{
    if (RederEngine::Object::CompareEngineObjects(m_AssignedMaterial.Get(), material.Get()))
        return;
    m_AssignedMaterial = material;
    MarkMaterialDirty();
}

Ref<Material> Graphic::RenderMaterial() { return ModifiedMaterial(GetMaterial()); }

Ref<Material> Graphic::ModifiedMaterial(Ref<Material> material)
{
    Ref<List<Component>> components = ListRecycler<Component>::Acquire();
    GetComponents(components);
    for (int32_t i = 0; i < components->get_Count(); ++i)
        if (auto* modifier = dynamic_cast<IRenderMaterialModifier*>((*components)[i].Get()))
            material = modifier->ModifyMaterial(material);
    ListRecycler<Component>::Recycle(components);
    return material;
}

Ref<Mesh> Graphic::SharedMesh()
{
    Statics& statics = StaticsOf<Graphic>();
    if (!IsAlive(statics.s_SharedMesh))
    {
        statics.s_SharedMesh = New<Mesh>();
        statics.s_SharedMesh->set_name(Str("Shared UI Mesh"));
        statics.s_SharedMesh->set_hideFlags(HideFlags(kWorkMeshHideFlags));
    }
    return statics.s_SharedMesh;
}

void Graphic::AddLayoutDirtiedListener(Ref<System::Action> callback) { m_OnLayoutDirtied = CombineDelegates(m_OnLayoutDirtied, callback); }
void Graphic::RemoveLayoutDirtiedListener(Ref<System::Action> callback) { m_OnLayoutDirtied = RemoveDelegate(m_OnLayoutDirtied, callback); }
void Graphic::AddGeometryDirtiedListener(Ref<System::Action> callback) { m_OnGeometryDirtied = CombineDelegates(m_OnGeometryDirtied, callback); }
void Graphic::RemoveGeometryDirtiedListener(Ref<System::Action> callback) { m_OnGeometryDirtied = RemoveDelegate(m_OnGeometryDirtied, callback); }
void Graphic::AddMaterialDirtiedListener(Ref<System::Action> callback) { m_OnMaterialDirtied = CombineDelegates(m_OnMaterialDirtied, callback); }
void Graphic::RemoveMaterialDirtiedListener(Ref<System::Action> callback) { m_OnMaterialDirtied = RemoveDelegate(m_OnMaterialDirtied, callback); }

void Graphic::MarkAllDirty()
{
    MarkLayoutDirty();
    MarkGeometryDirty();
    MarkMaterialDirty();
}

void Graphic::MarkLayoutDirty()
{
    if (!IsActive())
        return;
    RequestLayoutAround();
    if (m_OnLayoutDirtied.Get() != nullptr)
        m_OnLayoutDirtied->Invoke();
}

void Graphic::MarkGeometryDirty()
{
    if (!IsActive())
        return;
    m_GeometryDirty = true;
    UIRebuildScheduler::QueueGraphicRebuild(this);
    if (m_OnGeometryDirtied.Get() != nullptr)
        m_OnGeometryDirtied->Invoke();
}

void Graphic::MarkMaterialDirty()
{
    if (!IsActive())
        return;
    m_MaterialDirty = true;
    UIRebuildScheduler::QueueGraphicRebuild(this);
    if (m_OnMaterialDirtied.Get() != nullptr)
        m_OnMaterialDirtied->Invoke();
}

void Graphic::RequestLayoutAround() { LayoutRebuildRequest::RequestLayout(GetRectTransform()); }

void Graphic::OnCullingChanged()
{
    if (!GetCanvasRenderer()->get_cull() && (m_GeometryDirty || m_MaterialDirty))
        UIRebuildScheduler::QueueGraphicRebuild(this);
}

void Graphic::Rebuild(RebuildStage stage)
{
    if (GetCanvasRenderer()->get_cull() || stage != RebuildStage::BeforeRender)
        return;
    if (m_GeometryDirty)
    {
        RebuildGeometry();
        m_GeometryDirty = false;
    }
    if (m_MaterialDirty)
    {
        ApplyMaterial();
        m_MaterialDirty = false;
    }
}

void Graphic::ApplyMaterial()
{
    if (!IsActive())
        return;
    Ref<CanvasRenderer> renderer = GetCanvasRenderer();
    renderer->set_materialCount(1);
    renderer->SetMaterial(RenderMaterial(), 0);
    renderer->SetTexture(MainTexture());
}

void Graphic::RebuildGeometry()
{
    Ref<VertexHelper> helper = StaticsOf<Graphic>().s_SharedVertexHelper;
    Ref<RectTransform> rect = GetRectTransform();
    const bool drawable = rect.Get() != nullptr && rect->get_rect().m_Width >= 0 && rect->get_rect().m_Height >= 0;
    Ref<Mesh> mesh = SharedMesh();
    if (m_LegacyMeshPath)
    {
        if (drawable)
            OnPopulateMesh(mesh);
        else
            mesh->Clear();
    }
    else if (drawable)
        OnPopulateMesh(helper);
    else
        helper->Clear();

    Ref<List<Component>> components = ListRecycler<Component>::Acquire();
    GetComponents(components);
    for (int32_t i = 0; i < components->get_Count(); ++i)
        if (auto* modifier = dynamic_cast<IMeshModifier*>((*components)[i].Get()))
        {
            if (m_LegacyMeshPath)
                modifier->ModifyMesh(mesh);
            else
                modifier->ModifyMesh(helper);
        }
    ListRecycler<Component>::Recycle(components);

    if (!m_LegacyMeshPath)
        helper->FillMesh(mesh);
    GetCanvasRenderer()->SetMesh(mesh);
}

void Graphic::OnPopulateMesh(Ref<Mesh> mesh)
{
    Ref<VertexHelper> helper = StaticsOf<Graphic>().s_SharedVertexHelper;
    OnPopulateMesh(helper);
    helper->FillMesh(mesh);
}

void Graphic::OnPopulateMesh(Ref<VertexHelper> vh)
{
    const Rect r = PixelSnappedRect();
    const float x0 = r.m_XMin, y0 = r.m_YMin, x1 = r.m_XMin + r.m_Width, y1 = r.m_YMin + r.m_Height;
    const Color32 color = Color32::FromColor(GetColor());
    vh->Clear();
    vh->AddVertex(Vector3{x0, y0, 0}, color, Vector2{0, 0});
    vh->AddVertex(Vector3{x0, y1, 0}, color, Vector2{0, 1});
    vh->AddVertex(Vector3{x1, y1, 0}, color, Vector2{1, 1});
    vh->AddVertex(Vector3{x1, y0, 0}, color, Vector2{1, 0});
    vh->AddTriangle(0, 1, 2);
    vh->AddTriangle(2, 3, 0);
}

namespace
{
// Snapping applies only on a pixel-perfect canvas that is not in world space and is scaled.
bool SnapsToPixels(const Ref<Canvas>& canvas)
{
    return IsAlive(canvas) && canvas->get_renderMode() != RenderMode::WorldSpace && canvas->get_scaleFactor() != 0.0f && canvas->get_pixelPerfect();
}
} // namespace

Rect Graphic::PixelSnappedRect()
{
    Ref<Canvas> canvas = GetCanvas();
    if (!SnapsToPixels(canvas))
        return GetRectTransform()->get_rect();
    return RectTransformUtility::PixelAdjustRect(GetRectTransform(), canvas);
}

Vector2 Graphic::PixelSnapPoint(Vector2 point)
{
    Ref<Canvas> canvas = GetCanvas();
    if (!SnapsToPixels(canvas))
        return point;
    return RectTransformUtility::PixelAdjustPoint(point, get_transform(), canvas);
}

bool Graphic::AcceptsRaycast(Vector2 screenPoint, Ref<Camera> eventCamera)
{
    if (!get_isActiveAndEnabled())
        return false;
    Ref<List<Component>> components = ListRecycler<Component>::Acquire();
    bool ignoreParentGroups = false, continueWalk = true, accepted = true;
    for (Ref<Transform> t = get_transform(); accepted && t.Get() != nullptr; t = continueWalk ? t->get_parent() : nullptr)
    {
        t->GetComponents(components);
        for (int32_t i = 0; accepted && i < components->get_Count(); ++i)
        {
            Ref<Component> component = (*components)[i];
            if (auto* canvas = dynamic_cast<Canvas*>(component.Get()); canvas != nullptr && canvas->get_overrideSorting())
                continueWalk = false;
            if (auto* group = dynamic_cast<CanvasGroup*>(component.Get()))
            {
                if (ignoreParentGroups)
                    continue;
                ignoreParentGroups = group->get_ignoreParentGroups();
                accepted = group->IsLocationValid(screenPoint, eventCamera);
            }
            else if (auto* filter = dynamic_cast<IRaycastHitFilter*>(component.Get()))
                accepted = filter->AcceptsPoint(screenPoint, eventCamera);
        }
    }
    ListRecycler<Component>::Recycle(components);
    return accepted;
}

void Graphic::FadeToColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha)
{
    FadeToColor(target, duration, ignoreTimeScale, useAlpha, true);
}

void Graphic::FadeToColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB)
{
    Ref<CanvasRenderer> renderer = GetCanvasRenderer();
    if (renderer.Get() == nullptr || (!useRGB && !useAlpha))
        return;
    const Color current = renderer->GetColor();
    if (Color::OperatorEquals(current, target))
    {
        m_FadePlayer->Stop();
        return;
    }
    ColorTween tween{};
    tween.m_Duration = duration;
    tween.m_FromColor = current;
    tween.m_ToColor = target;
    tween.AddListener(RederAction1<Color>::FromLambda([self = Ref<Graphic>(this)](Color color) { self->SetRendererColor(color); }));
    tween.m_UseUnscaledTime = ignoreTimeScale;
    tween.m_Channels = useAlpha && useRGB ? ColorTweenChannels::All : (useRGB ? ColorTweenChannels::ColorOnly : ColorTweenChannels::AlphaOnly);
    m_FadePlayer->Play(tween);
}

void Graphic::FadeToAlpha(float alpha, float duration, bool ignoreTimeScale)
{
    FadeToColor(Color{0, 0, 0, alpha}, duration, ignoreTimeScale, true, false);
}

void Graphic::OnEnable()
{
    UIComponent::OnEnable();
    FindCanvas();
    CanvasGraphicsTable::Add(GetCanvas(), this);
    Statics& statics = StaticsOf<Graphic>();
    if (!IsAlive(statics.s_WhiteTexture))
        statics.s_WhiteTexture = Texture2D::get_whiteTexture();
    MarkAllDirty();
}

void Graphic::OnDisable()
{
    CanvasGraphicsTable::Remove(GetCanvas(), this);
    UIRebuildScheduler::DequeueElement(this);
    if (Ref<CanvasRenderer> renderer = GetCanvasRenderer(); renderer.Get() != nullptr)
        renderer->Clear();
    RequestLayoutAround();
    UIComponent::OnDisable();
}

void Graphic::OnRectTransformDimensionsChange()
{
    if (!get_gameObject()->get_activeInHierarchy())
        return;
    MarkGeometryDirty();
    if (!UIRebuildScheduler::InLayoutPass())
        MarkLayoutDirty();
}

void Graphic::OnBeforeTransformParentChanged()
{
    CanvasGraphicsTable::Remove(GetCanvas(), this);
    RequestLayoutAround();
}

void Graphic::OnTransformParentChanged()
{
    UIComponent::OnTransformParentChanged();
    m_CachedCanvas = nullptr;
    if (!IsActive())
        return;
    FindCanvas();
    CanvasGraphicsTable::Add(GetCanvas(), this);
    MarkAllDirty();
}

void Graphic::OnCanvasHierarchyChanged()
{
    Ref<Canvas> old = m_CachedCanvas;
    m_CachedCanvas = nullptr;
    if (!IsActive())
        return;
    FindCanvas();
    if (RederEngine::Object::CompareEngineObjects(old.Get(), m_CachedCanvas.Get()))
        return;
    CanvasGraphicsTable::Remove(old, this);
    if (IsActive())
        CanvasGraphicsTable::Add(GetCanvas(), this);
}

REDER_CLASS_BEGIN(Graphic, "RederEngine.UI", "Graphic")
    d.Flags(kTypeAttributeAbstract);
    d.Attribute<RequireComponent<CanvasRenderer>>();
    REDER_IMPLEMENTS(IRebuildElement);
    REDER_FIELD_ACCESS(m_AssignedMaterial, kFieldPrivate).Attribute<SerializeField>().Attribute<Serialization::FormerlySerializedAs<"m_Mat">>();
    REDER_FIELD_ACCESS(m_Tint, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_Raycastable, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_CachedRect, kFieldPrivate);
    REDER_FIELD_ACCESS(m_CachedRenderer, kFieldPrivate);
    REDER_FIELD_ACCESS(m_CachedCanvas, kFieldPrivate);
    REDER_FIELD_ACCESS(m_GeometryDirty, kFieldPrivate);
    REDER_FIELD_ACCESS(m_MaterialDirty, kFieldPrivate);
    REDER_FIELD_ACCESS(m_OnLayoutDirtied, kFieldPrivate);
    REDER_FIELD_ACCESS(m_OnGeometryDirtied, kFieldPrivate);
    REDER_FIELD_ACCESS(m_OnMaterialDirtied, kFieldPrivate);
    REDER_FIELD_ACCESS(m_FadePlayer, kFieldPrivate);
    REDER_FIELD_ACCESS(m_LegacyMeshPath, kFieldPrivate);
    REDER_STATICS();
    REDER_STATIC_FIELD(s_DefaultMaterial);
    REDER_STATIC_FIELD(s_WhiteTexture);
    REDER_STATIC_FIELD(s_SharedMesh);
    REDER_STATIC_FIELD(s_SharedVertexHelper);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(GetColor);
    REDER_METHOD(SetColor);
    REDER_METHOD(IsRaycastable);
    REDER_METHOD(SetRaycastable);
    REDER_METHOD(Depth);
    REDER_METHOD(GetRectTransform);
    REDER_METHOD(GetCanvasRenderer);
    REDER_METHOD(GetCanvas);
    REDER_METHOD(GetMaterial);
    REDER_METHOD(SetMaterial);
    REDER_METHOD(MainTexture);
    REDER_METHOD(MarkAllDirty);
    REDER_METHOD(MarkLayoutDirty);
    REDER_METHOD(MarkGeometryDirty);
    REDER_METHOD(MarkMaterialDirty);
    REDER_METHOD(OnCullingChanged);
    REDER_METHOD(Rebuild);
    REDER_METHOD(SnapToNativeSize);
    REDER_METHOD(AcceptsRaycast);
    REDER_METHOD_SIGNATURE(FadeToColor, void(Color, float, bool, bool, bool));
    REDER_METHOD_SIGNATURE(FadeToColor, void(Color, float, bool, bool));
    REDER_METHOD(FadeToAlpha);
    REDER_METHOD(OnEnable);
    REDER_METHOD(OnDisable);
    REDER_METHOD(OnRectTransformDimensionsChange);
    REDER_METHOD(OnBeforeTransformParentChanged);
    REDER_METHOD(OnTransformParentChanged);
    REDER_METHOD(OnCanvasHierarchyChanged);
    REDER_METHOD(OnDidApplyAnimationProperties);
REDER_CLASS_END()

REDER_CLASS_BEGIN(IMeshModifier, "RederEngine.UI", "IMeshModifier")
REDER_CLASS_END()

REDER_CLASS_BEGIN(IRenderMaterialModifier, "RederEngine.UI", "IRenderMaterialModifier")
REDER_CLASS_END()

REDER_CLASS_BEGIN(IRaycastHitFilter, "RederEngine.UI", "IRaycastHitFilter")
REDER_CLASS_END()

REDER_CLASS_BEGIN(IStencilMaskable, "RederEngine.UI", "IStencilMaskable")
REDER_CLASS_END()

REDER_CLASS_BEGIN(IRectClippable, "RederEngine.UI", "IRectClippable")
REDER_CLASS_END()
} // namespace RederEngine::UI
