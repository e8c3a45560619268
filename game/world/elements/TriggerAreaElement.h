#pragma once
#include "api/physics2d/Collider2D.h"
#include "game/world/elements/PolygonElement.h"

class KindMessage;

// Outputs: 0 the entering collider's body, 1 on exit the leaving collider's body, 2 the entering
// collider. Mode 0 repeats while enabled, 1 fires once and disables itself, 2 fires always.
class TriggerAreaElement : public PolygonElement
{
    REDER_CLASS(TriggerAreaElement, PolygonElement);
    static constexpr uint8_t kRepeating = 0;
    static constexpr uint8_t kOneShot = 1;
    static constexpr uint8_t kUnconditional = 2;
    static constexpr uint8_t kTrigger = 0;
    static constexpr uint8_t kSolid = 1;
    static constexpr uint8_t kSolidsOnly = 2;

    void ctor()
    {
        PolygonElement::ctor();
        layer = 12;
    }
    uint8_t get_Mode() { return mode; }
    void set_Mode(uint8_t value) { mode = value; }
    bool IsSolid() { return colliderKind == kSolid; }
    virtual bool get_UsesTriggerEvents() { return true; }
    Ref<RederEngine::PolygonCollider2D> get_Collider() { return collider; }
    // 0 enables, 1 disables, 2 re-parents the collider under the value (null or a Transform).
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    void StartInSpace(Ref<LevelSpace> space) override;
    void OnAreaTrigger(Ref<RederEngine::Collider2D> other, bool entered);
    void OnEnable();
    void OnDisable();
    Ref<System::String> get_ClassText() override;

    int32_t layer;
    uint8_t mode;
    uint8_t colliderKind;
    bool kinematicBody;
    Ref<RederEngine::PolygonCollider2D> collider;

protected:
    // The collider object: made, parented and set as a trigger (stops before the relay).
    void BuildCollider(Ref<LevelSpace> space);

private:
    void FireEnter(const Ref<RederEngine::Collider2D>& other);
};

// A trigger area whose collider carries a kind receiver: each kind message it gets fires output
// position 0 with the message's object.
class KindAreaElement final : public TriggerAreaElement
{
    REDER_CLASS(KindAreaElement, TriggerAreaElement);
    static constexpr int32_t kResetLayer = 15;

    void ctor()
    {
        TriggerAreaElement::ctor();
        amount = 1.0f;
    }
    bool get_UsesTriggerEvents() override { return false; }
    void Reset() { layer = kResetLayer; }
    void StartInSpace(Ref<LevelSpace> space) override;
    void OnKindMessage(Ref<KindMessage> message, int32_t messageKind);
    Ref<System::String> get_ClassText() override;

    int32_t kind;
    float amount;
};

// Hands its object's trigger entries and exits to the area that made it.
class AreaTriggerRelay final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(AreaTriggerRelay, RederEngine::MonoBehaviour);
    void OnTriggerEnter2D(Ref<RederEngine::Collider2D> other);
    void OnTriggerExit2D(Ref<RederEngine::Collider2D> other);

    Ref<TriggerAreaElement> owner;
};
