// The interfaces that components on a graphic's object implement to take part in its drawing and
// hit testing: mesh modifiers, render-material modifiers and raycast hit filters.
#pragma once
#include "api/core/Camera.h"
#include "api/core/Material.h"
#include "api/core/Mesh.h"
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
} // namespace RederEngine::UI
