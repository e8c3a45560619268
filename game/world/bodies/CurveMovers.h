// Movers that carry a 2D body (or a bare transform) along a path of animation curves by setting
// its velocity to reach the next path point in one step: CurveMover in seconds on the frame step,
// PathMover in normalised time on the physics step with six end modes. PathLibrary keeps saved
// paths and copies curves.
#pragma once
#include "api/core/AnimationCurve.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/world/elements/CurvePathElement.h"

class CurveMover final : public PointElement
{
    REDER_CLASS(CurveMover, PointElement);
    static constexpr uint8_t kIdle = 0;
    static constexpr uint8_t kForward = 1;
    static constexpr uint8_t kBackward = 2;

    void ctor();
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    // 0: (time + duration, y of the end point, 0); 1: the body placed at the end (or that point).
    virtual Ref<System::Object> GetValue(int32_t index);
    void Play(uint8_t direction);
    void Update();
    void Rewind() { time = 0.0f; }
    float get_Time() { return time; }
    void SetSnapOnAttach() { snapOnAttach = true; }
    void PlaceAt(float u);
    void RecordKey(float t);
    RederEngine::Vector2 PathPoint(float u);
    // The editor view's path; the curve holders are made first when missing.
    void DrawGizmos() override;
    float PathAngle(float u) { return angleCurve->Evaluate(u) + angleOffset; }
    Ref<System::Object> get_Extra() { return extra; }
    void set_Extra(Ref<System::Object> value) { extra = value; }

    float duration;
    Ref<System::Array<CurveHolder>> curves;
    Ref<RederEngine::AnimationCurve> angleCurve;
    bool rotate;
    bool loop;
    bool playOnAttach;
    bool kinematicWhileMoving;
    bool holdAtEnd;
    bool snapOnAttach;
    uint8_t state;
    float durationInUse;
    float time;
    Ref<RederEngine::Rigidbody2D> body;
    float angleOffset;
    Ref<System::Object> extra;

private:
    void Advance(float u);
    void Place(float u, bool direct);
    void Finish(float u);
};

class PathMover final : public CurvePathElement
{
    REDER_CLASS(PathMover, CurvePathElement);
    static constexpr int32_t kOutputsOnly = 256;
    static constexpr int32_t kEndModeMask = 0xff;
    static constexpr float kMaxSpeedSquared = 2500.0f;
    static constexpr float kDegreesPerRadian = 57.29578f;

    void ctor();
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    Ref<System::Object> GetValue(int32_t index) { return index == 1 ? Ref<System::Object>(body) : nullptr; }
    Ref<RederEngine::Transform> get_MovedTransform() override { return moved; }
    Ref<RederEngine::Rigidbody2D> get_Body() { return body; }
    void set_Body(Ref<RederEngine::Rigidbody2D> value);
    int32_t get_EndMode() { return flags & kEndModeMask; }
    void set_EndMode(int32_t mode) { flags = (flags & ~kEndModeMask) | (mode & kEndModeMask); }
    bool HasFlags(int32_t mask) { return (flags & mask) != 0; }
    void SetFlags(int32_t mask) { flags |= mask; }
    void ClearFlags(int32_t mask) { flags &= ~mask; }
    void Play(uint8_t direction);
    void FixedUpdate();
    void Step(float at);
    void Place(float at, bool direct);
    void Arrive(float at);
    void DrawGizmos() override;
    // Moves the origin by the offset.
    void ShiftOrigin(RederEngine::Vector2 offset);
    void ShiftCurves(float dx, float dy);
    // The element's point setter relative to a space (an element group or the level), answering
    // how far the origin moved.
    RederEngine::Vector2 MoveWorldPoint(Ref<LevelSpace> space, RederEngine::Vector3 world);
    // "(x, y)" of the origin.
    Ref<System::String> get_OriginText();
    Ref<System::Object> get_Extra() { return extra; }
    void set_Extra(Ref<System::Object> value) { extra = value; }

    int32_t flags;
    bool kinematic;
    bool playOnAttach;
    bool addReferenceAngle;
    uint8_t state;
    float t;
    Ref<RederEngine::Rigidbody2D> body;
    Ref<RederEngine::Transform> moved;
    Ref<System::Object> extra;

private:
    void RunEndMode(bool forward);
    void FireProgress();
    bool IsReady();
    void Attach(Ref<RederEngine::Rigidbody2D> value);
};

class PathLibrary final : public RederEngine::ScriptableObject
{
    REDER_CLASS(PathLibrary, RederEngine::ScriptableObject);
    static constexpr const char* kAssetName = "PathLibrary";
    struct Statics
    {
        Ref<PathLibrary> instance;
    };

    static Ref<PathLibrary> get_Instance();
    static Ref<PathLibrary> Create();
    static Ref<RederEngine::AnimationCurve> CopyCurve(Ref<RederEngine::AnimationCurve> curve);
    static Ref<CurveHolder> CloneHolder(Ref<CurveHolder> holder);
    static Ref<System::Array<CurveHolder>> CloneAll(Ref<System::Array<CurveHolder>> holders);

    Ref<System::Collections::Generic::List<System::Array<CurveHolder>>> paths;
};
