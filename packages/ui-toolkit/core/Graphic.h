// RederEngine.UI.Graphic: the base of every drawable UI element. Changes only mark layout,
// geometry or material dirty and queue the graphic with the rebuild scheduler; its before-render
// rebuild fills the shared vertex builder, lets the mesh modifiers on its object rewrite it and
// hands mesh, material and texture to its canvas renderer. It is listed per canvas for the
// graphic raycaster, and cross-fades its renderer's colour through a tween player.
#pragma once
#include "api/core/Material.h"
#include "api/core/Mesh.h"
#include "api/core/RectTransform.h"
#include "api/core/Texture.h"
#include "api/ui/Canvas.h"
#include "api/ui/CanvasRenderer.h"
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "packages/ui-toolkit/core/TweenPlayer.h"
#include "packages/ui-toolkit/core/Tweens.h"
#include "packages/ui-toolkit/core/UIComponent.h"
#include "packages/ui-toolkit/core/UIRebuildScheduler.h"

namespace RederEngine::UI
{
class VertexHelper;

class Graphic : public UIComponent, public IRebuildElement
{
    REDER_CLASS(Graphic, UIComponent);

    struct Statics
    {
        Ref<Material> s_DefaultMaterial;
        Ref<Texture2D> s_WhiteTexture;
        Ref<Mesh> s_SharedMesh;
        Ref<VertexHelper> s_SharedVertexHelper;
        static void cctor(Statics& statics);
    };

    void ctor();

    virtual Color GetColor() { return m_Tint; }
    virtual void SetColor(Color color);
    virtual bool IsRaycastable() { return m_Raycastable; }
    virtual void SetRaycastable(bool value) { m_Raycastable = value; }
    bool UsesLegacyMeshPath() { return m_LegacyMeshPath; }
    void SetLegacyMeshPath(bool value) { m_LegacyMeshPath = value; }
    // -1 while the renderer has no depth from its canvas (not drawn).
    int32_t Depth() { return GetCanvasRenderer()->get_absoluteDepth(); }
    Ref<RectTransform> GetRectTransform();
    Ref<CanvasRenderer> GetCanvasRenderer();
    Ref<Canvas> GetCanvas();

    static Ref<Material> SharedDefaultMaterial();
    virtual Ref<Material> DefaultMaterial() { return SharedDefaultMaterial(); }
    virtual Ref<Material> GetMaterial();
    virtual void SetMaterial(Ref<Material> material);
    // The material passed through every render-material modifier on the object, in order.
    virtual Ref<Material> RenderMaterial();
    // The material after the material modifiers on the graphic's object.
    Ref<Material> ModifiedMaterial(Ref<Material> material);
    virtual Ref<Texture> MainTexture() { return StaticsOf<Graphic>().s_WhiteTexture; }
    static Ref<Mesh> SharedMesh();

    void AddLayoutDirtiedListener(Ref<System::Action> callback);
    void RemoveLayoutDirtiedListener(Ref<System::Action> callback);
    void AddGeometryDirtiedListener(Ref<System::Action> callback);
    void RemoveGeometryDirtiedListener(Ref<System::Action> callback);
    void AddMaterialDirtiedListener(Ref<System::Action> callback);
    void RemoveMaterialDirtiedListener(Ref<System::Action> callback);

    // Marking does nothing while the graphic is not active.
    virtual void MarkAllDirty();
    virtual void MarkLayoutDirty();
    virtual void MarkGeometryDirty();
    virtual void MarkMaterialDirty();
    bool IsGeometryDirty() const { return m_GeometryDirty; }
    bool IsMaterialDirty() const { return m_MaterialDirty; }

    // The renderer's culled state changed.
    virtual void OnCullingChanged();
    void Rebuild(RebuildStage stage) override;
    Ref<Transform> ElementTransform() override { return get_transform(); }
    void OnLayoutRebuilt() override {}
    void OnGraphicRebuilt() override {}
    bool HasBeenDestroyed() override { return IsDestroyed(); }
    virtual void ApplyMaterial();
    virtual void RebuildGeometry();
    // Obsolete: "Use OnPopulateMesh(VertexHelper vh) instead."
    virtual void OnPopulateMesh(Ref<Mesh> mesh);
    virtual void OnPopulateMesh(Ref<VertexHelper> vh);

    Rect PixelSnappedRect();
    Vector2 PixelSnapPoint(Vector2 point);
    virtual void SnapToNativeSize() {}
    // False when a hit filter on the object or a parent refuses the point; the walk stops above a
    // canvas that overrides sorting.
    virtual bool AcceptsRaycast(Vector2 screenPoint, Ref<Camera> eventCamera);
    void FadeToColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha);
    virtual void FadeToColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB);
    virtual void FadeToAlpha(float alpha, float duration, bool ignoreTimeScale);

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;
    void OnBeforeTransformParentChanged() override;
    void OnTransformParentChanged() override;
    void OnCanvasHierarchyChanged() override;
    void OnDidApplyAnimationProperties() override { MarkAllDirty(); }

    Ref<Material> m_AssignedMaterial;
    Color m_Tint;
    bool m_Raycastable;
    Ref<RectTransform> m_CachedRect;
    Ref<CanvasRenderer> m_CachedRenderer;
    Ref<Canvas> m_CachedCanvas;
    bool m_GeometryDirty;
    bool m_MaterialDirty;
    Ref<System::Action> m_OnLayoutDirtied;
    Ref<System::Action> m_OnGeometryDirtied;
    Ref<System::Action> m_OnMaterialDirtied;
    Ref<TweenPlayer<ColorTween>> m_FadePlayer;
    bool m_LegacyMeshPath;

private:
    void FindCanvas();
    void RequestLayoutAround();
    void SetRendererColor(Color color) { GetCanvasRenderer()->SetColor(color); }
};
} // namespace RederEngine::UI
