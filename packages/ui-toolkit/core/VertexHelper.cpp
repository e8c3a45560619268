#include "packages/ui-toolkit/core/VertexHelper.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "packages/ui-toolkit/core/RecyclePool.h"

namespace RederEngine::UI
{
namespace
{
constexpr int32_t kMaxMeshVertices = 65000;

template<class T>
void Return(Ref<System::Collections::Generic::List<T>>& list)
{
    ListRecycler<T>::Recycle(list);
    list = nullptr;
}


template<class T>
void Append(const Ref<System::Collections::Generic::List<T>>& list, const Ref<System::Array<T>>& values)
{
    for (int32_t i = 0; i < values->get_Length(); ++i)
        list->Add((*values)[i]);
}
} // namespace

void VertexHelper::ctor(Ref<Mesh> mesh)
{
    EnsureLists();
    Append(positions, mesh->get_vertices());
    Append(colors, mesh->get_colors32());
    Append(uv0s, mesh->get_uv());
    Append(uv1s, mesh->get_uv2());
    Append(uv2s, mesh->get_uv3());
    Append(uv3s, mesh->get_uv4());
    Append(normals, mesh->get_normals());
    Append(tangents, mesh->get_tangents());
    Append(indices, mesh->GetIndices(0));
}

void VertexHelper::Statics::cctor(Statics& statics)
{
    statics.s_DefaultNormal = Vector3{0, 0, -1};
    statics.s_DefaultTangent = Vector4{1, 0, 0, -1};
}

void VertexHelper::EnsureLists()
{
    if (listsReady)
        return;
    positions = ListRecycler<Vector3>::Acquire();
    colors = ListRecycler<Color32>::Acquire();
    uv0s = ListRecycler<Vector2>::Acquire();
    uv1s = ListRecycler<Vector2>::Acquire();
    uv2s = ListRecycler<Vector2>::Acquire();
    uv3s = ListRecycler<Vector2>::Acquire();
    normals = ListRecycler<Vector3>::Acquire();
    tangents = ListRecycler<Vector4>::Acquire();
    indices = ListRecycler<int32_t>::Acquire();
    listsReady = true;
}

void VertexHelper::Dispose()
{
    if (!listsReady)
        return;
    Return(positions);
    Return(colors);
    Return(uv0s);
    Return(uv1s);
    Return(uv2s);
    Return(uv3s);
    Return(normals);
    Return(tangents);
    Return(indices);
    listsReady = false;
}

void VertexHelper::Clear()
{
    if (!listsReady)
        return;
    positions->Clear();
    colors->Clear();
    uv0s->Clear();
    uv1s->Clear();
    uv2s->Clear();
    uv3s->Clear();
    normals->Clear();
    tangents->Clear();
    indices->Clear();
}

void VertexHelper::ReadVertex(UIVertex& vertex, int32_t i)
{
    EnsureLists();
    vertex.position = (*positions)[i];
    vertex.color = (*colors)[i];
    vertex.uv0 = (*uv0s)[i];
    vertex.uv1 = (*uv1s)[i];
    vertex.uv2 = (*uv2s)[i];
    vertex.uv3 = (*uv3s)[i];
    vertex.normal = (*normals)[i];
    vertex.tangent = (*tangents)[i];
}

void VertexHelper::WriteVertex(UIVertex vertex, int32_t i)
{
    EnsureLists();
    (*positions)[i] = vertex.position;
    (*colors)[i] = vertex.color;
    (*uv0s)[i] = vertex.uv0;
    (*uv1s)[i] = vertex.uv1;
    (*uv2s)[i] = vertex.uv2;
    (*uv3s)[i] = vertex.uv3;
    (*normals)[i] = vertex.normal;
    (*tangents)[i] = vertex.tangent;
}

void VertexHelper::FillMesh(Ref<Mesh> mesh)
{
    EnsureLists();
    mesh->Clear();
    if (positions->get_Count() >= kMaxMeshVertices)
        ThrowNew<System::ArgumentException>(Str("Mesh can not have more than 65000 vertices"));
    mesh->SetVertices(positions);
    mesh->SetColors(colors);
    mesh->SetUVs(0, uv0s);
    mesh->SetUVs(1, uv1s);
    mesh->SetUVs(2, uv2s);
    mesh->SetUVs(3, uv3s);
    mesh->SetNormals(normals);
    mesh->SetTangents(tangents);
    mesh->SetTriangles(indices, 0);
    mesh->RecalculateBounds();
}

void VertexHelper::AddVertex(Vector3 position, Color32 color, Vector2 uv0, Vector2 uv1, Vector2 uv2, Vector2 uv3, Vector3 normal, Vector4 tangent)
{
    EnsureLists();
    positions->Add(position);
    colors->Add(color);
    uv0s->Add(uv0);
    uv1s->Add(uv1);
    uv2s->Add(uv2);
    uv3s->Add(uv3);
    normals->Add(normal);
    tangents->Add(tangent);
}

void VertexHelper::AddVertex(Vector3 position, Color32 color, Vector2 uv0, Vector2 uv1, Vector3 normal, Vector4 tangent)
{
    AddVertex(position, color, uv0, uv1, Vector2{0, 0}, Vector2{0, 0}, normal, tangent);
}

void VertexHelper::AddVertex(Vector3 position, Color32 color, Vector2 uv0)
{
    const Statics& statics = StaticsOf<VertexHelper>();
    AddVertex(position, color, uv0, Vector2{0, 0}, statics.s_DefaultNormal, statics.s_DefaultTangent);
}

void VertexHelper::AddVertex(UIVertex vertex) { AddVertex(vertex.position, vertex.color, vertex.uv0, vertex.uv1, vertex.normal, vertex.tangent); }

void VertexHelper::AddTriangle(int32_t a, int32_t b, int32_t c)
{
    EnsureLists();
    indices->Add(a);
    indices->Add(b);
    indices->Add(c);
}

void VertexHelper::AddQuad(Ref<System::Array<UIVertex>> vertices)
{
    const int32_t start = VertexCount();
    for (int32_t i = 0; i < 4; ++i)
    {
        const UIVertex& v = (*vertices)[i];
        AddVertex(v.position, v.color, v.uv0, v.uv1, v.normal, v.tangent);
    }
    AddTriangle(start, start + 1, start + 2);
    AddTriangle(start + 2, start + 3, start);
}

void VertexHelper::AddStream(Ref<List<UIVertex>> vertices, Ref<List<int32_t>> indexList)
{
    EnsureLists();
    if (vertices.Get() != nullptr)
        CanvasRenderer::SplitUIVertexStreams(vertices, positions, colors, uv0s, uv1s, uv2s, uv3s, normals, tangents);
    if (indexList.Get() != nullptr)
        for (int32_t i = 0; i < indexList->get_Count(); ++i)
            indices->Add((*indexList)[i]);
}

void VertexHelper::AddTriangleStream(Ref<List<UIVertex>> vertices)
{
    if (vertices.Get() == nullptr)
        return;
    EnsureLists();
    CanvasRenderer::SplitUIVertexStreams(vertices, positions, colors, uv0s, uv1s, uv2s, uv3s, normals, tangents, indices);
}

void VertexHelper::ReadTriangleStream(Ref<List<UIVertex>> stream)
{
    if (stream.Get() == nullptr)
        return;
    EnsureLists();
    CanvasRenderer::CreateUIVertexStream(stream, positions, colors, uv0s, uv1s, uv2s, uv3s, normals, tangents, indices);
}

bool PropertySetter::SetColor(Color& stored, Color value)
{
    if (stored.r == value.r && stored.g == value.g && stored.b == value.b && stored.a == value.a)
        return false;
    stored = value;
    return true;
}

namespace
{
using AddFull = void(Vector3, Color32, Vector2, Vector2, Vector2, Vector2, Vector3, Vector4);
using AddSix = void(Vector3, Color32, Vector2, Vector2, Vector3, Vector4);
using AddThree = void(Vector3, Color32, Vector2);
using AddRecord = void(UIVertex);
} // namespace

REDER_CLASS_BEGIN(VertexHelper, "RederEngine.UI", "VertexHelper")
    REDER_IMPLEMENTS(System::IDisposable);
    REDER_CONSTRUCTOR(void());
    REDER_CONSTRUCTOR(void(Ref<Mesh>));
    REDER_FIELD_ACCESS(positions, kFieldPrivate);
    REDER_FIELD_ACCESS(colors, kFieldPrivate);
    REDER_FIELD_ACCESS(uv0s, kFieldPrivate);
    REDER_FIELD_ACCESS(uv1s, kFieldPrivate);
    REDER_FIELD_ACCESS(uv2s, kFieldPrivate);
    REDER_FIELD_ACCESS(uv3s, kFieldPrivate);
    REDER_FIELD_ACCESS(normals, kFieldPrivate);
    REDER_FIELD_ACCESS(tangents, kFieldPrivate);
    REDER_FIELD_ACCESS(indices, kFieldPrivate);
    REDER_FIELD_ACCESS(listsReady, kFieldPrivate);
    REDER_STATICS();
    REDER_STATIC_FIELD(s_DefaultNormal);
    REDER_STATIC_FIELD(s_DefaultTangent);
    REDER_METHOD(Dispose);
    REDER_METHOD(Clear);
    REDER_METHOD(VertexCount);
    REDER_METHOD(IndexCount);
    REDER_METHOD(ReadVertex);
    REDER_METHOD(WriteVertex);
    REDER_METHOD(FillMesh);
    REDER_METHOD_SIGNATURE(AddVertex, AddFull);
    REDER_METHOD_SIGNATURE(AddVertex, AddSix);
    REDER_METHOD_SIGNATURE(AddVertex, AddThree);
    REDER_METHOD_SIGNATURE(AddVertex, AddRecord);
    REDER_METHOD(AddTriangle);
    REDER_METHOD(AddQuad);
    REDER_METHOD(AddStream);
    REDER_METHOD(AddTriangleStream);
    REDER_METHOD(ReadTriangleStream);
REDER_CLASS_END()

REDER_CLASS_BEGIN(VertexUtility, "RederEngine.UI", "VertexUtility")
    REDER_METHOD(AddVert);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PropertySetter, "RederEngine.UI", "PropertySetter")
    REDER_METHOD(SetColor);
REDER_CLASS_END()
} // namespace RederEngine::UI
