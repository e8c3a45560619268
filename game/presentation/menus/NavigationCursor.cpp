#include "game/presentation/menus/NavigationCursor.h"

#include <algorithm>

#include "api/core/Debug.h"
#include "api/animation/Animation.h"
#include "api/core/Camera.h"
#include "api/core/GameObject.h"
#include "api/core/RectTransform.h"
#include "api/core/Renderer.h"
#include "api/core/Time.h"
#include "api/particles/ParticleSystem.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/pose/FrameRange.h"
#include "game/characters/pose/PoseMeshRenderer.h"
#include "game/framework/timing/TimerService.h"
#include "game/session/context/AssetRegistry.h"
#include "packages/ui-toolkit/core/Graphic.h"
#include "packages/ui-toolkit/core/Selectable.h"

namespace RE = RederEngine;

void NavigationCursor::ctor()
{
    RE::MonoBehaviour::ctor();
    adjustMarkerGap = 0.3f;
    moveDuration = 0.3f;
    defaultSortingOrder = 16;
    projectionDistance = 10.0f;
}

Ref<NavigationCursor> NavigationCursor::get_Instance()
{
    NavigationCursor::Statics& statics = StaticsOf<NavigationCursor>();
    Ref<NavigationCursor>& instance = statics.instance;
    if (instance)
        return instance;
    if (RE::Object::OperatorBool(AssetRegistry::Get(AssetRegistry::kCursorSlot)))
        instance = AssetRegistry::SpawnAs<RE::GameObject>(AssetRegistry::kCursorSlot)->GetComponent<NavigationCursor>();
    if (!instance)
        instance = New<RE::GameObject>(Str(kPrefabName))->AddComponent<NavigationCursor>();
    return instance;
}

void NavigationCursor::Log(const Ref<System::String>& message, const Ref<RE::Object>& context)
{
    RE::Debug::Log(message, context);
}

void NavigationCursor::StopTimer(const Ref<TimerEntry>& entry)
{
    if (entry)
        entry->Stop();
}

bool NavigationCursor::IsRunning(const Ref<TimerEntry>& entry)
{
    return entry && !entry->get_IsDone();
}

void NavigationCursor::Awake()
{
    StaticsOf<NavigationCursor>().instance = this;
    get_gameObject()->SetActive(false);
    state = kHidden;
    timers = New<TimerService>();
    if (Ref<RE::Camera> camera = RE::Camera::get_main())
    {
        get_transform()->SetParent(camera->get_transform(), false);
        for (int32_t i = 0; particleSystems && i < particleSystems->get_Length(); ++i)
            if (RE::Object::OperatorBool((*particleSystems)[i]))
                (*particleSystems)[i]->GetMainModule().set_customSimulationSpace(camera->get_transform());
    }
    // One below the default, so the first SetSortingOrder reaches every renderer.
    currentSortingOrder = defaultSortingOrder - 1;
    SetSortingOrder(defaultSortingOrder);
}

void NavigationCursor::Update()
{
    timers->Update(RE::Time::get_unscaledDeltaTime());
    if (state == kShown && !IsRunning(moveTimer))
        FollowTarget();
}

void NavigationCursor::MoveTo(const Ref<RE::UI::Selectable>& selectable)
{
    Ref<RE::UI::Graphic> graphic = selectable->get_transitionGraphic();
    target = graphic ? graphic->GetRectTransform() : selectable->GetComponent<RE::RectTransform>();
    if (!target)
        ThrowNew<System::InvalidCastException>();
    Show();
}

void NavigationCursor::Show()
{
    const float now = RE::Time::get_unscaledTime();
    const bool jump = state != kShown || now - appearTime < kAppearWindow || !get_gameObject()->get_activeInHierarchy();
    if (jump)
        appearTime = now;
    StopTimer(clipTimer);
    PlayIdle();
    if (!jump)
    {
        const CursorFrame from = CurrentFrame();
        PlayClip(normalClip, nullptr);
        Ref<NavigationCursor> self = this;
        moveTimer = timers->Add(moveDuration, System::ActionOf<float>::FromLambda([self, from](float t) {
                                    if (!self->target)
                                        return;
                                    const float eased = (2.0f - t) * t;
                                    self->ApplyFrame(from + (self->MeasureFrame(self->target) - from) * eased);
                                }),
                                nullptr);
        clipTimer = moveTimer;
        state = kShown;
        return;
    }
    get_gameObject()->SetActive(true);
    PlayClip(showClip, nullptr);
    if (RE::Object::OperatorBool(posePlayer))
        posePlayer->set_enabled(true);
    if (target)
        ApplyFrame(MeasureFrame(target));
    state = kShown;
}

