#include "engine/objects/TimeManager.h"
#include <cmath>
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/core/time/Clock.h"
#include "engine/serialize/TransferImplement.h"

REDER_IMPLEMENT_CLASS(TimeManager, "TimeManager", "", 5, kTypeConcrete)
REDER_IMPLEMENT_TRANSFER(TimeManager)

namespace
{
constexpr float kDefaultFixedTimestep = 0.02f;
constexpr float kDefaultMaximumTimestep = 1.0f / 3.0f;
constexpr float kDefaultMaximumParticleTimestep = 0.03f;
constexpr float kMinimumFixedTimestep = 0.0001f;
constexpr float kMaximumFixedTimestep = 10.0f;
constexpr double kShortestFrame = 0.00001;

double RealTimeNow()
{
    return GetClock().GetSeconds();
}

float InverseOf(float deltaTime)
{
    return deltaTime > 0.00001f ? 1.0f / deltaTime : 1.0f;
}
} // namespace

TimeManager& GetTimeManager()
{
    return static_cast<TimeManager&>(*GetGameManagerByIndex(kManagerTimeManager));
}

TimeManager* FindTimeManager()
{
    return static_cast<TimeManager*>(FindGameManagerByIndex(kManagerTimeManager));
}

TimeManager::TimeManager(MemLabelId label)
    : GlobalGameManager(label), m_SkipNextUpdate(false), m_UseFixedFirstStep(false), m_FirstFixedStep(false), m_FrameCount(0),
      m_RenderedFrameCount(0), m_ZeroTime(0.0), m_StartTime(0.0), m_LevelLoadOffset(0.0), m_InFixedStep(false),
      m_TimeScale(1.0f), m_MaximumTimestep(kDefaultMaximumTimestep), m_MaximumParticleTimestep(kDefaultMaximumParticleTimestep)
{
    m_FixedTime.deltaTime = kDefaultFixedTimestep;
    ResetTime(IsWorldPlaying());
}

void TimeManager::ResetToDefaults()
{
    m_FixedTime.deltaTime = kDefaultFixedTimestep;
    m_TimeScale = 1.0f;
    m_MaximumTimestep = kDefaultMaximumTimestep;
    m_MaximumParticleTimestep = kDefaultMaximumParticleTimestep;
}

void TimeManager::AwakeAfterLoad(AwakeMode)
{
    m_FixedTime.inverseDeltaTime = 1.0f / m_FixedTime.deltaTime;
    m_FixedTime.smoothDeltaTime = m_FixedTime.deltaTime;
}

void TimeManager::CheckConsistency()
{
    // Written so that NaN fails every test and takes the bound.
    float& fixed = m_FixedTime.deltaTime;
    if (!(fixed >= kMinimumFixedTimestep))
        fixed = kMinimumFixedTimestep;
    if (!(fixed <= kMaximumFixedTimestep))
        fixed = kMaximumFixedTimestep;
    if (!(m_MaximumTimestep >= fixed))
        m_MaximumTimestep = fixed;
    if (!(m_MaximumParticleTimestep >= fixed))
        m_MaximumParticleTimestep = fixed;
}

void TimeManager::ResetTime(bool isPlaying)
{
    float startDelta = isPlaying ? kDefaultFixedTimestep : 0.0f;
    m_DynamicTime = TimeHolder();
    m_DynamicTime.deltaTime = startDelta;
    m_DynamicTime.unscaledDeltaTime = startDelta;
    m_DynamicTime.inverseDeltaTime = isPlaying ? 1.0f / kDefaultFixedTimestep : 0.0f;

    float fixedTimestep = m_FixedTime.deltaTime;
    m_FixedTime.time = 0.0;
    m_FixedTime.lastTime = 0.0;
    m_FixedTime.unscaledTime = 0.0;
    m_FixedTime.unscaledDeltaTime = fixedTimestep;
    m_FixedTime.inverseDeltaTime = 1.0f / fixedTimestep;

    m_ActiveTime = m_DynamicTime;
    m_SkipNextUpdate = true;
    m_UseFixedFirstStep = true;
    m_FirstFixedStep = true;
    m_FrameCount = 0;
    m_RenderedFrameCount = 0;
    m_ZeroTime = m_StartTime = RealTimeNow();
    m_LevelLoadOffset = 0.0;
    GetGlobalCallbacks().didResetTime.InvokeCallbacks();
}

