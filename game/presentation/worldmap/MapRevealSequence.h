// The reveal of what is new on the map, in slot order: each marker's opening or completion
// animation and, in select mode, the token walking to it; where the news crosses to the next
// page, the panel of the last slot for 2 s and a 1.5 s camera flight that pulls back to the
// overview depth halfway. Every step first checks that the map still lives; once it is gone the
// rest does nothing and the completion never runs.
#pragma once
#include "api/core/math/Vector3.h"
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "engine/scripting/runtime/ManagedList.h"

class MapMarkerSlot;
class MapSession;

class MapRevealSequence final : public System::Object
{
    REDER_CLASS(MapRevealSequence, System::Object);
    static constexpr float kStartDelay = 0.5f;

    void ctor(Ref<MapSession> owner, Ref<System::Collections::Generic::List<MapMarkerSlot>> news, Ref<System::Action> completion, bool select);
    void Start();
    void BuildChain();

    Ref<MapSession> map;
    Ref<System::Collections::Generic::List<MapMarkerSlot>> slots;
    bool selectMode;
    Ref<System::Action> chain;
    int32_t frames;
};

class MapRevealStep final : public System::Object
{
    REDER_CLASS(MapRevealStep, System::Object);
    void ctor(Ref<MapRevealSequence> owner, Ref<MapMarkerSlot> revealed);
    void Run();

    Ref<MapMarkerSlot> slot;
    bool walkAvatar;
    Ref<System::Action> next;
    Ref<MapRevealSequence> sequence;
};

class MapCameraFlight final : public System::Object
{
    REDER_CLASS(MapCameraFlight, System::Object);
    static constexpr float kSeconds = 1.5f;
    // The camera point at t: a smooth step in the plane; the depth eases out to midDepth by half
    // time, then in to the end.
    RederEngine::Vector3 At(float t);

    RederEngine::Vector3 start;
    RederEngine::Vector3 end;
    float midDepth;
};

class MapPageChangeStep final : public System::Object
{
    REDER_CLASS(MapPageChangeStep, System::Object);
    static constexpr float kPanelSeconds = 2.0f;
    void Run();
    void ShowPanelThenFly();
    void Fly();

    int32_t page;
    Ref<System::Action> next;
    Ref<MapRevealStep> step;
};
