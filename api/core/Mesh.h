// RederEngine.Mesh and RederEngine.MeshFilter: the managed faces of the engine's mesh asset and of
// the component that hands a mesh to a renderer. The data lives natively; the managed side adds
// the readability checks, the channel dimensions, the sub-mesh range checks and the list forms,
// which pass a list's own storage with its count instead of a copy.
#pragma once
#include "api/core/BoneWeight.h"
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Bounds.h"
#include "api/core/math/Color.h"
#include "api/core/math/Matrix4x4.h"
#include "api/core/math/Vector2.h"
#include "api/core/math/Vector3.h"
#include "api/core/math/Vector4.h"
#include "engine/scripting/runtime/ManagedList.h"

namespace RederEngine
{
class Mesh final : public Object
{
    REDER_CLASS(Mesh, Object);

    // RederEngine.Rendering.VertexAttribute.
    enum Channel : int32_t
    {
        kPosition = 0,
        kNormal = 1,
        kTangent = 2,
        kColor = 3,
        kTexCoord0 = 4,
        kBlendWeight = 12,
        kBlendIndices = 13,
    };
    // RederEngine.Mesh/InternalVertexChannelType.
    enum ChannelFormat : int32_t
    {
        kFloat = 0,
        kColor32 = 2,
    };

    void ctor();
    static void Internal_Create(Ref<Mesh> mono);

    Ref<System::Array<Vector3>> get_vertices();
    void set_vertices(Ref<System::Array<Vector3>> values);
    Ref<System::Array<Vector3>> get_normals();
    void set_normals(Ref<System::Array<Vector3>> values);
    Ref<System::Array<Vector4>> get_tangents();
    void set_tangents(Ref<System::Array<Vector4>> values);
    Ref<System::Array<Vector2>> get_uv();
    void set_uv(Ref<System::Array<Vector2>> values);
    Ref<System::Array<Vector2>> get_uv2();
    Ref<System::Array<Vector2>> get_uv3();
    Ref<System::Array<Vector2>> get_uv4();
    Ref<System::Array<Color>> get_colors();
    void set_colors(Ref<System::Array<Color>> values);
    Ref<System::Array<Color32>> get_colors32();
    void set_colors32(Ref<System::Array<Color32>> values);

    // A null list raises System.NullReferenceException.
    void SetVertices(Ref<System::Collections::Generic::List<Vector3>> values);
    void SetNormals(Ref<System::Collections::Generic::List<Vector3>> values);
    void SetTangents(Ref<System::Collections::Generic::List<Vector4>> values);
    void SetColors(Ref<System::Collections::Generic::List<Color>> values);
    void SetColors(Ref<System::Collections::Generic::List<Color32>> values);
    // A set outside 0 to 7 logs and sets nothing.
    void SetUVs(int32_t channel, Ref<System::Collections::Generic::List<Vector2>> uvs);

    Ref<System::Array<int32_t>> get_triangles();
    void set_triangles(Ref<System::Array<int32_t>> triangles) { SetTriangleIndices(triangles); }
    void SetTriangleIndices(Ref<System::Array<int32_t>> triangles);
    // A sub-mesh out of range logs with the mesh as context and gives an empty array.
    Ref<System::Array<int32_t>> GetTriangles(int32_t submesh) { return GetTriangles(submesh, true); }
    Ref<System::Array<int32_t>> GetTriangles(int32_t submesh, bool applyBaseVertex);
    Ref<System::Array<int32_t>> GetIndices(int32_t submesh) { return GetIndices(submesh, true); }
    Ref<System::Array<int32_t>> GetIndices(int32_t submesh, bool applyBaseVertex);
    void SetTriangles(Ref<System::Array<int32_t>> triangles, int32_t submesh) { SetTriangles(triangles, submesh, true, 0); }
    void SetTriangles(Ref<System::Array<int32_t>> triangles, int32_t submesh, bool calculateBounds, int32_t baseVertex);
    void SetTriangles(Ref<System::Collections::Generic::List<int32_t>> triangles, int32_t submesh) { SetTriangles(triangles, submesh, true, 0); }
    void SetTriangles(Ref<System::Collections::Generic::List<int32_t>> triangles, int32_t submesh, bool calculateBounds, int32_t baseVertex);
    void SetTrianglesForSubmesh(int32_t submesh, Ref<System::ArrayBase> triangles, int32_t arraySize, bool calculateBounds, int32_t baseVertex);

