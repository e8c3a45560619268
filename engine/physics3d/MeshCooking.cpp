#include "engine/physics3d/MeshCooking.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/physics3d/CollisionMeshData.h"
#include "engine/physics3d/MemoryStream.h"
#include "engine/physics3d/PhysXIntegration.h"
#include "engine/physics3d/RenderQueries.h"

using namespace physx;

std::vector<uint8_t> CookTriangleMesh(const std::vector<Vector3f>& vertices, const std::vector<uint32_t>& indices, bool flipNormals)
{
    PxCooking* cooking = GetPhysXObjects().cooking;
    if (cooking == nullptr || indices.size() % 3 != 0)
        return {};
    PxTriangleMeshDesc desc;
    desc.points = {static_cast<PxU32>(vertices.size()), sizeof(Vector3f), vertices.data()};
    desc.triangles = {static_cast<PxU32>(indices.size() / 3), 3 * sizeof(uint32_t), indices.data()};
    desc.flags = flipNormals ? PxMeshFlag::eFLIPNORMALS : 0;
    MemoryStream stream(nullptr, 0, kMemTempAlloc);
    if (!cooking->cookTriangleMesh(desc, stream))
        return {};
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetWrittenSize());
}

namespace
{
// The hull's bytes and the kit's answer, without a message.
std::vector<uint8_t> CookConvexBytes(const std::vector<Vector3f>& vertices, PxConvexMeshCookingResult::Enum& result)
{
    result = PxConvexMeshCookingResult::eFAILURE;
    PxCooking* cooking = GetPhysXObjects().cooking;
    if (cooking == nullptr)
        return {};
    PxConvexMeshDesc desc;
    desc.points = {static_cast<PxU32>(vertices.size()), sizeof(Vector3f), vertices.data()};
    desc.flags = PxConvexFlag::eCOMPUTE_CONVEX;
    MemoryStream stream(nullptr, 0, kMemTempAlloc);
    if (!cooking->cookConvexMesh(desc, stream, &result))
        return {};
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetWrittenSize());
}
} // namespace

std::vector<uint8_t> CookConvexMesh(const char* meshName, InstanceID meshID, const std::vector<Vector3f>& vertices)
{
    if (GetPhysXObjects().cooking == nullptr)
        return {};
    PxConvexMeshCookingResult::Enum result;
    std::vector<uint8_t> bytes = CookConvexBytes(vertices, result);
    if (!bytes.empty())
        return bytes;
    const char* reason = "Unexpected error happened.";
    if (result == PxConvexMeshCookingResult::eZERO_AREA_TEST_FAILED)
        reason = "Couldn't pick 4 vertices that don't form a single zero-area triangle.";
    else if (result == PxConvexMeshCookingResult::ePOLYGONS_LIMIT_REACHED)
        reason = "Reached the maximum polygons limit (256). Consider simplifying your mesh.";
    else if (result == PxConvexMeshCookingResult::eFAILURE)
        reason = "An internal unspecified error has occured that could mean the Quickhull algorithm found the input mesh topologically challenging. ";
    ErrorStringObject(FormatString("Failed to create Convex Mesh from source mesh \"%s\". %s", meshName, reason).c_str(), meshID);
    return {};
}

namespace
{
// The kit mesh the SDK reads from the bytes; null with the error for bytes it refuses.
template<class KitMesh>
KitMesh* ReadCookedData(const uint8_t* bytes, uint32_t size, KitMesh* (PxPhysics::*read)(PxInputStream&), const char* failure)
{
    PxPhysics* sdk = GetPhysXSDK();
    if (sdk == nullptr || bytes == nullptr || size == 0)
        return nullptr;
    MemoryStream stream(bytes, size, kMemPhysics);
    KitMesh* mesh = (sdk->*read)(stream);
    if (mesh == nullptr)
        ErrorString(failure);
    return mesh;
}
} // namespace

PxTriangleMesh* CreateTriangleMeshFromCookedData(const uint8_t* bytes, uint32_t size)
{
    return ReadCookedData(bytes, size, &PxPhysics::createTriangleMesh, "Failed to create Triangle Mesh from cooked data: the data is truncated or corrupt.");
}

PxConvexMesh* CreateConvexMeshFromCookedData(const uint8_t* bytes, uint32_t size)
{
    return ReadCookedData(bytes, size, &PxPhysics::createConvexMesh, "Failed to create Convex Mesh from cooked data: the data is truncated or corrupt.");
}

PxBase* CreateMeshFromCookedData(bool convex, const uint8_t* bytes, uint32_t size)
{
    if (convex)
        return CreateConvexMeshFromCookedData(bytes, size);
    return CreateTriangleMeshFromCookedData(bytes, size);
}

