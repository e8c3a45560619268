#include "game/dev/RouteAutoRunner.h"
#include "game/dev/RoutePoint.h"

#include <cmath>
#include <limits>
#include "api/core/Application.h"
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/characters/hero/Hero.h"
#include "game/director/FlowScreens.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/world/level/LevelRuntime.h"
#include "game/characters/states/WalkArgs.h"
#include "game/characters/core/Character.h"

using RederEngine::Object;
using RederEngine::Vector2;

namespace
{
float RoundHalfEven(float value)
{
    return std::nearbyint(value);
}
} // namespace

void RouteFollower::Begin(Ref<LevelRuntime> running)
{
    level = running;
    index = 0;
    position = running->hero->get_BodyRigidbody()->get_position();
}

void RouteFollower::AdvancePoint()
{
    level->hero->get_Character()->ResetState();
    ++index;
    stamp = RederEngine::Time::get_fixedTime();
}

bool RouteFollower::Step(Ref<System::Array<RoutePoint>> points)
{
    if (!points || index >= points->get_Length())
        return false;
    const RoutePoint point = (*points)[index];
    Ref<Hero> hero = level->hero;
    Ref<RederEngine::Rigidbody2D> body = hero->get_BodyRigidbody();
    if (point.kind == RoutePoint::kWait)
    {
        if (RederEngine::Time::get_fixedTime() - stamp >= point.value)
        {
            position = body->get_position();
            AdvancePoint();
        }
    }
    else
    {
        const float deltaTime = RederEngine::Time::get_deltaTime();
        const Vector2 d{point.target.x - position.x, point.target.y - position.y};
        const float step = point.value * deltaTime;
        const float distanceSquared = d.x * d.x + d.y * d.y;
        if (distanceSquared <= step * step)
        {
            position = {point.target.x, point.target.y};
            AdvancePoint();
        }
        else
        {
            const float distance = std::sqrt(distanceSquared);
            position = {position.x + d.x / distance * step, position.y + d.y / distance * step};
        }
        // A zero step would make the velocity infinite.
        if (deltaTime > 0.0f)
        {
            const Vector2 at = body->get_position();
            body->set_velocity({(position.x - at.x) / deltaTime, (position.y - at.y) / deltaTime});
        }
        if (point.kind == RoutePoint::kMoveAndSendA || point.kind == RoutePoint::kMoveAndSendB)
        {
            WalkArgs input{};
            input.kind = point.kind == RoutePoint::kMoveAndSendB ? kInputB : kInputA;
            input.point = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN()};
            level->RouteInput(input);
        }
    }
    if (RoundHalfEven(float(hero->get_CurrentHealth())) < RoundHalfEven(float(hero->get_MaxHealth())))
        hero->SetHealth(hero->get_MaxHealth());
    return true;
}

bool RouteFollower::Stop()
{
    if (!Object::OperatorBool(level))
        return false;
    level = nullptr;
    return true;
}

bool RouteLevelFlow::IsShowingStart()
{
    return FlowScreens::IsShowingStart();
}

void RouteLevelFlow::PressStart()
{
    FlowScreens::PressStart();
}

void RouteLevelFlow::ContinueMode()
{
    FlowScreens::ContinueMode();
}

bool RouteLevelFlow::IsShowingMap()
{
    return FlowScreens::IsShowingMap();
}

void RouteLevelFlow::StartLevel(Ref<System::Object> level)
{
    FlowScreens::StartLevel(level);
}

bool RouteLevelFlow::IsShowingResult()
{
    return FlowScreens::IsShowingResult();
}

void RouteLevelFlow::LeaveResult()
{
    FlowScreens::LeaveResult();
}

Ref<LevelRuntime> RouteLevelFlow::get_CurrentLevel()
{
    Ref<GameDirector> director = GameDirector::get_Instance();
    return director && director->get_LevelFlow() ? director->get_CurrentLevel() : nullptr;
}

Ref<System::Array<RecordedRoute>> RouteAutoRunner::get_Routes()
{
    if (!routes)
        routes = New<RecordedRouteList>();
    if (!routes->items)
        routes->items = System::Array<RecordedRoute>::New(0);
    return routes->items;
}

