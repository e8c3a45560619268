#include "game/world/shapes/ShapeMesh.h"

#include <limits>
#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/world/shapes/SpriteStripBuilder.h"
#include "game/framework/utils/GameUtils.h"
#include "game/world/shapes/ShapeMeshBuilder.h"
#include "game/world/shapes/ShapeMeshHook.h"

using RederEngine::GameObject;
using RederEngine::Mesh;
using RederEngine::Object;
using RederEngine::Vector2;

Ref<Object> ShapeFillLink::GetProfile()
{
    return shape->GetProfile();
}

void ShapeMesh::ctor()
{
    edgeConfig = -1;
    color = {0.5f, 0.5f, 0.5f, 0.5f};
}

void ShapeMesh::Start()
{
    if (get_PointCount() > 0 && !Object::OperatorBool(get_EdgeMesh()))
        Rebuild();
}

Ref<Mesh> ShapeMesh::get_EdgeMesh()
{
    return Object::OperatorBool(edgeFilter) ? edgeFilter->get_sharedMesh() : nullptr;
}

Ref<Mesh> ShapeMesh::get_FillMesh()
{
    return Object::OperatorBool(fillFilter) ? fillFilter->get_sharedMesh() : nullptr;
}

void ShapeMesh::set_EdgeMesh(Ref<Mesh> mesh)
{
    EnsureComponents();
    edgeFilter->set_sharedMesh(mesh);
}

void ShapeMesh::set_FillMesh(Ref<Mesh> mesh)
{
    EnsureComponents();
    if (Object::OperatorBool(fillFilter))
        fillFilter->set_sharedMesh(mesh);
}

Ref<RederEngine::Material> ShapeMesh::get_EdgeMaterial()
{
    return Object::OperatorBool(edgeRenderer) ? edgeRenderer->get_sharedMaterial() : nullptr;
}

Ref<RederEngine::Material> ShapeMesh::get_FillMaterial()
{
    return Object::OperatorBool(fillRenderer) ? fillRenderer->get_sharedMaterial() : nullptr;
}

void ShapeMesh::SetStyle(Ref<ShapeStyle> value)
{
    if (value.Get() != style.Get() && Object::OperatorBool(edgeRenderer))
        edgeRenderer->set_sharedMaterial(nullptr);
    style = value;
}

bool ShapeMesh::IsFillEnabled()
{
    if (!Object::OperatorBool(style) || !Object::OperatorBool(style->fillMaterial))
        return false;
    switch (fillMode)
    {
    case 0: return !style->fillOffByDefault;
    case 1: return true;
    default: return false;
    }
}

Ref<Object> ShapeMesh::GetProfile()
{
    if (Object::OperatorBool(profileOverride))
        return profileOverride;
    return Object::OperatorBool(style) ? style->profile : nullptr;
}

