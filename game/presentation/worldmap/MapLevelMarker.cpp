#include "game/presentation/worldmap/MapLevelMarker.h"
#include "game/presentation/worldmap/MarkerStatistic.h"

#include <cmath>
#include "api/core/GameObject.h"
#include "api/core/Graphics.h"
#include "api/core/Random.h"
#include "api/core/Time.h"
#include "api/particles/ParticleSystem.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/pose/PosePlayEntry.h"
#include "game/characters/pose/PoseMeshRenderer.h"
#include "game/presentation/panels/ReviewPrompt.h"
#include "game/session/interfaces/MapSession.h"

using RederEngine::Vector2;
using RederEngine::Vector3;

void MarkerBase::ctor()
{
    TouchTarget::ctor();
    appearState = Str(kAppearState);
    statisticValues = System::Array<float>::New(0);
    timers = New<TimerService>();
}

void MarkerBase::Start()
{
    Register();
    CacheColliders();
}

void MarkerBase::Update()
{
    if (timers)
        timers->Update(RederEngine::Time::get_deltaTime());
}

void MarkerBase::SetState(bool isOpen, int32_t, bool isCompleted, bool isNewlyOpened, bool isJustCompleted)
{
    open = isOpen;
    completed = isCompleted;
    newlyOpened = isNewlyOpened;
    justCompleted = isJustCompleted;
    if (Ref<PoseMeshRenderer> renderer = get_Renderer())
        renderer->get_gameObject()->SetActive(isOpen);
    set_enabled(isOpen);
    if (isOpen && isNewlyOpened && animator)
    {
        animator->Play(RederEngine::Animator::StringToHash(appearState), -1, 0.0f);
        animator->set_speed(0.0f);
    }
}

void MarkerBase::PlayReveal(const Ref<System::Action>& callback, const Ref<MapSession>& map)
{
    if (!newlyOpened)
    {
        PlayCompletionStep(callback, map);
        return;
    }
    Ref<MarkerBase> self = this;
    appearDone = System::Action::FromLambda([self, callback, map] { self->PlayCompletionStep(callback, map); });
    SoundEvents::Post(map, static_cast<uint32_t>(map->openSound));
    if (!animator)
    {
        // Without an animator there is no closing event to wait for.
        OnAppearDone();
        return;
    }
    animator->Play(RederEngine::Animator::StringToHash(appearState), -1, 0.0f);
    animator->set_speed(1.0f);
}

void MarkerBase::PlayCompletionStep(const Ref<System::Action>& callback, const Ref<MapSession>& map)
{
    if (!justCompleted)
    {
        callback->Invoke();
        return;
    }
    SoundEvents::Post(map, static_cast<uint32_t>(map->completeSound));
    PlayCompletion(callback);
}

void MarkerBase::OnAppearDone()
{
    Ref<System::Action> next = appearDone;
    appearDone = nullptr;
    if (next)
        next->Invoke();
}

bool MarkerBase::TryGetStatistic(const Ref<ValueStore>& store, const Ref<LevelAddress>& address, int32_t index, float& value)
{
    if (!store)
    {
        value = NAN;
        return false;
    }
    if (store->TryGetStored(address->ToKey(), index, value))
        return true;
    value = NAN;
    return false;
}

void MarkerBase::StoreStatistics(const Ref<ValueStore>& store, const Ref<LevelAddress>& address)
{
    const int32_t count = definition ? definition->entries->get_Length() : 0;
    statisticValues = System::Array<float>::New(count);
    for (int32_t i = 0; i < count; ++i)
        TryGetStatistic(store, address, i, (*statisticValues)[i]);
}

bool MarkerBase::StatisticsDiffer(const Ref<ValueStore>& store, const Ref<LevelAddress>& address)
{
    for (int32_t i = 0; i < statisticValues->get_Length(); ++i)
    {
        float current = 0.0f;
        TryGetStatistic(store, address, i, current);
        const float stored = (*statisticValues)[i];
        if (!(stored == current || (std::isnan(stored) && std::isnan(current))))
            return true;
    }
    return false;
}

void MarkerBase::ShowVariant(const Ref<MarkerIcon>& icon, int32_t index)
{
    icon->shownVariant = index;
    Ref<PoseElementGroup> group = icon->group;
    if (!group || !group->renderer)
        return;
    group->Resolve();
    for (int32_t i = 0; i < group->get_Count(); ++i)
        if (Ref<PoseElementState> state = group->Get(i))
            state->set_Visible(i == index);
}

void MapLevelMarker::Statics::cctor(Statics& statics)
{
    statics.maskMembers = New<System::Collections::Generic::List<int32_t>>();
}

void MapLevelMarker::Start()
{
    MarkerBase::Start();
    if (fullElement)
        fullElement->Resolve();
    if (overlayElement)
        overlayElement->Resolve();
    ShowVariant((*icons)[0], -1);
    if (icons->get_Length() >= 2)
        ShowVariant((*icons)[1], -1);
}

