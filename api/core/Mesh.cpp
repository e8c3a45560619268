#include "api/core/Mesh.h"

#include "api/core/Debug.h"
#include "api/core/NoAllocHelpers.h"
#include "engine/scripting/bindings/MeshABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/InternalCall.h"

namespace RederEngine
{
static_assert(sizeof(Bounds) == sizeof(icall::AABBABI));

namespace
{
constexpr int32_t kTrianglesTopology = 0;
constexpr int32_t kUvSetCount = 8;

Ref<System::String> MessageNamingMesh(const char* format, Mesh* mesh)
{
    return System::String::Format(Str(format), mesh->get_name());
}
} // namespace

void Mesh::ctor()
{
    Internal_Create(this);
}

void Mesh::Internal_Create(Ref<Mesh> mono)
{
    InternalCall<icall::Mesh_Internal_Create>()(mono.Get());
}

int32_t Mesh::DefaultChannelDimension(int32_t channel)
{
    if (channel == kPosition || channel == kNormal)
        return 3;
    if (channel == kTangent || channel == kColor)
        return 4;
    if (channel >= kTexCoord0 && channel < kTexCoord0 + kUvSetCount)
        return 2;
    ThrowNew<System::ArgumentException>(Str("There is no default vertex attribute dimension for this channel."), Str("channel"));
}

int32_t Mesh::UvChannelOf(int32_t uvIndex)
{
    if (uint32_t(uvIndex) >= uint32_t(kUvSetCount))
        ThrowNew<System::ArgumentException>(Str("The uv index is invalid. Must be in the range 0 to 7."), Str("uvIndex"));
    return kTexCoord0 + uvIndex;
}

bool Mesh::HasChannel(int32_t channel) { return InternalCall<icall::Mesh_HasChannel>()(this, channel); }
void Mesh::PrintErrorCantAccessChannel(int32_t channel) { InternalCall<icall::Mesh_PrintErrorCantAccessChannel>()(this, channel); }

void Mesh::ReportIndicesNotAccessible()
{
    Debug::LogError(MessageNamingMesh("Not allowed to access triangles/indices on mesh '{0}' (isReadable is false; Read/Write must be enabled in import settings)", this));
}

bool Mesh::CheckSubmeshAccess(int32_t submesh, bool aboutTriangles)
{
    if (!get_canAccess())
    {
        ReportIndicesNotAccessible();
        return false;
    }
    if (submesh >= 0 && submesh < get_subMeshCount())
        return true;
    Debug::LogError(System::String::Format(Str("Failed getting {0}. Submesh index is out of bounds."), Str(aboutTriangles ? "triangles" : "indices")), this);
    return false;
}

void Mesh::SetChannelData(int32_t channel, int32_t format, int32_t dim, Ref<System::ArrayBase> values, int32_t arraySize)
{
    if (get_canAccess())
        InternalCall<icall::Mesh_SetArrayForChannelImpl>()(this, channel, format, dim, values.Get(), arraySize);
    else
        PrintErrorCantAccessChannel(channel);
}

template<class T>
Ref<System::Array<T>> Mesh::GetChannelArray(int32_t channel, int32_t format, int32_t dim)
{
    if (!get_canAccess())
    {
        PrintErrorCantAccessChannel(channel);
        return System::Array<T>::New(0);
    }
    if (!HasChannel(channel))
        return System::Array<T>::New(0);
    Ref<System::ArrayBase> values = InternalCall<icall::Mesh_GetAllocArrayFromChannelImpl>()(this, channel, format, dim);
    return Cast<System::Array<T>>(values);
}

template<class T>
void Mesh::SetChannelFromList(int32_t channel, int32_t format, int32_t dim, Ref<System::Collections::Generic::List<T>> values)
{
    // The count first: a null list raises before anything reaches the engine.
    int32_t count = values->get_Count();
    SetChannelData(channel, format, dim, NoAllocHelpers::ExtractArrayFromList(values), count);
}

template<class T>
void Mesh::SetUvsFromList(int32_t uvIndex, int32_t dim, Ref<System::Collections::Generic::List<T>> uvs)
{
    if (uint32_t(uvIndex) >= uint32_t(kUvSetCount))
    {
        Debug::LogError(Str("The uv index is invalid. Must be in the range 0 to 7."));
        return;
    }
    SetChannelFromList(kTexCoord0 + uvIndex, kFloat, dim, uvs);
}

Ref<System::Array<Vector3>> Mesh::get_vertices() { return GetChannelArray<Vector3>(kPosition); }
void Mesh::set_vertices(Ref<System::Array<Vector3>> values) { SetChannelFromArray(kPosition, values); }
Ref<System::Array<Vector3>> Mesh::get_normals() { return GetChannelArray<Vector3>(kNormal); }
void Mesh::set_normals(Ref<System::Array<Vector3>> values) { SetChannelFromArray(kNormal, values); }
Ref<System::Array<Vector4>> Mesh::get_tangents() { return GetChannelArray<Vector4>(kTangent); }
void Mesh::set_tangents(Ref<System::Array<Vector4>> values) { SetChannelFromArray(kTangent, values); }
Ref<System::Array<Vector2>> Mesh::get_uv() { return GetChannelArray<Vector2>(kTexCoord0); }
void Mesh::set_uv(Ref<System::Array<Vector2>> values) { SetChannelFromArray(kTexCoord0, values); }
Ref<System::Array<Vector2>> Mesh::get_uv2() { return GetChannelArray<Vector2>(kTexCoord0 + 1); }
Ref<System::Array<Vector2>> Mesh::get_uv3() { return GetChannelArray<Vector2>(kTexCoord0 + 2); }
Ref<System::Array<Vector2>> Mesh::get_uv4() { return GetChannelArray<Vector2>(kTexCoord0 + 3); }
Ref<System::Array<Color>> Mesh::get_colors() { return GetChannelArray<Color>(kColor); }
void Mesh::set_colors(Ref<System::Array<Color>> values) { SetChannelFromArray(kColor, values); }
Ref<System::Array<Color32>> Mesh::get_colors32() { return GetChannelArray<Color32>(kColor, kColor32, 1); }
void Mesh::set_colors32(Ref<System::Array<Color32>> values) { SetChannelFromArray(kColor, kColor32, 1, values); }

void Mesh::SetVertices(Ref<System::Collections::Generic::List<Vector3>> values) { SetChannelFromList(kPosition, values); }
void Mesh::SetNormals(Ref<System::Collections::Generic::List<Vector3>> values) { SetChannelFromList(kNormal, values); }
void Mesh::SetTangents(Ref<System::Collections::Generic::List<Vector4>> values) { SetChannelFromList(kTangent, values); }
void Mesh::SetColors(Ref<System::Collections::Generic::List<Color>> values) { SetChannelFromList(kColor, values); }
void Mesh::SetColors(Ref<System::Collections::Generic::List<Color32>> values) { SetChannelFromList(kColor, kColor32, 1, values); }
void Mesh::SetUVs(int32_t channel, Ref<System::Collections::Generic::List<Vector2>> uvs) { SetUvsFromList(channel, 2, uvs); }

Ref<System::Array<int32_t>> Mesh::GetTrianglesImpl(int32_t submesh, bool applyBaseVertex)
{
    return Cast<System::Array<int32_t>>(Ref<System::ArrayBase>(InternalCall<icall::Mesh_GetTrianglesImpl>()(this, submesh, applyBaseVertex)));
}

Ref<System::Array<int32_t>> Mesh::GetIndicesImpl(int32_t submesh, bool applyBaseVertex)
{
    return Cast<System::Array<int32_t>>(Ref<System::ArrayBase>(InternalCall<icall::Mesh_GetIndicesImpl>()(this, submesh, applyBaseVertex)));
}

Ref<System::Array<int32_t>> Mesh::get_triangles()
{
    if (get_canAccess())
        return GetTrianglesImpl(-1, true);
    ReportIndicesNotAccessible();
    return System::Array<int32_t>::New(0);
}

void Mesh::SetTriangleIndices(Ref<System::Array<int32_t>> triangles)
{
    if (get_canAccess())
        SetTrianglesForSubmesh(-1, triangles, NoAllocHelpers::SafeLength(triangles), true, 0);
    else
        ReportIndicesNotAccessible();
}

Ref<System::Array<int32_t>> Mesh::GetTriangles(int32_t submesh, bool applyBaseVertex)
{
    return CheckSubmeshTrianglesAccess(submesh) ? GetTrianglesImpl(submesh, applyBaseVertex) : System::Array<int32_t>::New(0);
}

Ref<System::Array<int32_t>> Mesh::GetIndices(int32_t submesh, bool applyBaseVertex)
{
    return CheckSubmeshIndicesAccess(submesh) ? GetIndicesImpl(submesh, applyBaseVertex) : System::Array<int32_t>::New(0);
}

void Mesh::SetTriangles(Ref<System::Array<int32_t>> triangles, int32_t submesh, bool calculateBounds, int32_t baseVertex)
{
    if (CheckSubmeshTrianglesAccess(submesh))
        SetTrianglesForSubmesh(submesh, triangles, NoAllocHelpers::SafeLength(triangles), calculateBounds, baseVertex);
}

void Mesh::SetTriangles(Ref<System::Collections::Generic::List<int32_t>> triangles, int32_t submesh, bool calculateBounds, int32_t baseVertex)
{
    if (CheckSubmeshTrianglesAccess(submesh))
    {
        int32_t count = triangles->get_Count();
        SetTrianglesForSubmesh(submesh, NoAllocHelpers::ExtractArrayFromList(triangles), count, calculateBounds, baseVertex);
    }
}

void Mesh::SetTrianglesForSubmesh(int32_t submesh, Ref<System::ArrayBase> triangles, int32_t arraySize, bool calculateBounds, int32_t baseVertex)
{
    InternalCall<icall::Mesh_SetIndicesImpl>()(this, submesh, kTrianglesTopology, triangles.Get(), arraySize, calculateBounds, baseVertex);
}

Ref<System::Array<BoneWeight>> Mesh::get_boneWeights()
{
    return Cast<System::Array<BoneWeight>>(Ref<System::ArrayBase>(InternalCall<icall::Mesh_get_boneWeights>()(this)));
}
void Mesh::set_boneWeights(Ref<System::Array<BoneWeight>> weights) { InternalCall<icall::Mesh_set_boneWeights>()(this, weights.Get()); }
Ref<System::Array<Matrix4x4>> Mesh::get_bindposes()
{
    return Cast<System::Array<Matrix4x4>>(Ref<System::ArrayBase>(InternalCall<icall::Mesh_get_bindposes>()(this)));
}
void Mesh::set_bindposes(Ref<System::Array<Matrix4x4>> poses) { InternalCall<icall::Mesh_set_bindposes>()(this, poses.Get()); }
bool Mesh::get_canAccess() { return InternalCall<icall::Mesh_get_canAccess>()(this); }
int32_t Mesh::get_vertexCount() { return InternalCall<icall::Mesh_get_vertexCount>()(this); }
int32_t Mesh::get_subMeshCount() { return InternalCall<icall::Mesh_get_subMeshCount>()(this); }
void Mesh::set_subMeshCount(int32_t count) { InternalCall<icall::Mesh_set_subMeshCount>()(this, count); }

Bounds Mesh::get_bounds()
{
    Bounds bounds{};
    InternalCall<icall::Mesh_get_bounds_Injected>()(this, reinterpret_cast<icall::AABBABI*>(&bounds));
    return bounds;
}

void Mesh::set_bounds(Bounds bounds)
{
    InternalCall<icall::Mesh_set_bounds_Injected>()(this, reinterpret_cast<const icall::AABBABI*>(&bounds));
}

void Mesh::Clear() { InternalCall<icall::Mesh_ClearImpl>()(this, true); }

void Mesh::RecalculateBounds()
{
    if (get_canAccess())
        InternalCall<icall::Mesh_RecalculateBoundsImpl>()(this);
    else
        Debug::LogError(MessageNamingMesh("Not allowed to call RecalculateBounds() on mesh '{0}'", this));
}

void Mesh::RecalculateNormals()
{
    if (get_canAccess())
        InternalCall<icall::Mesh_RecalculateNormalsImpl>()(this);
    else
        Debug::LogError(MessageNamingMesh("Not allowed to call RecalculateNormals() on mesh '{0}'", this));
}

void Mesh::MarkDynamic()
{
    if (get_canAccess())
        InternalCall<icall::Mesh_MarkDynamicImpl>()(this);
}

int32_t Mesh::get_indexFormat() { return InternalCall<icall::Mesh_get_indexFormat>()(this); }
void Mesh::set_indexFormat(int32_t format) { InternalCall<icall::Mesh_set_indexFormat>()(this, format); }

Ref<Mesh> MeshFilter::get_sharedMesh() { return static_cast<Mesh*>(InternalCall<icall::MeshFilter_get_sharedMesh>()(this)); }
void MeshFilter::set_sharedMesh(Ref<Mesh> mesh) { InternalCall<icall::MeshFilter_set_sharedMesh>()(this, mesh.Get()); }
Ref<Mesh> MeshFilter::get_mesh() { return static_cast<Mesh*>(InternalCall<icall::MeshFilter_get_mesh>()(this)); }

using Vector3List = System::Collections::Generic::List<Vector3>;
using IntList = System::Collections::Generic::List<int32_t>;
using IntArray = System::Array<int32_t>;

REDER_CLASS_BEGIN(Mesh, "RederEngine", "Mesh")
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Internal_Create);
    REDER_METHOD(get_vertices);
    REDER_METHOD(set_vertices);
    REDER_METHOD(get_normals);
    REDER_METHOD(set_normals);
    REDER_METHOD(get_tangents);
    REDER_METHOD(set_tangents);
    REDER_METHOD(get_uv);
    REDER_METHOD(set_uv);
    REDER_METHOD(get_uv2);
    REDER_METHOD(get_uv3);
    REDER_METHOD(get_uv4);
    REDER_METHOD(get_colors);
    REDER_METHOD(set_colors);
    REDER_METHOD(get_colors32);
    REDER_METHOD(set_colors32);
    REDER_METHOD(SetVertices);
    REDER_METHOD(SetNormals);
    REDER_METHOD(SetTangents);
    REDER_METHOD_SIGNATURE(SetColors, void(Ref<System::Collections::Generic::List<Color>>));
    REDER_METHOD_SIGNATURE(SetColors, void(Ref<System::Collections::Generic::List<Color32>>));
    REDER_METHOD(SetUVs);
    REDER_METHOD(get_triangles);
    REDER_METHOD(set_triangles);
    REDER_METHOD(SetTriangleIndices);
    REDER_METHOD_SIGNATURE(GetTriangles, Ref<IntArray>(int32_t));
    REDER_METHOD_SIGNATURE(GetTriangles, Ref<IntArray>(int32_t, bool));
    REDER_METHOD_SIGNATURE(GetIndices, Ref<IntArray>(int32_t));
    REDER_METHOD_SIGNATURE(GetIndices, Ref<IntArray>(int32_t, bool));
    REDER_METHOD_SIGNATURE(SetTriangles, void(Ref<IntArray>, int32_t));
    REDER_METHOD_SIGNATURE(SetTriangles, void(Ref<IntArray>, int32_t, bool, int32_t));
    REDER_METHOD_SIGNATURE(SetTriangles, void(Ref<IntList>, int32_t));
    REDER_METHOD_SIGNATURE(SetTriangles, void(Ref<IntList>, int32_t, bool, int32_t));
    REDER_METHOD(SetTrianglesForSubmesh);
    REDER_METHOD(get_boneWeights);
    REDER_METHOD(set_boneWeights);
    REDER_METHOD(get_bindposes);
    REDER_METHOD(set_bindposes);
    REDER_METHOD(get_canAccess);
    REDER_METHOD(get_vertexCount);
    REDER_METHOD(get_subMeshCount);
    REDER_METHOD(set_subMeshCount);
    REDER_METHOD(get_bounds);
    REDER_METHOD(set_bounds);
    REDER_METHOD(Clear);
    REDER_METHOD(RecalculateBounds);
    REDER_METHOD(RecalculateNormals);
    REDER_METHOD(MarkDynamic);
    REDER_METHOD(get_indexFormat);
    REDER_METHOD(set_indexFormat);
    REDER_METHOD(DefaultChannelDimension);
    REDER_METHOD(UvChannelOf);
    REDER_METHOD(HasChannel);
    REDER_METHOD(PrintErrorCantAccessChannel);
    REDER_METHOD(ReportIndicesNotAccessible);
    REDER_METHOD(CheckSubmeshAccess);
    REDER_METHOD(CheckSubmeshTrianglesAccess);
    REDER_METHOD(CheckSubmeshIndicesAccess);
    REDER_METHOD(SetChannelData);
    REDER_METHOD(GetTrianglesImpl);
    REDER_METHOD(GetIndicesImpl);
    REDER_INTERNAL_CALL_SITE(icall::Mesh_Internal_Create);
    REDER_INTERNAL_CALL_SITE(icall::Mesh_GetTrianglesImpl);
    REDER_INTERNAL_CALL_SITE(icall::Mesh_GetIndicesImpl);
    REDER_INTERNAL_CALL_SITE(icall::Mesh_SetIndicesImpl);
    REDER_INTERNAL_CALL_SITE(icall::Mesh_PrintErrorCantAccessChannel);
    REDER_INTERNAL_CALL_SITE(icall::Mesh_HasChannel);
    REDER_INTERNAL_CALL_SITE(icall::Mesh_SetArrayForChannelImpl);
    REDER_INTERNAL_CALL_SITE(icall::Mesh_GetAllocArrayFromChannelImpl);
    REDER_INTERNAL_CALL_SITE(icall::Mesh_get_boneWeights);
    REDER_INTERNAL_CALL_SITE(icall::Mesh_set_boneWeights);
    REDER_INTERNAL_CALL_SITE(icall::Mesh_get_bindposes);
    REDER_INTERNAL_CALL_SITE(icall::Mesh_set_bindposes);
    REDER_INTERNAL_CALL_SITE(icall::Mesh_get_canAccess);
    REDER_INTERNAL_CALL_SITE(icall::Mesh_get_vertexCount);
    REDER_INTERNAL_CALL_SITE(icall::Mesh_get_subMeshCount);
    REDER_INTERNAL_CALL_SITE(icall::Mesh_set_subMeshCount);
    REDER_INTERNAL_CALL_SITE(icall::Mesh_get_bounds_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Mesh_set_bounds_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Mesh_ClearImpl);
    REDER_INTERNAL_CALL_SITE(icall::Mesh_RecalculateBoundsImpl);
    REDER_INTERNAL_CALL_SITE(icall::Mesh_RecalculateNormalsImpl);
    REDER_INTERNAL_CALL_SITE(icall::Mesh_MarkDynamicImpl);
    REDER_INTERNAL_CALL_SITE(icall::Mesh_get_indexFormat);
    REDER_INTERNAL_CALL_SITE(icall::Mesh_set_indexFormat);
REDER_CLASS_END()

REDER_CLASS_BEGIN(MeshFilter, "RederEngine", "MeshFilter")
    REDER_METHOD(get_sharedMesh);
    REDER_METHOD(set_sharedMesh);
    REDER_METHOD(get_mesh);
    REDER_METHOD(DontStripMeshFilter);
    REDER_INTERNAL_CALL_SITE(icall::MeshFilter_get_sharedMesh);
    REDER_INTERNAL_CALL_SITE(icall::MeshFilter_set_sharedMesh);
    REDER_INTERNAL_CALL_SITE(icall::MeshFilter_get_mesh);
REDER_CLASS_END()
} // namespace RederEngine
