// ConveyorRope: a rope that works as a conveyor belt. Bodies touching its links are pushed along
// the rope toward the belt speed, the strip texture scrolls (and may step through animation
// frames), pooled effects follow each body in contact and a marker flashes where a body touches.
#pragma once
#include "api/physics2d/Collision2D.h"
#include "game/characters/ropes/Rope.h"

class PoolSlot;
class PooledEffect;

class ConveyorContact final : public System::Object
{
    REDER_CLASS(ConveyorContact, System::Object);
    Ref<PooledEffect> followEffect;
    RederEngine::Vector2 offset;
    float lastContactTime;
    int32_t index;
    Ref<RederEngine::Rigidbody2D> body;
};

// Forwards a link's trigger contacts to its conveyor.
class LinkTriggerRelay final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(LinkTriggerRelay, RederEngine::MonoBehaviour);
    void OnTriggerEnter2D(Ref<RederEngine::Collider2D> other) { Forward(other); }
    void OnTriggerStay2D(Ref<RederEngine::Collider2D> other) { Forward(other); }
    void Forward(Ref<RederEngine::Collider2D> other);
    Ref<System::ActionOf<RederEngine::Collider2D>> callback;
};

// Forwards a link's collisions to its conveyor.
class LinkCollisionRelay final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(LinkCollisionRelay, RederEngine::MonoBehaviour);
    void OnCollisionEnter2D(Ref<RederEngine::Collision2D> collision) { Forward(collision); }
    void OnCollisionStay2D(Ref<RederEngine::Collision2D> collision) { Forward(collision); }
    void Forward(Ref<RederEngine::Collision2D> collision);
    Ref<System::ActionOf<RederEngine::Collision2D>> callback;
};

class ConveyorRope final : public Rope
{
    REDER_CLASS(ConveyorRope, Rope);
    static constexpr float kContactLifetime = 0.25f;

    void Start() override;
    void OnLinkTrigger(Ref<RopeLink> link, Ref<RederEngine::Collider2D> collider);
    void OnLinkCollision(Ref<RopeLink> link, Ref<RederEngine::Collision2D> collision);
    // Pushes the collider's body along the link toward the belt speed and keeps its contact fresh.
    void Push(Ref<RederEngine::Collider2D> collider, Ref<RopeLink> link, RederEngine::Vector2 offset);
    void Update();
    // The strip's texture U at a time: the offset's own U, or the middle of the current frame.
    float TextureU(float offsetU, float time);
    void SetCollidersEnabled(bool on);
    // Drops the contacts whose body is gone or that were not refreshed for a quarter second, and
    // moves the follow effects of the others along.
    void ExpireContacts(float now);

    float beltSpeed;
    float pushGain;
    float scrollFactor;
    Ref<RederEngine::Behaviour> contactMarker;
    Ref<System::Array<PoolSlot>> effectSlots;
    float markerUntil;
    Ref<System::Collections::Generic::List<ConveyorContact>> contacts;

private:
    // Exactly one relay of the kind on the object, and none of the other kind.
    template<class Relay, class Other>
    Ref<Relay> KeepOneRelay(Ref<RederEngine::GameObject> object);
};
