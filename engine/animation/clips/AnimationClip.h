// The asset holding one animation: editable curves, events, playback settings and the run-time
// form the animation playables sample (the muscle clip), which lives with everything it points
// to in the clip's own chained allocator. A muscle clip read from a file is checked before it is
// used; one that fails is dropped and the clip behaves as a clip without one.
#pragma once
#include "engine/animation/AnimationBinding.h"
#include "engine/animation/CompressedAnimationCurve.h"
#include "engine/animation/clips/AnimationEvent.h"
#include "engine/animation/clips/LegacyClipLink.h"
#include "engine/animation/clips/Motion.h"
#include "engine/animation/runtime/MuscleClip.h"
#include "engine/animation/runtime/RuntimeAllocators.h"
#include "engine/core/curves/AnimationCurve.h"
#include "engine/core/math/AABB.h"
#include "engine/objects/PPtr.h"

class MonoScript;

struct Vector3Curve
{
    Vector3Curve() {}
    Vector3Curve(const core::string& curvePath, const AnimationCurveVec3& source) : path(curvePath), curve(source) {}
    core::string path;
    AnimationCurveVec3 curve;
    // The legacy binding's hash of the curve's identity; 0 until it is first needed.
    mutable uint32_t identityHash = 0;

    static const char* GetTypeString() { return "Vector3Curve"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct FloatCurve
{
    FloatCurve() {}
    AnimationCurve curve;
    core::string attribute;
    core::string path;
    const TypeRecord* classID = nullptr;
    PPtr<MonoScript> script;
    mutable uint32_t identityHash = 0; // as Vector3Curve's

    static const char* GetTypeString() { return "FloatCurve"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct PPtrKeyframe
{
    float time = 0.0f;
    PPtr<Object> value;

    static const char* GetTypeString() { return "PPtrKeyframe"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct PPtrCurve
{
    dynamic_array<PPtrKeyframe> curve{kMemAnimation};
    core::string attribute;
    core::string path;
    const TypeRecord* classID = nullptr;
    PPtr<MonoScript> script;
    static const char* GetTypeString() { return "PPtrCurve"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct AnimationClipBindingConstant
{
    dynamic_array<GenericBinding> genericBindings{kMemAnimation};
    dynamic_array<PPtr<Object>> pptrCurveMapping{kMemAnimation};
    static const char* GetTypeString() { return "AnimationClipBindingConstant"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Run-time settings copied into a generated muscle clip; never serialized.
struct AnimationClipSettings
{
    PPtr<Object> additiveReferencePoseClip;
    float additiveReferencePoseTime = 0.0f;
    float startTime = 0.0f;
    float stopTime = 1.0f;
    float orientationOffsetY = 0.0f;
    float level = 0.0f;
    float cycleOffset = 0.0f;
    bool hasAdditiveReferencePose = false;
    bool loopTime = false;
    bool loopBlend = false;
    bool loopBlendOrientation = false;
    bool loopBlendPositionY = false;
    bool loopBlendPositionXZ = false;
    bool keepOriginalOrientation = false;
    bool keepOriginalPositionY = true;
    bool keepOriginalPositionXZ = false;
    bool heightFromFeet = false;
    bool mirror = false;
};

// Sent to a clip's users with the clip when its events were replaced.
extern MessageId kDidChangeMotionEvents;

// Users of a clip that are not engine objects (the legacy animation states): the clip hands its
// list to one hook, with itself when it changed and with null when it is being destroyed.
typedef void (*LegacyClipHook)(AnimationClip* clip, ClipUserList& users);

// Builds a clip's muscle clip from its curves; the animation module installs it. Without one,
// clips made at run time have no run-time form.
typedef void (*MuscleClipBuilderFunction)(AnimationClip& clip);
void SetMuscleClipBuilder(MuscleClipBuilderFunction builder);

class AnimationClip : public Motion
{
    REDER_DECLARE_CLASS(AnimationClip, Motion)
    REDER_DECLARE_TRANSFER()
public:
    // The one hook that hears of every clip change; the legacy animation module installs it.
    static void SetLegacyClipHook(LegacyClipHook hook);
    explicit AnimationClip(MemLabelId label);
    ~AnimationClip() override;

    static void RegisterRenames();

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeMode mode) override;
    void ResetToDefaults() override;
    void SetName(const char* name) override;

    // Motion
    float GetAverageDuration() const override;
    float GetAverageAngularSpeed() const override;
    math::float4 GetAverageSpeed() const override;
    bool IsHumanMotion() const override;
    bool IsLooping() const override;
    bool IsLegacy() const override { return m_Legacy; }
    dynamic_array<InstanceID> GetAnimationClips() const override;

    // The muscle clip when one is set and its size is not 0.
    ClipMuscleConstant* GetMuscleClip() const { return m_MuscleClipSize != 0 ? m_MuscleClip : nullptr; }
    bool HasMuscleClip() const { return GetMuscleClip() != nullptr; }
    uint32_t GetMuscleClipSize() const { return m_MuscleClipSize; }
    // The muscle clip pointer whatever its size (the queries that do not check the size use it).
    ClipMuscleConstant* GetMuscleClipPointer() const { return m_MuscleClip; }
    void EnsureMuscleClip();
    // Rebuilds the run-time data from the curves (legacy clips have none).
    void GenerateMuscleClip();
    // The range is measured again on its next use (after curves were set field by field).
    void InvalidateRange();
    // What the builder found: a root transform curve, and animator motion curves.
    void SetGeneratedCurveFlags(bool genericRootTransform, bool motionFloatCurves);
    // Nothing to build: an empty muscle clip of size 0, so GetMuscleClip answers null.
    void SetEmptyMuscleClip();
    void ClearRuntimeData();
    // Installs a muscle clip built elsewhere: a copy into the clip's allocator, with its image size.
    void SetMuscleClip(const ClipMuscleConstant& source);
    RuntimeBaseAllocator& GetRuntimeAllocator() { return m_RuntimeAllocator; }

    std::pair<float, float> GetRange();
    float GetLength() { return GetRange().second; }
    bool IsEmpty() const;
    bool HasGenericRootTransform() const { return HasMuscleClip() && m_HasGenericRootTransform; }
    bool HasMotionCurves() const;
    bool HasRootCurves() const;
    bool HasHumanCurves() const;

    void ClearCurves();
    void AddRotationCurve(const AnimationCurveQuat& curve, const core::string& path);
    void AddPositionCurve(const AnimationCurveVec3& curve, const core::string& path);
    void AddScaleCurve(const AnimationCurveVec3& curve, const core::string& path);
    void AddEulerCurve(const AnimationCurveVec3& curve, const core::string& path);
    // script: the MonoScript of a script's field, none for a native field.
    void AddFloatCurve(const AnimationCurve& curve, const core::string& path, const TypeRecord* type, const core::string& attribute,
                       PPtr<MonoScript> script = PPtr<MonoScript>());
    void AddPPtrCurve(const dynamic_array<PPtrKeyframe>& keys, const core::string& path, const TypeRecord* type, const core::string& attribute,
                      PPtr<MonoScript> script = PPtr<MonoScript>());
    void ClipWasModified(bool clearRuntime = true);

    void CompressRotationCurves(dynamic_array<CompressedAnimationCurve>& out);
    void DecompressRotationCurves(const dynamic_array<CompressedAnimationCurve>& list);

    // Events in ascending time order.
    const dynamic_array<AnimationEvent>& GetEvents() const { return m_Events; }
    // Sorts the events and tells the users ("OnDidChangeMotionEvents").
    void SetEvents(const dynamic_array<AnimationEvent>& events);
    void FireAnimationEvents(const AnimationEventWindow& window, Reder::Component& animator);

    float GetSampleRate() const { return m_SampleRate; }
    void SetSampleRate(float rate) { m_SampleRate = rate; }
    bool IsCompressed() const { return m_Compressed; }
    void SetCompressed(bool compressed) { m_Compressed = compressed; }
    void SetLegacy(bool legacy) { m_Legacy = legacy; }
    int32_t GetWrapMode() const { return m_WrapMode; }
    AnimationClipSettings& GetSettings() { return m_Settings; }
    const dynamic_array<QuaternionCurve>& GetRotationCurves() const { return m_RotationCurves; }
    const dynamic_array<FloatCurve>& GetFloatCurves() const { return m_FloatCurves; }
    const dynamic_array<PPtrCurve>& GetPPtrCurves() const { return m_PPtrCurves; }
    bool GetUseHighQualityCurve() const { return m_UseHighQualityCurve; }
    void SetUseHighQualityCurve(bool on) { m_UseHighQualityCurve = on; }
    const AnimationClipBindingConstant& GetBindingConstant() const { return m_ClipBindingConstant; }
    AnimationClipBindingConstant& GetBindingConstant() { return m_ClipBindingConstant; }
    const dynamic_array<Vector3Curve>& GetEulerCurves() const { return m_EulerCurves; }
    const dynamic_array<Vector3Curve>& GetPositionCurves() const { return m_PositionCurves; }
    const dynamic_array<Vector3Curve>& GetScaleCurves() const { return m_ScaleCurves; }
    ClipUserList& GetClipUsers() { return m_ClipUsers; }
    void SetWrapMode(int32_t mode) { m_WrapMode = mode; }

private:
    template<class TransferFunction>
    void TransferMuscleClipPair(TransferFunction& transfer);
    // After a read: a muscle clip that fails its checks is dropped with one error.
    void CheckReadMuscleClip();
    void NotifyClipUsers(bool destroyed);
    // Every legacy state still linked loses its clip; the list ends empty.
    void UnlinkClipUsers();

    ravidez::memory::ChainedAllocator m_RuntimeAllocator;
    float m_SampleRate = 60.0f;
    bool m_Compressed = false;
    bool m_UseHighQualityCurve = true;
    int32_t m_WrapMode = 0;
    dynamic_array<QuaternionCurve> m_RotationCurves{kMemAnimation};
    dynamic_array<Vector3Curve> m_EulerCurves{kMemAnimation};
    dynamic_array<Vector3Curve> m_PositionCurves{kMemAnimation};
    dynamic_array<Vector3Curve> m_ScaleCurves{kMemAnimation};
    dynamic_array<FloatCurve> m_FloatCurves{kMemAnimation};
    dynamic_array<PPtrCurve> m_PPtrCurves{kMemAnimation};
    dynamic_array<AnimationEvent> m_Events{kMemAnimation};
    bool m_Legacy = false;
    AnimationClipSettings m_Settings;
    bool m_HasGenericRootTransform = false;
    bool m_HasMotionFloatCurves = false;
    ClipMuscleConstant* m_MuscleClip = nullptr;
    uint32_t m_MuscleClipSize = 0;
    AnimationClipBindingConstant m_ClipBindingConstant;
    float m_CachedRangeStart = 0.0f;
    float m_CachedRangeStop = 0.0f;
    AABB m_Bounds;
    ClipUserList m_ClipUsers{kMemAnimation};
};
