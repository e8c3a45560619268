// A press-scale button whose 3D text shows its touch state: one colour while pressed, one while
// it holds the touch focus, one otherwise.
#pragma once
#include "api/core/math/Color.h"
#include "api/text/TextMesh.h"
#include "game/services/input/PressScaleButton.h"

class TintedTextButton final : public PressScaleButton
{
    REDER_CLASS(TintedTextButton, PressScaleButton);

    void Register() override;
    bool OnTouchBegan(Ref<TouchEventArgs> args) override;
    void OnTouchEnded(Ref<TouchEventArgs> args) override;
    void OnFocusChanged(bool focused) override;
    // An unregistered button leaves the label's authored colour alone.
    void Refresh() { Tint(IsFocused()); }

    Ref<RederEngine::TextMesh> label;
    RederEngine::Color normalColour;
    RederEngine::Color pressedColour;
    RederEngine::Color focusedColour;

private:
    // The focus hook runs before the class-wide focus moves, so it passes the new focus itself.
    void Tint(bool focused);
};
