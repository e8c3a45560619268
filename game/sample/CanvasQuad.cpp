#include "game/sample/CanvasQuad.h"

#include "api/core/Mesh.h"
#include "api/core/Texture.h"
#include "api/ui/Canvas.h"
#include "api/ui/CanvasRenderer.h"
#include "engine/scripting/runtime/ClassRegistration.h"

using namespace RederEngine;

void CanvasQuad::Update()
{
    if (m_Built)
        return;
    m_Built = true;
    Ref<CanvasRenderer> renderer = GetComponent<CanvasRenderer>();
    if (renderer == nullptr)
        return;
    const float x = width * 0.5f, y = height * 0.5f;
    Ref<System::Array<Vector3>> vertices = System::Array<Vector3>::New(4);
    (*vertices)[0] = Vector3{-x, -y, 0.0f};
    (*vertices)[1] = Vector3{-x, y, 0.0f};
    (*vertices)[2] = Vector3{x, y, 0.0f};
    (*vertices)[3] = Vector3{x, -y, 0.0f};
    Ref<System::Array<Color32>> colors = System::Array<Color32>::New(4);
    Ref<System::Array<Vector2>> uvs = System::Array<Vector2>::New(4);
    for (int32_t i = 0; i < 4; ++i)
    {
        (*colors)[i] = Color32{255, 255, 255, 255};
        (*uvs)[i] = Vector2{i >= 2 ? 1.0f : 0.0f, i == 1 || i == 2 ? 1.0f : 0.0f};
    }
    Ref<System::Array<int32_t>> triangles = System::Array<int32_t>::New(6);
    const int32_t indices[6] = {0, 1, 2, 2, 3, 0};
    for (int32_t i = 0; i < 6; ++i)
        (*triangles)[i] = indices[i];
    Ref<Mesh> mesh = New<Mesh>();
    mesh->set_vertices(vertices);
    mesh->set_colors32(colors);
    mesh->set_uv(uvs);
    mesh->set_triangles(triangles);
    renderer->SetMesh(mesh);
    renderer->SetMaterialWithTexture(Canvas::GetDefaultCanvasMaterial(), Texture2D::get_whiteTexture());
    renderer->SetColor(color);
}

REDER_CLASS_BEGIN(CanvasQuad, "", "CanvasQuad")
    REDER_FIELD(width);
    REDER_FIELD(height);
    REDER_FIELD(color);
    REDER_FIELD_ACCESS(m_Built, kFieldPrivate);
    REDER_METHOD(Update);
REDER_CLASS_END()
