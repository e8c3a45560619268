// The collision matrix snapshot on the real 2D settings, the offset stack, the ground probe and the
// kind relays.
#include <functional>
#include "api/core/GameObject.h"
#include "api/physics2d/Physics2D.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/core/tests/CharacterWorld.h"
#include "game/framework/kinds/ObjectKindTable.h"
#include "api/physics3d/Collider.h"
#include "api/physics3d/Collision.h"
#include "api/physics3d/Rigidbody.h"
#include "game/characters/body/ContactAccumulator.h"
#include "game/framework/kinds/KindTag.h"
#include "game/framework/kinds/KindContactRelay.h"
#include "game/characters/body/CollisionMatrixSnapshot.h"
#include "game/characters/body/GroundRayProbe.h"
#include "game/characters/states/tests/CreatureProbes.h"

namespace CharacterTests
{
using RederEngine::GameObject;
using RederEngine::Physics2D;

class PhysicsHelperTest : public CharacterWorldTest
{
};

TEST_F(PhysicsHelperTest, TheMatrixAsTheSnapshotWokeComesBackPairByPairWhenItGoes)
{
    Physics2D::IgnoreLayerCollision(3, 5, true);
    Ref<GameObject> level = New<GameObject>(Str("matrix"));
    level->AddComponent<CollisionMatrixSnapshot>();
    Physics2D::IgnoreLayerCollision(5, 3, false);
    Physics2D::IgnoreLayerCollision(7, 7, true);
    RederEngine::Object::DestroyImmediate(level);
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(3, 5));
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(7, 7));
    Physics2D::IgnoreLayerCollision(3, 5, false);
}

TEST_F(PhysicsHelperTest, OffsetsStackDownByTheirFactorAndProbesKeepToTheirOwnObject)
{
    Ref<OffsetStack> stack = New<GameObject>(Str("stack"))->AddComponent<OffsetStack>();
    stack->items = System::Array<OffsetItem>::New(1);
    (*stack->items)[0] = New<OffsetItem>();
    (*stack->items)[0]->transform = New<GameObject>(Str("item"))->get_transform();
    (*stack->items)[0]->factor = 0.5f;
    (*stack->items)[0]->z = -1.0f;
    stack->Apply(2.0f);
    const RederEngine::Vector3 at = (*stack->items)[0]->transform->get_localPosition();
    EXPECT_EQ(at.x, 0.0f);
    EXPECT_EQ(at.y, -1.0f);
    EXPECT_EQ(at.z, -1.0f);

    Ref<GameObject> owner = New<GameObject>(Str("probe"));
    Ref<GroundRayProbe> probe = owner->AddComponent<GroundRayProbe>();
    probe->Awake();
    EXPECT_EQ(probe->probeTransform.Get(), owner->get_transform().Get());
    EXPECT_TRUE(RederEngine::Object::OperatorBool(probe->body)) << "a body is added when there is none";
    owner->get_transform()->set_localScale({2.0f, 1.0f, 1.0f});
    probe->lengthFactor = 0.5f;
    EXPECT_EQ(probe->RayLength(), 1.0f);

    Ref<GameObject> child = New<GameObject>(Str("child"));
    child->get_transform()->SetParent(owner->get_transform());
    EXPECT_THROW(probe->SetProbeTransform(child->get_transform()), ThrownException);
    EXPECT_THROW(probe->SetProbeTransform(nullptr), ThrownException);
    EXPECT_THROW(probe->SetBody(child->AddComponent<RederEngine::Rigidbody2D>()), ThrownException);
    EXPECT_EQ(probe->probeTransform.Get(), owner->get_transform().Get()) << "unchanged";

    MakeGround(0.0f, -1.0f, 4.0f, 1.0f);
    Frame();
    probe->layerMask = -1;
    probe->lengthFactor = 0.3f;
    probe->body->set_gravityScale(0.0f);
    owner->get_transform()->set_position({0.0f, 0.0f, 0.0f});
    probe->Probe();
    EXPECT_TRUE(probe->grounded) << "ground 0.5 below, ray 0.6";
    probe->lengthFactor = 0.2f;
    probe->Probe();
    EXPECT_FALSE(probe->grounded);

    probe->set_Listener(child->get_transform());
    EXPECT_THROW(probe->get_Listener(), ThrownException) << "not a probe listener";
    probe->Probe();
    probe->set_Listener(nullptr);
    EXPECT_EQ(probe->get_Listener().Get(), nullptr);
    Ref<ProbeListener> listener = child->AddComponent<ProbeListener>();
    probe->set_Listener(listener);
    probe->lengthFactor = 0.3f;
    probe->Probe();
    EXPECT_EQ(listener->told, 1);
    EXPECT_TRUE(listener->lastGrounded) << "told after the probe";
}
} // namespace CharacterTests

