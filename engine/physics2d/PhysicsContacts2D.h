// Contact bookkeeping of one 2D physics scene: solver contacts grouped by collider pair (up to 32
// per pair, with their manifold data), the pair states, and the collision and trigger messages
// that each step's report sends to both colliders and their rigidbodies.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/containers/HashMap.h"
#include "engine/core/math/Vector2.h"
#include "engine/objects/MessageId.h"
#include "engine/physics2d/ContactPairPool2D.h"
#include "engine/physics2d/PhysicsScene2D.h"

class Collider2D;
class Rigidbody2D;
struct p2Contact;
struct p2ShapeAttachment;
struct p2PostSolveImpulses;

extern MessageId kOnCollisionEnter2D;
extern MessageId kOnCollisionExit2D;
extern MessageId kOnCollisionStay2D;
extern MessageId kOnTriggerEnter2D;
extern MessageId kOnTriggerExit2D;
extern MessageId kOnTriggerStay2D;

enum ContactPairState2D : uint32_t
{
    kContactEnter = 1,
    kContactExit = 2,
    kContactEnterExit = 3,
    kContactStay = 4,
};

inline constexpr int32_t kMaxContactSlots2D = 32;
inline constexpr int32_t kContactSlotIgnored = -2;

struct ContactSlot2D
{
    bool enabled;
    p2Contact* contact;
    p2ShapeAttachment* shapeA;
    p2ShapeAttachment* shapeB;
    int32_t childA, childB;
    uint32_t stamp;
    int32_t pointCount;
    Vector2f normal; // from collider B toward collider A
    Vector2f points[2];
    Vector2f relativeVelocities[2];
    float separations[2];
    float normalImpulses[2];
    float tangentImpulses[2];
};

struct ContactPair2D
{
    ContactSlot2D slots[kMaxContactSlots2D];
    int32_t slotCount;
    uint32_t state;
    int32_t touchingCount;
    Collider2D* colliderA;
    Collider2D* colliderB;
    Rigidbody2D* rigidbodyA;
    Rigidbody2D* rigidbodyB;
    Collider2D* receiver;
    ColliderPairKey key;
    bool enabled;
    bool isTrigger;
    bool recreating;
    bool swapped;
};

// One message of a report: a trigger record names the colliders, a collision record also holds a
// copy of the pair as it was when reported. A rigidbody on its collider's own GameObject is left out.
struct ContactMessage2D
{
    const MessageId* message;
    Collider2D* colliderA;
    Collider2D* colliderB;
    Rigidbody2D* rigidbodyA;
    Rigidbody2D* rigidbodyB;
    // The pair copy (null for triggers); its receiver names the side being delivered to. It is
    // what collision messages carry as their Collision2D value.
    ContactPair2D* pair;
};

// The pair of the two colliders is enabled and in the enter or stay state of the last report.
bool AreCollidersTouching2D(const Collider2D* a, const Collider2D* b);

class PhysicsContacts2D
{
public:
    explicit PhysicsContacts2D(MemLabelId label);
    ~PhysicsContacts2D();
    PhysicsContacts2D(const PhysicsContacts2D&) = delete;
    PhysicsContacts2D& operator=(const PhysicsContacts2D&) = delete;

    void BeginContact(p2Contact* contact);
    void EndContact(p2Contact* contact);
    void PreSolve(p2Contact* contact);
    void PostSolve(p2Contact* contact, const p2PostSolveImpulses* impulses);

    // Every pair (collider null) or the pairs naming one collider.
    void ReportContacts(const Collider2D* collider, bool sendMessages);
    void RemoveColliderContacts(const Collider2D* collider);
    void MarkColliderRecreating(const Collider2D* collider);

    void AdvanceStepStamp() { ++m_StepStamp; }
    int32_t GetPairCount() const { return int32_t(m_Pairs.size()); }
    ContactPair2D* GetPair(int32_t index) const { return m_Pairs[size_t(index)]; }
    ContactPair2D* FindPair(const Collider2D* a, const Collider2D* b) const;
    bool IsSending() const { return m_Sending; }

private:
    struct ReportLists
    {
        explicit ReportLists(MemLabelId label) : triggers(label), collisions(label), compact(label), remove(label), pool(label) {}
        dynamic_array<ContactMessage2D> triggers;
        dynamic_array<ContactMessage2D> collisions;
        dynamic_array<ContactPair2D*> compact;
        dynamic_array<ContactPair2D*> remove;
        ContactPairPool2D pool;
    };

    struct ReportJobs;
    static void ReportJob(void* userData, uint32_t index);
    void ReportSerial(const Collider2D* collider, bool sendMessages);
    void ReportParallel(bool sendMessages);
    // Steps 1, 2 and 1 -> 4 of one pair's report; answers whether it is to be removed.
    static bool ReportPair(ContactPair2D& pair, bool recordMessages, ReportLists& lists);
    static void CompactSlots(ContactPair2D& pair);
    void RemovePairAt(int32_t index);
    int32_t IndexOfPair(const ContactPair2D* pair) const;
    void SendMessages(const dynamic_array<ContactMessage2D>& triggers, const dynamic_array<ContactMessage2D>& collisions);
    void UpdateSlotManifold(ContactPair2D& pair, ContactSlot2D& slot, p2Contact* contact, bool withPoints);

    core::hash_map<ColliderPairKey, int32_t, ColliderPairHash> m_PairIndices;
    dynamic_array<ContactPair2D*> m_Pairs;
    ContactPairPool2D m_Pool;
    uint32_t m_StepStamp = 0;
    bool m_Sending = false;
};