RederEngine::Rect ShapeMesh::GetPointBounds()
{
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    float minX = kInfinity, minY = kInfinity, maxX = -kInfinity, maxY = -kInfinity;
    for (int32_t i = 0; i < get_PointCount(); ++i)
    {
        const RederEngine::Vector3 p = (*points)[i]->position;
        minX = p.x < minX ? p.x : minX;
        minY = p.y < minY ? p.y : minY;
        maxX = p.x > maxX ? p.x : maxX;
        maxY = p.y > maxY ? p.y : maxY;
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

void ShapeMesh::EnsureComponents()
{
    Ref<GameObject> owner = get_gameObject();
    if (!Object::OperatorBool(edgeRenderer))
    {
        edgeRenderer = owner->GetComponent<RederEngine::MeshRenderer>();
        if (!Object::OperatorBool(edgeRenderer))
            edgeRenderer = owner->AddComponent<RederEngine::MeshRenderer>();
    }
    if (!Object::OperatorBool(edgeFilter))
    {
        scale = 1.0f;
        CacheTransform();
        edgeFilter = owner->GetComponent<RederEngine::MeshFilter>();
        if (!Object::OperatorBool(edgeFilter))
            edgeFilter = owner->AddComponent<RederEngine::MeshFilter>();
    }
}

void ShapeMesh::SetFillMaterial(Ref<RederEngine::Material> material)
{
    if (!Object::OperatorBool(material))
    {
        if (Object::OperatorBool(fillRenderer))
            GameUtils::DestroyFrom(this, fillRenderer->get_gameObject());
        // Destruction waits for the frame's end; a rebuild before then makes a new child.
        fillRenderer = nullptr;
        fillFilter = nullptr;
        return;
    }
    if (!Object::OperatorBool(fillRenderer))
    {
        Ref<GameObject> child = New<GameObject>(Str(kFillChildName));
        Ref<RederEngine::Transform> transform = child->get_transform();
        transform->SetParent(cachedTransform, false);
        transform->set_localPosition({0.0f, 0.0f, 0.001f});
        transform->set_localRotation({0.0f, 0.0f, 0.0f, 1.0f});
        transform->set_localScale({1.0f, 1.0f, 1.0f});
        child->set_layer(get_gameObject()->get_layer());
        fillRenderer = child->AddComponent<RederEngine::MeshRenderer>();
        fillFilter = child->AddComponent<RederEngine::MeshFilter>();
    }
    fillRenderer->set_sharedMaterial(material);
}

void ShapeMesh::SetColor(float r, float g, float b, float a)
{
    color = {r, g, b, a};
    if (!Object::OperatorBool(get_EdgeMesh()))
        return;
    // A destroyed or missing renderer never becomes visible: the colour waits.
    if (Object::OperatorBool(edgeRenderer) && edgeRenderer->get_isVisible())
        ApplyColors();
    else
        colorPending = true;
}

void ShapeMesh::ApplyPendingColors()
{
    if (!colorPending)
        return;
    colorPending = false;
    ApplyColors();
}

void ShapeMesh::ApplyColors()
{
    if (!Object::OperatorBool(edgeFilter))
        return;
    if (Ref<Mesh> mesh = get_EdgeMesh(); Object::OperatorBool(mesh))
        SetVertexColors(mesh, edgeColors, color);
    if (Ref<Mesh> mesh = get_FillMesh(); Object::OperatorBool(mesh))
        SetVertexColors(mesh, fillColors, color);
}

void ShapeMesh::SetVertexColors(Ref<Mesh> mesh, Ref<System::Array<RederEngine::Color32>>& cache, RederEngine::Color value)
{
    const int32_t count = mesh->get_vertexCount();
    if (!cache || cache->get_Length() != count)
        cache = System::Array<RederEngine::Color32>::New(count);
    const RederEngine::Color32 packed = SpriteStripBuilder::ToColor32(value);
    for (RederEngine::Color32& entry : *cache)
        entry = packed;
    mesh->MarkDynamic();
    mesh->set_colors32(cache);
}

Ref<RederEngine::PolygonCollider2D> ShapeMesh::GetSingleCollider()
{
    Ref<System::Array<RederEngine::PolygonCollider2D>> colliders = get_gameObject()->GetComponents<RederEngine::PolygonCollider2D>();
    if (!colliders || colliders->get_Length() == 0)
        return nullptr;
    for (int32_t i = 1; i < colliders->get_Length(); ++i)
        GameUtils::DestroyObject((*colliders)[i]);
    return (*colliders)[0];
}

void ShapeMesh::RemoveChildrenButFill()
{
    if (!Object::OperatorBool(cachedTransform))
        return;
    if (!Object::OperatorBool(fillFilter))
    {
        GameUtils::DestroyChildren(cachedTransform);
        return;
    }
    Ref<GameObject> fillObject = fillFilter->get_gameObject();
    for (int32_t i = 0; i < cachedTransform->get_childCount(); ++i)
    {
        Ref<GameObject> child = cachedTransform->GetChild(i)->get_gameObject();
        if (child.Get() != fillObject.Get())
            GameUtils::Destroy(child);
    }
}

void ShapeMesh::Rebuild()
{
    RemoveChildrenButFill();
    Ref<Mesh> edgeMesh, fillMesh;
    Ref<ShapeBuildResult> result;
    BuildMeshes(edgeMesh, fillMesh, result);
    if (Object::OperatorBool(edgeMesh))
        BuildColliderOutline(result);
    set_EdgeMesh(edgeMesh);
    if (Object::OperatorBool(fillMesh))
    {
        SetFillMaterial(Object::OperatorBool(materialOverride) ? materialOverride->fillMaterial : style->fillMaterial);
        if (Object::OperatorBool(fillFilter))
        {
            Ref<GameObject> fillObject = fillFilter->get_gameObject();
            Ref<ShapeFillLink> link = fillObject->GetComponent<ShapeFillLink>();
            if (!Object::OperatorBool(link))
                link = fillObject->AddComponent<ShapeFillLink>();
            link->shape = this;
        }
        set_FillMesh(fillMesh);
    }
    else
        SetFillMaterial(nullptr);
    if (Object::OperatorBool(materialOverride))
        edgeRenderer->set_sharedMaterial(materialOverride->edgeMaterial);
    else if (Object::OperatorBool(style) && Object::OperatorBool(style->atlas))
        edgeRenderer->set_sharedMaterial(style->atlas->material);
}

void ShapeMesh::BuildMeshes(Ref<Mesh>& edgeMesh, Ref<Mesh>& fillMesh, Ref<ShapeBuildResult>& result)
{
    ShapeMeshBuilder::Build(this, edgeMesh, fillMesh, result);
    Ref<System::Array<ShapeMeshHook>> hooks = get_gameObject()->GetComponents<ShapeMeshHook>();
    if (!hooks)
        return;
    for (const Ref<ShapeMeshHook>& hook : *hooks)
        hook->OnShapeBuilt(this, edgeMesh, fillMesh, result);
}

void ShapeMesh::BuildColliderOutline(Ref<ShapeBuildResult> result)
{
    Ref<RederEngine::PolygonCollider2D> collider = GetSingleCollider();
    if (!colliderEnabled)
    {
        if (Object::OperatorBool(collider))
            GameUtils::DestroyObject(collider);
        return;
    }
    if (!Object::OperatorBool(collider))
        collider = get_gameObject()->AddComponent<RederEngine::PolygonCollider2D>();
    const int32_t n = get_PointCount();
    if (IsFillEnabled())
    {
        Ref<System::Array<Vector2>> outline = System::Array<Vector2>::New(n);
        for (int32_t i = 0; i < n; ++i)
            (*outline)[i] = Vector2::FromVector3((*points)[i]->position);
        collider->set_points(outline);
        return;
    }
    const float h = style->edgeWidth * scale * 0.5f;
    System::Array<OutlinePoint>& records = *result->points;
    collider->set_pathCount(n);
    int32_t paths = 0;
    for (int32_t i = 0; i < n; ++i)
    {
        const int32_t p = i == 0 ? n - 1 : i - 1;
        const int32_t kind = records[p].kind;
        if (kind != OutlinePoint::kStraight && kind != OutlinePoint::kStartCap && kind != OutlinePoint::kStartHidden)
            continue;
        const Vector2 pi = Vector2::FromVector3((*points)[i]->position), pp = Vector2::FromVector3((*points)[p]->position);
        const Vector2 ni = records[i].endNormal.vector * (h * (1.0f + (*points)[i]->widthScale));
        const Vector2 mp = records[p].startNormal.vector * (h * (1.0f + (*points)[p]->widthScale));
        Ref<System::Array<Vector2>> quad = System::Array<Vector2>::New(4);
        (*quad)[0] = pi - ni;
        (*quad)[1] = pi + ni;
        (*quad)[2] = pp + mp;
        (*quad)[3] = pp - mp;
        collider->SetPath(paths++, quad);
    }
    collider->set_pathCount(paths);
}

REDER_CLASS_BEGIN(ShapePoint, "", "ShapePoint")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(position);
    REDER_FIELD(edgeMode);
    REDER_FIELD(widthScale);
    REDER_CONSTRUCTOR(void());
    REDER_CONSTRUCTOR(void(RederEngine::Vector3));
    REDER_CONSTRUCTOR(void(int32_t, RederEngine::Vector3));
    REDER_METHOD(get_Position);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ShapeMaterialOverride, "", "ShapeMaterialOverride")
    REDER_FIELD(edgeMaterial);
    REDER_FIELD(fillMaterial);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ShapeFillLink, "", "ShapeFillLink")
    REDER_FIELD(shape);
    REDER_METHOD(GetProfile);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ShapeMesh, "", "ShapeMesh")
    REDER_METHOD(Start);
    REDER_FIELD(edgeConfig);
    REDER_FIELD(edgeRenderer);
    REDER_FIELD(edgeFilter);
    REDER_FIELD(fillRenderer);
    REDER_FIELD(fillFilter);
    REDER_FIELD(cachedTransform);
    REDER_FIELD(points);
    REDER_FIELD(edgeColors);
    REDER_FIELD(fillColors);
    REDER_FIELD(materialOverride);
    REDER_FIELD(style);
    REDER_FIELD(fillMode);
    REDER_FIELD(scale);
    REDER_FIELD(colliderEnabled);
    REDER_FIELD(profileOverride);
    REDER_FIELD(color);
    REDER_FIELD(colorPending);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_StartCapIndex);
    REDER_METHOD(get_EndCapIndex);
    REDER_METHOD(set_StartCapIndex);
    REDER_METHOD(set_EndCapIndex);
    REDER_METHOD(SetCapIndexes);
    REDER_METHOD(get_EdgeMesh);
    REDER_METHOD(get_FillMesh);
    REDER_METHOD(SetStyle);
    REDER_METHOD(IsFillEnabled);
    REDER_METHOD(IsFillDisabled);
    REDER_METHOD(GetProfile);
    REDER_METHOD(GetPointBounds);
    REDER_METHOD(EnsureComponents);
    REDER_METHOD(SetFillMaterial);
    REDER_METHOD(SetColor);
    REDER_METHOD(ApplyColors);
    REDER_METHOD(ApplyPendingColors);
    REDER_METHOD(OnBecameVisible);
    REDER_METHOD(GetSingleCollider);
    REDER_METHOD(Rebuild);
    REDER_METHOD(BuildColliderOutline);
REDER_CLASS_END()
