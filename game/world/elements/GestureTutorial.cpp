#include "game/world/elements/GestureTutorial.h"

#include "engine/scripting/runtime/ClassRegistration.h"

#include <cmath>
#include "api/core/GameObject.h"
#include "api/core/Renderer.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/session/context/AssetRegistry.h"
#include "game/characters/body/CharacterBody.h"
#include "game/characters/core/AnimStatePlayer.h"
#include "game/characters/hero/Hero.h"
#include "game/characters/states/HoldState.h"
#include "game/characters/pose/PoseAnimStatePlayer.h"
#include "game/characters/pose/PoseEventTrack.h"
#include "game/characters/pose/PoseMeshRenderer.h"
#include "game/session/config/GameConfig.h"
#include "game/framework/timing/ActionManager.h"
#include "game/framework/timing/TimerService.h"
#include "game/world/level/LevelRuntime.h"
#include "game/session/wiring/ElementMenuAttribute.h"
#include "game/world/touch/HeroTouchControl.h"
#include "game/world/touch/StepSequencer.h"

using RederEngine::Object;
using RederEngine::Vector2;
using RederEngine::Vector3;

void GestureTutorial::StartInLevel(Ref<LevelRuntime> runtime)
{
    level = runtime;
    state = kIdle;
    timers = New<TimerService>();
    Ref<RederEngine::Transform> root = runtime->get_Root();
    hand = AssetRegistry::SpawnHand();
    if (Object::OperatorBool(hand))
    {
        hand->get_transform()->SetParent(root, true);
        handPlayer = hand->GetComponent<AnimStatePlayer>();
        // The hand animates on the element's unscaled clock, so it keeps moving while paused.
        if (Ref<PoseAnimStatePlayer> posed = As<PoseAnimStatePlayer>(handPlayer); Object::OperatorBool(posed))
            handPoses = As<PoseMeshRenderer>(posed->get_PoseTarget());
        if (Object::OperatorBool(handPoses))
            handPoses->advancedByOwner = true;
        SubscribeHandEvents();
        ShowHand(false);
        line = hand->AddComponent<RederEngine::LineRenderer>();
        line->set_sharedMaterial(AssetRegistry::get_LineMaterial());
        line->set_enabled(false);
        line->set_positionCount(2);
        line->set_startWidth(kLineWidth);
        line->set_endWidth(kLineWidth);
        if (Object::OperatorBool(handPlayer))
            handPlayer->SetColor(0.5f, 0.5f, 0.5f, 0.5f);
    }
    if (kind == 3)
    {
        Ref<RederEngine::GameObject> marker = AssetRegistry::SpawnStepIndicator();
        if (Object::OperatorBool(marker))
        {
            marker->get_transform()->SetParent(root, false);
            marker->get_transform()->set_position(WorldPoint() + Vector3{0.0f, kDragMarkerHeight * holdOffset.y, 0.0f});
            dragMarker = marker->GetComponent<StepSequencer>();
            marker->SetActive(false);
        }
    }
    ring = AssetRegistry::SpawnRing();
    if (Object::OperatorBool(ring))
    {
        ring->get_transform()->SetParent(root, false);
        ring->SetActive(false);
    }
    if (Ref<RederEngine::GameObject> shown = ProgressObject(); Object::OperatorBool(shown))
        shown->SetActive(false);
    if (startPending)
    {
        startPending = false;
        Start();
    }
}

Vector3 GestureTutorial::WorldPoint()
{
    return GetWorldPoint(level);
}

void GestureTutorial::PlaceAtPoint(Ref<RederEngine::Transform> target)
{
    target->set_position(WorldPoint());
}

Ref<RederEngine::Transform> GestureTutorial::get_HandTransform()
{
    return Object::OperatorBool(hand) ? hand->get_transform() : nullptr;
}

void GestureTutorial::ShowHand(bool shown)
{
    if (Object::OperatorBool(hand))
        hand->SetActive(shown);
    if (kind == 1 && Object::OperatorBool(line))
        line->set_enabled(shown);
}

void GestureTutorial::PlayHand(int32_t animation, float speed)
{
    if (Object::OperatorBool(handPlayer))
        handPlayer->PlayAnimation(animation, false, speed);
}

