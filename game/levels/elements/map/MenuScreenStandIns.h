// The session, overlay and list screens the map menu switches between, standing in until
// those screens arrive: each is made on its own object with a fixed name, keeps whether it shows
// and raises its callbacks when a test or its future owner calls them.
#pragma once
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "game/levels/LevelAddress.h"
#include "game/levels/elements/map/ScreenBehaviour.h"

// The session screen: back to the map, or on to what comes next.
class SessionScreen final : public ScreenBehaviour
{
    REDER_CLASS(SessionScreen, ScreenBehaviour);
    static constexpr const char* kObjectName = "SessionScreen";
    static Ref<SessionScreen> Create();
    void SetShown(bool value) override { shown = value; }

    Ref<System::Action> backRequested;
    Ref<System::Action> continueRequested;
    bool shown;
};

// The screen shown over a map return that leads on to a level; its callback carries the kind of
// return it asks for.
class OverlayScreen final : public ScreenBehaviour
{
    REDER_CLASS(OverlayScreen, ScreenBehaviour);
    static constexpr const char* kObjectName = "OverlayScreen";
    static Ref<OverlayScreen> Create();
    void SetShown(bool value) override { shown = value; }

    Ref<System::ActionOf<int32_t>> returnRequested;
    bool shown;
};

// The UI's list of levels: each button carries the address it starts.
class ListScreen final : public ScreenBehaviour
{
    REDER_CLASS(ListScreen, ScreenBehaviour);
    static constexpr const char* kObjectName = "ListScreen";
    static Ref<ListScreen> Create();
    void SetShown(bool value) override { shown = value; }
    void SetList(const Ref<System::Object>& value) { list = value; }

    Ref<System::ActionOf<LevelAddress>> levelChosen;
    Ref<System::Action> closed;
    Ref<System::Object> list;
    bool shown;
};