Ref<PoseMeshRenderer> MapLevelMarker::get_Renderer()
{
    Ref<PoseElementGroup> group = (*icons)[0]->group;
    return group ? group->renderer : nullptr;
}

bool MapLevelMarker::HasBitmaskStatistic()
{
    return (*definition->entries)[1]->kind == kBitmaskKind;
}

bool MapLevelMarker::IsSubObjectActive(int32_t index)
{
    Ref<PoseMeshRenderer> sub = (*subRenderers)[index];
    return sub && sub->get_gameObject()->get_activeSelf();
}

void MapLevelMarker::SetSubObjectActive(int32_t index, bool on)
{
    if (Ref<PoseMeshRenderer> sub = (*subRenderers)[index])
        sub->get_gameObject()->SetActive(on);
}

void MapLevelMarker::SetSpriteMesh(const Ref<RederEngine::Sprite>& sprite, const Ref<RederEngine::Material>& material)
{
    if (!sprite)
        return;
    spriteMaterial = material;
    Ref<System::Array<Vector2>> flat = sprite->get_vertices();
    Ref<System::Array<Vector3>> vertices = System::Array<Vector3>::New(flat->get_Length());
    for (int32_t i = 0; i < flat->get_Length(); ++i)
        (*vertices)[i] = {(*flat)[i].x, (*flat)[i].y, 0.0f};
    Ref<System::Array<uint16_t>> narrow = sprite->get_triangles();
    Ref<System::Array<int32_t>> triangles = System::Array<int32_t>::New(narrow->get_Length());
    for (int32_t i = 0; i < narrow->get_Length(); ++i)
        (*triangles)[i] = (*narrow)[i];
    spriteMesh = New<RederEngine::Mesh>();
    spriteMesh->set_vertices(vertices);
    spriteMesh->set_uv(sprite->get_uv());
    spriteMesh->set_triangles(triangles);
}

void MapLevelMarker::SetFirstIconLit(bool lit)
{
    firstIconLit = lit;
    Ref<PoseElementRef> element = (*icons)[0]->litElement;
    if (!element)
        return;
    element->Resolve();
    if (element->entry && element->entry->state)
        element->get_State()->set_Visible(lit);
}

float MapLevelMarker::LoadStatistics(const Ref<ValueStore>& store, const Ref<LevelAddress>& address)
{
    StoreStatistics(store, address);
    const float first = ShowStatistic(0, store, address);
    Ref<System::Collections::Generic::List<int32_t>> members = StaticsOf<MapLevelMarker>().maskMembers;
    members->Clear();
    const bool bitmask = HasBitmaskStatistic();
    if (bitmask)
    {
        SetFirstIconLit(false);
        BitSetList::FromMask(members, first);
    }
    else
        SetFirstIconLit(true);
    const int32_t subCount = subRenderers ? subRenderers->get_Count() : 0;
    for (int32_t i = 0; i < subCount; ++i)
        SetSubObjectActive(i, bitmask && members->Contains(i));
    return ShowStatistic(1, store, address);
}

float MapLevelMarker::ShowStatistic(int32_t index, const Ref<ValueStore>& store, const Ref<LevelAddress>& address)
{
    Ref<MarkerIcon> icon = (*icons)[index];
    Ref<MarkerStatistic> entry = (*definition->entries)[index + 1];
    float value = NAN;
    const bool present = TryGetStatistic(store, address, index + 1, value);
    ShowVariant(icon, present ? entry->kind : -1);
    icon->packedState = (entry->kind << 1) | (present ? 1 : 0);
    return value;
}

void MapLevelMarker::SetFullIndicator(bool visible)
{
    fullShown = visible;
    if (fullElement && fullElement->renderer && fullElement->entry && fullElement->entry->state)
        fullElement->get_State()->set_Visible(visible);
}

void MapLevelMarker::SetState(bool isOpen, int32_t shownCount, bool isCompleted, bool isNewlyOpened, bool isJustCompleted)
{
    count = shownCount;
    MarkerBase::SetState(isOpen, shownCount, isCompleted, isNewlyOpened, isJustCompleted);
    int32_t range = fullRange;
    float x = 0.0f;
    if (isOpen)
    {
        SetFullIndicator(get_IsFull());
        range = get_IsFull() ? fullRange : openRange;
        x = isCompleted && !isJustCompleted ? 1.0f : 0.0f;
    }
    Ref<PoseMeshRenderer> renderer = get_Renderer();
    if (renderer)
    {
        renderer->SetNormalizedTime(range, x);
        if (x > 0.8f && get_IsFull() && renderer->get_CurrentRangeIndex() != fullLoopRange)
        {
            Ref<PosePlayEntry> loop = renderer->Play(fullLoopRange);
            loop->range->speed = 0.25f;
            renderer->SetNormalizedTime(fullLoopRange, RederEngine::Random::Range(0.0f, 1.0f));
        }
    }
    const int32_t subCount = subRenderers ? subRenderers->get_Count() : 0;
    for (int32_t i = 0; i < subCount; ++i)
        if (Ref<PoseMeshRenderer> sub = (*subRenderers)[i])
            sub->SetNormalizedTime(range, x);
}