float GestureTutorial::HandSeconds(int32_t animation, float speed)
{
    Ref<PoseAnimStatePlayer> posed = As<PoseAnimStatePlayer>(handPlayer);
    if (!Object::OperatorBool(posed) || speed <= 0.0f)
        return 0.0f;
    Ref<IPoseAnimator> poses = posed->get_PoseTarget();
    if (poses.Get() == nullptr || animation >= poses->get_RangeCount())
        return 0.0f;
    return poses->GetRange(animation)->get_Length() / (static_cast<float>(PoseMeshRenderer::kFrameRate) * speed);
}

void GestureTutorial::SubscribeHandEvents()
{
    Ref<RederEventTrack> track = hand->GetComponent<RederEventTrack>();
    if (!Object::OperatorBool(track) || !track->events || track->events->get_Length() < kHandEventCount)
        return;
    Ref<GestureTutorial> self = this;
    for (int32_t id = 0; id < kHandEventCount; ++id)
        if (Ref<RederEngine::Events::RederEvent> keyed = (*track->events)[id]; keyed.Get() != nullptr)
            keyed->AddCallback(RederEngine::Events::RederAction::FromLambda([self, id] { self->OnHandEvent(id); }));
    handKeysEvents = true;
}

void GestureTutorial::KeyHandEvent(int32_t animation, float speed, int32_t id)
{
    if (handKeysEvents)
        return; // the hand's own animation reports it
    const float seconds = HandSeconds(animation, speed);
    if (seconds <= 0.0f)
    {
        OnHandEvent(id);
        return;
    }
    Ref<GestureTutorial> self = this;
    Wait(seconds, System::Action::FromLambda([self, id] { self->OnHandEvent(id); }));
}

void GestureTutorial::PlayHandSequence(std::initializer_list<std::pair<int32_t, float>> animations)
{
    float at = 0.0f;
    Ref<GestureTutorial> self = this;
    for (const auto& [animation, speed] : animations)
    {
        if (at <= 0.0f)
            PlayHand(animation, speed);
        else
            Wait(at, System::Action::FromLambda([self, animation = animation, speed = speed] { self->PlayHand(animation, speed); }));
        at += HandSeconds(animation, speed);
    }
}

void GestureTutorial::MoveHand(Vector3 to, float seconds, const Ref<System::Action>& then)
{
    if (!Object::OperatorBool(hand))
        return;
    Ref<RederEngine::Transform> handTransform = hand->get_transform();
    const Vector3 from = handTransform->get_position();
    Ref<RederEngine::LineRenderer> drawn = kind == 1 || kind == 3 ? line : nullptr;
    timers->Add(seconds, System::ActionOf<float>::FromLambda([handTransform, drawn, from, to](float t) {
                    if (!Object::OperatorBool(handTransform))
                        return;
                    handTransform->set_position(from + (to - from) * t);
                    if (Object::OperatorBool(drawn))
                        drawn->SetPosition(1, handTransform->get_position());
                }),
                then);
}

void GestureTutorial::Wait(float seconds, const Ref<System::Action>& then)
{
    timers->Add(seconds, nullptr, then);
}

void GestureTutorial::Start()
{
    if (!Object::OperatorBool(level))
    {
        startPending = true;
        return;
    }
    if (GameConfig::SkipsTutorials())
    {
        FireOutputAt(1, Ref<System::Object>(this));
        FireOutputAt(0, Ref<System::Object>(this));
        return;
    }
    startTime = RederEngine::Time::get_unscaledTime();
    StaticsOf<GestureTutorial>().current = this;
    if (Ref<MushroomGrowTarget> control = MushroomGrowTarget::get_Current(); control.Get() != nullptr)
        control->gestureListener = Ref<System::Object>(this);
    const Vector3 point = WorldPoint();
    ShowHand(true);
    if (Object::OperatorBool(hand))
        hand->get_transform()->set_position(point);
    hintTimer = 0.0f;
    if (!keepHeroMoving && Object::OperatorBool(level->get_Hero()))
        HoldHero(level->get_Hero(), kHoldSeconds);
    if (kind == 1 && Object::OperatorBool(line))
    {
        line->set_enabled(true);
        line->SetPosition(0, point);
        line->SetPosition(1, point);
    }
    if (kind == 3 && Object::OperatorBool(dragMarker))
    {
        dragMarker->get_gameObject()->SetActive(true);
        dragMarker->GoTo(0, false);
    }
    if (!skipRing)
        ShowRing();
    PlayHand(0, 0.5f);
    // The hand's first animation ends by arming the tutorial.
    KeyHandEvent(0, 0.5f, 1);
}

