#include "game/world/shapes/FrameQuad.h"

#include <algorithm>
#include "api/core/GameObject.h"
#include "api/core/Renderer.h"
#include "api/core/Texture.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedText.h"

using RederEngine::Vector2;
using RederEngine::Vector3;

Ref<FrameQuad> FrameQuad::Create(Ref<RederEngine::Material> material, Ref<System::String> name)
{
    Ref<RederEngine::GameObject> object = New<RederEngine::GameObject>(name);
    object->AddComponent<RederEngine::MeshFilter>();
    Ref<RederEngine::MeshRenderer> renderer = object->AddComponent<RederEngine::MeshRenderer>();
    Ref<FrameQuad> quad = object->AddComponent<FrameQuad>();
    quad->materials = System::Array<RederEngine::Material>::New(1);
    (*quad->materials)[0] = material;
    quad->frame = 0.0f;
    renderer->set_material(material);
    quad->Rebuild();
    return quad;
}

Ref<System::Array<Vector3>> FrameQuad::QuadVertices(int32_t textureWidth, int32_t textureHeight, Vector2 pivot)
{
    const Vector2 size{static_cast<float>(textureWidth) * kUnitsPerPixel, static_cast<float>(textureHeight) * kUnitsPerPixel};
    const Vector2 half{size.x * 0.5f, size.y * 0.5f};
    const Vector2 offset{size.x * pivot.x, size.y * pivot.y};
    Ref<System::Array<Vector3>> corners = System::Array<Vector3>::New(4);
    const float xs[] = {-half.x, half.x, half.x, -half.x};
    const float ys[] = {-half.y, -half.y, half.y, half.y};
    for (int32_t i = 0; i < 4; ++i)
        (*corners)[i] = {xs[i] + offset.x, ys[i] + offset.y, 0.0f};
    return corners;
}

RederEngine::Color32 FrameQuad::ToColor32(RederEngine::Color colour)
{
    const auto channel = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f); };
    return {channel(colour.r), channel(colour.g), channel(colour.b), channel(colour.a)};
}

void FrameQuad::set_Frame(float value)
{
    if (FrameIndex(value) != FrameIndex(frame))
        frame = value;
}

bool FrameQuad::get_FrameValid()
{
    const int32_t index = FrameIndex(frame);
    return materials.Get() != nullptr && index >= 0 && index < materials->get_Length();
}

Ref<RederEngine::Mesh> FrameQuad::BuildQuad()
{
    if (!get_FrameValid())
        return nullptr;
    Ref<RederEngine::Texture> texture = (*materials)[FrameIndex(frame)]->GetTexture(Str("_MainTex"));
    if (!RederEngine::Object::OperatorBool(texture))
        return nullptr;
    Ref<RederEngine::Mesh> mesh = New<RederEngine::Mesh>();
    mesh->set_vertices(QuadVertices(texture->get_width(), texture->get_height(), pivot));
    Ref<System::Array<Vector2>> uv = System::Array<Vector2>::New(4);
    const Vector2 corners[] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    Ref<System::Array<Vector3>> normals = System::Array<Vector3>::New(4);
    for (int32_t i = 0; i < 4; ++i)
    {
        (*uv)[i] = corners[i];
        (*normals)[i] = {0.0f, 0.0f, -1.0f};
    }
    mesh->set_uv(uv);
    mesh->set_normals(normals);
    // Clockwise as seen from the camera looking along +z.
    const int32_t order[] = {0, 3, 2, 0, 2, 1};
    Ref<System::Array<int32_t>> triangles = System::Array<int32_t>::New(6);
    for (int32_t i = 0; i < 6; ++i)
        (*triangles)[i] = order[i];
    mesh->set_triangles(triangles);
    mesh->RecalculateBounds();
    return mesh;
}

Ref<RederEngine::MeshFilter> FrameQuad::Filter()
{
    return GetComponent<RederEngine::MeshFilter>();
}

void FrameQuad::SetMesh(Ref<RederEngine::Mesh> mesh)
{
    Ref<RederEngine::MeshFilter> filter = Filter();
    if (Ref<RederEngine::Mesh> old = filter->get_sharedMesh(); RederEngine::Object::OperatorBool(old))
        RederEngine::Object::Destroy(old);
    filter->set_sharedMesh(mesh);
}

void FrameQuad::SetTint(float r, float g, float b, float a)
{
    tint = {r, g, b, a};
    ApplyColor();
}

void FrameQuad::ApplyColor()
{
    Ref<RederEngine::Mesh> mesh = Filter()->get_sharedMesh();
    if (!RederEngine::Object::OperatorBool(mesh))
        return;
    Ref<System::Array<RederEngine::Color32>> colours = System::Array<RederEngine::Color32>::New(4);
    for (int32_t i = 0; i < 4; ++i)
        (*colours)[i] = ToColor32(tint);
    mesh->set_colors32(colours);
}

void FrameQuad::Update()
{
    if (materials.Get() == nullptr || materials->get_Length() == 0)
    {
        PoseAnimatedComponent::Update();
        return;
    }
    if (!get_FrameValid())
    {
        ClearMesh();
        return;
    }
    Ref<RederEngine::Renderer> renderer = GetComponent<RederEngine::Renderer>();
    Ref<RederEngine::Material> wanted = (*materials)[FrameIndex(frame)];
    if (!RederEngine::Object::OperatorEquals(renderer->get_sharedMaterial(), wanted))
    {
        renderer->set_material(wanted);
        ClearMesh();
    }
    if (!RederEngine::Object::OperatorBool(Filter()->get_sharedMesh()))
        SetMesh(BuildQuad());
    ApplyColor();
}

REDER_CLASS_BEGIN(FrameQuad, "", "FrameQuad")
    REDER_FIELD(pivot);
    REDER_FIELD(tint);
    REDER_FIELD(ownBatch);
    REDER_FIELD(frame);
    REDER_FIELD(materials);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Create);
    REDER_METHOD(FrameIndex);
    REDER_METHOD(QuadVertices);
    REDER_METHOD(ToColor32);
    REDER_METHOD(HasOwnBatch);
    REDER_METHOD(get_Frame);
    REDER_METHOD(set_Frame);
    REDER_METHOD(get_FrameValid);
    REDER_METHOD(BuildQuad);
    REDER_METHOD(SetMesh);
    REDER_METHOD(ClearMesh);
    REDER_METHOD(Rebuild);
    REDER_METHOD(SetTint);
    REDER_METHOD(ApplyColor);
    REDER_METHOD(Update);
REDER_CLASS_END()
