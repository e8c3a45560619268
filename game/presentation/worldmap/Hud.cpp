#include "game/presentation/worldmap/Hud.h"

#include <cmath>
#include <string>
#include "api/animation/Animation.h"
#include "api/core/Camera.h"
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/Screen.h"
#include "api/physics2d/Collider2D.h"
#include "api/text/TextMesh.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/world/camera/CameraService.h"
#include "game/characters/pose/PoseRendererLink.h"
#include "game/characters/pose/PosePlayEntry.h"
#include "game/characters/pose/PoseMeshRenderer.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/framework/localisation/Localisation.h"
#include "game/framework/timing/ActionManager.h"
#include "game/presentation/menus/SelectableForwarder.h"
#include "game/presentation/menus/HudFocusAdapter.h"
#include "game/session/values/ValueDefinition.h"
#include "game/session/interfaces/GameInput.h"
#include "game/services/input/TouchEventArgs.h"
#include "game/presentation/worldmap/MarkerStatistic.h"
#include "game/presentation/worldmap/MapLevelMarker.h"
#include "game/services/plugins/NativeFileHelper.h"
#include "game/session/progress/ProgressStore.h"
#include "game/session/progress/SeenHintsStore.h"
#include "game/presentation/hud/UIManager.h"
#include "game/session/values/LevelValue.h"
#include "game/framework/utils/CollectionUtil.h"

using RederEngine::Object;
using RederEngine::Vector3;

namespace
{
bool Alive(const Ref<Object>& object)
{
    return Object::OperatorBool(object);
}

// Reset, then the animation at the speed.
void PlayAt(const Ref<PoseMeshRenderer>& renderer, int32_t state, float speed)
{
    if (!Alive(renderer))
        return;
    renderer->Stop();
    if (Ref<PosePlayEntry> entry = renderer->Play(state))
        entry->range->speed = speed;
}

// The animation after the running one, without a reset.
void AddAt(const Ref<PoseMeshRenderer>& renderer, int32_t state, float speed)
{
    if (!Alive(renderer))
        return;
    if (Ref<PosePlayEntry> entry = renderer->Play(state))
        entry->range->speed = speed;
}

void SetAtStart(const Ref<PoseMeshRenderer>& renderer, int32_t state)
{
    if (!Alive(renderer))
        return;
    renderer->Stop();
    renderer->Play(state);
    renderer->set_Time(0.0f);
}

Ref<PoseMeshRenderer> RendererOf(const Ref<PoseElementGroup>& frames)
{
    return frames && Alive(frames->renderer) ? frames->renderer : nullptr;
}

// Frame n visible, every other frame hidden; an index outside the set shows none.
void SelectFrame(const Ref<PoseElementGroup>& frames, int32_t n)
{
    if (!RendererOf(frames))
        return;
    if (!frames->resolved)
        frames->Resolve();
    for (int32_t i = 0; i < frames->get_Count(); ++i)
        if (Ref<PoseElementState> state = frames->Get(i))
            state->set_Visible(i == n);
}

void SelectNumber(const Ref<PoseElementGroup>& frames, int32_t number)
{
    if (!RendererOf(frames))
        return;
    if (!frames->resolved)
        frames->Resolve();
    const int32_t count = frames->get_Count();
    SelectFrame(frames, count > 0 ? number % count : number);
}

void SetFramesActive(const Ref<PoseElementGroup>& frames, bool on)
{
    if (Ref<PoseMeshRenderer> renderer = RendererOf(frames))
        renderer->get_gameObject()->SetActive(on);
}

void SetPartVisible(const Ref<PoseElementRef>& part, bool on)
{
    if (!part || !Alive(part->renderer))
        return;
    if (!part->resolved)
        part->Resolve();
    if (Ref<PoseElementState> state = part->get_State())
        state->set_Visible(on);
}

void SetEnabled(const Ref<RederEngine::Behaviour>& behaviour, bool on)
{
    if (Alive(behaviour))
        behaviour->set_enabled(on);
}

void SetText(const Ref<RederEngine::TextMesh>& text, const std::string& value)
{
    if (Alive(text))
        text->set_text(Str(value.c_str()));
}

Ref<MarkerStatistic> ObjectiveAt(const Ref<MarkerBase>& node, int32_t index)
{
    Ref<MarkerStatistics> definition = node->definition;
    if (!definition || !definition->entries || index >= definition->entries->get_Length())
        return nullptr;
    return (*definition->entries)[index];
}

bool HasCollectibles(const Ref<MapLevelMarker>& node)
{
    Ref<MarkerStatistic> objective = ObjectiveAt(node, Hud::kCollectibleObjective);
    return objective && objective->kind == Hud::kCollectibleKind;
}

// The entry of objective 0 or 1: its icon's shown frame and whether it is achieved.
Ref<MarkerIcon> EntryOf(const Ref<MapLevelMarker>& node, int32_t index)
{
    return node->icons && index < node->icons->get_Length() ? (*node->icons)[index] : nullptr;
}
} // namespace

