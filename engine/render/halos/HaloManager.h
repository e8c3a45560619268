// Soft glowing discs around lights: one record per halo, and every halo in front of a camera drawn
// after its geometry in one triangle strip, 21 vertices per halo.
#pragma once
#include <cstdint>
#include <vector>
#include "engine/core/math/Color.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Vector3.h"

class GameObject;
typedef int32_t InstanceID;
class Transform;
struct ShaderPassContext;

struct HaloRecord
{
    Transform* owner = nullptr;
    const GameObject* ownerObject = nullptr; // finds the record again when the owner's transform is replaced
    Vector3f position = Vector3f(0, 0, 0);
    Vector3f viewPosition = Vector3f(0, 0, 0);
    ColorRGBA32 color = {0, 0, 0, 255};
    float size = 1.0f;
    int32_t handle = 0;
    uint32_t layerMask = 1;
    int32_t systemIndex = 0;
};

inline constexpr int kHalosPerChunk = 64;
inline constexpr int kHaloVertexCount = 21;
inline constexpr uint32_t kHaloVertexStride = 24;

struct HaloVertex
{
    Vector3f position;
    ColorRGBA32 color;
    float u, v;
};
static_assert(sizeof(HaloVertex) == kHaloVertexStride, "the strip is drawn with this stride");

class HaloManager
{
public:
    HaloManager();
    ~HaloManager();
    HaloManager(const HaloManager&) = delete;
    HaloManager& operator=(const HaloManager&) = delete;

    int32_t AddHalo(int32_t systemIndex);
    // An unknown handle changes nothing.
    void UpdateHalo(int32_t handle, Transform* owner, ColorRGBA32 color, uint32_t layerMask, float size);
    void RemoveHalo(int32_t handle);
    bool HasHalos(bool replacementShader) const { return !m_Halos.empty() && !replacementShader; }
    // Positions come from the owners; halos at least their size in front of the camera and in its
    // culling mask are drawn.
    void RenderHalos(bool replacementShader, ShaderPassContext& context, const Matrix4x4f& view, uint32_t cullingMask, bool stereo);

    const std::vector<HaloRecord>& GetHalos() const { return m_Halos; }
    // The visible halos of the last RenderHalos, grouped as drawn (at most 64 a chunk).
    const std::vector<int>& GetLastChunkSizes() const { return m_LastChunkSizes; }

    // A replaced transform takes over the records of its GameObject tracked by that system.
    void OnTransformReplaced(int32_t systemIndex, const Transform& transform);

private:
    void SetOwner(HaloRecord& record, Transform* owner);
    void SetInterest(Transform* transform, int32_t systemIndex, bool interested);

    int32_t m_HierarchySystems[2] = {-1, -1};
    std::vector<HaloRecord> m_Halos;
    std::vector<int> m_LastChunkSizes;
    InstanceID m_Material = 0; // by ID: the object clean-up may destroy it before this manager goes
};

HaloManager& GetHaloManager();
void CreateHaloManager();
void DestroyHaloManager();

// Fade towards the camera: full colour from twice the size in front on, 1/256 of it at the size.
ColorRGBA32 FadeHaloColor(ColorRGBA32 color, float viewZ, float size, bool linearColorSpace);
// The 21 strip vertices of one halo. Without stereo they are in view space around viewPosition;
// with stereo in world space, facing the camera position.
void WriteHaloVertices(const HaloRecord& halo, const Vector3f& cameraPosition, bool stereo, bool linearColorSpace, HaloVertex* out);
