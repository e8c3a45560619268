// Lens flares: one record per flare source (a light with a flare asset, or a lens-flare component)
// and, for every camera with a flare layer, one brightness per flare. Once per camera render the
// flares are tested for visibility in jobs of up to ten (on screen, before the far plane, not
// occluded by 3D or 2D colliders) and each brightness moves towards 1 or 0 at its fade speed; then
// the visible ones are drawn (FlareGeometry.h).
#pragma once
#include <cstdint>
#include <map>
#include <vector>
#include "engine/core/math/Color.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Vector3.h"
#include "engine/render/flares/Flare.h"

class Camera;
class GameObject;
class Transform;
struct TransformAccess;
typedef int32_t InstanceID;

inline constexpr int kFlaresPerVisibilityJob = 10;
inline constexpr int kFlareSourceKinds = 2; // 0 lens-flare components, 1 lights

struct FlareRecord
{
    ColorRGBAf color{1.0f, 1.0f, 1.0f, 1.0f};
    Vector3f position{0.0f, 0.0f, 0.0f}; // world position, or world direction when directional
    InstanceID flare = 0;
    Transform* transform = nullptr;
    uint32_t layers = 0xFFFFFFFFu;
    uint32_t ignoreLayers = 0xFFFFFFFFu;
    float brightness = 0.0f;
    float fadeSpeed = 3.0f;
    uint32_t kind = 0;
    bool directional = false;
    bool used = true;
};

// A brightness one step towards the target: up by step, down by half a step, within [0, 1].
float StepFlareBrightness(float brightness, float target, float step);

class FlareManager
{
public:
    static void Create();
    static void Destroy();

    // A slot: the first unused one (its brightness reset in every camera) or a new one.
    int32_t AddFlare(uint32_t kind);
    void UpdateFlare(int32_t handle, InstanceID flare, Transform* transform, bool directional, const ColorRGBAf& color, uint32_t layers,
                     uint32_t ignoreLayers, float brightness, float fadeSpeed);
    void RemoveFlare(int32_t handle);
    void AddCamera(Camera& camera);
    void RemoveCamera(Camera& camera);

    // For the current camera, with the time manager's delta time while the world plays, else 1.
    void UpdateVisibility();
    void UpdateVisibility(float deltaTime);
    // Draws the current camera's visible flares with its view matrix (one eye's in stereo).
    void RenderFlares(const Matrix4x4f& view);

    const std::vector<FlareRecord>& GetFlares() const { return m_Flares; }
    // Null when the camera has no flare layer in the manager.
    const std::vector<float>* GetBrightness(const Camera& camera) const;
    // The hierarchy change system of a kind of flare source.
    int32_t GetHierarchySystem(uint32_t kind) const { return m_HierarchySystems[kind]; }

    // The hierarchy change callback: sources whose Transform was replaced get the new one.
    void OnSourceTransformReplaced(uint32_t kind, const TransformAccess* accesses, uint32_t count);

private:
    FlareManager();
    ~FlareManager();
    void SetTransformInterest(Transform* transform, uint32_t kind, bool interested);

    std::map<const Camera*, std::vector<float>> m_Cameras;
    std::vector<FlareRecord> m_Flares;
    // The GameObject each record's source sits on, to find it again when its Transform is replaced.
    std::vector<const GameObject*> m_SourceObjects;
    int32_t m_HierarchySystems[kFlareSourceKinds] = {-1, -1};
    InstanceID m_Material = 0; // by ID: the object clean-up may destroy it before this manager goes
};

// Null before Create and after Destroy.
FlareManager* GetFlareManager();
