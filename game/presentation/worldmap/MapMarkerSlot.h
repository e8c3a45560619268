#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Vector3.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "game/session/levels/LevelAddress.h"
#include "game/presentation/menus/MenuNavigator.h"
#include "api/core/Transform.h"

class MapLevelMarker;
class MapMarkerSlot;
class MapPage;
class MapSession;
class SelectableForwarder;

class MapSlotHandler final : public DelegateOf<MapSlotHandler, void(Ref<MapMarkerSlot>)>
{
    REDER_CLASS(MapSlotHandler, System::MulticastDelegate);
};

// Added to a marker's object: pad navigation and pointer selection find the slot through it.
class MapSlotLink final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(MapSlotLink, RederEngine::MonoBehaviour);
    Ref<MapMarkerSlot> slot;
};

class MapMarkerSlot final : public System::Object, public ISelectableControl
{
    REDER_CLASS(MapMarkerSlot, System::Object);
    void ctor() { avatarOffset = {0.4f, 0.0f, 0.0f}; }

    void Setup(const Ref<MapPage>& owner, const Ref<MapLevelMarker>& levelMarker, const Ref<RederEngine::Transform>& parent);
    void AttachLink();
    void SetHighlighted(bool on);
    // The slot as a pad-navigation item: taps its marker, then tells the listeners.
    void Activate();
    // As a navigation control the slot is a button whose press is Activate.
    bool get_IsOn() override { return false; }
    void set_IsOn(bool) override {}
    void Click() override { Activate(); }
    float get_Value() override { return 0.0f; }
    void set_Value(float) override {}
    int32_t get_Kind() override { return kButton; }
    int32_t get_IsHorizontal() override { return 0; }
    float get_AdjustSpeed() override { return 0.0f; }
    Ref<MapLevelMarker> get_Marker() { return marker; }
    void PlayReveal(const Ref<System::Action>& callback, const Ref<MapSession>& map);
    void add_Activated(Ref<MapSlotHandler> handler) { onActivated = System::CombineDelegates(onActivated, handler); }

    Ref<MapSlotLink> link;
    // The control pad navigation focuses on the marker; enabled with the link.
    Ref<SelectableForwarder> focus;
    Ref<MapLevelMarker> marker;
    Ref<LevelAddress> address;
    RederEngine::Vector3 localPosition;
    RederEngine::Vector3 avatarOffset;
    Ref<MapPage> page;
    int32_t globalIndex;
    bool special;
    Ref<MapSlotHandler> onActivated;
};
