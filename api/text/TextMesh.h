// RederEngine.TextMesh (a text drawn as a mesh in the world) and RederEngine.GUIText (a text on
// the GUI layer): thin wrappers over the native components.
#pragma once
#include <cstdint>
#include "api/core/GUILayer.h"
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Color.h"
#include "api/text/Font.h"

namespace RederEngine
{
class TextMesh final : public Component
{
    REDER_CLASS(TextMesh, Component);

    Ref<System::String> get_text();
    void set_text(Ref<System::String> value);
    Ref<Font> get_font();
    int32_t get_fontSize();
    void set_fontSize(int32_t value);
    Color get_color();
    void set_color(Color value);
};

class GUIText final : public GUIElement
{
    REDER_CLASS(GUIText, GUIElement);
};
} // namespace RederEngine