void GestureTutorial::ShowRing()
{
    if (!Object::OperatorBool(ring))
        return;
    Ref<RederEngine::Transform> ringTransform = ring->get_transform();
    ringTransform->set_position(WorldPoint());
    ringTransform->set_localScale({kRingScale, kRingScale, kRingScale});
    ring->SetActive(true);
    Ref<TimerService> service = timers;
    Ref<RederEngine::GameObject> shown = ring;
    Wait(MinimumWait(), System::Action::FromLambda([service, shown, ringTransform] {
             service->Add(kRingGrowSeconds, System::ActionOf<float>::FromLambda([ringTransform](float t) {
                              if (!Object::OperatorBool(ringTransform))
                                  return;
                              const float scale = kRingScale * (1.0f + (kRingGrowth - 1.0f) * t);
                              ringTransform->set_localScale({scale, scale, scale});
                          }),
                          System::Action::FromLambda([shown] {
                              if (Object::OperatorBool(shown))
                                  shown->SetActive(false);
                          }));
         }));
}

float GestureTutorial::MinimumWait()
{
    switch (kind)
    {
    case 0:
    case 4:
        return 1.3f;
    case 2:
        return 1.2f;
    case 3:
        return 2.5f;
    default:
        return 1.5f;
    }
}

float GestureTutorial::HintInterval()
{
    return kind == 2 ? 1.3f : MinimumWait();
}

void GestureTutorial::Update()
{
    const float step = RederEngine::Time::get_unscaledDeltaTime();
    if (Object::OperatorBool(handPoses))
        handPoses->Advance(step);
    timers->Update(step);
    if (state == kSucceeded && finishAt > 0.0f && RederEngine::Time::get_unscaledTime() >= finishAt)
        Finish();
    if (state != kWaiting)
        return;
    hintTimer -= step;
    if (hintTimer >= 0.0f)
        return;
    hintTimer = HintInterval();
    switch (kind)
    {
    case 0:
    case 4:
        PlayHandSequence({{1, 0.5f}, {2, 0.5f}});
        break;
    case 2:
        PlayHandSequence({{1, 0.8f}, {1, 0.8f}, {2, 0.5f}});
        break;
    default:
        if (Object::OperatorBool(hand))
            hand->get_transform()->set_position(WorldPoint());
        PlayHand(1, 0.5f);
        // The press ends by starting the demonstration's movement; an unposed hand has no press.
        if (HandSeconds(1, 0.5f) > 0.0f)
            KeyHandEvent(1, 0.5f, 0);
        break;
    }
}

void GestureTutorial::CompleteTimers()
{
    timers->CompleteAll();
}

void GestureTutorial::OnHandEvent(int32_t id)
{
    const Vector3 point = WorldPoint();
    const Vector3 swipeEnd = point + Vector3{swipeOffset.x, swipeOffset.y, 0.0f};
    Ref<GestureTutorial> self = this;
    Ref<System::Action> release = System::Action::FromLambda([self] { self->PlayHand(2, 0.5f); });
    switch (id)
    {
    case 0:
        if (kind == 1 || kind == 5)
        {
            MoveHand(swipeEnd, kMoveSeconds, release);
        }
        else if (kind == 3)
        {
            const Vector3 holdEnd = point + Vector3{holdOffset.x, holdOffset.y, 0.0f};
            MoveHand(holdEnd, kMoveSeconds, System::Action::FromLambda([self, swipeEnd, release] {
                         self->Wait(kMoveSeconds, System::Action::FromLambda([self, swipeEnd, release] {
                                        self->MoveHand(swipeEnd, kMoveSeconds,
                                                       System::Action::FromLambda([self, release] { self->Wait(kMoveSeconds, release); }));
                                    }));
                     }));
        }
        break;
    case 1:
        state = kWaiting;
        break;
    case 2:
        finishAt = RederEngine::Time::get_unscaledTime() + kFinishDelay;
        break;
    default:
        break;
    }
}

