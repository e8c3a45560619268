// ShapeSway: makes a shape's edge mesh skinned, one bone per outline point and the shape's own
// transform as the root, so that the decoration along the outline sways. Vertices near the
// outline stay with the root; those farther out follow the two bones of their segment. Every
// frame the bones move and turn by two curves of a shared settings entry.
#pragma once
#include "api/core/AnimationCurve.h"
#include "api/core/Material.h"
#include "api/core/Renderer.h"
#include "api/core/Transform.h"
#include "game/framework/containers/SlotList.h"
#include "game/world/shapes/ShapeMeshHook.h"

class SwayBone final : public System::Object
{
    REDER_CLASS(SwayBone, System::Object);
    Ref<RederEngine::Transform> transform;
};

class SwaySettings final : public System::Object
{
    REDER_CLASS(SwaySettings, System::Object);
    void ctor() { speed = 0.1f; }
    // The wave length is the reciprocal of the x phase factor.
    float get_WaveLength() const { return 1.0f / xPhaseFactor; }
    void set_WaveLength(float value) { xPhaseFactor = 1.0f / value; }
    Ref<RederEngine::Object> get_Extra() { return extra; }

    Ref<RederEngine::AnimationCurve> offsetCurve; // sideways offset by phase
    Ref<RederEngine::AnimationCurve> angleCurve;  // turn in radians by offset
    float xPhaseFactor;
    float yPhaseFactor;
    Ref<RederEngine::Material> material;
    Ref<RederEngine::Object> extra;
    float speed;
};

class SwaySettingsList final : public SlotList<SwaySettings>
{
    REDER_CLASS(SwaySettingsList, SlotList<SwaySettings>);
};

class SwaySettingsAsset final : public RederEngine::ScriptableObject
{
    REDER_CLASS(SwaySettingsAsset, RederEngine::ScriptableObject);
    static constexpr const char* kAssetName = "SwaySettings";
    struct Statics
    {
        Ref<SwaySettingsAsset> instance;
        static void cctor(Statics&) {}
    };
    // Loaded on first use and again after it is destroyed.
    static Ref<SwaySettingsAsset> Instance();
    static Ref<SwaySettingsAsset> Create();

    Ref<SwaySettingsList> entries;
};

class ShapeSway final : public ShapeMeshHook
{
    REDER_CLASS(ShapeSway, ShapeMeshHook);
    static constexpr const char* kBoneName = "SwayBone";
    // Vertices farther than this (times the shape's scale) from their segment follow its bones.
    static constexpr float kRootBand = 0.3f;

    // Null when the settings slot is empty or out of range.
    Ref<SwaySettings> Settings();
    void Start();
    void Update();
    void OnShapeBuilt(Ref<ShapeMesh> built, Ref<RederEngine::Mesh> edgeMesh, Ref<RederEngine::Mesh> fillMesh, Ref<ShapeBuildResult> result) override;

    Ref<System::Collections::Generic::List<SwayBone>> bones;
    Ref<RederEngine::SkinnedMeshRenderer> skinRenderer;
    Ref<ShapeMesh> shape;
    int32_t settingsIndex;
};
