#include "game/world/shapes/StripMeshSource.h"
#include "api/core/GameObject.h"
#include "api/core/Shader.h"
#include "engine/scripting/runtime/ManagedText.h"

using RederEngine::Color;
using RederEngine::Vector2;
using RederEngine::Vector3;

Ref<StripMeshSource> StripMeshSource::Create(Ref<System::Array<Color>> colors, Ref<System::Array<float>> heights, float width, float heightScale)
{
    Ref<StripMeshSource> source = New<StripMeshSource>();
    source->colors = colors;
    source->heights = heights;
    source->size = {width, heightScale};
    source->Rebuild();
    return source;
}

void StripMeshSource::SetData(Ref<System::Array<Color>> newColors, Ref<System::Array<float>> newHeights)
{
    colors = newColors;
    heights = newHeights;
    Rebuild();
}

void StripMeshSource::Rebuild()
{
    const int32_t n = colors->get_Length();
    Ref<System::Array<Vector3>> vertices = System::Array<Vector3>::New(2 * n);
    Ref<System::Array<Color>> shades = System::Array<Color>::New(2 * n);
    Ref<System::Array<Vector3>> normals = System::Array<Vector3>::New(2 * n);
    Ref<System::Array<Vector2>> uv = System::Array<Vector2>::New(2 * n);
    for (int32_t i = 0; i < n; ++i)
    {
        const float y = offset.y + size.y * (*heights)[i];
        (*vertices)[2 * i] = {offset.x, y, 0.0f};
        (*vertices)[2 * i + 1] = {size.x + offset.x, y, 0.0f};
        (*shades)[2 * i] = (*shades)[2 * i + 1] = Color::Multiply((*colors)[i], 0.5f);
        (*normals)[2 * i] = (*normals)[2 * i + 1] = {0.0f, 0.0f, -1.0f};
    }
    Ref<System::Array<int32_t>> triangles = System::Array<int32_t>::New(n > 1 ? 6 * (n - 1) : 0);
    for (int32_t j = 0; j + 1 < n; ++j)
    {
        const int32_t quad[] = {2 * j, 2 * j + 1, 2 * j + 2, 2 * j + 1, 2 * j + 2, 2 * j + 3};
        for (int32_t k = 0; k < 6; ++k)
            (*triangles)[6 * j + k] = quad[k];
    }
    mesh = New<RederEngine::Mesh>();
    mesh->set_vertices(vertices);
    mesh->set_colors(shades);
    mesh->set_normals(normals);
    mesh->set_uv(uv);
    mesh->set_triangles(triangles);
}

Ref<RederEngine::Mesh> StripMeshSource::get_Mesh()
{
    if (!RederEngine::Object::OperatorBool(mesh))
        Rebuild();
    return mesh;
}

Ref<RederEngine::Transform> StripMeshSource::CreateObject(float& width, Ref<RederEngine::MeshRenderer>& renderer, Ref<RederEngine::MeshFilter>& filter)
{
    Ref<RederEngine::GameObject> owner = New<RederEngine::GameObject>(Str(kObjectName));
    renderer = owner->AddComponent<RederEngine::MeshRenderer>();
    renderer->set_sharedMaterial(get_SharedMaterial());
    filter = owner->AddComponent<RederEngine::MeshFilter>();
    filter->set_sharedMesh(get_Mesh());
    width = size.x;
    return owner->get_transform();
}

Ref<RederEngine::Transform> StripMeshSource::CreateObject()
{
    float width;
    Ref<RederEngine::MeshRenderer> renderer;
    Ref<RederEngine::MeshFilter> filter;
    return CreateObject(width, renderer, filter);
}

Ref<RederEngine::Material> StripMeshSource::get_SharedMaterial()
{
    Statics& statics = StaticsOf<StripMeshSource>();
    if (!RederEngine::Object::OperatorBool(statics.sharedMaterial))
    {
        statics.sharedMaterial = New<RederEngine::Material>(RederEngine::Shader::Find(Str(kShaderName)));
        statics.sharedMaterial->set_renderQueue(kRenderQueue);
    }
    return statics.sharedMaterial;
}

REDER_CLASS_BEGIN(StripMeshSource, "", "StripMeshSource")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(mesh);
    REDER_FIELD(size);
    REDER_FIELD(colors);
    REDER_FIELD(heights);
    REDER_FIELD(offset);
    REDER_STATICS();
    REDER_STATIC_FIELD(sharedMaterial);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Create);
    REDER_METHOD(SetData);
    REDER_METHOD(Rebuild);
    REDER_METHOD(get_Mesh);
    REDER_METHOD(ClearMesh);
    REDER_METHOD(get_Colors);
    REDER_METHOD(get_Heights);
    REDER_METHOD(get_Width);
    REDER_METHOD(get_Size);
    REDER_METHOD(set_Size);
    REDER_METHOD(get_Offset);
    REDER_METHOD(set_Offset);
    REDER_METHOD_SIGNATURE(CreateObject, Ref<RederEngine::Transform>(float&, Ref<RederEngine::MeshRenderer>&, Ref<RederEngine::MeshFilter>&)).Out(0).Out(1).Out(2);
    REDER_METHOD_SIGNATURE(CreateObject, Ref<RederEngine::Transform>());
    REDER_METHOD(get_SharedMaterial);
REDER_CLASS_END()