void HudPlacement::Apply(const HudPlacement& placement, const Ref<RederEngine::Transform>& transform, float baseX, float baseY, float baseZ)
{
    transform->set_localPosition(placement.position);
    transform->set_localScale({baseX * placement.factor, baseY * placement.factor, baseZ * placement.factor});
}

HudPlacement HudPlacement::Capture(const Ref<RederEngine::Transform>& transform, float baseX)
{
    return {transform->get_localPosition(), baseX != 0.0f ? transform->get_localScale().x / baseX : 1.0f};
}

HudPlacement HudPlacement::Lerp(const HudPlacement& a, const HudPlacement& b, float t)
{
    return {a.position + (b.position - a.position) * t, a.factor + (b.factor - a.factor) * t};
}

void HintBubble::Show(const Ref<RederEngine::Collider2D>& at, const Ref<System::String>& text, bool)
{
    shownAt = at;
    shownText = text;
    const RederEngine::Vector3 place = (Alive(at) ? at->get_transform() : get_transform())->get_position();
    Display(place.x, place.y);
}

void HintBubble::Display(float x, float y)
{
    Ref<RederEngine::Transform> own = get_transform();
    own->set_position({x, y, own->get_position().z});
    SetText(label, shownText ? shownText->ToUtf8() : std::string());
    get_gameObject()->SetActive(true);
}

void HintBubble::ShowFor(const Ref<System::Object>& owner, const Ref<System::String>& text, bool, float x, float y)
{
    if (shownText && shownFor.Get() == owner.Get())
    {
        Hide();
        return;
    }
    shownFor = owner;
    shownText = text;
    shownX = x;
    shownY = y;
    Display(x, y);
}

void HintBubble::Hide()
{
    shownText = nullptr;
    shownFor = nullptr;
    get_gameObject()->SetActive(false);
}

void HudTimeObjective::Refresh(const Ref<MapLevelMarker>& node)
{
    // A node with fewer than three objectives is a content error: it is logged, and the panel shows
    // the rows the node has, without the time row.
    Ref<MarkerStatistic> objective = ObjectiveAt(node, Hud::kTimeObjective);
    if (!objective)
        RederEngine::Debug::LogError(System::String::Concat(Str("Hud: the map node "), node->get_gameObject()->get_name(), Str(" has no time objective (fewer than three objectives)")));
    on = objective && objective->kind == hud->timeObjectiveKind;
    if (Alive(hud->timeText))
        hud->timeText->get_gameObject()->SetActive(on);
    SetPartVisible(hud->timeMark, on);
    if (!on)
        return;
    float best = NAN;
    Ref<ValueStore> store = hud->results;
    if (!store)
        if (Ref<GameDirector> director = GameDirector::get_Instance())
            store = director->valueStore;
    if (store && hud->shownAddress && !MarkerBase::TryGetStatistic(store, hud->shownAddress, Hud::kTimeObjective, best))
        best = NAN;
    SetText(hud->timeText, Hud::FormatTime(objective->target)->ToUtf8() + Hud::kTimeSeparator + Hud::FormatTime(best)->ToUtf8());
}

void Hud::ctor()
{
    depth = 5.13f;
    baseScale = {1.0f, 1.0f, 1.0f};
}

Ref<System::String> Hud::FormatTime(float seconds)
{
    return ValueDefinition::FormatTime(seconds);
}

