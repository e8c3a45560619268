// A marker where the player picks one of one or two options: the hero walking into the marker
// shows the choice (pad icons or touch bubbles, by the control mode), a pick fires that option's
// output and holds the hero in the matching pose at the marker until the element is told to finish.
#pragma once
#include "engine/scripting/runtime/ManagedArray.h"
#include "game/world/elements/PlacedPointElements.h"

class ChoiceItem;
class LevelRuntime;
class StyleItem;
namespace RederEngine
{
class Collider2D;
}

class ManualTriggerElement final : public AttachedElement
{
    REDER_CLASS(ManualTriggerElement, AttachedElement);
    // The marker prefab's registry slot, and the layer its trigger lives on.
    static constexpr int32_t kMarkerSlot = 12;
    static constexpr int32_t kMarkerLayer = 12;
    static constexpr int32_t kIdle = -1;
    static constexpr int32_t kSecondStage = 2;
    static constexpr float kPoseBlend = 0.12f;
    static constexpr float kHeldSpeed = 0.01f;
    static constexpr float kMarkerIdleSpeed = 0.5f;
    // Each frame the hero closes a fifth of the way to the marker's stand point.
    static constexpr float kPullRate = 0.2f;

    void ctor()
    {
        AttachedElement::ctor();
        state = kIdle;
        secondItem = 1;
    }
    void StartInSpace(Ref<LevelSpace> space) override;
    void Show();
    void Hide();
    void Choose(int32_t index);
    void ChooseSecond(int32_t answer);
    void Update();
    // 84 after option 0, 85 after option 1, 83 in the second stage.
    static int32_t HeroPoseFor(int32_t state);
    // The marker's entry `index` starts with the given playback speed; nothing without a pose player.
    void PlayMarker(int32_t index, float speed);
    Ref<System::String> get_ClassText() override;

    Ref<RederEngine::MonoBehaviour> selector;
    Ref<RederEngine::GameObject> marker;
    Ref<LevelRuntime> level;
    bool singleChoice;
    int32_t state;
    bool finishRequested;
    int32_t firstItem;
    int32_t secondItem;

private:
    void OnMarkerEntered(Ref<RederEngine::Collider2D>) { Show(); }
    void OnMarkerLeft(Ref<RederEngine::Collider2D>) { Hide(); }
    Ref<RederEngine::GameObject> SpawnMarker(Ref<LevelSpace> space);
    void BuildSelector();
    Ref<System::Array<StyleItem>> OfferedItems();
    void HoldHero();
};
