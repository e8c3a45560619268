// RederEngine.UI.BaseMeshEffect: the base of components that rewrite their graphic's vertices
// after it has built them; switching one on or off rebuilds the graphic. Shadow ("UI/Effects/
// Shadow") draws a tinted copy behind the geometry, Outline ("UI/Effects/Outline") four, one
// towards each diagonal, and PositionAsUV1 ("UI/Effects/Position As UV1") puts each vertex's
// position in its second texture coordinates.
#pragma once
#include "api/core/math/Color.h"
#include "api/ui/UIVertex.h"
#include "packages/ui-toolkit/core/Graphic.h"
#include "packages/ui-toolkit/core/GraphicInterfaces.h"

namespace RederEngine::UI
{
class BaseMeshEffect : public UIComponent, public IMeshModifier
{
    REDER_CLASS(BaseMeshEffect, UIComponent);

    // Looked up again whenever the cached one is gone.
    Ref<Graphic> TargetGraphic();
    // Through a vertex builder over the mesh, written back into it.
    void ModifyMesh(Ref<Mesh> mesh) override;
    void ModifyMesh(Ref<VertexHelper> verts) override = 0;

    void OnEnable() override { MarkGraphicDirty(); }
    void OnDisable() override { MarkGraphicDirty(); }
    void OnDidApplyAnimationProperties() override { MarkGraphicDirty(); }

    Ref<Graphic> m_Graphic;

protected:
    void MarkGraphicDirty();
};

class Shadow : public BaseMeshEffect
{
    REDER_CLASS(Shadow, BaseMeshEffect);

    static constexpr float kMaxOffset = 600.0f;

    void ctor();

    Color get_shadowColor() { return m_ShadowColor; }
    void set_shadowColor(Color value);
    // Each axis clamped to 600 either way; a change within the vector tolerance does nothing.
    Vector2 get_shadowOffset() { return m_ShadowOffset; }
    void set_shadowOffset(Vector2 value);
    bool get_useVertexAlpha() { return m_UseVertexAlpha; }
    void set_useVertexAlpha(bool value);
    // Copies start..end to the end of the list and turns the originals into the shifted, recoloured
    // copies, so that the untouched triangles come after (over) their shadow.
    void ApplyShadow(Ref<System::Collections::Generic::List<UIVertex>> vertices, Color32 color, int32_t start, int32_t end, float x, float y);
    void ModifyMesh(Ref<VertexHelper> verts) override;
    using BaseMeshEffect::ModifyMesh;

    Color m_ShadowColor;
    Vector2 m_ShadowOffset;
    bool m_UseVertexAlpha;
};

class Outline : public Shadow
{
    REDER_CLASS(Outline, Shadow);

    // Copies towards (+x, +y), (+x, -y), (-x, +y), (-x, -y), then the untouched geometry.
    void ModifyMesh(Ref<VertexHelper> verts) override;
    using BaseMeshEffect::ModifyMesh;
};

class PositionAsUV1 : public BaseMeshEffect
{
    REDER_CLASS(PositionAsUV1, BaseMeshEffect);

    // Whenever called, enabled or not.
    void ModifyMesh(Ref<VertexHelper> verts) override;
    using BaseMeshEffect::ModifyMesh;
};
} // namespace RederEngine::UI