Ref<System::String> Hud::ObjectiveText(int32_t kind, float value)
{
    Ref<Localisation> localisation = Localisation::get_Instance();
    Ref<ValueDefinitions> definitions = GameDirector::get_ValueDefinitions();
    if (localisation && definitions && definitions->list)
        return definitions->Get(kind)->FormatValue(localisation, value);
    // Without the definitions asset the kind's own text key describes it.
    const std::string key = "objective_" + std::to_string(kind);
    Ref<System::String> text = localisation ? localisation->LookupOr(Str(key.c_str()), Str(key.c_str())) : Str(key.c_str());
    Ref<System::String> shown = kind == LevelValue::Time ? FormatTime(value) : Str(std::to_string(static_cast<int64_t>(std::nearbyint(value))).c_str());
    return System::String::Format(text, shown);
}

void Hud::Build()
{
    Ref<RederEngine::Transform> own = get_transform();
    baseScale = own->get_localScale();
    if (Alive(countText))
        countText->set_fontSize(0);
    if (Alive(markerPrefab))
        markerPrefab->get_gameObject()->SetActive(false);
    SetMode(0);
    timers = New<TimerService>();
    if (Ref<CameraService> camera = CameraService::get_Instance())
        own->SetParent(camera->get_CachedTransform(), false);
    HudPlacement::Apply(Anchor(0, hiddenOffset), own, baseScale.x, baseScale.y, baseScale.z);
    timeObjective = New<HudTimeObjective>(Ref<Hud>(this));
    Ref<Hud> self = this;
    if (Alive(panelTarget))
    {
        panelTarget->add_Tapped(TouchEventHandler::FromLambda([self](Ref<System::Object> s, Ref<TouchEventArgs> t) { self->OnPanelTapped(s, t); }));
        panelTarget->set_Order(0);
        focus = AddFocus(panelTarget);
    }
    if (Alive(bubble))
        bubble->set_Order(1);
    const int32_t buttons = CollectionUtil::LengthOrZero(objectiveButtons);
    for (int32_t i = 0; i < buttons; ++i)
    {
        Ref<TouchTarget> button = (*objectiveButtons)[i];
        if (!Alive(button))
            continue;
        button->set_Order(0);
        button->Data = Box<int32_t>(i);
        button->add_Tapped(TouchEventHandler::FromLambda([self](Ref<System::Object> s, Ref<TouchEventArgs> t) { self->OnObjectiveTapped(s, t); }));
        AddFocus(button);
    }
    markers = System::Array<RederEngine::Animation>::New(buttons);
    SetFocusEnabled(false);
}

Ref<SelectableForwarder> Hud::AddFocus(const Ref<TouchTarget>& target)
{
    Ref<HudFocusAdapter> adapter = New<HudFocusAdapter>();
    adapter->Init(System::Action::FromLambda([target] { target->PerformTap(); }));
    Ref<SelectableForwarder> forwarder = target->get_gameObject()->AddComponent<SelectableForwarder>();
    forwarder->inner = adapter;
    return forwarder;
}

HudPlacement Hud::Anchor(int32_t mode, Vector3 offset)
{
    const float w = static_cast<float>(RederEngine::Screen::get_width());
    const float h = static_cast<float>(RederEngine::Screen::get_height());
    float e = 1.0f, x = w, y = h * 0.5f;
    if (mode == 1 && h > 0.0f)
    {
        // left, -top, -right, bottom
        const RederEngine::Vector4 f = NativeFileHelper::SafeAreaFractions();
        const float right = -f.z * w, bottom = f.w * h;
        e = (h - bottom) / h;
        x = w - right;
        y = (h + bottom) * 0.5f;
    }
    Ref<CameraService> service = CameraService::get_Instance();
    Ref<RederEngine::Camera> camera = service ? service->get_Camera() : nullptr;
    Vector3 world = Alive(camera) ? camera->ScreenToWorldPoint({x, y, depth}) : Vector3{0.0f, 0.0f, depth};
    world = world + offset * e;
    Ref<RederEngine::Transform> frame = service ? service->get_CachedTransform() : nullptr;
    return {Alive(frame) ? frame->InverseTransformPoint(world) : world, e};
}

