// ShapeFillElement: a level element that shows a shape mesh filled to an amount given on input 0.
// A partly filled shape draws its fill with the partial shader at the edge's render queue; a
// full one goes back to the shader and queue its fill material started with.
#pragma once
#include "api/core/Shader.h"
#include "game/world/elements/PlacedPointElements.h"

class ShapeMesh;

class ShapeFillElement final : public RotatedPointElement
{
    REDER_CLASS(ShapeFillElement, RotatedPointElement);
    static constexpr float kHiddenBelow = 0.01f;
    static constexpr float kFullAbove = 0.99f;

    void StartInSpace(Ref<LevelSpace> space) override;
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    void SwitchShader(bool full);
    // The shape on the element's own object, unless the assigned one already lives there.
    void AdoptOwnShape();

    Ref<ShapeMesh> shape;
    Ref<RederEngine::Shader> partialShader;
    Ref<RederEngine::Shader> fullShader;
    int32_t fullQueue;
};