namespace CharacterTests
{
TEST_F(PhysicsHelperTest, ThreeDimensionalCollisionsCountOnTheirXAndYAndRecordTheOtherCollider)
{
    Ref<GameObject> owner = New<GameObject>(Str("crate"));
    Ref<RederEngine::BoxCollider> crate = owner->AddComponent<RederEngine::BoxCollider>();
    Ref<RederEngine::Collision> collision = New<RederEngine::Collision>();
    collision->m_LegacyContacts = System::Array<RederEngine::ContactPoint>::New(2);
    (*collision->m_LegacyContacts)[0].m_Point = {1.0f, 2.0f, 5.0f};
    (*collision->m_LegacyContacts)[0].m_Normal = {0.6f, 0.8f, 0.3f};
    (*collision->m_LegacyContacts)[0].m_OtherColliderInstanceID = crate->GetInstanceID();
    (*collision->m_LegacyContacts)[1].m_Normal = {1.0f, 0.0f, 0.0f};
    collision->m_ContactCount = 2;

    Ref<ContactAccumulator> contacts = New<ContactAccumulator>();
    contacts->SetRecording(true);
    contacts->BeginStep();
    contacts->AddContacts(collision, {0.0f, 1.0f});
    EXPECT_EQ(contacts->get_State(), ContactAccumulator::kGround);
    ASSERT_EQ(contacts->get_CurrentContacts()->get_Count(), 1) << "only the ground contact";
    RecordedContact recorded = (*contacts->get_CurrentContacts())[0];
    EXPECT_EQ(recorded.normal.y, 0.8f);
    EXPECT_EQ(recorded.point.x, 1.0f);
    EXPECT_EQ(recorded.collider.get_Collider().Get(), crate.Get());
    EXPECT_TRUE(recorded.collider.IsKinematic()) << "no body";
    Ref<RederEngine::Rigidbody> body = owner->AddComponent<RederEngine::Rigidbody>();
    EXPECT_TRUE(recorded.collider.HasBody());
    EXPECT_FALSE(recorded.collider.IsKinematic());
    body->set_isKinematic(true);
    EXPECT_TRUE(recorded.collider.IsKinematic());
}

// A body resting on the ground by its lower collider: the collider form reads only that
// collider's contacts, so the upper one touches nothing.
TEST_F(PhysicsHelperTest, TheColliderFormReadsOnlyThatCollidersContacts)
{
    MakeGround(0.0f, -0.5f, 4.0f, 1.0f);
    Ref<GameObject> owner = New<GameObject>(Str("stack"));
    owner->get_transform()->set_position({0.0f, 0.25f, 0.0f});
    owner->AddComponent<RederEngine::Rigidbody2D>();
    Ref<RederEngine::BoxCollider2D> lower = owner->AddComponent<RederEngine::BoxCollider2D>();
    lower->set_size({0.5f, 0.5f});
    Ref<GameObject> top = New<GameObject>(Str("top"));
    top->get_transform()->SetParent(owner->get_transform(), false);
    top->get_transform()->set_localPosition({0.0f, 2.0f, 0.0f});
    Ref<RederEngine::BoxCollider2D> upper = top->AddComponent<RederEngine::BoxCollider2D>();
    upper->set_size({0.5f, 0.5f});
    Frame(10);

    Ref<ContactAccumulator> contacts = New<ContactAccumulator>();
    contacts->SetRecording(true);
    struct Case
    {
        const char* name;
        std::function<void()> add;
        int32_t state;
    };
    for (const Case& c : {Case{"upper", [&] { contacts->AddContacts(upper, {0.0f, 1.0f}); }, 1},
                          Case{"lower", [&] { contacts->AddContacts(lower, {0.0f, 1.0f}); }, 7},
                          Case{"body", [&] { contacts->AddContacts(owner->GetComponent<RederEngine::Rigidbody2D>(), {0.0f, 1.0f}); }, 7}})
    {
        contacts->BeginStep();
        contacts->BeginStep();
        c.add();
        EXPECT_EQ(contacts->get_State(), c.state) << c.name;
    }
    ASSERT_GT(contacts->get_CurrentContacts()->get_Count(), 0);
    EXPECT_NEAR((*contacts->get_CurrentContacts())[0].normal.y, 1.0f, 1e-4f);
}

TEST_F(PhysicsHelperTest, KindContactsReachOnlyRelatedTaggedObjectsAndListedKindsAreIgnored)
{
    Ref<ObjectKindTable> table = ObjectKindTable::Create();
    table->layer = 9;
    const int32_t hero = table->AddKind();
    const int32_t spike = table->AddKind();
    table->kinds->get_Item(spike)->relatedKinds = System::Array<int32_t>::New(1);
    (*table->kinds->get_Item(spike)->relatedKinds)[0] = hero;
    ObjectKindTable::set_Instance(table);

    Ref<System::Collections::Generic::List<int32_t>> heard = New<System::Collections::Generic::List<int32_t>>();
    Ref<RederEngine::GameObject> object = New<GameObject>(Str("tagged"));
    object->set_layer(9);
    Ref<RederEngine::BoxCollider2D> collider = object->AddComponent<RederEngine::BoxCollider2D>();
    Ref<KindListReceiver> receiver = object->AddComponent<KindListReceiver>();
    receiver->kind = hero;
    receiver->received = KindMessageHandler::FromLambda([heard](Ref<KindMessage>, int32_t kind) { heard->Add(kind); });

    Ref<KindContactRelay> relay = New<GameObject>(Str("relay"))->AddComponent<KindContactRelay>();
    relay->kind = spike;
    Ref<System::Collections::Generic::List<int32_t>> contacts = New<System::Collections::Generic::List<int32_t>>();
    relay->onContact->AddCallback(RederEngine::Events::RederAction2<RederEngine::Collider2D, KindTag>::FromLambda(
        [contacts](Ref<RederEngine::Collider2D>, Ref<KindTag> tag) { contacts->Add(tag->get_Kind()); }));
    relay->Contact(collider);
    EXPECT_EQ(contacts->get_Count(), 1);
    ASSERT_EQ(heard->get_Count(), 1);
    EXPECT_EQ((*heard)[0], spike) << "the message carries the relay's kind";

    relay->kind = hero;
    relay->Contact(collider);
    EXPECT_EQ(contacts->get_Count(), 1) << "a hero does not act on a hero";
    object->set_layer(0);
    relay->kind = spike;
    relay->Contact(collider);
    EXPECT_EQ(contacts->get_Count(), 1) << "off the kind layer";

    Ref<RederEngine::BoxCollider2D> area = relay->get_gameObject()->AddComponent<RederEngine::BoxCollider2D>();
    area->set_isTrigger(true);
    relay->get_transform()->set_position({20.0f, 0.0f, 0.0f});
    Ref<RederEngine::GameObject> mover = New<GameObject>(Str("mover"));
    mover->set_layer(9);
    mover->get_transform()->set_position({20.0f, 0.0f, 0.0f});
    mover->AddComponent<RederEngine::BoxCollider2D>();
    mover->AddComponent<RederEngine::Rigidbody2D>()->set_gravityScale(0.0f);
    mover->AddComponent<KindListReceiver>()->kind = hero;
    Frame();
    EXPECT_EQ(contacts->get_Count(), 2) << "a body entering the relay's trigger is a contact";

    receiver->ignoredKinds = New<System::Collections::Generic::List<int32_t>>();
    receiver->ignoredKinds->Add(spike);
    receiver->Receive(New<KindMessage>(nullptr, spike));
    receiver->Receive(New<KindMessage>(nullptr, hero));
    EXPECT_EQ(heard->get_Count(), 2) << "only the unlisted kind is heard";
    ObjectKindTable::set_Instance(nullptr);
}
} // namespace CharacterTests