Ref<RouteLevelFlow> RouteAutoRunner::get_Flow()
{
    if (!flow)
        flow = New<RouteLevelFlow>();
    return flow;
}

void RouteAutoRunner::BeginWait()
{
    waiting = true;
    stamp = RederEngine::Time::get_unscaledTime();
}

bool RouteAutoRunner::WaitIsOver(float delay)
{
    return waiting && RederEngine::Time::get_unscaledTime() - stamp > delay;
}

void RouteAutoRunner::StartNextRoute()
{
    if (routeIndex >= get_Routes()->get_Length())
    {
        Object::Destroy(get_gameObject());
        RederEngine::Application::Quit();
        return;
    }
    get_Flow()->StartLevel((*get_Routes())[routeIndex]->level);
}

void RouteAutoRunner::Update()
{
    switch (state)
    {
    case kStart: UpdateStart(); break;
    case kEnter: UpdateEnterOrLeave(enterDelay); break;
    case kPlay: UpdatePlay(); break;
    case kLeave: UpdateEnterOrLeave(leaveDelay); break;
    case kResult: UpdateResult(); break;
    default: break;
    }
}

void RouteAutoRunner::UpdateStart()
{
    if (WaitIsOver(startDelay))
    {
        get_Flow()->PressStart();
        waiting = false;
        state = kEnter;
    }
    else if (!waiting && get_Flow()->IsShowingStart())
    {
        BeginWait();
        get_Flow()->ContinueMode();
    }
}

void RouteAutoRunner::UpdateEnterOrLeave(float delay)
{
    if (WaitIsOver(delay))
    {
        waiting = false;
        state = kPlay;
        StartNextRoute();
    }
    else if (!waiting && get_Flow()->IsShowingMap())
        BeginWait();
}

void RouteAutoRunner::UpdatePlay()
{
    Ref<LevelRuntime> level = get_Flow()->get_CurrentLevel();
    if (waiting)
    {
        if (!Object::OperatorBool(level) || follower.Step((*get_Routes())[routeIndex]->points))
            return;
        if (follower.Stop())
        {
            ++routeIndex;
            waiting = false;
            state = kResult;
        }
    }
    else if (Object::OperatorBool(level))
    {
        BeginWait();
        follower.Begin(level);
    }
}

void RouteAutoRunner::UpdateResult()
{
    if (WaitIsOver(resultDelay))
    {
        waiting = false;
        state = kLeave;
        get_Flow()->LeaveResult();
    }
    else if (!waiting && get_Flow()->IsShowingResult())
        BeginWait();
}

REDER_CLASS_BEGIN(RecordedRouteList, "", "RecordedRouteList")
    REDER_FIELD(items);
REDER_CLASS_END()

REDER_VALUE_TYPE_BEGIN(RouteFollower, "", "RouteFollower")
    REDER_FIELD(index);
    REDER_FIELD(position);
    REDER_FIELD(level);
    REDER_FIELD(stamp);
    REDER_METHOD(Begin);
    REDER_METHOD(Step);
    REDER_METHOD(Stop);
    REDER_METHOD(get_IsIdle);
REDER_VALUE_TYPE_END()

REDER_CLASS_BEGIN(RouteLevelFlow, "", "RouteLevelFlow")
    REDER_METHOD(IsShowingStart);
    REDER_METHOD(PressStart);
    REDER_METHOD(ContinueMode);
    REDER_METHOD(IsShowingMap);
    REDER_METHOD(StartLevel);
    REDER_METHOD(IsShowingResult);
    REDER_METHOD(LeaveResult);
    REDER_METHOD(get_CurrentLevel);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RouteAutoRunner, "", "RouteAutoRunner")
    REDER_FIELD(routes);
    REDER_FIELD(startDelay);
    REDER_FIELD(enterDelay);
    REDER_FIELD(leaveDelay);
    REDER_FIELD(resultDelay);
    REDER_FIELD(routeIndex);
    REDER_FIELD(stamp);
    REDER_FIELD(waiting);
    REDER_FIELD(state);
    REDER_FIELD(follower);
    REDER_FIELD(flow);
    REDER_METHOD(get_Routes);
    REDER_METHOD(Update);
REDER_CLASS_END()
