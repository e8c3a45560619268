// Gathers a body's contacts step by step: whether it stands on ground, the average ground normal
// and point, and optionally the step's ground contacts.
#pragma once
#include "api/core/math/Vector2.h"
#include "api/physics2d/Collider2D.h"
#include "api/physics2d/Rigidbody2D.h"
#include "api/physics3d/Collider.h"
#include "api/physics3d/Collision.h"
#include "engine/scripting/runtime/ManagedList.h"

// The collider of a recorded contact, 2D or 3D; the 3D one counts while it is alive.
struct ColliderRef
{
    Ref<RederEngine::Collider2D> collider2D;
    Ref<RederEngine::Collider> collider3D;
    Ref<RederEngine::Component> get_Collider();
    bool HasBody();
    // True without a body.
    bool IsKinematic();
};
REDER_VALUE_TYPE(ColliderRef);

struct RecordedContact
{
    ColliderRef collider;
    RederEngine::Vector2 point;
    RederEngine::Vector2 normal;
};
REDER_VALUE_TYPE(RecordedContact);

class ContactAccumulator final : public System::Object
{
    REDER_CLASS(ContactAccumulator, System::Object);
    // Flag sets: nothing touched, touched something, touched ground.
    static constexpr int32_t kNothing = 1;
    static constexpr int32_t kTouched = 3;
    static constexpr int32_t kGround = 7;
    static constexpr int32_t kSuppressed = 2;
    void ctor();
    int32_t get_State();
    void Suppress(float seconds);
    RederEngine::Vector2 get_AverageNormal() { return AverageNormal; }
    RederEngine::Vector2 get_AveragePoint() { return AveragePoint; }
    Ref<System::Collections::Generic::List<RecordedContact>> get_CurrentContacts() { return currentContacts; }
    bool get_IsRecording() { return currentContacts != nullptr; }
    void SetRecording(bool on);
    void BeginStep();
    void AddContacts(Ref<RederEngine::Rigidbody2D> body, RederEngine::Vector2 up);
    // Only the contacts of this one collider of a body.
    void AddContacts(Ref<RederEngine::Collider2D> collider, RederEngine::Vector2 up);
    // A 3D collision's contacts, their points and normals reduced to x and y.
    void AddContacts(Ref<RederEngine::Collision> collision, RederEngine::Vector2 up);
    void AddContact(ColliderRef collider, RederEngine::Vector2 point, RederEngine::Vector2 normal, RederEngine::Vector2 up);

    float minGroundNormal;
    int32_t previousFlags;
    int32_t flags;
    RederEngine::Vector2 normalSum;
    int32_t groundCount;
    RederEngine::Vector2 AverageNormal;
    RederEngine::Vector2 AveragePoint;
    RederEngine::Vector2 pointSum;
    float suppression;
    Ref<System::Collections::Generic::List<RecordedContact>> currentContacts;
    Ref<System::Collections::Generic::List<RecordedContact>> previousContacts;
    Ref<System::Array<RederEngine::ContactPoint2D>> scratch;

private:
    // Reads through the query into the scratch buffer, grown until the list fits, and adds them.
    template<class Query>
    void AddQueriedContacts(Query query, RederEngine::Vector2 up);
};
