// MapWalker: the hero's figure on the world map. It stands on one slot and, when the player picks
// another, walks to a neighbouring slot of the same level (its body driven by velocity so that it
// arrives on time) or fades out, jumps and fades in anywhere else.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Color.h"
#include "api/core/math/Vector2.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/framework/timing/TimerService.h"

class Character;
class MapMarkerSlot;
class MapPage;
class MapSession;

class MapWalker final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(MapWalker, RederEngine::MonoBehaviour);
    static constexpr int32_t kIdle = 1;
    static constexpr int32_t kMoving = 0;

    void ctor();
    void Init(const Ref<MapSession>& owner, const Ref<MapMarkerSlot>& node);
    void Update();
    // True when a move starts. A pick of the slot it stands on starts one only with force.
    bool GoTowards(const Ref<MapMarkerSlot>& node, bool force, const Ref<System::Action>& done);
    // Jumps onto the page's entry slot: its last slot from a later page, its first from an earlier.
    bool GoToLevelEntry(const Ref<MapPage>& page, const Ref<System::Action>& done);

    bool IsMoving() { return state != kIdle; }
    bool get_IsWalking() { return IsMoving(); }
    bool IsAt(const Ref<RederEngine::Object>& view);
    Ref<MapMarkerSlot> get_Target() { return target; }
    // The slot it stands on or left last.
    Ref<MapMarkerSlot> get_Slot() { return current; }
    bool IsHeadingForward();
    Ref<MapMarkerSlot> Neighbour(bool forward);
    RederEngine::Vector3 NodePosition(const Ref<MapMarkerSlot>& node);
    // The slots passed on the way to the node, in order.
    Ref<System::Collections::Generic::List<MapMarkerSlot>> FindPath(const Ref<MapMarkerSlot>& node);
    // The velocity that brings the body from where it is to where the walk wants it this frame;
    // false while the frame has no time (a paused map), so that nothing is written.
    static bool WalkVelocity(RederEngine::Vector2 wanted, RederEngine::Vector2 position, float deltaTime, RederEngine::Vector2& velocity);

    Ref<Character> figure;
    float walkSpeed;
    float maxWalkTime;
    float fadeTime;
    Ref<MapSession> session;
    Ref<RederEngine::Transform> anchor;
    Ref<MapMarkerSlot> current;
    Ref<MapMarkerSlot> target;
    Ref<TimerService> timers;
    Ref<TimerEntry> entry;
    int32_t state;
    RederEngine::Color colour;

private:
    void WalkPath(const Ref<System::Collections::Generic::List<MapMarkerSlot>>& path, const Ref<System::Action>& done);
    void WalkTo(const Ref<MapMarkerSlot>& node, const Ref<System::Action>& then);
    void JumpTo(const Ref<MapMarkerSlot>& node, const Ref<System::Action>& then);
    void StopEntry();
    void SetOccupied(const Ref<MapMarkerSlot>& node, bool on);
    void PlaceFigure(RederEngine::Vector3 position);
    RederEngine::Vector2 FigurePosition();
    void SetBodyVelocity(RederEngine::Vector2 velocity);
    void SetAlpha(float alpha);
};