void NavigationCursor::Hide()
{
    if (state != kShown)
        return;
    state = kHiding;
    StopTimer(clipTimer);
    Ref<NavigationCursor> self = this;
    PlayClip(hideClip, System::Action::FromLambda([self] { self->HideNow(); }));
}

void NavigationCursor::HideNow()
{
    get_gameObject()->SetActive(false);
    state = kHidden;
    target = nullptr;
    timers->CompleteAll();
}

bool NavigationCursor::IsShown()
{
    return state == kShown && get_gameObject()->get_activeInHierarchy();
}

bool NavigationCursor::PressFeedback()
{
    if (state != kShown)
        return false;
    StopTimer(poseTimer);
    Ref<NavigationCursor> self = this;
    PlayPose(kPressPose, System::Action::FromLambda([self] { self->PlayIdle(); }), kPoseSpeed);
    return true;
}

void NavigationCursor::PlayIdle()
{
    if (IsRunning(poseTimer))
        return;
    Ref<NavigationCursor> self = this;
    poseTimer = PlayPose(kIdlePose, System::Action::FromLambda([self] { self->PlayIdle(); }), kPoseSpeed);
}

Ref<TimerEntry> NavigationCursor::PlayPose(int32_t index, const Ref<System::Action>& onDone, float speed)
{
    if (!RE::Object::OperatorBool(posePlayer) || index >= posePlayer->get_RangeCount())
        return nullptr;
    Ref<FrameRange> range = posePlayer->GetRange(index);
    const float first = static_cast<float>(range->first);
    const float last = static_cast<float>(range->last);
    const float length = range->get_Length();
    Ref<PoseMeshRenderer> player = posePlayer;
    // The end of the pose is its last frame: one past it lies outside the asset for its last pose.
    return timers->Add(length / (static_cast<float>(PoseMeshRenderer::kFrameRate) * speed), System::ActionOf<float>::FromLambda([player, first, last, length](float t) {
                           if (RE::Object::OperatorBool(player))
                               player->ApplyFrame(false, std::min(first + length * t, last), 0.0f);
                       }),
                       onDone);
}

bool NavigationCursor::BeginAdjust(int32_t axis)
{
    if (state != kShown || IsRunning(clipTimer))
        return false;
    const CursorFrame frame = target ? MeasureFrame(target) : CurrentFrame();
    if (adjustMarkerA && adjustMarkerB && adjustMarkers)
    {
        const float zA = adjustMarkerA->get_localPosition().z, zB = adjustMarkerB->get_localPosition().z;
        if (axis == 1)
        {
            const float w = frame.corner.x;
            adjustMarkerA->set_localPosition({w + adjustMarkerGap, 0.0f, zA});
            adjustMarkerB->set_localPosition({-w - adjustMarkerGap, 0.0f, zB});
            adjustMarkers->set_localRotation({0.0f, 0.0f, 0.0f, 1.0f});
        }
        else
        {
            const float h = frame.corner.y;
            adjustMarkerA->set_localPosition({-h + adjustMarkerGap, 0.0f, zA});
            adjustMarkerB->set_localPosition({h - adjustMarkerGap, 0.0f, zB});
            // 90 degrees about z.
            adjustMarkers->set_localRotation({0.0f, 0.0f, 0.70710678f, 0.70710678f});
        }
    }
    PlayClip(adjustClip, nullptr);
    return true;
}

bool NavigationCursor::EndAdjust()
{
    if (state != kShown || IsRunning(clipTimer))
        return false;
    PlayClip(normalClip, nullptr);
    return true;
}

void NavigationCursor::SetSortingOrder(int32_t order)
{
    if (order == currentSortingOrder)
        return;
    for (int32_t i = 0; renderers && i < renderers->get_Length(); ++i)
        (*renderers)[i]->set_sortingOrder(order);
    currentSortingOrder = order;
}

void NavigationCursor::SetActive(bool active)
{
    get_gameObject()->SetActive(active);
}

RE::Vector3 NavigationCursor::ToCameraSpace(RE::Vector3 point)
{
    Ref<RE::Camera> camera = RE::Camera::get_main();
    if (!camera)
        return point;
    const RE::Vector3 p = camera->get_transform()->InverseTransformPoint(point);
    return p * (projectionDistance / p.z);
}

