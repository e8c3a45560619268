// The driver playables of control clips: each turns the playable callbacks into commands for one
// controlled thing (a nested director, the activation of an object, a prefab instance, a
// component with its own time). Each Create gives the null playable for a missing target.
#pragma once
#include <cstdint>
#include "api/core/PlayableAsset.h"
#include "engine/scripting/runtime/ManagedObject.h"

namespace RederEngine
{
class GameObject;
class ParticleSystem;
class Transform;
} // namespace RederEngine
namespace RederEngine::Playables
{
class PlayableDirector;
}

namespace RederEngine::Timeline
{
// Implemented by game components whose time a control clip drives.
class IExternalTimeControl
{
    REDER_INTERFACE(IExternalTimeControl);
    virtual void SetTime(double time) = 0;
    virtual void OnControlTimeStart() = 0;
    virtual void OnControlTimeStop() = 0;
};

class SubDirectorDriver final : public Playables::PlayableBehaviour
{
    REDER_CLASS(SubDirectorDriver, Playables::PlayableBehaviour);

    Ref<Playables::PlayableDirector> m_Director;
    bool m_ResyncPending;
    double m_AssetDuration;

    void ctor();
    static Playables::Playable Create(Playables::PlayableGraph graph, Ref<Playables::PlayableDirector> director);
    void OnBehaviourPlay(Playables::Playable playable, Playables::PlayableFrameInfo info) override;
    void OnBehaviourPause(Playables::Playable playable, Playables::PlayableFrameInfo info) override;
    void OnPlayableDestroy(Playables::Playable playable) override;
    void PrepareFrame(Playables::Playable playable, Playables::PlayableFrameInfo info) override;
    void ProcessFrame(Playables::Playable playable, Playables::PlayableFrameInfo info, Ref<System::Object> playerData) override;

private:
    bool CanDrive();
    bool IsOutOfSync(Playables::Playable playable);
    void UpdateTime(double localTime);
    void UpdatePlayState(Playables::PlayableGraph graph, double localTime);
};

// Simulates a particle system to the clip's time: in steps while playback runs on, from scratch
// after a jump back or a large jump.
class ParticleSystemDriver final : public Playables::PlayableBehaviour
{
    REDER_CLASS(ParticleSystemDriver, Playables::PlayableBehaviour);

    float m_LastTime;
    uint32_t m_RandomSeed;
    float m_SimulatedTime;
    Ref<ParticleSystem> m_ParticleSystem;

    void ctor();
    static Playables::Playable Create(Playables::PlayableGraph graph, Ref<ParticleSystem> system, uint32_t seed);
    void Initialize(Ref<ParticleSystem> system, uint32_t seed);
    void OnBehaviourPlay(Playables::Playable, Playables::PlayableFrameInfo) override { m_LastTime = -1.0f; }
    void OnBehaviourPause(Playables::Playable, Playables::PlayableFrameInfo) override { m_LastTime = -1.0f; }
    void PrepareFrame(Playables::Playable playable, Playables::PlayableFrameInfo info) override;

private:
    void ApplyRandomSeed();
};

class ActiveStateDriver final : public Playables::PlayableBehaviour
{
    REDER_CLASS(ActiveStateDriver, Playables::PlayableBehaviour);

    Ref<GameObject> m_Target;
    int32_t m_AfterPlayState;
    int32_t m_InitialState; // 0 not recorded, 1 was active, 2 was inactive

    static Playables::Playable Create(Playables::PlayableGraph graph, Ref<GameObject> target, int32_t afterPlayState);
    void OnGraphStart(Playables::Playable playable) override;
    void OnBehaviourPlay(Playables::Playable playable, Playables::PlayableFrameInfo info) override;
    void OnBehaviourPause(Playables::Playable playable, Playables::PlayableFrameInfo info) override;
    void ProcessFrame(Playables::Playable playable, Playables::PlayableFrameInfo info, Ref<System::Object> playerData) override;
    void OnPlayableDestroy(Playables::Playable playable) override;
};

class PrefabInstanceDriver final : public Playables::PlayableBehaviour
{
    REDER_CLASS(PrefabInstanceDriver, Playables::PlayableBehaviour);

    Ref<GameObject> m_Instance;

    static Playables::Playable Create(Playables::PlayableGraph graph, Ref<GameObject> prefab, Ref<Transform> parent);
    // The instance, made once: a second call logs an error and keeps the first.
    Ref<GameObject> Initialize(Ref<GameObject> prefab, Ref<Transform> parent);
    void OnBehaviourPlay(Playables::Playable playable, Playables::PlayableFrameInfo info) override;
    void OnBehaviourPause(Playables::Playable playable, Playables::PlayableFrameInfo info) override;
    void OnPlayableDestroy(Playables::Playable playable) override;
};

class TimeControlDriver final : public Playables::PlayableBehaviour
{
    REDER_CLASS(TimeControlDriver, Playables::PlayableBehaviour);

    Ref<System::Object> m_Component; // an IExternalTimeControl
    bool m_Started;

    static Playables::Playable Create(Playables::PlayableGraph graph, Ref<System::Object> component);
    void PrepareFrame(Playables::Playable playable, Playables::PlayableFrameInfo info) override;
    void OnBehaviourPlay(Playables::Playable playable, Playables::PlayableFrameInfo info) override;
    void OnBehaviourPause(Playables::Playable playable, Playables::PlayableFrameInfo info) override;

private:
    IExternalTimeControl* Control();
};
} // namespace RederEngine::Timeline
