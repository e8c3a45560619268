// ValueBar: a stepped control over the toolkit's slider; its value reads and writes go to the
// slider.
#pragma once
#include "api/core/MonoBehaviour.h"

namespace RederEngine::UI
{
class Slider;
}

class ValueBar final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ValueBar, RederEngine::MonoBehaviour);
    void ctor() { step = 0.5f; }
    // Left-to-right or right-to-left.
    bool IsHorizontal();
    float get_Value();
    void set_Value(float value);

    Ref<RederEngine::UI::Slider> slider;
    float step;
};
