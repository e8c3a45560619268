// Fades the colours of a group of sprites and texts together.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/Renderer.h"
#include "api/core/math/Color.h"
#include "engine/scripting/runtime/ManagedArray.h"

namespace RederEngine
{
class TextMesh;
}

class ColorTarget : public System::Object
{
    REDER_CLASS(ColorTarget, System::Object);
    virtual RederEngine::Color GetColour() = 0;
    virtual void SetColour(RederEngine::Color colour) = 0;
    void Capture() { baseColour = GetColour(); }

    RederEngine::Color baseColour;
};

class SpriteColorTarget final : public ColorTarget
{
    REDER_CLASS(SpriteColorTarget, ColorTarget);
    RederEngine::Color GetColour() override { return renderer->get_color(); }
    void SetColour(RederEngine::Color colour) override { renderer->set_color(colour); }

    Ref<RederEngine::SpriteRenderer> renderer;
};

class TextColorTarget final : public ColorTarget
{
    REDER_CLASS(TextColorTarget, ColorTarget);
    RederEngine::Color GetColour() override;
    void SetColour(RederEngine::Color colour) override;

    Ref<RederEngine::TextMesh> mesh;
};

class ColorFadeGroup final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ColorFadeGroup, RederEngine::MonoBehaviour);

    void Awake() { Build(); }
    // The sprites first, then the texts; every target captures its colour.
    void Build();
    // Base colours with their alpha times m.
    void SetFade(float m);

    Ref<System::Array<SpriteColorTarget>> sprites;
    Ref<System::Array<TextColorTarget>> texts;
    Ref<System::Array<ColorTarget>> targets;
    int32_t sizeIndex;
};