void Hud::Slide(bool show, float duration)
{
    const HudPlacement target = show ? Anchor(1, shownOffset) : Anchor(0, hiddenOffset);
    shown = show ? 1 : 0;
    const HudPlacement from = HudPlacement::Capture(get_transform(), baseScale.x);
    Ref<Hud> self = this;
    const Vector3 base = baseScale;
    Ref<CallbackAction> action = ActionManager::CreateTimedAction(ProgressCallback::FromLambda([self, from, target, base](float x) {
                                                                      if (!Alive(self))
                                                                      {
                                                                          if (self->slide)
                                                                              self->slide->Stop();
                                                                          return;
                                                                      }
                                                                      HudPlacement::Apply(HudPlacement::Lerp(from, target, x), self->get_transform(), base.x, base.y, base.z);
                                                                  }),
                                                                  duration);
    action->EaseKind = show ? 4 : 3;
    action->add_Completed(ActionEventHandler::FromLambda([self](Ref<System::Object>, Ref<ActionEventArgs>) { self->OnSlideDone(); }));
    slide = action;
}

void Hud::OnSlideDone()
{
    slide = nullptr;
    if (pending)
        pending->Invoke();
}

void Hud::ShowMap(const Ref<LevelAddress>& address, const Ref<MarkerBase>& node, bool panelActive)
{
    if (!node)
        ThrowNullReferenceAccess();
    Ref<Hud> self = this;
    Ref<System::Action> show = System::Action::FromLambda([self, address, node, panelActive] { self->ShowNow(address, node, panelActive); });
    if (shown == 1)
    {
        if (shownAddress && shownAddress->Equals(address.Get()))
            return;
        if (slide)
            slide->Stop();
        Slide(false, kSlideSeconds);
        pending = show;
        return;
    }
    if (!slide)
        show->Invoke();
    else
        pending = show;
}

void Hud::ShowNow(const Ref<LevelAddress>& address, const Ref<MarkerBase>& node, bool panelActive)
{
    timers->CompleteAll();
    if (countUp)
        countUp->Stop();
    countUp = nullptr;
    Fill(address, node);
    SetFocusEnabled(true);
    if (Alive(panelTarget))
        panelTarget->get_gameObject()->SetActive(panelActive);
    Slide(true, kSlideSeconds);
    Ref<Hud> self = this;
    Ref<MapLevelMarker> objective = objectiveNode;
    pending = System::Action::FromLambda([self, objective] {
        if (objective)
            self->AfterShown(objective);
    });
}

void Hud::Hide()
{
    if (shown == 0)
        return;
    if (slide)
        slide->Stop();
    Ref<Hud> self = this;
    pending = System::Action::FromLambda([self] { self->SetMode(0); });
    Slide(false, kSlideSeconds);
    Ref<PoseMeshRenderer> plain = RendererOf(plainFrames);
    if (plain && plain->get_gameObject()->get_activeSelf() && altLook)
        PlayAt(plain, altHideState, 0.5f);
}

void Hud::HideNow()
{
    if (slide)
        slide->Stop();
    slide = nullptr;
    pending = nullptr;
    shown = 0;
    HudPlacement::Apply(Anchor(0, hiddenOffset), get_transform(), baseScale.x, baseScale.y, baseScale.z);
    SetMode(0);
}

void Hud::SetMode(int32_t mode)
{
    SetFramesActive(numberFrames, mode == 2);
    SetFramesActive(plainFrames, mode == 1);
    if (mode == 0 && Alive(bubble))
        bubble->Hide();
    if (mode == 0)
        SetFocusEnabled(false);
    SetEnabled(altEffect, false);
}

void Hud::SetFocusEnabled(bool enabled)
{
    if (Alive(focus))
        focus->set_enabled(enabled);
    for (int32_t i = 0; objectiveButtons && i < objectiveButtons->get_Length(); ++i)
        if (Ref<TouchTarget> button = (*objectiveButtons)[i]; Alive(button))
            if (Ref<SelectableForwarder> forwarder = button->GetComponent<SelectableForwarder>())
                forwarder->set_enabled(enabled);
}