int32_t RemapFaceIndex(const PxTriangleMesh& mesh, uint32_t triangle)
{
    const PxU32* remap = mesh.getTrianglesRemap();
    return remap != nullptr && triangle < mesh.getNbTriangles() ? static_cast<int32_t>(remap[triangle]) : -1;
}

namespace
{
struct ExtractedMesh
{
    std::vector<Vector3f> vertices;
    std::vector<uint32_t> indices;
};

bool Extract(const Mesh& mesh, const Matrix4x4f& matrix, int transformOptions, bool skipWeld, ExtractedMesh& out)
{
    dynamic_array<Vector3f> vertices(kMemTempAlloc);
    dynamic_array<uint32_t> indices(kMemTempAlloc);
    dynamic_array<int32_t> remap(kMemTempAlloc);
    if (!ExtractCollisionMeshData(mesh, vertices, indices, remap, skipWeld))
        return false;
    out.vertices.assign(vertices.begin(), vertices.end());
    out.indices.assign(indices.begin(), indices.end());
    if (transformOptions != 0)
        for (Vector3f& v : out.vertices)
            v = matrix.MultiplyPoint3(v);
    return true;
}

// The mesh's welded geometry, moved as the options say, cooked into bytes; a convex failure is
// logged with the mesh's name, on the mesh. Empty on failure.
std::vector<uint8_t> CookCollisionMesh(const Mesh& mesh, bool convex, const Matrix4x4f& matrix, int transformOptions)
{
    ExtractedMesh geometry;
    if (!Extract(mesh, matrix, transformOptions, false, geometry))
        return {};
    const PhysicsRenderQueries& render = GetPhysicsRenderQueries();
    return convex ? CookConvexMesh(render.meshName(mesh), render.meshInstanceID(mesh), geometry.vertices)
                  : CookTriangleMesh(geometry.vertices, geometry.indices, (transformOptions & kTransformMirrors) != 0);
}

// The kit mesh made straight from the geometry: a failure is only the null answer, with no message.
PxBase* CreateKitMesh(const Mesh& mesh, bool convex, const Matrix4x4f& matrix, int transformOptions, bool skipWeld)
{
    ExtractedMesh geometry;
    if (!Extract(mesh, matrix, transformOptions, skipWeld, geometry))
        return nullptr;
    PxConvexMeshCookingResult::Enum result;
    const std::vector<uint8_t> bytes = convex ? CookConvexBytes(geometry.vertices, result)
                                              : CookTriangleMesh(geometry.vertices, geometry.indices, (transformOptions & kTransformMirrors) != 0);
    if (bytes.empty())
        return nullptr;
    MemoryStream stream(bytes.data(), uint32_t(bytes.size()), kMemPhysics);
    if (convex)
        return GetPhysXSDK()->createConvexMesh(stream);
    return GetPhysXSDK()->createTriangleMesh(stream);
}
} // namespace

std::vector<uint8_t> CookMeshToStream(const Mesh& mesh, bool convex)
{
    return CookCollisionMesh(mesh, convex, Matrix4x4f::identity, 0);
}

PxBase* CreateMeshFromMesh(const Mesh& mesh, bool convex, int cookingOptions, const Matrix4x4f& matrix, int transformOptions)
{
    PxCooking* cooking = GetPhysXObjects().cooking;
    if (cooking == nullptr)
        return nullptr;
    const PxCookingParams saved = cooking->getParams();
    PxCookingParams params = saved;
    params.meshCookingHint = (cookingOptions & kCookForSimulationSpeed) != 0 ? PxMeshCookingHint::eSIM_PERFORMANCE : PxMeshCookingHint::eCOOKING_PERFORMANCE;
    if ((cookingOptions & kCookKeepMeshCleaning) == 0)
        params.meshPreprocessParams |= PxMeshPreprocessingFlag::eDISABLE_CLEAN_MESH;
    cooking->setParams(params);
    PxBase* made = CreateKitMesh(mesh, convex, matrix, transformOptions, (cookingOptions & kCookSkipWeld) != 0);
    cooking->setParams(saved);
    return made;
}

PxCooking* CreateFastCooker(PxFoundation* foundation)
{
    if (foundation == nullptr)
    {
        WarningString("Could not initialize FastCooker because PxFoundation is null.");
        return nullptr;
    }
    PxCookingParams params(PxTolerancesScale{});
    if (const PxCooking* cooking = GetPhysXObjects().cooking)
        params = cooking->getParams();
    params.meshCookingHint = PxMeshCookingHint::eCOOKING_PERFORMANCE;
    return PxCreateCooking(0x03040200, *foundation, params);
}

void ReleaseFastCooker(PxCooking* cooker)
{
    if (cooker != nullptr)
        cooker->release();
}
