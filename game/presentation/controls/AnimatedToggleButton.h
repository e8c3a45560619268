// AnimatedToggleButton: a canvas button with three properties for the screens that own it: locked
// (not interactable), on (shown by one of two animator states) and its icon.
#pragma once
#include "api/core/MonoBehaviour.h"

namespace RederEngine
{
class Animator;
class Sprite;
namespace UI
{
class Image;
class Selectable;
} // namespace UI
} // namespace RederEngine

class AnimatedToggleButton final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(AnimatedToggleButton, RederEngine::MonoBehaviour);
    static constexpr const char* kOnState = "On";
    static constexpr const char* kOffState = "Off";

    bool get_Locked();
    void set_Locked(bool value);
    bool get_On() { return on; }
    // Nothing while the animator is not initialised: the stored value stays as it was.
    void set_On(bool value);
    Ref<RederEngine::Sprite> get_Icon();
    void set_Icon(Ref<RederEngine::Sprite> sprite);

    Ref<RederEngine::Animator> animator;
    Ref<RederEngine::UI::Selectable> button;
    Ref<RederEngine::UI::Image> icon;
    bool on;
};