void Hud::Fill(const Ref<LevelAddress>& address, const Ref<MarkerBase>& node)
{
    shownAddress = address;
    hintsDirty = true;
    SetText(nameText, UIManager::LevelTitle(address)->ToUtf8());
    if (Ref<MapLevelMarker> objective = As<MapLevelMarker>(node))
    {
        FillObjectiveNode(address, objective);
        objectiveNode = objective;
        return;
    }
    FillPlainNode(address, node);
    objectiveNode = nullptr;
}

void Hud::FillPlainNode(const Ref<LevelAddress>& address, const Ref<MarkerBase>& node)
{
    SetMode(1);
    altLook = node->secondLook;
    SelectNumber(plainFrames, address->level);
    Ref<PoseMeshRenderer> plain = RendererOf(plainFrames);
    if (altLook)
    {
        SetEnabled(altEffect, false);
        SetEnabled(altEffect, true);
        PlayAt(plain, altOnState, 0.5f);
        AddAt(plain, altOnSecondState, 0.25f);
        return;
    }
    PlayAt(plain, altOffState, 0.5f);
    AddAt(plain, altOffSecondState, 0.25f);
}

void Hud::FillObjectiveNode(const Ref<LevelAddress>& address, const Ref<MapLevelMarker>& node)
{
    SetMode(2);
    SetAtStart(specialIcon, 0);
    SelectNumber(numberFrames, address->level);
    PlayAt(fillIcon, fillDoneState, 0.5f);
    shownAddress = address;
    timeObjective->Refresh(node);
    if (Ref<MarkerIcon> entry = EntryOf(node, 0))
        SelectFrame(objective0Frames, entry->shownVariant);
    SetAtStart(RendererOf(objective0Frames), markedState);
    if (HasCollectibles(node) && collectibleIcons)
        for (int32_t i = 0; i < collectibleIcons->get_Length(); ++i)
            SetAtStart((*collectibleIcons)[i], markedState);
    if (Alive(completeBadge))
        completeBadge->SetActive(false);
    SetEnabled(completeEffect, false);
    if (Ref<MarkerIcon> entry = EntryOf(node, 1))
        SelectFrame(objective1Frames, entry->shownVariant);
    SetAtStart(RendererOf(objective1Frames), markedState);
    PlaceFill(0.0f);
    SetText(countText, kCountPrefix + std::to_string(ProgressRecord::CollectThreshold(node->total)));
    PlayAt(RendererOf(numberFrames), numberState, 0.5f);
}

void Hud::AfterShown(const Ref<MapLevelMarker>& node)
{
    if (HasCollectibles(node))
    {
        float delay = 0.0f;
        const int32_t icons = CollectionUtil::LengthOrZero(collectibleIcons);
        const int32_t objects = node->subRenderers ? node->subRenderers->get_Count() : 0;
        for (int32_t i = 0; i < icons && i < objects; ++i)
        {
            if (!node->IsSubObjectActive(i))
                continue;
            Ref<PoseMeshRenderer> icon = (*collectibleIcons)[i];
            const int32_t state = markedState;
            timers->Add(delay, nullptr, System::Action::FromLambda([icon, state] { PlayAt(icon, state, 0.5f); }));
            delay += kIconDelay;
        }
    }
    else if (Ref<MarkerIcon> entry = EntryOf(node, 0); entry && entry->get_Present())
        PlayAt(RendererOf(objective0Frames), markedState, 0.5f);
    if (Ref<MarkerIcon> entry = EntryOf(node, 1); entry && entry->get_Present())
        PlayAt(RendererOf(objective1Frames), markedState, 0.5f);
    AddAt(RendererOf(numberFrames), appearState, 0.25f);
    PlayAt(fillIcon, fillState, 0.5f);
    CountUp(node->count, node->total, ProgressRecord::CollectedFraction(node->total, node->count));
}