bool GestureTutorial::IsNear(Vector2 world)
{
    const Vector3 point = WorldPoint();
    const Vector2 d{world.x - point.x, world.y - point.y};
    return d.get_squaredLength() <= kNearSquared;
}

bool GestureTutorial::Matches(Vector2 movement, float threshold)
{
    return Vector2::Dot(movement.get_unitCopy(), swipeOffset.get_unitCopy()) >= threshold;
}

Ref<RederEngine::GameObject> GestureTutorial::ProgressObject()
{
    if (Ref<RederEngine::Component> component = As<RederEngine::Component>(progressTarget); Object::OperatorBool(component))
        return component->get_gameObject();
    return As<RederEngine::GameObject>(progressTarget);
}

void GestureTutorial::SetProgressStep(int32_t step)
{
    if (step == progressStep)
        return;
    progressStep = step;
    if (Object::OperatorBool(dragMarker))
        dragMarker->GoTo(step, true);
    if (Ref<RederEngine::GameObject> shown = ProgressObject(); Object::OperatorBool(shown))
        shown->SetActive(step > 0);
}

bool GestureTutorial::BeginTouch(int32_t fingerId, Vector3)
{
    if (state != kWaiting || RederEngine::Time::get_unscaledTime() - startTime < MinimumWait())
        return false;
    if (kind == 3)
    {
        SetProgressStep(0);
        dragStartTime = RederEngine::Time::get_unscaledTime();
    }
    finger = fingerId;
    return true;
}

void GestureTutorial::UpdateSwipe(int32_t fingerId, Ref<FingerState> fingerState, Vector3 growPoint, Vector3 aim)
{
    if (kind != 3 || fingerId != finger)
        return;
    if (fingerState->state == FingerState::kSwiping && IsNear({growPoint.x, growPoint.y}))
    {
        ShowHand(false);
        const bool held = RederEngine::Time::get_unscaledTime() - dragStartTime > kDragHold;
        SetProgressStep(held && Matches({aim.x - growPoint.x, aim.y - growPoint.y}, kDragMatch) ? 2 : 1);
        return;
    }
    SetProgressStep(0);
}

void GestureTutorial::EndTouch(int32_t fingerId)
{
    if (fingerId == finger)
        SetProgressStep(0);
    if (state != kWaiting)
        return;
    ShowHand(true);
    hintTimer = -1.0f;
    CompleteTimers();
}

bool GestureTutorial::ConfirmGrow(Vector2 point, Vector2 direction)
{
    if (state != kWaiting)
        return false;
    bool succeeded = false;
    if (kind == 3)
    {
        succeeded = progressStep == 2;
        if (succeeded && Object::OperatorBool(dragMarker))
            dragMarker->get_gameObject()->SetActive(false);
    }
    else if (kind == 1)
    {
        succeeded = IsNear(point) && Matches(direction, kSwipeMatch);
    }
    if (succeeded)
        Succeed();
    return succeeded;
}

bool GestureTutorial::PreviewGrow(Vector2 point, Vector2)
{
    return (kind == 1 || kind == 3) && IsNear(point);
}

bool GestureTutorial::AllowWalk(WalkArgs request)
{
    if (state != kWaiting)
        return false;
    bool succeeded = false;
    if (kind == 5)
        succeeded = request.kind == 4;
    else if (kind == 0 || (kind == 4 && (!keepHeroMoving || request.kind == 0)))
        succeeded = request.kind != 4 && request.kind != 5 && IsNear(request.get_WorldPoint());
    if (succeeded)
        Succeed();
    return succeeded;
}

void GestureTutorial::Succeed()
{
    CompleteTimers();
    PlayHand(3, 0.7f);
    state = kSucceeded;
    ShowHand(true);
    FireOutputAt(1, nullptr);
    if (Object::OperatorBool(ring))
        ring->SetActive(false);
    // The success animation ends by finishing the tutorial.
    KeyHandEvent(3, 0.7f, 2);
}

void GestureTutorial::Finish()
{
    if (hand.Get() != nullptr && !Object::OperatorBool(hand))
        return;
    state = kFinished;
    finishAt = 0.0f;
    Ref<GestureTutorial>& current = StaticsOf<GestureTutorial>().current;
    if (current.Get() == this)
        current = nullptr;
    ShowHand(false);
    FireOutputAt(0, Ref<System::Object>(this));
}

