#include "game/world/sound/SoundRegionElement.h"

#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedCulture.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/services/assets/RegionSet.h"
#include "game/world/sound/SoundBankManager.h"
#include "game/services/audio/SoundKit.h"
#include "game/world/camera/CameraDirector.h"
#include "game/world/camera/CameraService.h"
#include "game/world/level/LevelRuntime.h"

using System::Collections::Generic::List;

namespace
{
const char kNoAmbience[] = "";
const char kNameSuffix[] = "(Clone)";
const char kNamePrefix[] = "Level_";
const char kForbidden[] = " -.()[]";
const char kAmbienceSuffix[] = "_Ambience";
const char kRegionSeparator[] = "_";
const char kStopSuffix[] = "_Stop";

std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}
} // namespace

void SoundRegionElement::Statics::cctor(Statics& statics)
{
    statics.eventPrefix = Str(kNoAmbience);
    statics.postStopOnTeardown = true;
    statics.deduplicateAmbience = true;
    statics.instances = New<List<SoundRegionElement>>();
    statics.lastAmbience = Str(kNoAmbience);
}

void SoundRegionElement::ctor()
{
    probeSize = {1.2f, 1.2f};
    currentRegion = -1;
}

Ref<System::String> SoundRegionElement::MakeStem(Ref<System::String> name)
{
    // Only ASCII letters fold, so the invariant comparison and this one agree on the fixed texts.
    std::string text = name->ToUtf8();
    const std::string suffix = kNameSuffix;
    const std::string prefix = kNamePrefix;
    if (text.size() >= suffix.size() && Lower(text.substr(text.size() - suffix.size())) == Lower(suffix))
        text.resize(text.size() - suffix.size());
    if (text.size() >= prefix.size() && Lower(text.substr(0, prefix.size())) == Lower(prefix))
        text.erase(0, prefix.size());
    for (char& c : text)
        if (c != '\0' && std::string(kForbidden).find(c) != std::string::npos)
            c = '_';
    return System::String::Concat(StaticsOf<SoundRegionElement>().eventPrefix, Str(text.c_str()));
}

void SoundRegionElement::StartInLevel(Ref<LevelRuntime> runtime)
{
    PointElement::StartInLevel(runtime);
    level = runtime;
    stem = MakeStem(runtime->get_gameObject()->get_name());
}

RederEngine::Vector2 SoundRegionElement::CameraPosition()
{
    const RederEngine::Vector3 p = CameraService::get_Instance()->get_CachedTransform()->get_position();
    return {p.x, p.y};
}

void SoundRegionElement::Update()
{
    if (!RederEngine::Object::OperatorBool(emitter))
    {
        // The emitter follows the camera, so it waits until the follower has a setting in force.
        Ref<CameraDirector> follower = As<CameraDirector>(level->get_CameraFollower());
        if (RederEngine::Object::OperatorBool(follower) && follower->get_CurrentZone())
            CreateEmitter();
        return;
    }
    const RederEngine::Vector2 p = CameraPosition();
    emitter->set_localPosition({p.x, p.y, 0.0f});
    regionIndex->MoveProbe(probe, p.x, p.y, probeSize.x, probeSize.y);
}

void SoundRegionElement::CreateEmitter()
{
    activeRegions = New<List<int32_t>>();
    regionIndex = regionSet->BuildIndex();
    currentRegion = -1;
    const RederEngine::Vector2 p = CameraPosition();
    Ref<RederEngine::GameObject> object = New<RederEngine::GameObject>(System::String::Concat(get_gameObject()->get_name(), Str(" emitter")));
    emitter = object->get_transform();
    emitter->SetParent(get_transform()->get_parent(), false);
    emitter->set_localPosition({p.x, p.y, 0.0f});
    object->AddComponent<SoundKitObject>();
    PostAmbience();
    probe = regionSet->AddProbe(regionIndex, Ref<SoundRegionElement>(this), probeSize.x, probeSize.y, p.x, p.y);
    onReload = System::Action::Bind(Ref<SoundRegionElement>(this), &SoundRegionElement::PostAmbience);
    SoundBankManager::get_Instance()->AddReloadListener(onReload);
    StaticsOf<SoundRegionElement>().instances->Add(Ref<SoundRegionElement>(this));
}