void Hud::CountUp(int32_t count, int32_t total, float fraction)
{
    Ref<Hud> self = this;
    countUp = ActionManager::CreateTimedAction(ProgressCallback::FromLambda([self, count, total, fraction](float x) {
                                                   if (!Alive(self))
                                                   {
                                                       if (self->countUp)
                                                           self->countUp->Stop();
                                                       return;
                                                   }
                                                   self->PlaceFill(fraction * x);
                                                   self->SetCountText(static_cast<int32_t>(std::nearbyint(static_cast<float>(count) * x)), total);
                                               }),
                                               kCountSeconds);
    countUp->EaseKind = 4;
    countUp->add_Completed(ActionEventHandler::FromLambda([self, count, total](Ref<System::Object>, Ref<ActionEventArgs>) {
        self->countUp = nullptr;
        if (Alive(self->fillIcon))
        {
            self->fillIcon->PlayBlended(self->fillDoneState, 0.2f);
            if (Ref<PosePlayEntry> entry = self->fillIcon->get_CurrentEntry())
                entry->range->speed = 0.5f;
        }
        if (count >= ProgressRecord::CollectThreshold(total))
        {
            if (Alive(self->completeBadge))
                self->completeBadge->SetActive(true);
            SetEnabled(self->completeEffect, true);
        }
    }));
}

void Hud::SetCountText(int32_t shownCount, int32_t total)
{
    SetText(countText, std::to_string(shownCount) + kCountSeparator + std::to_string(ProgressRecord::CollectThreshold(total)));
}

void Hud::PlaceFill(float fraction)
{
    if (Alive(fillIcon))
        fillIcon->get_transform()->set_localPosition(fillEmptyPosition + (fillFullPosition - fillEmptyPosition) * fraction);
}

void Hud::Update()
{
    if (timers)
        timers->Update(RederEngine::Time::get_deltaTime());
    const int32_t mode = GameInput::get_Mode();
    const bool wanted = objectiveNode && (mode == GameInput::kModeKeyboard || mode == GameInput::kModeTouch || mode == GameInput::kModeMouse);
    if (wanted == hintsShown && !hintsDirty)
        return;
    hintsDirty = false;
    hintsShown = wanted;
    const int32_t slots = CollectionUtil::LengthOrZero(markers);
    Ref<SeenHints> seen = SeenHints::get_Instance();
    for (int32_t i = 0; i < slots; ++i)
    {
        if (!wanted)
        {
            SetMarker(i, false);
            continue;
        }
        int32_t kind = 0;
        float value = 0.0f;
        ObjectiveOf(i, kind, value);
        // A node with fewer objectives than buttons shows no marker on the missing rows.
        SetMarker(i, kind >= 0 && !seen->Contains(kind));
    }
}

void Hud::ObjectiveOf(int32_t index, int32_t& kind, float& value)
{
    if (index == 2)
    {
        kind = kCountKind;
        value = static_cast<float>(ProgressRecord::CollectThreshold(objectiveNode->total));
        return;
    }
    Ref<MarkerStatistic> objective = ObjectiveAt(objectiveNode, index + 1);
    kind = objective ? objective->kind : -1;
    value = objective ? objective->target : 0.0f;
}

void Hud::SetMarker(int32_t index, bool on)
{
    Ref<RederEngine::Animation> marker = (*markers)[index];
    if (!on)
    {
        if (Alive(marker) && marker->get_gameObject()->get_activeSelf())
            marker->get_gameObject()->SetActive(false);
        return;
    }
    if (!Alive(marker))
    {
        Ref<TouchTarget> button = objectiveButtons ? (*objectiveButtons)[index] : nullptr;
        if (!Alive(markerPrefab) || !Alive(button))
            return;
        Ref<RederEngine::GameObject> made = Cast<RederEngine::GameObject>(Object::Instantiate(markerPrefab->get_gameObject(), button->get_transform(), false));
        marker = made->GetComponent<RederEngine::Animation>();
        (*markers)[index] = marker;
    }
    if (!marker->get_gameObject()->get_activeSelf())
        marker->get_gameObject()->SetActive(true);
    marker->Play();
}

void Hud::OnPanelTapped(Ref<System::Object>, Ref<TouchEventArgs>)
{
    if (shown == 1 && !slide && playCallback)
        playCallback->Invoke(shownAddress);
}

