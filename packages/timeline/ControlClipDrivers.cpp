#include "packages/timeline/ControlClipDrivers.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include "api/core/Application.h"
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "api/particles/ParticleSystem.h"
#include "api/director/PlayableDirector.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "packages/timeline/SequenceTrack.h"
#include "packages/timeline/TickTime.h"
#include "packages/timeline/TimelineExceptions.h"

namespace RederEngine::Timeline
{
using namespace RederEngine::Playables;

namespace
{
bool Approximately(float a, float b)
{
    const float largest = std::max(std::fabs(a), std::fabs(b));
    return std::fabs(a - b) < std::max(1e-6f * largest, 8.0f * SequenceTimeConstants::kFloatEpsilon);
}

bool IsLiveObject(const Ref<RederEngine::Object>& object)
{
    return RederEngine::Object::OperatorBool(object);
}
} // namespace

// ---- Nested directors

void SubDirectorDriver::ctor()
{
    m_AssetDuration = DBL_MAX;
}

Playable SubDirectorDriver::Create(PlayableGraph graph, Ref<PlayableDirector> director)
{
    if (!IsLiveObject(director))
        return Playable::get_Null();
    Ref<SubDirectorDriver> driver = New<SubDirectorDriver>();
    driver->m_Director = director;
    return CreateScriptPlayable(graph, driver, 0);
}

bool SubDirectorDriver::CanDrive()
{
    return IsLiveObject(m_Director) && m_Director->get_isActiveAndEnabled() && m_Director->get_playableAsset().Get() != nullptr;
}

void SubDirectorDriver::OnBehaviourPlay(Playable, PlayableFrameInfo)
{
    m_ResyncPending = true;
    if (IsLiveObject(m_Director) && m_Director->get_playableAsset().Get() != nullptr)
        m_AssetDuration = m_Director->get_playableAsset()->get_duration();
}

void SubDirectorDriver::OnBehaviourPause(Playable, PlayableFrameInfo info)
{
    if (!IsLiveObject(m_Director) || m_Director->get_playableAsset().Get() == nullptr)
        return;
    if (info.get_effectivePlayState() == 1)
        m_Director->Pause();
    else
        m_Director->Stop();
}

void SubDirectorDriver::OnPlayableDestroy(Playable)
{
    if (IsLiveObject(m_Director) && m_Director->get_playableAsset().Get() != nullptr)
        m_Director->Stop();
}

void SubDirectorDriver::PrepareFrame(Playable playable, PlayableFrameInfo info)
{
    if (!CanDrive())
        return;
    PlayableHandle handle = playable.GetHandle();
    const bool evaluation = (info.m_Flags & 1u) != 0;
    const bool discontinuity = std::fabs(handle.GetTime() - handle.GetPreviousTime() - info.m_DeltaTime * info.m_EffectiveSpeed) > 1e-12;
    m_ResyncPending = m_ResyncPending || evaluation || discontinuity;
    PlayableGraph graph = m_Director->get_playableGraph();
    if (graph.IsValid())
    {
        const int32_t roots = graph.GetRootPlayableCount();
        for (int32_t i = 0; i < roots; ++i)
        {
            PlayableHandle root = graph.GetRootPlayableInternal(i);
            if (root.IsValid())
                root.SetSpeed(info.m_EffectiveSpeed);
        }
    }
    UpdatePlayState(handle.GetGraph(), handle.GetTime());
}

void SubDirectorDriver::ProcessFrame(Playable playable, PlayableFrameInfo, Ref<System::Object>)
{
    if (!CanDrive())
        return;
    if (m_ResyncPending || IsOutOfSync(playable))
    {
        UpdateTime(playable.GetHandle().GetTime());
        m_Director->Evaluate();
    }
    m_ResyncPending = false;
}

bool SubDirectorDriver::IsOutOfSync(Playable playable)
{
    double expected = playable.GetHandle().GetTime();
    if (expected >= m_AssetDuration)
    {
        switch (m_Director->get_wrapMode())
        {
        case DirectorWrapMode::None:
            return false;
        case DirectorWrapMode::Hold:
            expected = m_AssetDuration;
            break;
        default:
            if (m_AssetDuration > SequenceTimeConstants::kFloatEpsilon)
                expected = std::fmod(expected, m_AssetDuration);
            break;
        }
    }
    return !Approximately(float(expected), float(m_Director->get_time()));
}

void SubDirectorDriver::UpdateTime(double localTime)
{
    const double duration = std::max(0.1, m_Director->get_playableAsset()->get_duration());
    switch (m_Director->get_wrapMode())
    {
    case DirectorWrapMode::None:
        m_Director->set_time(localTime);
        break;
    case DirectorWrapMode::Loop:
        m_Director->set_time(std::max(0.0, std::fmod(localTime, duration)));
        break;
    case DirectorWrapMode::Hold:
        m_Director->set_time(std::min(duration, std::max(0.0, localTime)));
        break;
    }
}

void SubDirectorDriver::UpdatePlayState(PlayableGraph graph, double localTime)
{
    const bool pastEnd = localTime >= m_AssetDuration && m_Director->get_wrapMode() == DirectorWrapMode::None;
    if (graph.IsPlaying() && !pastEnd)
        m_Director->Play();
    else
        m_Director->Pause();
}

// ---- Particle systems

void ParticleSystemDriver::ctor()
{
    m_LastTime = -1.0f;
    m_RandomSeed = 1;
}

Playable ParticleSystemDriver::Create(PlayableGraph graph, Ref<ParticleSystem> system, uint32_t seed)
{
    if (!IsLiveObject(system))
        return Playable::get_Null();
    Ref<ParticleSystemDriver> driver = New<ParticleSystemDriver>();
    driver->Initialize(system, seed);
    return CreateScriptPlayable(graph, driver, 0);
}

void ParticleSystemDriver::Initialize(Ref<ParticleSystem> system, uint32_t seed)
{
    m_RandomSeed = std::max(1u, seed);
    m_ParticleSystem = system;
    m_SimulatedTime = 0.0f;
    ApplyRandomSeed();
}

void ParticleSystemDriver::ApplyRandomSeed()
{
    m_ParticleSystem->Stop(true, ParticleSystemStopBehavior::kStopEmittingAndClear);
    Ref<System::Collections::Generic::List<ParticleSystem>> systems = New<System::Collections::Generic::List<ParticleSystem>>();
    m_ParticleSystem->get_gameObject()->GetComponentsInChildren<ParticleSystem>(false, systems);
    uint32_t seed = m_RandomSeed;
    for (int32_t i = 0; i < systems->get_Count(); ++i)
    {
        ParticleSystem& system = *(*systems)[i];
        if (!system.get_useAutoRandomSeed())
            continue;
        system.set_useAutoRandomSeed(false);
        system.set_randomSeed(seed++);
    }
}

void ParticleSystemDriver::PrepareFrame(Playable playable, PlayableFrameInfo)
{
    if (!IsLiveObject(m_ParticleSystem) || !m_ParticleSystem->get_gameObject()->get_activeInHierarchy())
        return;
    const float time = float(playable.GetHandle().GetTime());
    const bool hasLast = !Approximately(m_LastTime, -1.0f);
    if (hasLast && Approximately(m_LastTime, time))
        return;
    const float half = Time::get_fixedDeltaTime() * 0.5f;
    ParticleSystem::MainModule main = m_ParticleSystem->GetMainModule();
    const float delay = main.get_startDelay().Evaluate(float(m_RandomSeed), 1.0f);
    const float duration = main.get_duration();
    const bool afterFirstCycle = time > delay + duration;
    const float expected = afterFirstCycle ? m_SimulatedTime : m_SimulatedTime - delay;
    const bool stepForward = time >= half && time >= m_LastTime && hasLast && time - m_LastTime <= duration &&
                             std::fabs(expected - m_ParticleSystem->get_time()) < Time::get_maximumParticleDeltaTime();
    if (stepForward)
    {
        const float period = afterFirstCycle ? duration : delay + duration;
        float step = std::fmod(time, period) - m_SimulatedTime;
        if (step < -half)
            step += delay + duration;
        m_ParticleSystem->Simulate(step, true, false, false);
        m_SimulatedTime += step;
    }
    else
    {
        m_ParticleSystem->Simulate(0.0f, true, true, false);
        m_ParticleSystem->Simulate(time, true, false, false);
        m_SimulatedTime = time;
    }
    m_LastTime = time;
}

// ---- Activation

Playable ActiveStateDriver::Create(PlayableGraph graph, Ref<GameObject> target, int32_t afterPlayState)
{
    if (target.Get() == nullptr)
        return Playable::get_Null();
    Ref<ActiveStateDriver> driver = New<ActiveStateDriver>();
    driver->m_Target = target;
    driver->m_AfterPlayState = afterPlayState;
    return CreateScriptPlayable(graph, driver, 0);
}

void ActiveStateDriver::OnGraphStart(Playable)
{
    if (IsLiveObject(m_Target) && m_InitialState == 0)
        m_InitialState = m_Target->get_activeSelf() ? 1 : 2;
}

void ActiveStateDriver::OnBehaviourPlay(Playable, PlayableFrameInfo)
{
    if (IsLiveObject(m_Target))
        m_Target->SetActive(true);
}

void ActiveStateDriver::ProcessFrame(Playable, PlayableFrameInfo, Ref<System::Object>)
{
    if (IsLiveObject(m_Target))
        m_Target->SetActive(true);
}

void ActiveStateDriver::OnBehaviourPause(Playable, PlayableFrameInfo info)
{
    if (IsLiveObject(m_Target) && info.get_effectivePlayState() == 0)
        m_Target->SetActive(false);
}

void ActiveStateDriver::OnPlayableDestroy(Playable)
{
    if (!IsLiveObject(m_Target) || m_InitialState == 0)
        return;
    switch (m_AfterPlayState)
    {
    case 0:
        m_Target->SetActive(true);
        break;
    case 1:
        m_Target->SetActive(false);
        break;
    case 2:
        m_Target->SetActive(m_InitialState == 1);
        break;
    default:
        break;
    }
}

// ---- Prefab instances

namespace
{
void HideThroughHierarchy(Ref<Transform> transform, int32_t flags)
{
    transform->get_gameObject()->set_hideFlags(HideFlags(flags));
    const int32_t count = transform->get_childCount();
    for (int32_t i = 0; i < count; ++i)
        HideThroughHierarchy(transform->GetChild(i), flags);
}
} // namespace

Playable PrefabInstanceDriver::Create(PlayableGraph graph, Ref<GameObject> prefab, Ref<Transform> parent)
{
    if (prefab.Get() == nullptr)
        return Playable::get_Null();
    Ref<PrefabInstanceDriver> driver = New<PrefabInstanceDriver>();
    driver->Initialize(prefab, parent);
    return CreateScriptPlayable(graph, driver, 0);
}

Ref<GameObject> PrefabInstanceDriver::Initialize(Ref<GameObject> prefab, Ref<Transform> parent)
{
    if (prefab.Get() == nullptr)
        ThrowArgumentNull("prefabGameObject");
    if (m_Instance.Get() != nullptr)
    {
        const std::string message = "Prefab Control Playable (" + prefab->get_name()->ToUtf8() + ") already has an instance (" +
                                    m_Instance->get_name()->ToUtf8() + ")";
        Debug::LogError(Ref<System::Object>(NewManagedString(message.c_str())));
        return m_Instance;
    }
    Ref<RederEngine::Object> clone = RederEngine::Object::Instantiate(prefab, parent, false);
    m_Instance = static_cast<GameObject*>(clone.Get());
    m_Instance->set_name(Ref<System::String>(NewManagedString((prefab->get_name()->ToUtf8() + " (Instance)").c_str())));
    m_Instance->SetActive(false);
    HideThroughHierarchy(m_Instance->get_transform(), Application::get_isPlaying() ? 20 : 21);
    return m_Instance;
}

void PrefabInstanceDriver::OnBehaviourPlay(Playable, PlayableFrameInfo)
{
    if (IsLiveObject(m_Instance))
        m_Instance->SetActive(true);
}

void PrefabInstanceDriver::OnBehaviourPause(Playable, PlayableFrameInfo info)
{
    if (IsLiveObject(m_Instance) && info.get_effectivePlayState() == 0)
        m_Instance->SetActive(false);
}

void PrefabInstanceDriver::OnPlayableDestroy(Playable)
{
    if (!IsLiveObject(m_Instance))
        return;
    if (Application::get_isPlaying())
        RederEngine::Object::Destroy(m_Instance);
    else
        RederEngine::Object::DestroyImmediate(m_Instance);
}

// ---- Components with their own time

Playable TimeControlDriver::Create(PlayableGraph graph, Ref<System::Object> component)
{
    if (component.Get() == nullptr)
        return Playable::get_Null();
    Ref<TimeControlDriver> driver = New<TimeControlDriver>();
    driver->m_Component = component;
    return CreateScriptPlayable(graph, driver, 0);
}

IExternalTimeControl* TimeControlDriver::Control()
{
    return dynamic_cast<IExternalTimeControl*>(m_Component.Get());
}

void TimeControlDriver::PrepareFrame(Playable playable, PlayableFrameInfo)
{
    if (IExternalTimeControl* control = Control())
        control->SetTime(playable.GetHandle().GetTime());
}

void TimeControlDriver::OnBehaviourPlay(Playable, PlayableFrameInfo)
{
    IExternalTimeControl* control = Control();
    if (control == nullptr || m_Started)
        return;
    control->OnControlTimeStart();
    m_Started = true;
}

void TimeControlDriver::OnBehaviourPause(Playable, PlayableFrameInfo)
{
    IExternalTimeControl* control = Control();
    if (control == nullptr || !m_Started)
        return;
    control->OnControlTimeStop();
    m_Started = false;
}

REDER_CLASS_BEGIN(IExternalTimeControl, "RederEngine.Timeline", "IExternalTimeControl")
    REDER_METHOD(SetTime);
    REDER_METHOD(OnControlTimeStart);
    REDER_METHOD(OnControlTimeStop);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SubDirectorDriver, "RederEngine.Timeline", "SubDirectorDriver")
    REDER_CONSTRUCTOR(void());
    REDER_FIELD(m_Director);
    REDER_FIELD(m_ResyncPending);
    REDER_FIELD(m_AssetDuration);
    REDER_METHOD(OnBehaviourPlay);
    REDER_METHOD(OnBehaviourPause);
    REDER_METHOD(OnPlayableDestroy);
    REDER_METHOD(PrepareFrame);
    REDER_METHOD(ProcessFrame);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ParticleSystemDriver, "RederEngine.Timeline", "ParticleSystemDriver")
    REDER_CONSTRUCTOR(void());
    REDER_FIELD(m_LastTime);
    REDER_FIELD(m_RandomSeed);
    REDER_FIELD(m_SimulatedTime);
    REDER_FIELD(m_ParticleSystem);
    REDER_METHOD(OnBehaviourPlay);
    REDER_METHOD(OnBehaviourPause);
    REDER_METHOD(PrepareFrame);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ActiveStateDriver, "RederEngine.Timeline", "ActiveStateDriver")
    REDER_FIELD(m_Target);
    REDER_FIELD(m_AfterPlayState);
    REDER_FIELD(m_InitialState);
    REDER_METHOD(OnGraphStart);
    REDER_METHOD(OnBehaviourPlay);
    REDER_METHOD(OnBehaviourPause);
    REDER_METHOD(ProcessFrame);
    REDER_METHOD(OnPlayableDestroy);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PrefabInstanceDriver, "RederEngine.Timeline", "PrefabInstanceDriver")
    REDER_FIELD(m_Instance);
    REDER_METHOD(OnBehaviourPlay);
    REDER_METHOD(OnBehaviourPause);
    REDER_METHOD(OnPlayableDestroy);
REDER_CLASS_END()

REDER_CLASS_BEGIN(TimeControlDriver, "RederEngine.Timeline", "TimeControlDriver")
    REDER_FIELD(m_Component);
    REDER_FIELD(m_Started);
    REDER_METHOD(PrepareFrame);
    REDER_METHOD(OnBehaviourPlay);
    REDER_METHOD(OnBehaviourPause);
REDER_CLASS_END()
} // namespace RederEngine::Timeline
