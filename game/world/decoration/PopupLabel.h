#pragma once
#include "api/animation/Animation.h"
#include "api/core/Renderer.h"
#include "engine/scripting/runtime/ManagedQueue.h"
#include "game/world/decoration/Placeable.h"
#include "packages/ui-toolkit/core/Text.h"

class LineTrail final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(LineTrail, RederEngine::MonoBehaviour);
    static constexpr int32_t kKept = 10;
    void Awake();
    // Point 0 follows the object; point 1 is its oldest kept position.
    void LateUpdate();

    Ref<RederEngine::LineRenderer> line;
    Ref<RederEngine::Transform> followed;
    Ref<System::Collections::Generic::Queue<RederEngine::Vector3>> history;
};

class PopupLabel final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(PopupLabel, RederEngine::MonoBehaviour);
    // Shown for the same target again, the bubble hides instead.
    void Show(Ref<RederEngine::Object> target, Ref<System::String> text, bool wrap, float x, float y);
    void Hide();
    void HideNow() { get_gameObject()->SetActive(false); }
    void Close() { get_gameObject()->SetActive(false); }
    bool get_IsShown() { return get_gameObject()->get_activeSelf(); }
    void PostSound(uint32_t id);

    Ref<RederEngine::UI::Text> label;
    Ref<RederEngine::Object> currentTarget;
    Ref<RederEngine::Animation> animation;
    Ref<System::String> showClip;
    Ref<System::String> hideClip;
    Ref<RederEngine::Component> soundSource;
    uint32_t showSound;
    uint32_t hideSound;

private:
    void HideAnimated();
};

// Forwards every placeable operation to its target (a level piece given one by the asset registry
// places what it spawns by the target's transform).
class PlaceableForwarder final : public RederEngine::MonoBehaviour, public IPlaceable
{
    REDER_CLASS(PlaceableForwarder, RederEngine::MonoBehaviour);
    // Invalid cast for a target that is no placeable.
    Ref<IPlaceable> get_Target() { return RederEngine::Object::OperatorBool(target) ? Cast<IPlaceable>(target) : nullptr; }
    void set_Target(Ref<System::Object> value) { target = Cast<RederEngine::Object>(value); }
    void Prepare() override { get_Target()->Prepare(); }
    Ref<RederEngine::Transform> get_Transform() override { return get_Target()->get_Transform(); }
    RederEngine::Color GetColor() override { return get_Target()->GetColor(); }
    void SetColor(RederEngine::Color value) override { get_Target()->SetColor(value); }

    Ref<RederEngine::Object> target;
};
