// The engine's clocks: the frame clock that scripts read as Time.time and Time.deltaTime, the
// fixed-step clock of FixedUpdate and physics, unscaled real time, the time scale and the frame
// counters. Each frame the player loop calls Update once and then StepFixedTime while it answers
// true; during a fixed step every query answers with the fixed clock.
#pragma once
#include <cstdint>
#include "engine/objects/GameManager.h"
#include "engine/objects/Serialize.h"

// One clock's state.
struct TimeHolder
{
    double time = 0.0;
    double lastTime = 0.0;
    double unscaledTime = 0.0; // real time of the current step
    float deltaTime = 0.0f;    // for the fixed clock: the fixed timestep setting
    float unscaledDeltaTime = 0.0f;
    float smoothDeltaTime = 0.0f;
    float smoothingWeight = 0.0f; // grows toward 1; 0 restarts the smoothing
    float inverseDeltaTime = 0.0f;
};

class TimeManager : public GlobalGameManager
{
    REDER_DECLARE_CLASS(TimeManager, GlobalGameManager)
    REDER_DECLARE_TRANSFER()
public:
    explicit TimeManager(MemLabelId label);

    void AwakeAfterLoad(AwakeMode mode) override;
    // Fixed timestep into [0.0001, 10]; the two maximum timesteps at least the fixed timestep.
    void CheckConsistency() override;
    void ResetToDefaults() override;

    // Once per frame.
    virtual void Update();
    void ResetTime(bool isPlaying);
    bool NeedFixedStep() const;
    // The player loop's fixed-step test: advances the fixed clock by one step and answers whether
    // a step is due; false switches the queries back to the frame clock.
    bool StepFixedTime();
    // After a scene load the frame clock waits a frame, then advances by one 0.02 s step.
    void DidLoadScene();
    // After a pause or resume: the next frame advances by 0.02 s times the scale.
    void RequestFixedFirstStep();
    // Negative and non-finite values are refused (logged); there is no upper limit.
    void SetTimeScale(float scale);
    double GetRealtimeSinceStartup() const;

    // What Time's properties read: the active clock (fixed during a fixed step).
    double GetCurTime() const { return m_ActiveTime.time; }
    double GetTimeSinceSceneLoad() const { return m_ActiveTime.time + m_LevelLoadOffset; }
    float GetDeltaTime() const { return m_ActiveTime.deltaTime; }
    double GetUnscaledTime() const { return m_ActiveTime.unscaledTime; }
    float GetUnscaledDeltaTime() const { return m_ActiveTime.unscaledDeltaTime; }
    float GetSmoothDeltaTime() const { return m_ActiveTime.smoothDeltaTime; }
    float GetInverseDeltaTime() const { return m_ActiveTime.inverseDeltaTime; }
    double GetFixedTime() const { return m_FixedTime.time; }
    float GetFixedDeltaTime() const { return m_FixedTime.deltaTime; }
    float GetFixedUnscaledDeltaTime() const { return m_FixedTime.unscaledDeltaTime; }
    double GetFrameTime() const { return m_DynamicTime.time; }
    float GetMaximumDeltaTime() const { return m_MaximumTimestep; }
    float GetMaximumParticleDeltaTime() const { return m_MaximumParticleTimestep; }
    float GetTimeScale() const { return m_TimeScale; }
    int64_t GetFrameCount() const { return m_FrameCount; }
    int32_t GetRenderedFrameCount() const { return m_RenderedFrameCount; }
    bool IsInFixedStep() const { return m_InFixedStep; }

    // Setting values as data would; CheckConsistency repairs them.
    void SetFixedDeltaTime(float fixedTimestep) { m_FixedTime.deltaTime = fixedTimestep; }
    void SetMaximumDeltaTime(float maximum) { m_MaximumTimestep = maximum; }
    void SetMaximumParticleDeltaTime(float maximum) { m_MaximumParticleTimestep = maximum; }

private:
    TimeHolder m_FixedTime;
    TimeHolder m_DynamicTime;
    TimeHolder m_ActiveTime;
    bool m_SkipNextUpdate;
    bool m_UseFixedFirstStep;
    bool m_FirstFixedStep;
    int64_t m_FrameCount;
    int32_t m_RenderedFrameCount;
    double m_ZeroTime;  // real time minus the frame clock at the last update
    double m_StartTime; // real time at the last reset
    double m_LevelLoadOffset; // minus the frame clock at the last scene load
    bool m_InFixedStep;
    float m_TimeScale;
    float m_MaximumTimestep;
    float m_MaximumParticleTimestep;
};

// Game-manager slot 7; Get expects it to exist, Find may answer null.
TimeManager& GetTimeManager();
TimeManager* FindTimeManager();

template<class TransferFunction>
void TimeManager::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_FixedTime.deltaTime, "Fixed Timestep");
    transfer.Transfer(m_MaximumTimestep, "Maximum Allowed Timestep");
    transfer.Transfer(m_TimeScale, "m_TimeScale");
    transfer.Transfer(m_MaximumParticleTimestep, "Maximum Particle Timestep");
}