CursorFrame NavigationCursor::MeasureFrame(const Ref<RE::RectTransform>& rect)
{
    const RE::Rect area = rect->get_rect();
    const RE::Vector2 centre = area.get_center();
    const RE::Vector3 a = ToCameraSpace(rect->TransformPoint({centre.x, centre.y, 0.0f}));
    const RE::Vector3 b = ToCameraSpace(rect->TransformPoint({area.get_maxX(), area.get_minY(), 0.0f}));
    const RE::Vector3 d = b - a;
    const RE::Vector3 scale = get_transform()->get_localScale();
    return {a, {d.x / scale.x, d.y / scale.y, d.z}};
}

void NavigationCursor::ApplyFrame(const CursorFrame& frame)
{
    get_transform()->set_localPosition(frame.position);
    if (cornerMarker)
        cornerMarker->set_localPosition(frame.corner);
}

CursorFrame NavigationCursor::CurrentFrame()
{
    return {get_transform()->get_localPosition(), cornerMarker ? cornerMarker->get_localPosition() : RE::Vector3{0.0f, 0.0f, 0.0f}};
}

void NavigationCursor::PlayClip(const Ref<System::String>& name, const Ref<System::Action>& onDone)
{
    StopTimer(clipTimer);
    // A bare cursor has no clips: its steps end on the next frame.
    if (!animation)
    {
        clipTimer = timers->Add(0.0f, nullptr, onDone);
        return;
    }
    animation->Play(name);
    Ref<RE::AnimationState> clip = animation->get_Item(name);
    if (!clip)
        ThrowNew<System::NullReferenceException>();
    clip->set_speed(0.0f);
    const float length = clip->get_length();
    clipTimer = timers->Add(length, System::ActionOf<float>::FromLambda([clip, length](float t) { clip->set_time(length * t); }), onDone);
}

void NavigationCursor::FollowTarget()
{
    if (target)
        ApplyFrame(MeasureFrame(target));
}

REDER_CLASS_BEGIN(NavigationCursor, "", "NavigationCursor")
    REDER_STATICS();
    REDER_STATIC_FIELD(instance);
    REDER_CONSTRUCTOR(void());
    REDER_FIELD(animation);
    REDER_FIELD(hideClip);
    REDER_FIELD(showClip);
    REDER_FIELD(adjustClip);
    REDER_FIELD(normalClip);
    REDER_FIELD(cornerMarker);
    REDER_FIELD(adjustMarkerA);
    REDER_FIELD(adjustMarkerB);
    REDER_FIELD(adjustMarkerGap);
    REDER_FIELD_ACCESS(appearTime, kFieldPrivate);
    REDER_FIELD(moveDuration);
    REDER_FIELD(renderers);
    REDER_FIELD(particleSystems);
    REDER_FIELD(defaultSortingOrder);
    REDER_FIELD_ACCESS(currentSortingOrder, kFieldPrivate);
    REDER_FIELD_ACCESS(timers, kFieldPrivate);
    REDER_FIELD_ACCESS(clipTimer, kFieldPrivate);
    REDER_FIELD(projectionDistance);
    REDER_FIELD_ACCESS(state, kFieldPrivate);
    REDER_FIELD_ACCESS(target, kFieldPrivate);
    REDER_FIELD_ACCESS(moveTimer, kFieldPrivate);
    REDER_FIELD(adjustMarkers);
    REDER_METHOD(get_Instance);
    REDER_METHOD(Log);
    REDER_METHOD(RawInstance);
    REDER_METHOD(StopTimer);
    REDER_METHOD(IsRunning);
    REDER_METHOD(Awake);
    REDER_METHOD(Update);
    REDER_METHOD(MoveTo);
    REDER_METHOD(Show);
    REDER_METHOD(Hide);
    REDER_METHOD(HideNow);
    REDER_METHOD(IsShown);
    REDER_METHOD(IsIdle);
    REDER_METHOD(PressFeedback);
    REDER_METHOD(PlayIdle);
    REDER_FIELD(posePlayer);
    REDER_FIELD_ACCESS(poseTimer, kFieldPrivate);
    REDER_METHOD(BeginAdjust);
    REDER_METHOD(EndAdjust);
    REDER_METHOD(SetSortingOrder);
    REDER_METHOD(ResetSortingOrder);
    REDER_METHOD(get_SortingOrder);
    REDER_METHOD(get_State);
    REDER_METHOD(StopClip);
    REDER_METHOD(SetActive);
REDER_CLASS_END()
