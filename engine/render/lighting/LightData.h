// A light's shared record, read by culling, shadow and constant code on the main thread and in
// jobs, and the light list those parts walk. Records are reference-counted and copy-on-write.
#pragma once
#include <atomic>
#include <cstdint>
#include <vector>
#include "engine/core/math/Color.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Vector4.h"
#include "engine/core/memory/MemLabel.h"

enum LightType : int32_t
{
    kLightSpot = 0,
    kLightDirectional = 1,
    kLightPoint = 2,
    kLightRectangle = 3,
    kLightDisc = 4,
};

enum LightRenderMode : int32_t
{
    kLightRenderModeAuto = 0,
    kLightRenderModeForcePixel = 1,
    kLightRenderModeForceVertex = 2,
};

// What baking left for a light: its kind (1 mixed, 2 baked), the mixed-lighting mode and
// whether it was baked.
struct LightBakingOutput
{
    int32_t occlusionMaskChannel = -1;
    int32_t probeOcclusionLightIndex = -1;
    int32_t lightmapBakeType = 0;
    int32_t mixedLightingMode = 0;
    bool isBaked = false;
};

// A light's per-type data as the light-data upload writes it.
struct PackedLightData
{
    Vector4f position;
    Vector4f spotDirection;
    Vector4f color;
    float range = 0.0f;
    float attenuation = 0.0f;
    float spotValue = 0.0f;
    int32_t type = 0;
};
static_assert(sizeof(PackedLightData) == 64);

// The plain values of a light record.
struct LightDataFields
{
    int32_t instanceID = 0;
    uint64_t sceneCullMask = 0x8000000000000000ull;

    LightType type = kLightPoint;
    ColorRGBAf color{1.0f, 1.0f, 1.0f, 1.0f};
    float intensity = 1.0f;
    float range = 10.0f;
    float spotAngle = 30.0f;
    Vector3f areaSize{1.0f, 1.0f, 0.0f};
    float cookieSize = 10.0f;
    int32_t cookieID = 0;
    uint32_t cullingMask = 0xFFFFFFFFu;
    int32_t renderMode = kLightRenderModeAuto;
    int32_t lightmappingMode = 4;
    LightBakingOutput bakingOutput;
    int32_t bakedShadowIndex = -1;
    int32_t shadowCasterMode = 0;
    // 0 no shadows; a shadowed light also needs its shadow strength at 1 or more to count.
    int32_t shadowType = 0;
    float shadowStrength = 1.0f;
    // The light's own shadow map settings: resolution -1 takes the quality level's, a custom
    // resolution above 0 overrides both; bias and normal bias scale the receiver offsets; the
    // near plane bounds spot and point shadow projections from below.
    int32_t shadowResolution = -1;
    int32_t shadowCustomResolution = 0;
    float shadowBias = 0.05f;
    float shadowNormalBias = 0.4f;
    float shadowNearPlane = 0.2f;
    // Per-layer shadow cull distances, 0 = none; used when hasLayerShadowDistances.
    float layerShadowCullDistances[32] = {};
    bool hasLayerShadowDistances = false;

    Matrix4x4f localToWorld = Matrix4x4f::identity;
    Matrix4x4f worldToLocal = Matrix4x4f::identity;

    // Derived: colour × intensity (linear) and the colour shaders get.
    ColorRGBAf linearColor{1.0f, 1.0f, 1.0f, 1.0f};
    ColorRGBAf shaderColor{1.0f, 1.0f, 1.0f, 1.0f};
    // Derived from the spot angle: the bounding-sphere factor of the range and the cookie
    // matrix's cone value (the cotangent of the half angle).
    float spotBoundingSphereFactor = 1.0f;
    float spotCotangent = 1.0f;

    // How much of the light real-time GI bounces; 0 keeps it out of the GI.
    float bounceIntensity = 1.0f;
    // Colour temperature in Kelvin, used when lights use linear intensity and the flag is on.
    float colorTemperature = 6570.0f;
    bool useColorTemperature = false;
    // Derived by Precalculate: the final linear colour, 1 / cos of the half spot angle and the
    // distance at which an area light falls to 0.005 of its intensity.
    ColorRGBAf finalColor{1.0f, 1.0f, 1.0f, 1.0f};
    float spotInvCosHalfAngle = 1.0f;
    float areaRange = 0.0f;
    // Derived by Precalculate: the per-type block, in the active colour space.
    PackedLightData packedData;
};

// Size of a light's optional raw data block.
constexpr size_t kLightRawDataSize = 128;