void TimeManager::Update()
{
    ++m_FrameCount;
    ++m_RenderedFrameCount;
    double now = RealTimeNow();
    double unscaled = now - m_StartTime;
    m_DynamicTime.unscaledDeltaTime = float(unscaled - m_DynamicTime.unscaledTime);
    m_DynamicTime.unscaledTime = unscaled;
    if (m_SkipNextUpdate)
    {
        m_SkipNextUpdate = false;
        return;
    }

    double current = m_DynamicTime.time;
    double next;
    bool fixedFirstStep = m_UseFixedFirstStep;
    if (fixedFirstStep)
        next = current + double(kDefaultFixedTimestep * m_TimeScale);
    else
    {
        double elapsed = (now - m_ZeroTime) - current;
        if (elapsed > m_MaximumTimestep)
            next = current + double(m_MaximumTimestep * m_TimeScale);
        else if (elapsed < kShortestFrame)
            next = current + kShortestFrame * m_TimeScale;
        else if (std::fabs(m_TimeScale - 1.0f) <= 0.000001f)
            next = now - m_ZeroTime;
        else
            next = current + double(float(elapsed) * m_TimeScale);
    }

    m_DynamicTime.lastTime = current;
    m_DynamicTime.time = next;
    float delta = float(next - current);
    m_DynamicTime.deltaTime = delta;
    m_DynamicTime.inverseDeltaTime = InverseOf(delta);

    float weight = m_DynamicTime.smoothingWeight * 0.8f + 0.2f;
    m_DynamicTime.smoothingWeight = weight;
    float k = 0.2f / weight;
    m_DynamicTime.smoothDeltaTime = delta * k + m_DynamicTime.smoothDeltaTime * (1.0f - k);

    m_ActiveTime = m_DynamicTime;
    m_ZeroTime = now - next;
    if (fixedFirstStep)
    {
        m_UseFixedFirstStep = false;
        m_DynamicTime.smoothingWeight = 0.0f;
    }
}

bool TimeManager::NeedFixedStep() const
{
    return m_FixedTime.time + m_FixedTime.deltaTime <= m_DynamicTime.time || m_FirstFixedStep;
}

bool TimeManager::StepFixedTime()
{
    double next = m_FixedTime.time + m_FixedTime.deltaTime;
    if (next <= m_DynamicTime.time)
    {
        m_FixedTime.lastTime = m_FixedTime.time;
        if (!m_FirstFixedStep)
            m_FixedTime.time = next;
    }
    else if (!m_FirstFixedStep)
    {
        m_ActiveTime = m_DynamicTime;
        m_InFixedStep = false;
        return false;
    }
    else
        m_FixedTime.lastTime = m_FixedTime.time;

    if (m_TimeScale != 0.0f)
    {
        double realTime = m_DynamicTime.unscaledTime + (m_FixedTime.time - m_DynamicTime.time) / m_TimeScale;
        m_FixedTime.unscaledDeltaTime = float(realTime - m_FixedTime.unscaledTime);
        m_FixedTime.unscaledTime = realTime;
    }
    m_ActiveTime = m_FixedTime;
    m_InFixedStep = true;
    m_FirstFixedStep = false;
    return true;
}

void TimeManager::DidLoadScene()
{
    m_LevelLoadOffset = -m_DynamicTime.time;
    m_SkipNextUpdate = true;
    m_UseFixedFirstStep = true;
}

void TimeManager::RequestFixedFirstStep()
{
    m_UseFixedFirstStep = true;
}

void TimeManager::SetTimeScale(float scale)
{
    if (!(scale >= 0.0f) || !std::isfinite(scale))
    {
        DebugStringToFile(FormatString("Time.timeScale is out of range. The value cannot be less than %.1f", 0.0).c_str(), "", 441, kError);
        return;
    }
    m_TimeScale = scale;
}

double TimeManager::GetRealtimeSinceStartup() const
{
    return RealTimeNow() - m_StartTime;
}
