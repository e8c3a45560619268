// Cooked collision-mesh bytes, as assets carry them, fed to the kit as a hull and as a triangle mesh;
// an accepted mesh is walked in full, so a count that passed the checks but overran shows up.
#include <cstdlib>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/physics3d/MeshCooking.h"
#include "engine/physics3d/PhysXIntegration.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzProcess();
    StartPhysXKit();
    if (FuzzSeedFolder() != nullptr)
    {
        const std::vector<Vector3f> points = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, {0, 1, 0}};
        const std::vector<uint8_t> square = CookTriangleMesh(points, {0, 1, 2, 0, 2, 3}, false);
        const std::vector<uint8_t> pyramid = CookTriangleMesh(points, {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4}, true);
        WriteFuzzSeed("square", square.data(), square.size());
        WriteFuzzSeed("pyramid", pyramid.data(), pyramid.size());
        const std::vector<uint8_t> hull = CookConvexMesh("seed", 0, points);
        WriteFuzzSeed("hull", hull.data(), hull.size());
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    LogCapture quiet;
    if (physx::PxConvexMesh* hull = CreateConvexMeshFromCookedData(data, static_cast<uint32_t>(size)))
    {
        float sum = 0;
        for (uint32_t i = 0; i < hull->getNbTriangles() * 3; ++i)
            sum += hull->getVertices()[hull->getTriangles()[i]].y;
        volatile float keep = sum;
        (void)keep;
        hull->release();
    }
    physx::PxTriangleMesh* mesh = CreateTriangleMeshFromCookedData(data, static_cast<uint32_t>(size));
    if (mesh == nullptr)
        return 0;
    const auto* indices = static_cast<const uint32_t*>(mesh->getTriangles());
    float sum = 0;
    for (uint32_t t = 0; t < mesh->getNbTriangles(); ++t)
    {
        for (int corner = 0; corner < 3; ++corner)
            sum += mesh->getVertices()[indices[t * 3 + corner]].x;
        if (RemapFaceIndex(*mesh, t) < 0)
            std::abort();
    }
    volatile float keep = sum;
    (void)keep;
    mesh->release();
    return 0;
}