void SoundRegionElement::Post(Ref<System::String> eventName)
{
    AkSoundEngine::PostEvent(eventName, emitter->get_gameObject());
}

void SoundRegionElement::PostAmbience()
{
    if (muted)
        return;
    Ref<System::String> name = EventName(Str(kAmbienceSuffix));
    Statics& statics = StaticsOf<SoundRegionElement>();
    if (statics.deduplicateAmbience)
    {
        if (System::String::Equals(name, statics.lastAmbience))
            return;
        statics.lastAmbience = name;
    }
    Post(name);
}

void SoundRegionElement::OnRegionOverlap(RegionPair pair)
{
    if (Region::ApplyOverlap(activeRegions, pair))
        Refresh();
}

void SoundRegionElement::Refresh()
{
    if (activeRegions->get_Count() == 0)
    {
        currentRegion = -1;
        return;
    }
    const int32_t first = (*activeRegions)[0];
    if (first == currentRegion)
        return;
    currentRegion = first;
    if (first < 0 || regionEntries->get_Length() == 0)
        return;
    PostRegion((*regionEntries)[first]->name);
}

void SoundRegionElement::PostRegion(Ref<System::String> name)
{
    Post(System::String::Concat(stem, Str(kRegionSeparator), name));
    lastRegionName = name;
}

void SoundRegionElement::PostWithSuffix(Ref<System::String> text)
{
    Post(EventName(text));
}

Ref<System::String> SoundRegionElement::EventName(Ref<System::String> text)
{
    return System::String::Concat(stem, text);
}

void SoundRegionElement::OnDestroy()
{
    if (!RederEngine::Object::OperatorBool(emitter) && !onReload)
        return;
    if (StaticsOf<SoundRegionElement>().postStopOnTeardown && RederEngine::Object::OperatorBool(emitter))
        PostWithSuffix(Str(kStopSuffix));
    Ref<SoundBankManager> manager = SoundBankManager::get_Instance();
    if (RederEngine::Object::OperatorBool(manager))
        manager->RemoveReloadListener(onReload);
    StaticsOf<SoundRegionElement>().instances->Remove(Ref<SoundRegionElement>(this));
}

void SoundRegionElement::ResetAmbience()
{
    StaticsOf<SoundRegionElement>().lastAmbience = Str(kNoAmbience);
}

REDER_CLASS_BEGIN(SoundRegionEntry, "", "SoundRegionEntry")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(name);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SoundRegionElement, "", "SoundRegionElement")
    REDER_IMPLEMENTS(IRegionListener);
    REDER_STATICS();
    REDER_STATIC_FIELD(eventPrefix);
    REDER_STATIC_FIELD(postStopOnTeardown);
    REDER_STATIC_FIELD(deduplicateAmbience);
    REDER_STATIC_FIELD(instances);
    REDER_STATIC_FIELD(lastAmbience);
    REDER_FIELD(regionEntries);
    REDER_FIELD(regionSet);
    REDER_FIELD(probeSize);
    REDER_FIELD(regionIndex);
    REDER_FIELD(emitter);
    REDER_FIELD(activeRegions);
    REDER_FIELD(currentRegion);
    REDER_FIELD(stem);
    REDER_FIELD(probe);
    REDER_FIELD(lastRegionName);
    REDER_FIELD(muted);
    REDER_FIELD(level);
    REDER_FIELD(onReload);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(StartInLevel);
    REDER_METHOD(Update);
    REDER_METHOD(OnDestroy);
    REDER_METHOD(OnRegionOverlap);
    REDER_METHOD(PostAmbience);
    REDER_METHOD(Refresh);
    REDER_METHOD(PostRegion);
    REDER_METHOD(PostWithSuffix);
    REDER_METHOD(EventName);
    REDER_METHOD(MakeStem);
    REDER_METHOD(ResetAmbience);
    REDER_METHOD(CameraPosition);
REDER_CLASS_END()
