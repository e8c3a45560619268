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
    Append(m_Positions, mesh->get_vertices());
    Append(m_Colors, mesh->get_colors32());
    Append(m_Uv0S, mesh->get_uv());
    Append(m_Uv1S, mesh->get_uv2());
    Append(m_Uv2S, mesh->get_uv3());
    Append(m_Uv3S, mesh->get_uv4());
    Append(m_Normals, mesh->get_normals());
    Append(m_Tangents, mesh->get_tangents());
    Append(m_Indices, mesh->GetIndices(0));
}

void VertexHelper::Statics::cctor(Statics& statics)
{
    statics.s_DefaultNormal = Vector3{0, 0, -1};
    statics.s_DefaultTangent = Vector4{1, 0, 0, -1};
}

void VertexHelper::EnsureLists()
{
    if (m_ListsReady)
        return;
    m_Positions = ListRecycler<Vector3>::Acquire();
    m_Colors = ListRecycler<Color32>::Acquire();
    m_Uv0S = ListRecycler<Vector2>::Acquire();
    m_Uv1S = ListRecycler<Vector2>::Acquire();
    m_Uv2S = ListRecycler<Vector2>::Acquire();
    m_Uv3S = ListRecycler<Vector2>::Acquire();
    m_Normals = ListRecycler<Vector3>::Acquire();
    m_Tangents = ListRecycler<Vector4>::Acquire();
    m_Indices = ListRecycler<int32_t>::Acquire();
    m_ListsReady = true;
}

void VertexHelper::Dispose()
{
    if (!m_ListsReady)
        return;
    Return(m_Positions);
    Return(m_Colors);
    Return(m_Uv0S);
    Return(m_Uv1S);
    Return(m_Uv2S);
    Return(m_Uv3S);
    Return(m_Normals);
    Return(m_Tangents);
    Return(m_Indices);
    m_ListsReady = false;
}

void VertexHelper::Clear()
{
    if (!m_ListsReady)
        return;
    m_Positions->Clear();
    m_Colors->Clear();
    m_Uv0S->Clear();
    m_Uv1S->Clear();
    m_Uv2S->Clear();
    m_Uv3S->Clear();
    m_Normals->Clear();
    m_Tangents->Clear();
    m_Indices->Clear();
}

void VertexHelper::PopulateUIVertex(UIVertex& vertex, int32_t i)
{
    EnsureLists();
    vertex.position = (*m_Positions)[i];
    vertex.color = (*m_Colors)[i];
    vertex.uv0 = (*m_Uv0S)[i];
    vertex.uv1 = (*m_Uv1S)[i];
    vertex.uv2 = (*m_Uv2S)[i];
    vertex.uv3 = (*m_Uv3S)[i];
    vertex.normal = (*m_Normals)[i];
    vertex.tangent = (*m_Tangents)[i];
}

void VertexHelper::SetUIVertex(UIVertex vertex, int32_t i)
{
    EnsureLists();
    (*m_Positions)[i] = vertex.position;
    (*m_Colors)[i] = vertex.color;
    (*m_Uv0S)[i] = vertex.uv0;
    (*m_Uv1S)[i] = vertex.uv1;
    (*m_Uv2S)[i] = vertex.uv2;
    (*m_Uv3S)[i] = vertex.uv3;
    (*m_Normals)[i] = vertex.normal;
    (*m_Tangents)[i] = vertex.tangent;
}

void VertexHelper::FillMesh(Ref<Mesh> mesh)
{
    EnsureLists();
    mesh->Clear();
    if (m_Positions->get_Count() >= kMaxMeshVertices)
        ThrowNew<System::ArgumentException>(Str("Mesh can not have more than 65000 vertices"));
    mesh->SetVertices(m_Positions);
    mesh->SetColors(m_Colors);
    mesh->SetUVs(0, m_Uv0S);
    mesh->SetUVs(1, m_Uv1S);
    mesh->SetUVs(2, m_Uv2S);
    mesh->SetUVs(3, m_Uv3S);
    mesh->SetNormals(m_Normals);
    mesh->SetTangents(m_Tangents);
    mesh->SetTriangles(m_Indices, 0);
    mesh->RecalculateBounds();
}

void VertexHelper::AddVert(Vector3 position, Color32 color, Vector2 uv0, Vector2 uv1, Vector2 uv2, Vector2 uv3, Vector3 normal, Vector4 tangent)
{
    EnsureLists();
    m_Positions->Add(position);
    m_Colors->Add(color);
    m_Uv0S->Add(uv0);
    m_Uv1S->Add(uv1);
    m_Uv2S->Add(uv2);
    m_Uv3S->Add(uv3);
    m_Normals->Add(normal);
    m_Tangents->Add(tangent);
}

void VertexHelper::AddVert(Vector3 position, Color32 color, Vector2 uv0, Vector2 uv1, Vector3 normal, Vector4 tangent)
{
    AddVert(position, color, uv0, uv1, Vector2{0, 0}, Vector2{0, 0}, normal, tangent);
}

