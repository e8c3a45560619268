// SettingsRow: one row of a settings page, a label and one control (slider, toggle, button or
// value bar). Binding a row replaces its listener, so a pooled row never reports to the page it
// was last bound on.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/RederEvent.h"

class ValueBar;

namespace RederEngine::UI
{
class Button;
class Selectable;
class Slider;
class Text;
class Toggle;
} // namespace RederEngine::UI

class SettingsRow final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(SettingsRow, RederEngine::MonoBehaviour);
    static constexpr int32_t kSlider = 1;
    static constexpr int32_t kToggle = 2;
    static constexpr int32_t kButton = 3;
    static constexpr int32_t kValueBar = 4;
    using BoolListener = RederEngine::Events::RederAction1<bool>;
    using FloatListener = RederEngine::Events::RederAction1<float>;
    using ClickListener = RederEngine::Events::RederAction;

    // The toggle shows the opposite value, then the value, so its change event always runs; the
    // listener is swapped around that, so neither the old nor the new one hears the binding.
    void BindToggle(bool value, const Ref<BoolListener>& listener);
    void BindButton(const Ref<ClickListener>& listener);
    // The value goes through the slider's virtual setter.
    void BindSlider(float value, const Ref<FloatListener>& listener);
    void BindBar(float value, const Ref<FloatListener>& listener);
    // The control of the row's kind, for navigation.
    Ref<RederEngine::UI::Selectable> get_Control();

    Ref<RederEngine::UI::Toggle> toggle;
    Ref<RederEngine::UI::Button> button;
    Ref<RederEngine::UI::Text> label;
    Ref<RederEngine::Transform> rowTransform;
    Ref<RederEngine::UI::Slider> slider;
    Ref<ValueBar> valueBar;
    int32_t kind;
    Ref<System::Object> listener;

private:
    void DropListener();
};