Ref<CallbackAction> GestureTutorial::HoldHero(Ref<Hero> hero, float seconds)
{
    hero->StopAbilities();
    // Carried, the hero is held through its carrier's body.
    Ref<RederEngine::Rigidbody2D> body;
    if (Ref<HoldState> carried = hero->mountState; Object::OperatorBool(carried) && carried->IsHolding())
        body = carried->held->GetBody();
    bool grounded;
    if (Object::OperatorBool(body))
    {
        Ref<CharacterBody> carrierState = body->get_gameObject()->GetComponent<CharacterBody>();
        grounded = Object::OperatorBool(carrierState) && carrierState->get_IsGrounded();
    }
    else
    {
        body = hero->get_BodyRigidbody();
        grounded = hero->IsGrounded();
    }
    // On the ground the hero stops into its idle animation; in the air it keeps the one it has.
    if (grounded)
        hero->StopMovement();
    else
        hero->ClearWalkTarget();
    body->set_velocity({0.0f, body->get_velocity().y});
    const float x = body->get_position().x;
    return ActionManager::CreateTimedAction(ProgressCallback::FromLambda([body, x](float) {
                                                if (!Object::OperatorBool(body))
                                                    return;
                                                body->set_velocity({0.0f, body->get_velocity().y});
                                                body->set_position({x, body->get_position().y});
                                            }),
                                            seconds);
}

Ref<System::String> GestureTutorial::get_ClassText()
{
    return Str("tutorial");
}

REDER_CLASS_BEGIN(GestureTutorial, "", "GestureTutorial")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_STATICS();
    REDER_STATIC_FIELD(current);
    REDER_FIELD(kind);
    REDER_FIELD(swipeOffset);
    REDER_FIELD(holdOffset);
    REDER_FIELD(keepHeroMoving);
    REDER_FIELD(skipRing);
    REDER_FIELD(progressTarget);
    REDER_FIELD_ACCESS(state, kFieldPrivate);
    REDER_FIELD_ACCESS(hand, kFieldPrivate);
    REDER_FIELD_ACCESS(handPlayer, kFieldPrivate);
    REDER_FIELD_ACCESS(handPoses, kFieldPrivate);
    REDER_FIELD_ACCESS(handKeysEvents, kFieldPrivate);
    REDER_FIELD_ACCESS(hintTimer, kFieldPrivate);
    REDER_FIELD_ACCESS(level, kFieldPrivate);
    REDER_FIELD_ACCESS(finger, kFieldPrivate);
    REDER_FIELD_ACCESS(progressStep, kFieldPrivate);
    REDER_FIELD_ACCESS(dragStartTime, kFieldPrivate);
    REDER_FIELD_ACCESS(startTime, kFieldPrivate);
    REDER_FIELD_ACCESS(finishAt, kFieldPrivate);
    REDER_FIELD_ACCESS(line, kFieldPrivate);
    REDER_FIELD_ACCESS(dragMarker, kFieldPrivate);
    REDER_FIELD_ACCESS(ring, kFieldPrivate);
    REDER_FIELD_ACCESS(timers, kFieldPrivate);
    REDER_FIELD_ACCESS(startPending, kFieldPrivate);
    REDER_METHOD(StartInLevel);
    REDER_METHOD(Start);
    REDER_METHOD(Update);
    REDER_METHOD(get_ClassText);
    REDER_METHOD(MinimumWait);
    REDER_METHOD(HintInterval);
    REDER_METHOD(OnHandEvent);
    REDER_METHOD(HoldHero);
    REDER_METHOD(IsNear);
    REDER_METHOD(Matches);
    REDER_METHOD(CompleteTimers);
    REDER_METHOD(GetListener);
    REDER_METHOD(FireSignal);
    REDER_METHOD(PlaceAtPoint);
    REDER_METHOD(get_HandTransform);
    REDER_METHOD(AllowWalk);
    REDER_METHOD(ConfirmGrow);
    REDER_METHOD(PreviewGrow);
    REDER_METHOD(BeginTouch);
    REDER_METHOD(EndTouch);
    REDER_METHOD(UpdateSwipe);
    REDER_IMPLEMENTS(GestureListener);
REDER_CLASS_END()
