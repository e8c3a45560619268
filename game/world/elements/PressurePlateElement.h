// A plate that bodies press by resting on it. At level start it builds its visual (a sprite with a
// trigger box and a PlateSensor); it fires output position 0 with itself when the plate goes down
// and position 1 when it comes up, swaps the up and down sprites and pulses its colour while up.
// A one-shot plate stays down after its first press.
#pragma once
#include "api/core/Renderer.h"
#include "api/physics2d/Collider2D.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "game/world/elements/PlacedPointElements.h"
#include "game/world/elements/StyleSettings.h"

// Decides physics step by physics step whether a suitable body rests on its trigger: after the
// last reported contact the plate stays down for two more state updates and comes up in the third.
class PlateSensor final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(PlateSensor, RederEngine::MonoBehaviour);
    static constexpr int32_t kGraceSteps = 2;

    void ctor()
    {
        ignoreKinematic = true;
        graceSteps = -1;
    }
    void OnTriggerStay2D(Ref<RederEngine::Collider2D> collider);
    void FixedUpdate();
    bool get_IsPressed() { return pressed; }

    Ref<System::ActionOf<PlateSensor>> changed;
    bool ignoreKinematic;
    int32_t ignoredLayers;
    bool pressed;
    int32_t graceSteps;
    Ref<RederEngine::Rigidbody2D> lastBody;
    Ref<PlateStyle> style;
};

class PressurePlateElement final : public AttachedElement
{
    REDER_CLASS(PressurePlateElement, AttachedElement);
    // Layers 6 (mushroom pieces) and 11 (companions) never press a plate.
    static constexpr int32_t kIgnoredLayers = (1 << 6) | (1 << 11);

    void ctor()
    {
        AttachedElement::ctor();
        scale = 1.0f;
    }
    float get_Z() override { return z; }
    void set_Z(float value) override { z = value; }
    void StartInSpace(Ref<LevelSpace> space) override;
    // Out of range for a styleIndex the list does not hold.
    Ref<PlateStyle> GetStyle();
    Ref<RederEngine::SpriteRenderer> CreateVisual(Ref<RederEngine::Transform> parent);
    Ref<RederEngine::Transform> CreateVisualTransform(Ref<RederEngine::Transform> parent);
    // The visual's sensor and trigger box, reporting to this element.
    void AddSensor(Ref<RederEngine::GameObject> visual, Ref<PlateStyle> style);
    // Up: colorA to colorB and back once per pulsePeriod; down: their midpoint.
    static RederEngine::Color PulseColor(Ref<PlateStyle> style, float time, bool pressed);
    void Update();
    void OnSensorChanged(Ref<PlateSensor> changed);
    void SetSprite(Ref<RederEngine::Sprite> sprite);
    void AlignTransform(Ref<RederEngine::Transform> t);
    Ref<System::String> get_ClassText() override;

    int32_t styleIndex;
    float scale;
    Ref<RederEngine::SpriteRenderer> spriteRenderer;
    float z;
    bool oneShot;
    Ref<RederEngine::BoxCollider2D> triggerBox;
    Ref<PlateSensor> sensor;
};
