// A 2D path in time: an x and a y curve give a position relative to the element's point (in a
// target's space, or from an origin), a third curve an angle. The element places a transform on
// the path at a time and can record keys from world points through a table of key templates.
#pragma once
#include "api/core/AnimationCurve.h"
#include "engine/scripting/runtime/ManagedDictionary.h"
#include "game/session/wiring/LevelSpace.h"
#include "game/session/wiring/ObjectOperationsElement.h"

class CurveHolder final : public System::Object
{
    REDER_CLASS(CurveHolder, System::Object);
    Ref<RederEngine::AnimationCurve> curve;
};

// Template keys by name; a missing name read through the indexer is a key-not-found error.
struct CurveKeyPresets
{
    bool TryGet(Ref<System::String> name, RederEngine::Keyframe& key);
    RederEngine::Keyframe get_Item(Ref<System::String> name);
    void set_Item(Ref<System::String> name, RederEngine::Keyframe key);

    Ref<System::Collections::Generic::Dictionary<System::String, System::Object>> keys;
};
REDER_VALUE_TYPE(CurveKeyPresets);

class CurvePathElement : public PointElement
{
    REDER_CLASS(CurvePathElement, PointElement);
    static constexpr const char* kRotationKey = "rotation";
    static constexpr const char* kXKey = "x";
    static constexpr const char* kYKey = "y";

    void ctor();
    static CurveKeyPresets NewKeyPresets();
    Ref<RederEngine::Transform> get_Target() { return target; }
    // Keeps the element's world position while its frame changes.
    void set_Target(Ref<RederEngine::Transform> value);
    Ref<RederEngine::Transform> GetReferenceTransform(Ref<LevelSpace> space) override;
    RederEngine::Vector2 get_Origin();
    RederEngine::Vector2 PathToWorld(float x, float y);
    RederEngine::Vector2 WorldToPath(float x, float y);
    float EvaluateRotation(float t) { return rotationCurve->Evaluate(t); }
    RederEngine::Vector2 EvaluatePosition(float t);
    // The transform the path moves (movers name their own); none by default.
    virtual Ref<RederEngine::Transform> get_MovedTransform() { return movedTransform; }
    void Apply(float t);
    void RecordKey(bool rotationOnly, CurveKeyPresets presets, float time, float worldX, float worldY, float angle);
    void SetAnchoredPoint(Ref<RederEngine::Component> anchor, RederEngine::Vector3 worldPoint);
    void set_Anchor(Ref<RederEngine::Component> value) { anchor = value; }

    float parameter;
    Ref<System::Array<CurveHolder>> axisCurves;
    Ref<RederEngine::AnimationCurve> rotationCurve;
    bool applyRotation;
    bool referenceTarget;
    Ref<RederEngine::Transform> target;
    Ref<RederEngine::Component> anchor;
    Ref<RederEngine::Transform> movedTransform;
};
