// A light-probe proxy volume samples the light probes on a 3D grid over a box and keeps the
// spherical-harmonics coefficients in 3D textures, so that large renderers get per-pixel probe
// lighting. The manager keeps the enabled volumes, refreshes them once per camera render and makes
// one shader record per volume, which render nodes index.
#pragma once
#include <cmath>
#include <cstdint>
#include <vector>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/AABB.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/SphericalHarmonicsL2.h"
#include "engine/core/math/Vector3.h"
#include "engine/core/math/Vector4.h"
#include "engine/gfx/GfxDeviceTypes.h"

class GameObject;
class Renderer;
class Texture3D;
typedef int32_t InstanceID;

inline constexpr uint32_t kLightProbeProxyVolumeMaxResolution = 32;

enum LightProbeProxyVolumeBoundingBoxMode : int32_t
{
    kProxyVolumeAutomaticLocal = 0,
    kProxyVolumeAutomaticWorld = 1,
    kProxyVolumeCustom = 2,
};

// One volume as the shaders see it.
struct LightProbeProxyVolumeShaderData
{
    TextureID combinedTexture = 0;
    TextureID realtimeTexture = 0; // the engine's default 3D texture without real-time GI
    int32_t combinedTextureWidth = 0;
    Vector3f boxCenter;
    Vector3f boxExtent;
    Matrix4x4f localToWorld = Matrix4x4f::identity;
    bool localSpace = false;
    bool fullQuality = false;
};

// What the render loops read of the manager for one camera render, taken with the shared
// renderer scene so that draw jobs never read the live list.
struct LightProbeProxyVolumeSnapshot
{
    dynamic_array<LightProbeProxyVolumeShaderData> shaderData{kMemTempJobAlloc};
    bool enabled = false;
};

class LightProbeProxyVolume
{
public:
    // Enabled from the start: it joins the manager's list when there is one.
    explicit LightProbeProxyVolume(GameObject& gameObject);
    ~LightProbeProxyVolume();
    LightProbeProxyVolume(const LightProbeProxyVolume&) = delete;
    LightProbeProxyVolume& operator=(const LightProbeProxyVolume&) = delete;

    GameObject& GetGameObject() const { return m_GameObject; }
    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);

    int32_t boundingBoxMode = kProxyVolumeAutomaticLocal;
    int32_t resolutionMode = 0;      // 0 automatic from the density, else custom
    int32_t refreshMode = 0;         // 0 automatic, 1 every frame, else on request
    int32_t qualityMode = 1;         // 1 full quality
    int32_t probePositionMode = 0;   // 0 outermost samples on the box faces, else cell centres
    int32_t customResolution[3] = {4, 4, 4};
    float probeDensity = 1.0f;
    Vector3f customSize{INFINITY, INFINITY, INFINITY}; // infinite: not set yet
    Vector3f customOrigin{0.0f, 0.0f, 0.0f};

    void UpdateBounds();
    void UpdateResolution();
    void EnsureTextures();
    void FillCoefficients();
    void UploadTextures();
    void MakeShaderData(LightProbeProxyVolumeShaderData& record) const;
    // The box the samples span: widened in position mode 0 so the outermost sample centres lie on
    // the box faces.
    AABB GetSamplingBox() const;
    Matrix4x4f GetLocalToWorld() const;
    bool IsLocalSpace() const { return boundingBoxMode != kProxyVolumeAutomaticWorld; }

    const AABB& GetBounds() const { return m_Bounds; }
    const uint32_t* GetResolution() const { return m_Resolution; }
    int32_t GetVolumeIndex() const { return m_VolumeIndex; }
    void SetVolumeIndex(int32_t index) { m_VolumeIndex = index; }
    bool IsDirty() const { return m_Dirty; }
    void SetDirty() { m_Dirty = true; }
    void ClearDirty() { m_Dirty = false; }
    int32_t GetCurrentBuffer() const { return m_CurrentBuffer; }
    Texture3D* GetCombinedTexture() const;
    Texture3D* GetRealtimeTexture() const;
    // Automatic (and the refresh-mode rule) ask whether changes mark the volume dirty.
    bool TracksChanges() const;

private:
    void DestroyTextures(InstanceID (&textures)[2]);
    void CollectRendererBounds(GameObject& gameObject, bool local, const Matrix4x4f& worldToVolume, bool& found, Vector3f& min, Vector3f& max);

    GameObject& m_GameObject;
    bool m_Enabled = false;
    AABB m_Bounds{Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f)};
    Vector3f m_PreviousWorldMin{0.0f, 0.0f, 0.0f};
    Vector3f m_PreviousWorldMax{0.0f, 0.0f, 0.0f};
    uint32_t m_Resolution[3] = {1, 1, 1};
    int32_t m_VolumeIndex = -1;
    InstanceID m_CombinedTextures[2] = {0, 0};
    InstanceID m_RealtimeTextures[2] = {0, 0};
    int32_t m_CurrentBuffer = 0;
    bool m_Dirty = true;
};

// Cells per axis for a box side at a probe density (clamped to [0.01, 1]): the power of two nearest
// to the probe count (the larger of two equally near), 1 below 2, never above 32.
uint32_t CalculateProxyVolumeAutomaticResolution(float size, float density);
// A custom cell count: below 2 (as unsigned, so negative counts end at 32) is 1, at most 32.
uint32_t ClampProxyVolumeCustomResolution(int32_t value);

bool IsLightProbeProxyVolumeSupported();

class LightProbeProxyVolumeManager
{
public:
    static void Create();
    static void Destroy();

    void AddVolume(LightProbeProxyVolume& volume);
    void RemoveVolume(LightProbeProxyVolume& volume);
    // Per camera render: every volume's bounds and resolution, a refresh where needed, and the
    // shader records rebuilt in list order.
    void Update();
    void MarkAllDirty();

    const std::vector<LightProbeProxyVolume*>& GetVolumes() const { return m_Volumes; }
    const std::vector<LightProbeProxyVolumeShaderData>& GetShaderData() const { return m_ShaderData; }
    // The list index of the volume on a GameObject (by the GameObject's instance ID), -1 without.
    int32_t FindVolumeIndex(InstanceID gameObjectID) const;
    // Whether the last update found proxy volumes supported.
    bool IsEnabled() const { return m_Enabled; }
    void CopySnapshot(LightProbeProxyVolumeSnapshot& out) const
    {
        out.shaderData.assign(m_ShaderData.data(), m_ShaderData.data() + m_ShaderData.size());
        out.enabled = m_Enabled;
    }

private:
    void UpdateVolume(LightProbeProxyVolume& volume, int32_t index);

    std::vector<LightProbeProxyVolume*> m_Volumes;
    std::vector<LightProbeProxyVolumeShaderData> m_ShaderData;
    bool m_Enabled = false;
};

// Null before Create and after Destroy.
LightProbeProxyVolumeManager* GetLightProbeProxyVolumeManager();
