#include "packages/timeline/ControlClipTrack.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>
#include "api/core/ComponentListHelper.h"
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/MonoBehaviour.h"
#include "api/core/Random.h"
#include "api/core/Transform.h"
#include "api/director/PlayableDirector.h"
#include "api/particles/ParticleSystem.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "packages/timeline/ControlClipDrivers.h"
#include "packages/timeline/SequenceAsset.h"
#include "packages/timeline/TickTime.h"
#include "packages/timeline/TrackAttributes.h"

namespace RederEngine::Timeline
{
using namespace RederEngine::Playables;

Ref<GameObject> ExposedGameObjectReference::Resolve(Ref<System::Object> resolver) const
{
    Ref<RederEngine::Object> value = m_DefaultValue;
    if (auto* director = dynamic_cast<PlayableDirector*>(resolver.Get()))
    {
        bool found = false;
        Ref<RederEngine::Object> referenced = director->GetReferenceValue(m_ExposedName, found);
        if (found)
            value = referenced;
    }
    return dynamic_cast<GameObject*>(value.Get());
}

void ControlClipAsset::Statics::cctor(Statics& statics)
{
    statics.creatingPrefabs = New<System::Collections::Generic::List<GameObject>>();
    statics.gatheringDirectors = New<DirectorList>();
}

void ControlClipAsset::ctor()
{
    ScriptableObject::ctor();
    m_ControlParticleSystems = true;
    m_ControlDirectors = true;
    m_ControlTimeComponents = true;
    m_SearchHierarchy = true;
    m_ControlActivation = true;
    m_AfterPlayState = 2;
    m_Duration = std::numeric_limits<double>::infinity();
}

void ControlClipAsset::OnEnable()
{
    // After the stored fields are in: a stored 0 gets a seed of its own.
    if (m_RandomSeed == 0)
        m_RandomSeed = uint32_t(Random::RandomRangeInt(1, 10000));
}

void ControlClipAsset::UpdateFromSource(Ref<SequenceClip> clip, Ref<System::Object> resolver)
{
    Ref<GameObject> source = resolver.Get() != nullptr ? m_SourceObject.Resolve(resolver) : nullptr;
    if (source.Get() == nullptr)
        source = m_Prefab;
    if (!RederEngine::Object::OperatorBool(source))
        return;
    UpdateDurationAndLoop(DirectorsOf(source), ParticleSystemsOf(source));
    clip->set_displayName(source->get_name());
}

Ref<ControlClipAsset::DirectorList> ControlClipAsset::ControlledSequenceDirectors(Ref<System::Object> resolver)
{
    Ref<DirectorList> controlled = New<DirectorList>();
    if (!m_ControlDirectors || m_Prefab.Get() != nullptr || resolver.Get() == nullptr)
        return controlled;
    Ref<GameObject> source = m_SourceObject.Resolve(resolver);
    Ref<DirectorList> directors = DirectorsOf(source);
    for (int32_t i = 0; i < directors->get_Count(); ++i)
        if (dynamic_cast<SequenceAsset*>((*directors)[i]->get_playableAsset().Get()) != nullptr)
            controlled->Add((*directors)[i]);
    return controlled;
}

Ref<ControlClipAsset::DirectorList> ControlClipAsset::DirectorsOf(Ref<GameObject> source)
{
    return ComponentListHelper::Collect<PlayableDirector>(source, m_SearchHierarchy);
}

Ref<ControlClipAsset::ParticleList> ControlClipAsset::ParticleSystemsOf(Ref<GameObject> source)
{
    return ComponentListHelper::Collect<ParticleSystem>(source, m_SearchHierarchy);
}

Ref<ControlClipAsset::ParticleList> ControlClipAsset::ParticleRootsOf(Ref<GameObject> source)
{
    if (!m_SearchHierarchy)
        return ComponentListHelper::Collect<ParticleSystem>(source, false);
    Ref<ParticleList> roots = New<ParticleList>();
    auto walk = [&roots](auto& self, Ref<Transform> transform) -> void {
        if (Ref<ParticleSystem> system = transform->get_gameObject()->GetComponent<ParticleSystem>(); system.Get() != nullptr)
        {
            roots->Add(system);
            return;
        }
        const int32_t count = transform->get_childCount();
        for (int32_t i = 0; i < count; ++i)
            self(self, transform->GetChild(i));
    };
    walk(walk, source->get_transform());
    return roots;
}

void ControlClipAsset::UpdateDurationAndLoop(Ref<DirectorList> directors, Ref<ParticleList> systems)
{
    if (directors->get_Count() == 0 && systems->get_Count() == 0)
        return;
    double longest = -std::numeric_limits<double>::infinity();
    bool loop = false;
    for (int32_t i = 0; i < directors->get_Count(); ++i)
    {
        Ref<PlayableDirector> director = (*directors)[i];
        Ref<PlayableAsset> asset = director->get_playableAsset();
        if (asset.Get() == nullptr)
            continue;
        double duration = asset->get_duration();
        // A nested sequence lasts one tick longer than its computed length.
        if (dynamic_cast<SequenceAsset*>(asset.Get()) != nullptr && duration > 0.0)
            duration = TickTime::TicksToSeconds(TickTime::SecondsToTicks(duration) + 1);
        longest = std::max(longest, duration);
        loop = loop || director->get_wrapMode() == DirectorWrapMode::Loop;
    }
    for (int32_t i = 0; i < systems->get_Count(); ++i)
    {
        ParticleSystem::MainModule main = (*systems)[i]->GetMainModule();
        longest = std::max(longest, double(main.get_duration()));
        loop = loop || main.get_loop();
    }
    m_Duration = std::isinf(longest) && longest < 0.0 ? std::numeric_limits<double>::infinity() : longest;
    m_SupportsLooping = loop;
}

Playable ControlClipAsset::CreatePlayable(PlayableGraph graph, Ref<GameObject> owner)
{
    auto& creating = *StaticsOf<ControlClipAsset>().creatingPrefabs;
    if (m_Prefab.Get() != nullptr)
    {
        if (creating.Contains(m_Prefab))
        {
            const std::string message = "Control Track Clip (" + get_name()->ToUtf8() + ") is causing a prefab to instantiate itself recursively. Aborting further instances.";
            Debug::LogError(Ref<System::Object>(NewManagedString(message.c_str())));
            return Playable::Create(graph, 0);
        }
        creating.Add(m_Prefab);
    }
    // A throwing driver must not leave the prefab marked, or every later build would report recursion.
    struct PrefabMark
    {
        System::Collections::Generic::List<GameObject>& set;
        Ref<GameObject> prefab;
        ~PrefabMark()
        {
            if (prefab.Get() != nullptr)
                set.Remove(prefab);
        }
    } mark{creating, m_Prefab};
    std::vector<Playable> playables;
    // A destroyed source counts as none.
    Ref<GameObject> source = m_SourceObject.Resolve(graph.GetResolver());
    if (!RederEngine::Object::OperatorBool(source))
        source = nullptr;
    if (m_Prefab.Get() != nullptr)
    {
        Ref<PrefabInstanceDriver> driver = New<PrefabInstanceDriver>();
        Ref<GameObject> instance = driver->Initialize(m_Prefab, source.Get() != nullptr ? source->get_transform() : nullptr);
        playables.push_back(CreateScriptPlayable(graph, driver, 0));
        source = instance;
    }
    m_Duration = std::numeric_limits<double>::infinity();
    m_SupportsLooping = false;
    if (source.Get() != nullptr)
    {
        Ref<DirectorList> directors = m_ControlDirectors ? DirectorsOf(source) : New<DirectorList>();
        Ref<ParticleList> systems = m_ControlParticleSystems ? ParticleRootsOf(source) : New<ParticleList>();
        UpdateDurationAndLoop(directors, systems);
        if (Ref<PlayableDirector> own = owner.Get() != nullptr ? owner->GetComponent<PlayableDirector>() : nullptr; own.Get() != nullptr)
            m_OwnerDirectorAsset = own->get_playableAsset();
        if (source.Get() == owner.Get() && m_Prefab.Get() == nullptr)
        {
            const std::string message = "Control Playable (" + get_name()->ToUtf8() + ") is referencing the same PlayableDirector component than the one in which it is playing.";
            Debug::LogError(Ref<System::Object>(NewManagedString(message.c_str())));
            m_ControlActivation = false;
            if (!m_SearchHierarchy)
                m_ControlDirectors = false;
        }
        if (m_ControlActivation)
            if (Playable activation = ActiveStateDriver::Create(graph, source, m_AfterPlayState); activation.GetHandle().IsValid())
                playables.push_back(activation);
        for (int32_t i = 0; m_ControlDirectors && i < directors->get_Count(); ++i)
        {
            Ref<PlayableDirector> director = (*directors)[i];
            if (director->get_playableAsset().Get() != m_OwnerDirectorAsset.Get())
                playables.push_back(SubDirectorDriver::Create(graph, director));
            else if (m_Prefab.Get() != nullptr)
                director->set_enabled(false);
        }
        for (int32_t i = 0; i < systems->get_Count(); ++i)
            if (Playable driver = ParticleSystemDriver::Create(graph, (*systems)[i], m_RandomSeed); driver.GetHandle().IsValid())
                playables.push_back(driver);
        if (m_ControlTimeComponents)
        {
            Ref<System::Collections::Generic::List<MonoBehaviour>> behaviours = New<System::Collections::Generic::List<MonoBehaviour>>();
            source->GetComponentsInChildren<MonoBehaviour>(false, behaviours);
            for (int32_t i = 0; i < behaviours->get_Count(); ++i)
                if (dynamic_cast<IExternalTimeControl*>((*behaviours)[i].Get()) != nullptr)
                    playables.push_back(TimeControlDriver::Create(graph, (*behaviours)[i].Get()));
        }
    }
    Playable joined = Playable::Create(graph, int32_t(playables.size()));
    for (size_t i = 0; i < playables.size(); ++i)
    {
        graph.ConnectInternal(playables[i].GetHandle(), 0, joined.GetHandle(), int32_t(i));
        joined.GetHandle().SetInputWeight(playables[i].GetHandle(), 1.0f);
    }
    joined.GetHandle().SetPropagateSetTime(true);
    return joined.GetHandle().IsValid() ? joined : Playable::Create(graph, 0);
}

void ControlClipAsset::GatherProperties(Ref<PlayableDirector> director, IPreviewPropertySink& sink)
{
    DirectorList& gathering = *StaticsOf<ControlClipAsset>().gatheringDirectors;
    if (director.Get() == nullptr || gathering.Contains(director))
        return;
    Ref<GameObject> source = m_SourceObject.Resolve(director);
    if (!RederEngine::Object::OperatorBool(source))
        return;
    gathering.Add(director);
    Ref<ParticleList> systems = ComponentListHelper::Collect<ParticleSystem>(source, true);
    for (int32_t i = 0; i < systems->get_Count(); ++i)
    {
        sink.AddFromName((*systems)[i], Ref<System::String>(NewManagedString("randomSeed")));
        sink.AddFromName((*systems)[i], Ref<System::String>(NewManagedString("autoRandomSeed")));
    }
    if (m_ControlActivation)
        sink.AddFromName(source, Ref<System::String>(NewManagedString("m_IsActive")));
    Ref<System::Collections::Generic::List<MonoBehaviour>> behaviours = New<System::Collections::Generic::List<MonoBehaviour>>();
    source->GetComponentsInChildren<MonoBehaviour>(false, behaviours);
    for (int32_t i = 0; i < behaviours->get_Count(); ++i)
    {
        Ref<MonoBehaviour> behaviour = (*behaviours)[i];
        if (dynamic_cast<IExternalTimeControl*>(behaviour.Get()) == nullptr)
            continue;
        if (auto* own = dynamic_cast<IPreviewPropertySource*>(behaviour.Get()))
            own->GatherProperties(director, sink);
        else
            sink.AddFromComponent(behaviour);
    }
    Ref<DirectorList> controlled = ControlledSequenceDirectors(director);
    for (int32_t i = 0; i < controlled->get_Count(); ++i)
        static_cast<SequenceAsset*>((*controlled)[i]->get_playableAsset().Get())->GatherPreviewProperties((*controlled)[i], sink);
    gathering.Remove(director);
}

REDER_CLASS_BEGIN(ControlClipAsset, "RederEngine.Timeline", "ControlClipAsset")
    REDER_IMPLEMENTS(IClipFeatureSource);
    REDER_IMPLEMENTS(IPreviewPropertySource);
    REDER_CONSTRUCTOR(void());
    REDER_STATICS();
    REDER_STATIC_FIELD(creatingPrefabs);
    REDER_STATIC_FIELD(gatheringDirectors);
    REDER_FIELD(m_SourceObject);
    REDER_FIELD(m_Prefab);
    REDER_FIELD(m_ControlParticleSystems);
    REDER_FIELD(m_RandomSeed);
    REDER_FIELD(m_ControlDirectors);
    REDER_FIELD(m_ControlTimeComponents);
    REDER_FIELD(m_SearchHierarchy);
    REDER_FIELD(m_ControlActivation);
    REDER_FIELD(m_AfterPlayState);
    REDER_FIELD(m_OwnerDirectorAsset).Attribute<System::NonSerializedAttribute>();
    REDER_FIELD(m_Duration).Attribute<System::NonSerializedAttribute>();
    REDER_FIELD(m_SupportsLooping).Attribute<System::NonSerializedAttribute>();
    REDER_METHOD(OnEnable);
    REDER_METHOD(get_duration);
    REDER_METHOD(get_clipFeatures);
    REDER_METHOD(CreatePlayable);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ControlClipTrack, "RederEngine.Timeline", "ControlClipTrack")
    d.template Attribute<ClipAssetTypeAttribute>(ControlClipAsset::ClassOf(), false);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()
} // namespace RederEngine::Timeline

REDER_VALUE_TYPE_BEGIN(RederEngine::Timeline::ExposedGameObjectReference, "RederEngine.Timeline", "ExposedGameObjectReference")
    REDER_FIELD(m_ExposedName);
    REDER_FIELD(m_DefaultValue);
REDER_VALUE_TYPE_END()
