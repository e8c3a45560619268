#include "engine/render/mesh/MeshBindings.h"

#include <cstring>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/text/StringFormat.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/render/mesh/MeshFilter.h"
#include "engine/render/mesh/SharedMeshData.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/ScriptingExceptions.h"
#include "engine/scripting/bindings/BindingFrame.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/bindings/MeshABI.h"
#include "engine/scripting/runtime/ManagedException.h"

System::ArrayBase* ValueArrayToManaged(ManagedClass* elementClass, const void* elements, size_t count, size_t elementSize)
{
    if (elementClass == nullptr)
        ThrowManagedException(MakeArgumentException("Cannot unmarshal. No scripting class type for element!"));
    System::ArrayBase* array = NewManagedArray(elementClass, uint32_t(count));
    if (count != 0)
        std::memcpy(ManagedArrayElementAddress(array, 0, int32_t(elementSize)), elements, count * elementSize);
    return array;
}

namespace
{
static_assert(sizeof(BoneWeights4) == 32);
static_assert(sizeof(Matrix4x4f) == 64);
static_assert(sizeof(icall::AABBABI) == sizeof(AABB));

enum : int32_t
{
    kChannelPosition = 0,
    kChannelNormal = 1,
    kChannelTangent = 2,
    kChannelColor = 3,
    kChannelTexCoord0 = 4,
    kChannelTexCoord7 = 11,
};

// Bytes of one element the call reads for the channel; 0 where it reads none (an unknown channel
// or a texture-coordinate dimension outside 2 to 4).
size_t ChannelElementSize(int32_t channel, int32_t format, int32_t dim)
{
    switch (channel)
    {
    case kChannelPosition:
    case kChannelNormal: return 12;
    case kChannelTangent: return 16;
    case kChannelColor: return format != 0 ? 4 : 16;
    default: break;
    }
    if (channel >= kChannelTexCoord0 && channel <= kChannelTexCoord7 && dim >= 2 && dim <= 4)
        return size_t(dim) * sizeof(float);
    return 0;
}

// The first arraySize elements must lie inside the array: anything else would read past its end.
const void* CheckedArrayElements(System::ArrayBase* array, int32_t arraySize, size_t elementSize)
{
    const uint64_t available = array != nullptr
        ? uint64_t(ManagedArrayLength(array)) * uint64_t(ManagedArrayClassElementSize(ManagedObjectClass(reinterpret_cast<System::Object*>(array))))
        : 0;
    if (arraySize < 0 || uint64_t(arraySize) * elementSize > available)
        ThrowNew<System::ArgumentOutOfRangeException>(Str("arraySize"));
    return array != nullptr ? ManagedArrayElementAddress(array, 0, 1) : nullptr;
}

System::ArrayBase* IndicesToManaged(const dynamic_array<uint32_t>& indices)
{
    return ValueArrayToManaged(GetCommonManagedClasses().int32, indices.data(), indices.size(), sizeof(uint32_t));
}

void CreateMesh(System::Object* mono)
{
    RequireArgument(mono, "mono");
    Mesh* mesh = NewObject<Mesh>(kMemGeometry);
    mesh->ResetToDefaults();
    BindManagedObjectToNative(mono, mesh);
    mesh->AwakeAfterLoad(kAwakeAfterCreation);
}

System::ArrayBase* MeshGetTriangles(System::Object* self, int32_t submesh, bool applyBaseVertex)
{
    Mesh& mesh = GetNativeSelf<Mesh>(self);
    dynamic_array<uint32_t> indices(kMemTempAlloc);
    mesh.GetTriangles(submesh, applyBaseVertex, indices);
    return IndicesToManaged(indices);
}

System::ArrayBase* MeshGetIndices(System::Object* self, int32_t submesh, bool applyBaseVertex)
{
    Mesh& mesh = GetNativeSelf<Mesh>(self);
    dynamic_array<uint32_t> indices(kMemTempAlloc);
    mesh.GetIndices(submesh, applyBaseVertex, indices);
    return IndicesToManaged(indices);
}

void SetMeshIndicesFromScript(System::Object* self, int32_t submesh, int32_t topology, System::ArrayBase* indices, int32_t arraySize, bool calculateBounds,
                    int32_t baseVertex)
{
    Mesh& mesh = GetNativeSelf<Mesh>(self);
    const void* elements = CheckedArrayElements(indices, arraySize, sizeof(uint32_t));
    mesh.SetIndices(submesh, topology, static_cast<const uint32_t*>(elements), size_t(arraySize), calculateBounds, uint32_t(baseVertex));
}

void MeshPrintErrorCantAccessChannel(System::Object* self, int32_t channel)
{
    GetNativeSelf<Mesh>(self).PrintErrorCantAccessChannel(channel);
}

bool MeshHasChannel(System::Object* self, int32_t channel)
{
    return GetNativeSelf<Mesh>(self).HasChannel(channel);
}

void SetMeshComponentFromArrayFromScript(System::Object* self, int32_t channel, int32_t format, int32_t dim, System::ArrayBase* values, int32_t arraySize)
{
    Mesh& mesh = GetNativeSelf<Mesh>(self);
    const size_t elementSize = ChannelElementSize(channel, format, dim);
    if (elementSize == 0)
    {
        // Nothing is read: the mesh logs an unknown channel and ignores a wrong dimension.
        mesh.SetArrayForChannel(channel, format, dim, nullptr, 0);
        return;
    }
    const void* elements = CheckedArrayElements(values, arraySize, elementSize);
    mesh.SetArrayForChannel(channel, format, dim, elements, size_t(arraySize));
}

ManagedClass* VectorClass(int32_t dim)
{
    static const char* const kNames[] = {"Vector2", "Vector3", "Vector4"};
    return FindCoreModuleClass("RederEngine", kNames[dim - 2]);
}

System::ArrayBase* AllocExtractMeshComponentFromScript(System::Object* self, int32_t channel, int32_t format, int32_t dim)
{
    Mesh& mesh = GetNativeSelf<Mesh>(self);
    dynamic_array<float> floats(kMemTempAlloc);
    dynamic_array<ColorRGBA32> colors(kMemTempAlloc);
    if (!mesh.GetArrayFromChannel(channel, format, dim, floats, colors))
        return nullptr;
    const size_t count = mesh.GetVertexCount();
    if (channel == kChannelColor)
        return format != 0 ? ValueArrayToManaged(FindCoreModuleClass("RederEngine", "Color32"), colors.data(), count, sizeof(ColorRGBA32))
                           : ValueArrayToManaged(FindCoreModuleClass("RederEngine", "Color"), floats.data(), count, 4 * sizeof(float));
    return ValueArrayToManaged(VectorClass(dim), floats.data(), count, size_t(dim) * sizeof(float));
}

System::ArrayBase* MeshGetBoneWeights(System::Object* self)
{
    size_t count = 0;
    const BoneWeights4* weights = GetNativeSelf<Mesh>(self).GetBoneWeights(count);
    return ValueArrayToManaged(FindCoreModuleClass("RederEngine", "BoneWeight"), weights, weights != nullptr ? count : 0, sizeof(BoneWeights4));
}

void MeshSetBoneWeights(System::Object* self, System::ArrayBase* weights)
{
    Mesh& mesh = GetNativeSelf<Mesh>(self);
    ManagedArrayView<BoneWeights4> view(weights);
    dynamic_array<BoneWeights4> copy(kMemTempAlloc);
    copy.assign(view.begin(), view.end());
    mesh.SetBoneWeights(copy.data(), copy.size());
}

System::ArrayBase* MeshGetBindposes(System::Object* self)
{
    const dynamic_array<Matrix4x4f>& poses = GetNativeSelf<Mesh>(self).GetBindPoses();
    return ValueArrayToManaged(FindCoreModuleClass("RederEngine", "Matrix4x4"), poses.data(), poses.size(), sizeof(Matrix4x4f));
}

void MeshSetBindposes(System::Object* self, System::ArrayBase* poses)
{
    Mesh& mesh = GetNativeSelf<Mesh>(self);
    ManagedArrayView<Matrix4x4f> view(poses);
    mesh.SetBindPoses(view.begin(), view.size());
}

bool MeshGetCanAccess(System::Object* self)
{
    return GetNativeSelf<Mesh>(self).m_IsReadable;
}

int32_t MeshGetVertexCount(System::Object* self)
{
    return int32_t(GetNativeSelf<Mesh>(self).GetVertexCount());
}

int32_t MeshGetSubMeshCount(System::Object* self)
{
    return GetNativeSelf<Mesh>(self).GetSubMeshCount();
}

void MeshSetSubMeshCount(System::Object* self, int32_t count)
{
    GetNativeSelf<Mesh>(self).SetSubMeshCountChecked(count);
}

void MeshGetBounds(System::Object* self, icall::AABBABI* result)
{
    const AABB& bounds = GetNativeSelf<Mesh>(self).GetLocalAABB();
    std::memcpy(result, &bounds, sizeof(*result));
}

void MeshSetBounds(System::Object* self, const icall::AABBABI* bounds)
{
    Mesh& mesh = GetNativeSelf<Mesh>(self);
    const AABB box(Vector3f(bounds->center.x, bounds->center.y, bounds->center.z), Vector3f(bounds->extents.x, bounds->extents.y, bounds->extents.z));
    mesh.SetLocalBounds(box);
}

void MeshClear(System::Object* self, bool keepVertexLayout)
{
    GetNativeSelf<Mesh>(self).Clear(keepVertexLayout);
}

void MeshRecalculateBounds(System::Object* self)
{
    GetNativeSelf<Mesh>(self).RecalculateBoundsAndNotify();
}

void MeshRecalculateNormals(System::Object* self)
{
    GetNativeSelf<Mesh>(self).RecalculateNormals();
}

void MeshMarkDynamic(System::Object* self)
{
    GetNativeSelf<Mesh>(self).MarkDynamic();
}

int32_t MeshGetIndexFormat(System::Object* self)
{
    return GetNativeSelf<Mesh>(self).GetIndexFormat();
}

void MeshSetIndexFormat(System::Object* self, int32_t format)
{
    Mesh& mesh = GetNativeSelf<Mesh>(self);
    if (format != kMeshIndexFormat16 && format != kMeshIndexFormat32)
    {
        ErrorStringObject(FormatString("Unknown mesh index format %d", format).c_str(), mesh.GetInstanceID());
        return;
    }
    if (format == mesh.GetIndexFormat())
        return;
    // The index buffer holds elements of the old size.
    for (int32_t i = 0; i < mesh.GetSubMeshCount(); ++i)
    {
        if (mesh.GetSubMesh(i).indexCount > 0)
        {
            ErrorStringObject("The index format of a mesh that has indices cannot change; set it before the triangles", mesh.GetInstanceID());
            return;
        }
    }
    mesh.SetIndexFormat(format);
}

System::Object* MeshFilterGetSharedMesh(System::Object* self)
{
    return ToManaged(InstanceIDToObject(GetNativeSelf<MeshFilter>(self).GetSharedMeshID()));
}

void MeshFilterSetSharedMesh(System::Object* self, System::Object* mesh)
{
    MeshFilter& filter = GetNativeSelf<MeshFilter>(self);
    filter.SetSharedMesh(ObjectCast<Mesh>(InstanceIDToObject(InstanceIDOfManagedObject(mesh))));
}

System::Object* MeshFilterGetMesh(System::Object* self)
{
    return ToManaged(GetNativeSelf<MeshFilter>(self).GetInstantiatedMesh());
}
} // namespace

