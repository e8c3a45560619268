// Control clips drive things with their own time: nested directors, the activation of an object,
// an instance of a prefab and components implementing IExternalTimeControl, found under the
// clip's source object. One driver playable each, joined under a playable that passes the clip's
// local time down.
#pragma once
#include <cstdint>
#include "api/core/PropertyName.h"
#include "api/particles/ParticleSystem.h"
#include "packages/timeline/SequenceTrack.h"

namespace RederEngine::Timeline
{
// A scene object named by a property-name id, resolved through the graph's resolver (the playing
// director's exposed references); the default value when the resolver does not know the id.
struct ExposedGameObjectReference
{
    PropertyName m_ExposedName;
    Ref<RederEngine::Object> m_DefaultValue;

    static ManagedClass* ClassOf() { return Boxed<ExposedGameObjectReference>::ClassOf(); }
    Ref<GameObject> Resolve(Ref<System::Object> resolver) const;
};
} // namespace RederEngine::Timeline

REDER_VALUE_TYPE(RederEngine::Timeline::ExposedGameObjectReference);

namespace RederEngine::Timeline
{
class ControlClipAsset final : public Playables::PlayableAsset, public IClipFeatureSource, public IPreviewPropertySource
{
    REDER_CLASS(ControlClipAsset, Playables::PlayableAsset);
    using DirectorList = System::Collections::Generic::List<Playables::PlayableDirector>;
    using ParticleList = System::Collections::Generic::List<ParticleSystem>;

    ExposedGameObjectReference m_SourceObject;
    Ref<GameObject> m_Prefab;
    bool m_ControlParticleSystems;
    uint32_t m_RandomSeed;
    bool m_ControlDirectors;
    bool m_ControlTimeComponents;
    bool m_SearchHierarchy;
    bool m_ControlActivation;
    int32_t m_AfterPlayState;
    Ref<Playables::PlayableAsset> m_OwnerDirectorAsset; // runtime
    double m_Duration;
    bool m_SupportsLooping;

    // The prefabs being instantiated now: a prefab that controls itself stops there. The directors
    // gathering preview properties now: a sequence that controls itself stops there.
    struct Statics
    {
        Ref<System::Collections::Generic::List<GameObject>> creatingPrefabs;
        Ref<DirectorList> gatheringDirectors;
        static void cctor(Statics& statics);
    };

    void ctor();
    // A random seed of 0 becomes one in [1, 10000).
    void OnEnable();
    double get_duration() override { return m_Duration; }
    int32_t get_clipFeatures() override { return kClipClipIn | kClipSpeed | (m_SupportsLooping ? kClipLooping : 0); }
    Playables::Playable CreatePlayable(Playables::PlayableGraph graph, Ref<GameObject> owner) override;
    // With the source resolved (or the prefab): the duration and looping of what it holds, and the
    // clip named after it.
    void UpdateFromSource(Ref<SequenceClip> clip, Ref<System::Object> resolver);
    // The directors of sequences the clip controls (none with a prefab or without a resolver).
    Ref<DirectorList> ControlledSequenceDirectors(Ref<System::Object> resolver);
    // The directors of the source by the search rule.
    Ref<DirectorList> DirectorsOf(Ref<GameObject> source);
    // The particle systems of the source by the search rule.
    Ref<ParticleList> ParticleSystemsOf(Ref<GameObject> source);
    // The systems at the top of their trees: with search hierarchy, a depth-first walk that stops
    // at the first transform holding one (its sub-systems belong to it).
    Ref<ParticleList> ParticleRootsOf(Ref<GameObject> source);
    void UpdateDurationAndLoop(Ref<DirectorList> directors, Ref<ParticleList> systems);
    // The seeds of the source's particle systems, its active state, its time-driven components
    // and what the sequences of its directors gather.
    void GatherProperties(Ref<Playables::PlayableDirector> director, IPreviewPropertySink& sink) override;
};

class ControlClipTrack final : public SequenceTrack
{
    REDER_CLASS(ControlClipTrack, SequenceTrack);
};
} // namespace RederEngine::Timeline