struct LightData : LightDataFields
{
    LightData() = default;
    LightData(const LightData& other) { Copy(*this, other); }
    LightData& operator=(const LightData& other)
    {
        if (this != &other)
            Copy(*this, other);
        return *this;
    }
    ~LightData() { Destroy(); }

    // The plain values; the copy keeps its own reference count and gets its own raw data block
    // under its own label.
    static void Copy(LightData& destination, const LightData& source);
    // Frees the owned raw data block.
    void Destroy();

    void AddRef() { refCount.fetch_add(1, std::memory_order_relaxed); }
    // Deletes the record when the last reference goes.
    void Release();

    MemLabelId memLabel = kMemRenderer;
    std::atomic<int32_t> refCount{1};

    bool HasCookie() const { return cookieID != 0; }
    Vector3f GetPosition() const { return localToWorld.GetPosition(); }
    // The forward axis.
    Vector3f GetDirection() const { return localToWorld.GetAxisZ(); }
    float GetLuminance() const { return intensity * (0.3f * color.r + 0.59f * color.g + 0.11f * color.b); }
    // The range, or the area range for the area kinds.
    float GetRangeOrArea() const { return type == kLightRectangle || type == kLightDisc ? areaRange : range; }
    bool HasShadows() const { return shadowType != 0 && shadowStrength >= 1.0f; }
    // The light's world matrix and its inverse.
    void SetTransformMatrices(const Matrix4x4f& transformLocalToWorld);
    // The colour the light gives: colour and intensity taken to linear space (the intensity as
    // it is when lights use linear intensity), and for shaders the same in the active space.
    void UpdateRenderingColor(bool linearIntensity, bool linearColorSpace);
    // The record ready for writing: this one when unshared, else a copy that replaces it.
    static LightData* MakeSharedDataUnique(LightData* data);

    // The final colour: with linear intensity the gamma colour in linear space times the colour
    // temperature's colour and the intensity; otherwise colour × intensity taken to linear.
    void UpdateFinalColor(bool linearIntensity);
    // After a change of settings or transform: the rendering colour (in the active colour space)
    // and the final colour by the graphics settings' linear-intensity switch, the spot cone terms,
    // the area range and the per-type block.
    void Precalculate();
    // Gives the record a zeroed raw data block of kLightRawDataSize bytes, once.
    uint8_t* EnsureRawData();

    // Optional raw light data, kLightRawDataSize bytes, or null.
    uint8_t* rawData = nullptr;
};

// 2 for the area kinds and baked lights, 1 for mixed lights in mixed mode 1, else 0.
int GetLightBakeKind(const LightData& light);
// Which casters count for a light's shadow.
bool GetShadowCasterFilter(const LightData& light, bool flag);
// Point lights need a range of at least 1e-8, spot lights range and angle of at least 0.001.
bool IsLightValid(const LightData& light);

class Light;
class Transform;

// The engine's light list; the list holds one reference on each record and, for a light
// component, the component. Lights that follow a
// Transform learn through the transform-change system "LightManager::kSystemTRS" that it moved.
class LightManager
{
public:
    ~LightManager();
    // A light given a transform takes its matrices whenever that transform moves.
    void AddLight(LightData* light, Transform* transform = nullptr, Light* component = nullptr);
    void RemoveLight(LightData* light);
    void Clear();
    const std::vector<LightData*>& GetLights() const { return m_Lights; }
    // Per entry of GetLights, its light component or null.
    const std::vector<Light*>& GetLightComponents() const { return m_Components; }
    // The record the list holds for a component, or null.
    LightData* FindLightData(const Light* component) const;
    // A light's Transform moved: its record (copied first when jobs or render nodes still share
    // it) takes the matrices and recomputes its derived values.
    void UpdateSharedTransform(size_t index, const Matrix4x4f& localToWorld);
    // The graphics settings' linear-intensity switch changed: every record (copied first when
    // shared) recomputes its rendering colour for the active colour space and its final colour.
    void UpdateRenderingColors(bool linearIntensity);

    // Registered at start-up (position, rotation and scale changes), whether or not a light exists.
    void RegisterTransformSystem();
    void UnregisterTransformSystem();
    int32_t GetTransformSystem() const { return m_TransformSystem; }
    // Takes the transforms that moved since the last call and brings their lights' records up to date.
    void ProcessChangedTransforms();
    // False for a light not in the list, or whose transform moved since the last processing.
    bool IsTransformUnchanged(const LightData* light) const;

private:
    std::vector<LightData*> m_Lights;
    std::vector<int32_t> m_TransformIDs; // per light, 0 for none
    std::vector<Light*> m_Components;
    int32_t m_TransformSystem = -1;
};

// The engine's one manager, made by the run-time static set-up: null before it and after clean-up.
LightManager* GetLightManager();
