// The interfaces that components on a graphic's object implement to take part in its drawing and
// hit testing: mesh modifiers, render-material modifiers and raycast hit filters.
#pragma once
#include "api/core/Camera.h"
#include "api/core/GameObject.h"
#include "api/core/Material.h"
#include "api/core/Mesh.h"
#include "api/core/RectTransform.h"
#include "api/core/math/Rect.h"
#include "api/core/math/Vector2.h"
#include "engine/scripting/runtime/ManagedClassDeclaration.h"

namespace RederEngine::UI
{
class VertexHelper;

class IMeshModifier
{
    REDER_INTERFACE(IMeshModifier);
    // Obsolete: "use IMeshModifier.ModifyMesh (VertexHelper verts) instead".
    virtual void ModifyMesh(Ref<Mesh> mesh) = 0;
    virtual void ModifyMesh(Ref<VertexHelper> verts) = 0;
};

class IRenderMaterialModifier
{
    REDER_INTERFACE(IRenderMaterialModifier);
    // The material to render with instead of the base one.
    virtual Ref<Material> ModifyMaterial(Ref<Material> baseMaterial) = 0;
};

class IRaycastHitFilter
{
    REDER_INTERFACE(IRaycastHitFilter);
    virtual bool AcceptsPoint(Vector2 screenPoint, Ref<Camera> eventCamera) = 0;
};

// A graphic whose stencil test follows the masks above it.
class IStencilMaskable
{
    REDER_INTERFACE(IStencilMaskable);
    // The masks above it changed: the test is chosen again at the next material update.
    virtual void RecalculateMasking() = 0;
};

// A graphic that rectangular masks clip and cull.
class IRectClippable
{
    REDER_INTERFACE(IRectClippable);
    virtual Ref<GameObject> ClippableGameObject() = 0;
    virtual void RecalculateClipping() = 0;
    virtual Ref<RectTransform> ClippableRectTransform() = 0;
    virtual void Cull(Rect clipRect, bool validRect) = 0;
    virtual void SetClipRect(Rect clipRect, bool validRect) = 0;
};
} // namespace RederEngine::UI
