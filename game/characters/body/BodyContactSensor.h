// BodyContactSensor: classifies the side contacts of a body (floor-like ones left out) into bit
// flags by side and by whether the pairing is kinematic on both sides, and answers as a condition
// while it holds a contact collider.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/physics2d/Collider2D.h"
#include "api/physics2d/Collision2D.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "game/characters/body/TriggerMethodRelay.h"

class BodyContactSensor final : public RederEngine::MonoBehaviour, public IConditionSource
{
    REDER_CLASS(BodyContactSensor, RederEngine::MonoBehaviour);
    // A contact on the body's right (turned normal x <= 0) and on its left; 4 and 8 the same when the
    // pairing is not kinematic on both sides.
    static constexpr int32_t kRight = 1;
    static constexpr int32_t kLeft = 2;
    static constexpr int32_t kPushRight = 4;
    static constexpr int32_t kPushLeft = 8;
    // Set when a scan begins: the next classified contact replaces the whole set.
    static constexpr int32_t kStale = 0x1000;
    static constexpr float kReleaseLead = 0.001f;
    static constexpr float kDropDepth = 0.25f;

    // Null without a contact collider.
    Ref<RederEngine::Rigidbody2D> get_ContactBody();
    bool HasAnyFlag(int32_t bits) const { return (contactFlags & bits) != 0; }
    bool get_Condition() override { return RederEngine::Object::OperatorBool(contactCollider); }
    float get_TimeBecameTrue() override { return timeBecameTrue; }
    float get_TimeBecameFalse() override { return timeBecameFalse; }
    bool get_CompanionActive();
    void SetCompanionEnabled(bool on);
    void Scan();
    // While a contact collider is held: drops it, the condition failing just before now.
    void Release();
    // The contact when its normal points away from x on the contact's side, else an empty contact.
    static RederEngine::ContactPoint2D SideContact(RederEngine::ContactPoint2D contact, float x);
    // An empty contact for a downward normal more than 0.25 below the body's position.
    RederEngine::ContactPoint2D DropContact(RederEngine::ContactPoint2D contact);

    Ref<RederEngine::Collider2D> contactCollider;
    Ref<RederEngine::Rigidbody2D> body;
    int32_t contactFlags;
    Ref<System::PredicateOf<RederEngine::Collider2D>> filter;
    float maxNormalY;
    float timeBecameFalse;
    float timeBecameTrue;
    Ref<RederEngine::Behaviour> companion;

private:
    void SetFlags(int32_t bits);
    bool IsPushPairing(const Ref<RederEngine::Collider2D>& other);
};
