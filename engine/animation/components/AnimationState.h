// The playback state of one legacy clip inside an Animation component: time, speed, wrap mode,
// weight and fades, layer and blend mode, the cursor over the clip's events and the table of clip
// curves that drive the component's bound curves. The component owns its states, advances them
// once per update and then samples them.
#pragma once
#include <cstdint>
#include <map>
#include "engine/animation/clips/LegacyClipLink.h"
#include "engine/objects/ManagedObjectHandle.h"
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/string/CoreString.h"
#include "engine/objects/PPtr.h"

class Animation;
class AnimationClip;
class Transform;

enum AnimationWrapMode : int32_t
{
    kWrapModeDefault = 0,
    kWrapModeOnce = 1,
    kWrapModeLoop = 2,
    kWrapModePingPong = 4,
    kWrapModeClampForever = 8,
};

// The wrapped time of t over [start, stop] in a wrap mode; a range of length 0 gives its start.
float WrapTime(float start, float stop, int32_t wrapMode, float t);

// The clip it plays is the link's m_Clip, which the clip nulls when it goes away. Scripts see the
// state through a tracked-reference wrapper held by the state's own handle, its first part: the
// wrapper's native pointer is the handle's address.
class AnimationState : public ManagedObjectHandle, public LegacyClipLink
{
public:
    enum Flags : uint16_t
    {
        kFading = 0x1,
        kEnabled = 0x2,
        kStopWhenFaded = 0x4,
        kCleanupOnStop = 0x8,
        kOwnsCurves = 0x10,
        kAutoFadeOut = 0x20,
        kDestroyPending = 0x40,
        kHasEvents = 0x80,
        kClone = 0x100,
        kCursorMask = 0x600,
    };
    enum CursorState : uint16_t
    {
        kCursorValid = 0,
        kCursorResync = 0x200,
        kCursorExhausted = 0x400,
        kCursorSuspended = 0x600,
    };

    AnimationState() = default;
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    void Init(const core::string& name, AnimationClip* clip, int32_t wrapMode, bool isClone, double globalTime);
    void SetTime(double time);
    void SetSpeed(float speed);
    void SetWrapMode(int32_t mode);
    void SetEnabled(bool enabled);
    void Stop();
    void SetWeightTarget(float target, float fadeLength, bool stopWhenFaded);
    // True when a stop-when-faded fade completed in this update.
    bool UpdateTime(double globalTime, Animation* animation);
    bool ShouldMixTransform(Transform& transform) const;
    void AddMixingTransform(Transform& transform, bool recursive);

    // The clip changed (re-read range and events) or went away (clip null).
    void OnClipChanged(AnimationClip* clip);

    bool IsEnabled() const { return (m_StateFlags & kEnabled) != 0; }
    bool HasFlag(uint16_t flag) const { return (m_StateFlags & flag) != 0; }
    void SetFlag(uint16_t flag, bool on) { m_StateFlags = on ? uint16_t(m_StateFlags | flag) : uint16_t(m_StateFlags & ~flag); }
    CursorState GetCursorState() const { return CursorState(m_StateFlags & kCursorMask); }

    float m_Weight = 0.0f;
    float m_WrappedTime = 0.0f;
    double m_Time = 0.0;
    double m_LastGlobalTime = 0.0;
    int32_t m_Layer = 0;
    float m_Speed = 1.0f;
    float m_EffectiveSpeed = 1.0f;
    float m_EndTime = 0.0f;
    float m_FadeOutLength = 0.0f;
    float m_TargetWeight = 0.0f;
    uint16_t m_StateFlags = 0;
    int32_t m_EventIndex = -1;
    int32_t m_PendingDirty = 0;
    int32_t m_WrapMode = 0;
    int32_t m_BlendMode = 0;
    float m_FadeSpeed = 0.0f;
    float m_StopWrappedTime = 0.0f;
    float m_SavedWeight = 0.0f;
    float m_StartTime = 0.0f;
    float m_StopTime = 0.0f;
    core::string m_Name;
    core::string m_OriginName;
    // One entry per bound curve of the component: the clip curve driving it, or null.
    dynamic_array<const void*> m_Curves{kMemAnimation};
    // Transforms (by instance ID) this state may drive, and whether their descendants too; empty: all.
    std::map<InstanceID, bool> m_MixingTransforms;

private:
    void SetCursorState(CursorState state) { m_StateFlags = uint16_t((m_StateFlags & ~kCursorMask) | state); }
    void ReadClipRange();
    void UpdateEndTime();
    bool UpdateBlendWeight(bool snap, float dt);
    bool UpdateFading(float dt);
    // Fires the events between the wrapped time and target in one direction; false when a
    // callback changed the state's time or direction.
    // beyond: how far the step went past target (into the next cycle of a loop or ping-pong).
    bool FireEvents(bool forward, float target, Animation* animation, float beyond = 0.0f);
    void UnlinkClip();
};

// Called by clips for their states; installed by the legacy animation module.
void NotifyAnimationStatesOfClip(AnimationClip* clip, ClipUserList& users);