void RegisterMeshInternalCalls()
{
    RegisterInternalCall<icall::Mesh_Internal_Create>(&CreateMesh);
    RegisterInternalCall<icall::Mesh_GetTrianglesImpl>(&MeshGetTriangles);
    RegisterInternalCall<icall::Mesh_GetIndicesImpl>(&MeshGetIndices);
    RegisterInternalCall<icall::Mesh_SetIndicesImpl>(&SetMeshIndicesFromScript);
    RegisterInternalCall<icall::Mesh_PrintErrorCantAccessChannel>(&MeshPrintErrorCantAccessChannel);
    RegisterInternalCall<icall::Mesh_HasChannel>(&MeshHasChannel);
    RegisterInternalCall<icall::Mesh_SetArrayForChannelImpl>(&SetMeshComponentFromArrayFromScript);
    RegisterInternalCall<icall::Mesh_GetAllocArrayFromChannelImpl>(&AllocExtractMeshComponentFromScript);
    RegisterInternalCall<icall::Mesh_get_boneWeights>(&MeshGetBoneWeights);
    RegisterInternalCall<icall::Mesh_set_boneWeights>(&MeshSetBoneWeights);
    RegisterInternalCall<icall::Mesh_get_bindposes>(&MeshGetBindposes);
    RegisterInternalCall<icall::Mesh_set_bindposes>(&MeshSetBindposes);
    RegisterInternalCall<icall::Mesh_get_canAccess>(&MeshGetCanAccess);
    RegisterInternalCall<icall::Mesh_get_vertexCount>(&MeshGetVertexCount);
    RegisterInternalCall<icall::Mesh_get_subMeshCount>(&MeshGetSubMeshCount);
    RegisterInternalCall<icall::Mesh_set_subMeshCount>(&MeshSetSubMeshCount);
    RegisterInternalCall<icall::Mesh_get_bounds_Injected>(&MeshGetBounds);
    RegisterInternalCall<icall::Mesh_set_bounds_Injected>(&MeshSetBounds);
    RegisterInternalCall<icall::Mesh_ClearImpl>(&MeshClear);
    RegisterInternalCall<icall::Mesh_RecalculateBoundsImpl>(&MeshRecalculateBounds);
    RegisterInternalCall<icall::Mesh_RecalculateNormalsImpl>(&MeshRecalculateNormals);
    RegisterInternalCall<icall::Mesh_MarkDynamicImpl>(&MeshMarkDynamic);
    RegisterInternalCall<icall::Mesh_get_indexFormat>(&MeshGetIndexFormat);
    RegisterInternalCall<icall::Mesh_set_indexFormat>(&MeshSetIndexFormat);
}

void RegisterMeshFilterInternalCalls()
{
    RegisterInternalCall<icall::MeshFilter_get_sharedMesh>(&MeshFilterGetSharedMesh);
    RegisterInternalCall<icall::MeshFilter_set_sharedMesh>(&MeshFilterSetSharedMesh);
    RegisterInternalCall<icall::MeshFilter_get_mesh>(&MeshFilterGetMesh);
}