void VertexHelper::AddVert(Vector3 position, Color32 color, Vector2 uv0)
{
    const Statics& statics = StaticsOf<VertexHelper>();
    AddVert(position, color, uv0, Vector2{0, 0}, statics.s_DefaultNormal, statics.s_DefaultTangent);
}

void VertexHelper::AddVert(UIVertex vertex) { AddVert(vertex.position, vertex.color, vertex.uv0, vertex.uv1, vertex.normal, vertex.tangent); }

void VertexHelper::AddTriangle(int32_t a, int32_t b, int32_t c)
{
    EnsureLists();
    m_Indices->Add(a);
    m_Indices->Add(b);
    m_Indices->Add(c);
}

void VertexHelper::AddUIVertexQuad(Ref<System::Array<UIVertex>> vertices)
{
    const int32_t start = get_currentVertCount();
    for (int32_t i = 0; i < 4; ++i)
    {
        const UIVertex& v = (*vertices)[i];
        AddVert(v.position, v.color, v.uv0, v.uv1, v.normal, v.tangent);
    }
    AddTriangle(start, start + 1, start + 2);
    AddTriangle(start + 2, start + 3, start);
}

void VertexHelper::AddUIVertexStream(Ref<List<UIVertex>> vertices, Ref<List<int32_t>> indices)
{
    EnsureLists();
    if (vertices.Get() != nullptr)
        CanvasRenderer::SplitUIVertexStreams(vertices, m_Positions, m_Colors, m_Uv0S, m_Uv1S, m_Uv2S, m_Uv3S, m_Normals, m_Tangents);
    if (indices.Get() != nullptr)
        for (int32_t i = 0; i < indices->get_Count(); ++i)
            m_Indices->Add((*indices)[i]);
}

void VertexHelper::AddUIVertexTriangleStream(Ref<List<UIVertex>> vertices)
{
    if (vertices.Get() == nullptr)
        return;
    EnsureLists();
    CanvasRenderer::SplitUIVertexStreams(vertices, m_Positions, m_Colors, m_Uv0S, m_Uv1S, m_Uv2S, m_Uv3S, m_Normals, m_Tangents, m_Indices);
}

void VertexHelper::GetUIVertexStream(Ref<List<UIVertex>> stream)
{
    if (stream.Get() == nullptr)
        return;
    EnsureLists();
    CanvasRenderer::CreateUIVertexStream(stream, m_Positions, m_Colors, m_Uv0S, m_Uv1S, m_Uv2S, m_Uv3S, m_Normals, m_Tangents, m_Indices);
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
    REDER_FIELD_ACCESS(m_Positions, kFieldPrivate);
    REDER_FIELD_ACCESS(m_Colors, kFieldPrivate);
    REDER_FIELD_ACCESS(m_Uv0S, kFieldPrivate);
    REDER_FIELD_ACCESS(m_Uv1S, kFieldPrivate);
    REDER_FIELD_ACCESS(m_Uv2S, kFieldPrivate);
    REDER_FIELD_ACCESS(m_Uv3S, kFieldPrivate);
    REDER_FIELD_ACCESS(m_Normals, kFieldPrivate);
    REDER_FIELD_ACCESS(m_Tangents, kFieldPrivate);
    REDER_FIELD_ACCESS(m_Indices, kFieldPrivate);
    REDER_FIELD_ACCESS(m_ListsReady, kFieldPrivate);
    REDER_STATICS();
    REDER_STATIC_FIELD(s_DefaultNormal);
    REDER_STATIC_FIELD(s_DefaultTangent);
    REDER_METHOD(Dispose);
    REDER_METHOD(Clear);
    REDER_METHOD(get_currentVertCount);
    REDER_METHOD(get_currentIndexCount);
    REDER_METHOD(PopulateUIVertex);
    REDER_METHOD(SetUIVertex);
    REDER_METHOD(FillMesh);
    REDER_METHOD_SIGNATURE(AddVert, AddFull);
    REDER_METHOD_SIGNATURE(AddVert, AddSix);
    REDER_METHOD_SIGNATURE(AddVert, AddThree);
    REDER_METHOD_SIGNATURE(AddVert, AddRecord);
    REDER_METHOD(AddTriangle);
    REDER_METHOD(AddUIVertexQuad);
    REDER_METHOD(AddUIVertexStream);
    REDER_METHOD(AddUIVertexTriangleStream);
    REDER_METHOD(GetUIVertexStream);
REDER_CLASS_END()

REDER_CLASS_BEGIN(VertexUtility, "RederEngine.UI", "VertexUtility")
    REDER_METHOD(AddVert);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PropertySetter, "RederEngine.UI", "PropertySetter")
    REDER_METHOD(SetColor);
REDER_CLASS_END()
} // namespace RederEngine::UI
