// Plays the game by itself: for each recorded route it starts the route's level from the map,
// moves the hero's body along the route's points sending the recorded inputs, keeps the hero's
// health full, goes back to the map, and after the last route removes itself and quits.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Vector2.h"
#include "api/core/math/Vector3.h"
#include "game/dev/RoutePoint.h"

class LevelRuntime;

class RecordedRouteList final : public System::Object
{
    REDER_CLASS(RecordedRouteList, System::Object);
    Ref<System::Array<RecordedRoute>> items;
};

// Walks one route on the running level's hero.
struct RouteFollower
{
    // Simulated input kinds handed to the level for moves of kind 2 and kind 0.
    static constexpr int32_t kInputB = 4;
    static constexpr int32_t kInputA = 6;

    void Begin(Ref<LevelRuntime> running);
    // False once every point is done.
    bool Step(Ref<System::Array<RoutePoint>> points);
    bool Stop();
    bool get_IsIdle() const { return !level; }

    int32_t index;
    RederEngine::Vector2 position;
    Ref<LevelRuntime> level;
    float stamp;

private:
    void AdvancePoint();
};
REDER_VALUE_TYPE(RouteFollower);

// The level flow the runner drives: its start, map and result screens, the mode component's
// continue, starting a level by reference and the running level. By default these are the game
// director's screens; a test or a game with other screens sets its own.
class RouteLevelFlow : public System::Object
{
    REDER_CLASS(RouteLevelFlow, System::Object);
    virtual bool IsShowingStart();
    virtual void PressStart();
    virtual void ContinueMode();
    virtual bool IsShowingMap();
    virtual void StartLevel(Ref<System::Object> level);
    virtual bool IsShowingResult();
    virtual void LeaveResult();
    // The game director's current level.
    virtual Ref<LevelRuntime> get_CurrentLevel();
};

class RouteAutoRunner final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(RouteAutoRunner, RederEngine::MonoBehaviour);
    static constexpr int32_t kStart = 0;
    static constexpr int32_t kEnter = 1;
    static constexpr int32_t kPlay = 2;
    static constexpr int32_t kLeave = 3;
    static constexpr int32_t kResult = 4;

    Ref<System::Array<RecordedRoute>> get_Routes();
    void Update();

    Ref<RecordedRouteList> routes;
    float startDelay;
    float enterDelay;
    float leaveDelay;
    float resultDelay;
    int32_t routeIndex;
    float stamp;
    bool waiting;
    int32_t state;
    RouteFollower follower;
    Ref<RouteLevelFlow> flow;

private:
    Ref<RouteLevelFlow> get_Flow();
    void BeginWait();
    bool WaitIsOver(float delay);
    void StartNextRoute();
    void UpdateStart();
    void UpdateEnterOrLeave(float delay);
    void UpdatePlay();
    void UpdateResult();
};
