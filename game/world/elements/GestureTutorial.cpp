#include "game/world/elements/GestureTutorial.h"

#include "engine/scripting/runtime/ClassRegistration.h"

#include <cmath>
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/world/content/AssetRegistry.h"
#include "game/characters/core/AnimStatePlayer.h"
#include "game/characters/core/HeroHitReport.h"
#include "game/characters/core/Hero.h"
#include "game/characters/core/GroundPoundState.h"
#include "game/characters/core/DeviceState.h"
#include "game/director/context/PlatformPaths.h"
#include "game/director/context/GameConfig.h"
#include "game/framework/timing/ActionManager.h"
#include "game/world/level/RunSnapshot.h"
#include "game/world/level/SubMapHandler.h"
#include "game/world/level/LevelEndInfo.h"
#include "game/world/level/LevelRuntime.h"
#include "game/world/level/ModeComponent.h"
#include "game/world/elements/ElementMenuAttribute.h"
#include "game/world/touch/HeroTouchControl.h"

using RederEngine::Object;
using RederEngine::Vector2;
using RederEngine::Vector3;

void GestureTutorial::StartInLevel(Ref<LevelRuntime> runtime)
{
    level = runtime;
    state = kIdle;
    legs = New<System::Collections::Generic::List<HandLeg>>();
    hand = AssetRegistry::SpawnHand();
    if (Object::OperatorBool(hand))
    {
        hand->get_transform()->SetParent(runtime->get_Root(), true);
        handPlayer = hand->GetComponent<AnimStatePlayer>();
        if (Object::OperatorBool(handPlayer))
            handPlayer->SetColor(0.5f, 0.5f, 0.5f, 0.5f);
        ShowHand(false);
    }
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

void GestureTutorial::ShowHand(bool shown)
{
    if (Object::OperatorBool(hand))
        hand->SetActive(shown);
}

void GestureTutorial::PlayHand(int32_t animation, float speed)
{
    if (Object::OperatorBool(handPlayer))
        handPlayer->PlayAnimation(animation, false, speed);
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
    ShowHand(true);
    if (Object::OperatorBool(hand))
        hand->get_transform()->set_position(WorldPoint());
    PlayHand(0, 0.5f);
    hintTimer = 0.0f;
    if (!keepHeroMoving && Object::OperatorBool(level) && Object::OperatorBool(level->get_Hero()))
        HoldHero(level->get_Hero(), kHoldSeconds);
    // Without a hand nothing reports the arming event: the tutorial waits at once.
    if (!Object::OperatorBool(handPlayer))
        OnHandEvent(1);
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
    StepLegs(step);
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
        PlayHand(1, 0.5f);
        break;
    case 2:
        PlayHand(1, 0.8f);
        break;
    default:
        if (Object::OperatorBool(hand))
            hand->get_transform()->set_position(WorldPoint());
        PlayHand(1, 0.5f);
        break;
    }
}

void GestureTutorial::StepLegs(float seconds)
{
    if (!Object::OperatorBool(hand))
        return;
    Ref<RederEngine::Transform> handTransform = hand->get_transform();
    while (legs->get_Count() > 0 && seconds > 0.0f)
    {
        const HandLeg leg = (*legs)[0];
        const float used = std::fmin(seconds, leg.seconds - legElapsed);
        legElapsed += used;
        seconds -= used;
        const float t = leg.seconds > 0.0f ? legElapsed / leg.seconds : 1.0f;
        handTransform->set_position(legFrom + (leg.to - legFrom) * t);
        if (legElapsed < leg.seconds)
            return;
        legs->RemoveAt(0);
        legFrom = leg.to;
        legElapsed = 0.0f;
    }
}

void GestureTutorial::CompleteTimers()
{
    if (legs->get_Count() > 0 && Object::OperatorBool(hand))
        hand->get_transform()->set_position((*legs)[legs->get_Count() - 1].to);
    legs->Clear();
    legElapsed = 0.0f;
}

void GestureTutorial::OnHandEvent(int32_t id)
{
    const Vector3 point = WorldPoint();
    const Vector3 swipeEnd = point + Vector3{swipeOffset.x, swipeOffset.y, 0.0f};
    switch (id)
    {
    case 0:
        if (!Object::OperatorBool(hand) || (kind != 1 && kind != 3 && kind != 5))
            return;
        legFrom = hand->get_transform()->get_position();
        legElapsed = 0.0f;
        if (kind == 3)
        {
            const Vector3 holdEnd = point + Vector3{holdOffset.x, holdOffset.y, 0.0f};
            legs->Add({holdEnd, kMoveSeconds});
            legs->Add({holdEnd, kMoveSeconds});
            legs->Add({swipeEnd, kMoveSeconds});
            legs->Add({swipeEnd, kMoveSeconds});
        }
        else
        {
            legs->Add({swipeEnd, kMoveSeconds});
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

bool GestureTutorial::BeginTouch(int32_t fingerId, Vector3)
{
    if (state != kWaiting || RederEngine::Time::get_unscaledTime() - startTime < MinimumWait())
        return false;
    if (kind == 3)
    {
        progressStep = 0;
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
        progressStep = held && Matches({aim.x - growPoint.x, aim.y - growPoint.y}, kDragMatch) ? 2 : 1;
        return;
    }
    progressStep = 0;
}

void GestureTutorial::EndTouch(int32_t fingerId)
{
    if (fingerId == finger)
        progressStep = 0;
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
        succeeded = progressStep == 2;
    else if (kind == 1)
        succeeded = IsNear(point) && Matches(direction, kSwipeMatch);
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
    // Without a hand nothing reports the end of the success animation.
    if (!Object::OperatorBool(handPlayer))
        OnHandEvent(2);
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
    if (Object::OperatorBool(hero->deviceState))
        hero->ReleaseDevice();
    hero->ClearWalkTarget();
    Ref<RederEngine::Rigidbody2D> body = hero->get_BodyRigidbody();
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

REDER_VALUE_TYPE_BEGIN(HandLeg, "", "HandLeg")
    REDER_FIELD(to);
    REDER_FIELD(seconds);
REDER_VALUE_TYPE_END()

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
    REDER_FIELD_ACCESS(hintTimer, kFieldPrivate);
    REDER_FIELD_ACCESS(level, kFieldPrivate);
    REDER_FIELD_ACCESS(finger, kFieldPrivate);
    REDER_FIELD_ACCESS(progressStep, kFieldPrivate);
    REDER_FIELD_ACCESS(dragStartTime, kFieldPrivate);
    REDER_FIELD_ACCESS(startTime, kFieldPrivate);
    REDER_FIELD_ACCESS(finishAt, kFieldPrivate);
    REDER_FIELD_ACCESS(legs, kFieldPrivate);
    REDER_FIELD_ACCESS(legFrom, kFieldPrivate);
    REDER_FIELD_ACCESS(legElapsed, kFieldPrivate);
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
    REDER_METHOD(AllowWalk);
    REDER_METHOD(ConfirmGrow);
    REDER_METHOD(PreviewGrow);
    REDER_METHOD(BeginTouch);
    REDER_METHOD(EndTouch);
    REDER_METHOD(UpdateSwipe);
    REDER_IMPLEMENTS(GestureListener);
REDER_CLASS_END()
