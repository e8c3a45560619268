// Meshes whose vertex bytes lie in a resource file (m_StreamData) load them in the background: the
// loading thread queues the read with the asynchronous upload manager, a job converts the vertex
// layout when the device needs other formats, the device thread makes and fills the buffers, and
// the main thread waits for the result in the mesh's awake and installs them. Records are pooled.
#pragma once
#include <atomic>
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/string/CoreString.h"
#include "engine/core/threads/AtomicNode.h"
#include "engine/render/mesh/VertexData.h"
#include "engine/textures/AsyncUploadManager.h"

struct GfxBuffer;
class Mesh;

enum MeshAsyncUploadState : int32_t
{
    kMeshAsyncUploadPending = 0,
    kMeshAsyncUploadDone = 1,
    kMeshAsyncUploadFailed = 2,
};

struct MeshAsyncUploadRecord
{
    AtomicNode poolLink;
    // One for the mesh, one while the read and upload are in flight.
    std::atomic<int32_t> refCount{0};
    uint32_t offset = 0;
    uint32_t size = 0;
    core::string path = core::string(kMemGeometry);
    VertexData storedLayout;
    VertexData convertedLayout;
    bool needsConversion = false;
    // The index bytes: the mesh's own when it keeps them, else handed over to ownedIndices.
    const uint8_t* indexData = nullptr;
    dynamic_array<uint8_t> ownedIndices = dynamic_array<uint8_t>(kMemGeometry);
    uint32_t indexElementSize = 2;
    uint32_t indexCount = 0;
    bool dynamic = false;
    // The index bytes move to the record once the job has cooked the collision meshes.
    bool handOverIndices = false;
    // The mesh whose collision meshes (m_MeshUsageFlags) the job cooks from the arrived vertices.
    Mesh* mesh = nullptr;
    int32_t usageFlags = 0;
    core::string name = core::string(kMemGeometry);
    uint8_t* readBuffer = nullptr;
    uint8_t* vertexBytes = nullptr;
    uint32_t readSize = 0;
    GfxBuffer* vertexBuffers[kMaxVertexStreams] = {};
    GfxBuffer* indexBuffer = nullptr;
    std::atomic<int32_t> state{kMeshAsyncUploadPending};
    AsyncUploadFence handle;
};


// Records made so far and records waiting in the pool (32 made at start-up).
struct MeshAsyncUploadPoolCounts
{
    int32_t made;
    int32_t pooled;
};
MeshAsyncUploadPoolCounts GetMeshAsyncUploadPoolCounts();

// Starts the read of the mesh's streamed bytes; the record it answers goes to Mesh::CompleteAsyncUpload.
MeshAsyncUploadRecord* StartMeshAsyncUpload(Mesh& mesh);
// Waits until the record is no longer pending; its state.
MeshAsyncUploadState WaitForMeshAsyncUpload(MeshAsyncUploadRecord& record);
// Drops one reference; the last returns the record to the pool.
void ReleaseMeshAsyncUploadRecord(MeshAsyncUploadRecord* record);