    Ref<System::Array<BoneWeight>> get_boneWeights();
    void set_boneWeights(Ref<System::Array<BoneWeight>> weights);
    Ref<System::Array<Matrix4x4>> get_bindposes();
    void set_bindposes(Ref<System::Array<Matrix4x4>> poses);
    bool get_canAccess();
    int32_t get_vertexCount();
    int32_t get_subMeshCount();
    void set_subMeshCount(int32_t count);
    Bounds get_bounds();
    void set_bounds(Bounds bounds);

    // Keeps the vertex layout.
    void Clear();
    void RecalculateBounds();
    void RecalculateNormals();
    // Silent on an unreadable mesh.
    void MarkDynamic();
    // 0: 16-bit indices, 1: 32-bit (for more than 65,535 vertices); set before the triangles.
    int32_t get_indexFormat();
    void set_indexFormat(int32_t format);

    // System.ArgumentException for blend weights, blend indices and values outside the channels.
    static int32_t DefaultChannelDimension(int32_t channel);
    static int32_t UvChannelOf(int32_t uvIndex);
    bool HasChannel(int32_t channel);
    void PrintErrorCantAccessChannel(int32_t channel);
    void ReportIndicesNotAccessible();
    bool CheckSubmeshAccess(int32_t submesh, bool aboutTriangles);
    bool CheckSubmeshTrianglesAccess(int32_t submesh) { return CheckSubmeshAccess(submesh, true); }
    bool CheckSubmeshIndicesAccess(int32_t submesh) { return CheckSubmeshAccess(submesh, false); }
    void SetChannelData(int32_t channel, int32_t format, int32_t dim, Ref<System::ArrayBase> values, int32_t arraySize);

    template<class T>
    Ref<System::Array<T>> GetChannelArray(int32_t channel) { return GetChannelArray<T>(channel, kFloat, DefaultChannelDimension(channel)); }
    template<class T>
    Ref<System::Array<T>> GetChannelArray(int32_t channel, int32_t format, int32_t dim);
    template<class T>
    void SetChannelFromArray(int32_t channel, int32_t format, int32_t dim, Ref<System::Array<T>> values)
    {
        SetChannelData(channel, format, dim, values, values ? values->get_Length() : 0);
    }
    template<class T>
    void SetChannelFromArray(int32_t channel, Ref<System::Array<T>> values) { SetChannelFromArray(channel, kFloat, DefaultChannelDimension(channel), values); }
    template<class T>
    void SetChannelFromList(int32_t channel, int32_t format, int32_t dim, Ref<System::Collections::Generic::List<T>> values);
    template<class T>
    void SetChannelFromList(int32_t channel, Ref<System::Collections::Generic::List<T>> values) { SetChannelFromList(channel, kFloat, DefaultChannelDimension(channel), values); }
    template<class T>
    void SetUvsFromList(int32_t uvIndex, int32_t dim, Ref<System::Collections::Generic::List<T>> uvs);

    Ref<System::Array<int32_t>> GetTrianglesImpl(int32_t submesh, bool applyBaseVertex);
    Ref<System::Array<int32_t>> GetIndicesImpl(int32_t submesh, bool applyBaseVertex);
};

class MeshFilter final : public Component
{
    REDER_CLASS(MeshFilter, Component);

    Ref<Mesh> get_sharedMesh();
    void set_sharedMesh(Ref<Mesh> mesh);
    // The filter's own instance of its shared mesh, made on first use.
    Ref<Mesh> get_mesh();
    // Named by the engine so the class is kept.
    void DontStripMeshFilter() {}
};
} // namespace RederEngine