void MapLevelMarker::PlayCompletion(Ref<System::Action> callback)
{
    Ref<PoseMeshRenderer> renderer = get_Renderer();
    float seconds = 0.0f;
    if (renderer)
    {
        Ref<PosePlayEntry> playing = renderer->Play(get_IsFull() ? fullRange : openRange);
        playing->range->speed = 0.5f;
        if (get_IsFull())
            renderer->Enqueue(fullLoopRange)->range->speed = 0.25f;
        seconds = playing->range->get_Length() / (playing->range->speed * 60.0f);
    }
    float delay = 0.0f;
    const int32_t subCount = subRenderers ? subRenderers->get_Count() : 0;
    for (int32_t i = 0; i < subCount; ++i)
    {
        Ref<PoseMeshRenderer> sub = (*subRenderers)[i];
        if (!sub || !sub->get_gameObject()->get_activeSelf())
            continue;
        const int32_t range = openRange;
        timers->Add(delay, nullptr, System::Action::FromLambda([sub, range] {
            if (sub)
                sub->Play(range)->range->speed = 0.5f;
        }));
        delay += 0.25f;
    }
    timers->Add(seconds, nullptr, callback);
    set_enabled(true);
}

void MapLevelMarker::Update()
{
    MarkerBase::Update();
    if (!spriteMesh || !overlayElement || !overlayElement->renderer)
        return;
    RederEngine::Matrix4x4 pose = overlayElement->get_State()->matrix;
    pose.e23 = -0.2f;
    const RederEngine::Matrix4x4 matrix = overlayElement->renderer->get_transform()->get_localToWorldMatrix() * pose;
    RederEngine::Graphics::DrawMesh(spriteMesh, matrix, spriteMaterial, 0);
}

void MapLevelMarker::PlayEffect()
{
    effect->Play(true);
}

REDER_CLASS_BEGIN(MarkerStatistics, "", "MarkerStatistics")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(entries);
REDER_CLASS_END()

REDER_CLASS_BEGIN(MarkerIcon, "", "MarkerIcon")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(group);
    REDER_FIELD(packedState);
    REDER_FIELD(shownVariant);
    REDER_FIELD(litElement);
REDER_CLASS_END()

REDER_CLASS_BEGIN(MarkerBase, "", "MarkerBase")
    REDER_FIELD(timers);
    REDER_FIELD(animator);
    REDER_FIELD(appearState);
    REDER_FIELD(newlyOpened);
    REDER_FIELD(justCompleted);
    REDER_FIELD(completed);
    REDER_FIELD(open);
    REDER_FIELD(appearDone);
    REDER_FIELD(statisticValues);
    REDER_FIELD_ACCESS(definition, kFieldPrivate);
    REDER_FIELD(occupied);
    REDER_FIELD(secondLook);
    REDER_METHOD(Start);
    REDER_METHOD(Update);
    REDER_METHOD(PlayReveal);
    REDER_METHOD(OnAppearDone);
    REDER_METHOD(StatisticsDiffer);
REDER_CLASS_END()

REDER_CLASS_BEGIN(MapLevelMarker, "", "MapLevelMarker")
    REDER_STATICS();
    REDER_FIELD(total);
    REDER_FIELD(count);
    REDER_FIELD(effect);
    REDER_FIELD(fullElement);
    REDER_FIELD(icons);
    REDER_FIELD(subRenderers);
    REDER_FIELD(openRange);
    REDER_FIELD(fullRange);
    REDER_FIELD(fullLoopRange);
    REDER_FIELD(overlayElement);
    REDER_FIELD(spriteMesh);
    REDER_FIELD(spriteMaterial);
    REDER_FIELD(firstIconLit);
    REDER_FIELD(fullShown);
    REDER_METHOD(Start);
    REDER_METHOD(Update);
    REDER_METHOD(get_IsFull);
    REDER_METHOD(get_Fraction);
    REDER_METHOD(get_RequiredCount);
    REDER_METHOD(HasBitmaskStatistic);
    REDER_METHOD(IsSubObjectActive);
    REDER_METHOD(SetSubObjectActive);
    REDER_METHOD(SetSpriteMesh);
    REDER_METHOD(LoadStatistics);
    REDER_METHOD(ShowStatistic);
    REDER_METHOD(PlayCompletion);
    REDER_METHOD(PlayEffect);
REDER_CLASS_END()