void Hud::OnObjectiveTapped(Ref<System::Object> sender, Ref<TouchEventArgs> touch)
{
    Ref<TouchTarget> button = Cast<TouchTarget>(sender);
    const int32_t index = Unbox<int32_t>(touch->Data);
    if (!objectiveNode)
        return;
    int32_t kind = 0;
    float value = 0.0f;
    ObjectiveOf(index, kind, value);
    if (kind < 0)
        return;
    Ref<Localisation> localisation = Localisation::get_Instance();
    if (Alive(bubble))
        bubble->Show(button->GetComponent<RederEngine::Collider2D>(), ObjectiveText(kind, value), localisation && localisation->get_WrapsWords());
    if (SeenHints::get_Instance()->Add(kind))
    {
        SetMarker(index, false);
        SeenHints::get_Instance()->Save();
    }
}

REDER_CLASS_BEGIN(HintBubble, "", "HintBubble")
    REDER_FIELD(label);
    REDER_FIELD(shownText);
    REDER_FIELD(shownAt);
    REDER_FIELD(shownFor);
    REDER_FIELD(shownX);
    REDER_FIELD(shownY);
    REDER_METHOD(Show);
    REDER_METHOD(ShowFor);
    REDER_METHOD(Hide);
REDER_CLASS_END()

REDER_CLASS_BEGIN(HudTimeObjective, "", "HudTimeObjective")
    REDER_FIELD(hud);
    REDER_FIELD(on);
    REDER_METHOD(Refresh);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Hud, "", "Hud")
    REDER_FIELD(specialIcon);
    REDER_FIELD(fillIcon);
    REDER_FIELD(collectibleIcons);
    REDER_FIELD(timeObjectiveKind);
    REDER_FIELD(markedState);
    REDER_FIELD(appearState);
    REDER_FIELD(numberState);
    REDER_FIELD(fillState);
    REDER_FIELD(fillDoneState);
    REDER_FIELD(numberFrames);
    REDER_FIELD(objective0Frames);
    REDER_FIELD(objective1Frames);
    REDER_FIELD(timeMark);
    REDER_FIELD(extraMark);
    REDER_FIELD(hiddenOffset);
    REDER_FIELD(shownOffset);
    REDER_FIELD(depth);
    REDER_FIELD(fillFullPosition);
    REDER_FIELD(fillEmptyPosition);
    REDER_FIELD(completeBadge);
    REDER_FIELD(completeEffect);
    REDER_FIELD(countText);
    REDER_FIELD(timeText);
    REDER_FIELD(panelTarget);
    REDER_FIELD(objectiveButtons);
    REDER_FIELD(plainFrames);
    REDER_FIELD(altOnState);
    REDER_FIELD(altOnSecondState);
    REDER_FIELD(altHideState);
    REDER_FIELD(altOffState);
    REDER_FIELD(altOffSecondState);
    REDER_FIELD(markerPrefab);
    REDER_FIELD(altEffect);
    REDER_FIELD(bubble);
    REDER_FIELD(nameText);
    REDER_FIELD(playCallback);
    REDER_FIELD(map);
    REDER_FIELD(altLook);
    REDER_FIELD(markers);
    REDER_FIELD(hintsShown);
    REDER_FIELD(hintsDirty);
    REDER_FIELD(objectiveNode);
    REDER_FIELD(slide);
    REDER_FIELD(shown);
    REDER_FIELD(timers);
    REDER_FIELD(pending);
    REDER_FIELD(shownAddress);
    REDER_FIELD(timeObjective);
    REDER_FIELD(focus);
    REDER_FIELD(baseScale);
    REDER_FIELD(results);
    REDER_FIELD(countUp);
    REDER_METHOD(Build);
    REDER_METHOD(ShowMap);
    REDER_METHOD(Hide);
    REDER_METHOD(HideNow);
    REDER_METHOD(Update);
    REDER_METHOD(get_ShownAddress);
    REDER_METHOD(IsShown);
    REDER_METHOD(IsSliding);
    REDER_METHOD(FormatTime);
    REDER_METHOD(ObjectiveText);
    REDER_METHOD(OnPanelTapped);
    REDER_METHOD(OnObjectiveTapped);
    REDER_METHOD(SetMode);
    REDER_METHOD(SetMarker);
REDER_CLASS_END()
