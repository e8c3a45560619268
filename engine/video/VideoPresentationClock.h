// Which time of a video is to be shown: the reference layer (playing state and the time a
// followed reference asks for) and, for clip playbacks, the presentation time measured against a
// source clock. A playback compares the two each frame and seeks when they drift too far apart.
#pragma once
#include <cstdint>

struct VideoTimeReference
{
    enum Mode : int32_t
    {
        kFrozen = 1,
        kRunning = 2
    };
    int32_t mode = kRunning;
    double time = 0.0;

    void Init() { mode = kRunning, time = 0.0; }
    void Advance(double delta)
    {
        if (mode != kFrozen)
            time += delta;
    }
    void Reset() { mode = kRunning; }
};

class VideoSourceClock
{
public:
    virtual ~VideoSourceClock() = default;
    virtual double GetTime() const = 0;
};

// The engine's real time since start-up; 0 without a time manager.
class VideoRealtimeSourceClock : public VideoSourceClock
{
public:
    double GetTime() const override;
    static VideoRealtimeSourceClock& Instance();
};

enum VideoClockState : int32_t
{
    kVideoClockStopped = 0,
    kVideoClockPaused = 1,
    kVideoClockPlaying = 2
};

class VideoPresentationClock
{
public:
    virtual ~VideoPresentationClock() = default;
    virtual bool CanSetSourceClock() const { return false; }
    virtual void SetSourceClock(VideoSourceClock*) {}
    virtual double GetTime() const = 0;
    virtual double GetSpeed() const = 0;
    virtual void OnStarted(int32_t) {}
    virtual void OnPaused(int32_t) {}
    virtual void OnStopped(int32_t) {}
    virtual void OnTimeSet(double) {}
    virtual void OnSpeedChanged(double, double) {}

    void StartClock();
    void PauseClock();
    void StopClock();
    bool IsClockPlaying() const { return m_State == kVideoClockPlaying; }
    bool IsClockPaused() const { return m_State == kVideoClockPaused; }
    int32_t GetClockState() const { return m_State; }
    void SetClockTimeReference(const VideoTimeReference* reference);
    const VideoTimeReference* GetClockTimeReference() const { return m_Reference; }
    void SetClockTime(double time);
    double ExpectedTime(double speed) const;
    void OnReferenceSpeedChanged(double oldSpeed, double newSpeed);

    // The signed distance from the presentation time to the reference's, taking the shorter way
    // round the loop point; false while a seek or resync runs, without reference, or while held.
    bool ComputeDrift(bool loop, double& delta, double duration) const;
    // The time a resync seeks to, and the gain for the next one; false when the drift is within
    // five frames (no seek). Marks the resync in flight when it answers true.
    bool ComputeResyncTarget(bool loop, double duration, double frameRate, float& gain, double& target);

    void SetResyncInFlight(bool inFlight) { m_ResyncInFlight = inFlight; }
    bool IsResyncInFlight() const { return m_ResyncInFlight; }
    void SetSeekPending(bool pending) { m_SeekPending = pending; }
    bool IsSeekPending() const { return m_SeekPending; }

private:
    double ReferenceTime() const { return m_Reference != nullptr ? m_Reference->time : 0.0; }

    int32_t m_State = kVideoClockStopped;
    const VideoTimeReference* m_Reference = nullptr;
    double m_StartReference = 0.0;
    double m_PauseReference = 0.0;
    double m_HeldTime = -1.0;
    bool m_ResyncInFlight = false;
    bool m_SeekPending = false;
};

class VideoClipPresentationClock : public VideoPresentationClock
{
public:
    bool CanSetSourceClock() const override { return true; }
    void SetSourceClock(VideoSourceClock* source) override;
    double GetTime() const override { return GetTimeAtSpeed(m_Speed); }
    double GetSpeed() const override { return m_Speed; }
    void OnStarted(int32_t oldState) override;
    void OnPaused(int32_t oldState) override;
    void OnTimeSet(double time) override;
    void OnSpeedChanged(double oldSpeed, double newSpeed) override;

    // Changes the speed and tells both layers.
    void SetSpeed(double speed);
    double GetTimeAtSpeed(double speed) const;

private:
    VideoSourceClock* m_Source = &VideoRealtimeSourceClock::Instance();
    double m_StartTime = 0.0;
    double m_PauseTime = 0.0;
    double m_HeldTime = 0.0;
    double m_Speed = 1.0;
};
