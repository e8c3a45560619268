// A projector projects one material onto the renderers inside its frustum: after a camera's node
// queue is filled it adds one node whose draw redraws each receiving node with its material and the
// three projector matrices. Enabled projectors are render-node providers of every queue.
#pragma once
#include <cstdint>
#include "engine/core/math/Matrix4x4.h"

class GameObject;
class Material;
class PagedBuffer;
class SharedMaterialData;
struct RenderNodeQueue;
struct ShaderPassContext;
typedef int32_t InstanceID;

struct ProjectorData
{
    Matrix4x4f projectorMatrix;
    Matrix4x4f distanceMatrix;
    Matrix4x4f clipMatrix;
    Matrix4x4f frustumMatrix;
    SharedMaterialData* sharedMaterial = nullptr;
    uint32_t reserved = 0;
    int32_t passCount = 0;
};

// What a projector node draws with: the data (one material reference) and the receivers' node
// indices, all in the queue's pages.
struct ProjectorNodeData
{
    ProjectorData data;
    InstanceID material = 0;
    uint32_t receiverCount = 0;
    uint32_t* receivers = nullptr;
};

class Projector
{
public:
    // Enabled from the start: a provider of every render-node queue.
    explicit Projector(GameObject& gameObject);
    ~Projector();
    Projector(const Projector&) = delete;
    Projector& operator=(const Projector&) = delete;

    GameObject& GetGameObject() const { return m_GameObject; }
    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);

    float nearClip = 0.1f;
    float farClip = 100.0f;
    float fieldOfView = 60.0f;
    float aspectRatio = 1.0f;
    bool orthographic = false;
    float orthographicSize = 2.0f;
    uint32_t ignoreLayers = 0;
    InstanceID material = 0;

    // True when a node was added at nodeIndex.
    bool AddRenderNode(int32_t nodeLayer, uint32_t nodeIndex, RenderNodeQueue& queue, PagedBuffer& allocator);
    // The matrices; the shared data and pass count only when material is given.
    void CalculateProjectorData(Material* projectorMaterial, ProjectorData& data) const;

    // Passes are set up with the drawing job's properties.
    static void DrawReceivers(const RenderNodeQueue& queue, uint32_t nodeIndex, ShaderPassContext& properties);
    static void ReleaseNode(RenderNodeQueue& queue, uint32_t nodeIndex);

private:
    GameObject& m_GameObject;
    bool m_Enabled = false;
};
