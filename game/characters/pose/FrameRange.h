// Frame ranges (the clips of a pose animation's frame strip), the eight play modes, the cursor
// that carries a fractional frame into evaluation, and the rule that turns elapsed time into a
// frame position.
#pragma once
#include "api/core/math/Matrix4x4.h"
#include "engine/scripting/runtime/ClassRegistration.h"

enum class PlayMode : int32_t
{
    Once = 0,
    Loop = 1,
    PingPongOnce = 2,
    ReverseOnce = 3,
    PingPong = 4,
    OnceStepped = 5,
    LoopStepped = 6,
    ReverseLoop = 7,
};

class FrameRange final : public System::Object
{
    REDER_CLASS(FrameRange, System::Object);

    void ctor() { speed = 0.5f; }
    void ctor(int32_t firstFrame, int32_t lastFrame)
    {
        ctor();
        first = firstFrame;
        last = lastFrame;
    }
    void ctor(Ref<FrameRange> other);
    float get_Length() const { return static_cast<float>(last - first + 1); }
    float get_FrameCount() const { return get_Length(); }
    void SetDuration(float seconds) { speed = get_Length() / (seconds * 60.0f); }
    float get_speed() const { return speed; }
    void set_speed(float value) { speed = value; }
    Ref<System::String> get_name() { return name; }
    // The same first and last frame; speed, mode and name do not count.
    bool Equals(System::Object* other) override;
    int32_t GetHashCode() override { return static_cast<int32_t>(static_cast<uint32_t>(first) * 100000u + static_cast<uint32_t>(last)); }

    int32_t first;
    int32_t last;
    float speed; // frames per 1/60 s of game time
    Ref<System::String> name;
    int32_t mode;
};

// Where evaluation reads: a frame, the fraction toward the next one, and its bend.
class FrameCursor final : public System::Object
{
    REDER_CLASS(FrameCursor, System::Object);
    void ctor()
    {
        bend = 1.0f;
        worldMatrix = RederEngine::Matrix4x4::get_identity();
    }
    void Set(float position);
    Ref<System::String> ToString() override;

    int32_t frameIndex;
    float fraction;
    float bend; // fraction * fraction - fraction
    RederEngine::Matrix4x4 worldMatrix;
};

class PlayModes final : public System::Object
{
    REDER_CLASS(PlayModes, System::Object);

    // A state asking for the smooth form of a range's stepped mode keeps the stepped one.
    static bool IsSteppedVariant(int32_t requested, int32_t rangeMode) { return requested < 2 && requested + 5 == rangeMode; }
    static bool IsLoopingMode(int32_t mode) { return mode == 1 || mode == 4 || mode == 6 || mode == 7; }
    // One step of an entry: the position for time t (frames since it started; looping modes store
    // t back within their period), then t advances by speed * dt * 60. True when the entry
    // finished: t restarted from 0 before the advance and the position is the finishing frame.
    // Ping-pong over a single frame has no period and plays as Once.
    static bool Advance(Ref<FrameRange> entry, int32_t mode, float& t, float dt, Ref<FrameCursor> cursor);
    static float Position(int32_t first, int32_t last, int32_t mode, float& t, bool& finished);
};
REDER_ENUM(PlayMode);
