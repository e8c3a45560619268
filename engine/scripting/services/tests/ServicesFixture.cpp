#include "engine/scripting/services/tests/ServicesFixture.h"
#include "engine/objects/ComponentRequirements.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/Transform.h"

REDER_IMPLEMENT_CLASS(services_fixture::FixtureBehaviour, "FixtureBehaviour", "", 900800, kTypeAbstract)
REDER_IMPLEMENT_CLASS(services_fixture::Collider, "Collider", "", 900856, kTypeConcrete)
REDER_IMPLEMENT_CLASS(services_fixture::BoxCollider, "BoxCollider", "", 900865, kTypeConcrete)
REDER_IMPLEMENT_CLASS(services_fixture::MeshCollider, "MeshCollider", "", 900864, kTypeConcrete)
REDER_IMPLEMENT_CLASS(services_fixture::Rigidbody2D, "Rigidbody2D", "", 900850, kTypeConcrete)
REDER_IMPLEMENT_CLASS(services_fixture::Collider2D, "Collider2D", "", 900853, kTypeConcrete)
REDER_IMPLEMENT_CLASS(services_fixture::BoxCollider2D, "BoxCollider2D", "", 900861, kTypeConcrete)
REDER_IMPLEMENT_CLASS(services_fixture::Joint2D, "Joint2D", "", 900829, kTypeConcrete)
REDER_IMPLEMENT_CLASS(services_fixture::HingeJoint2D, "HingeJoint2D", "", 900833, kTypeConcrete)
REDER_IMPLEMENT_CLASS(services_fixture::Renderer, "Renderer", "", 900825, kTypeConcrete)
REDER_IMPLEMENT_CLASS(services_fixture::MeshRenderer, "MeshRenderer", "", 900823, kTypeConcrete)
REDER_IMPLEMENT_CLASS(services_fixture::SpriteRenderer, "SpriteRenderer", "", 900812, kTypeConcrete)
REDER_IMPLEMENT_CLASS(services_fixture::TextMesh, "TextMesh", "", 900802, kTypeConcrete)
REDER_IMPLEMENT_CLASS(services_fixture::Canvas, "Canvas", "", 900923, kTypeConcrete)

namespace services_fixture
{
void RegisterFixtureComponentClasses()
{
    const char* module = "ServicesFixture";
    FixtureBehaviour::RegisterClass(module);
    Collider::RegisterClass(module);
    BoxCollider::RegisterClass(module);
    MeshCollider::RegisterClass(module);
    Rigidbody2D::RegisterClass(module);
    Collider2D::RegisterClass(module);
    BoxCollider2D::RegisterClass(module);
    Joint2D::RegisterClass(module);
    HingeJoint2D::RegisterClass(module);
    Renderer::RegisterClass(module);
    MeshRenderer::RegisterClass(module);
    SpriteRenderer::RegisterClass(module);
    TextMesh::RegisterClass(module);
    Canvas::RegisterClass(module);
}
} // namespace services_fixture

void ServicesObjectTest::SetUp()
{
    CleanupObjectRegistry();
    InitializeObjectRegistry();
    RegisterCoreModuleClasses();
    services_fixture::RegisterFixtureComponentClasses();
    RegisterMoreClasses();
    InitializeTypeRegistry();
    ClearComponentRequirementTables();
    GetMessageHandler().Reset();
    GetMessageHandler().NumberMessages(TypeOf<Object>());
    ResolveGameManagerTypes();
    CallTypeInitializeCallbacks();
    RegisterMessageCallbacks();
    GetMessageHandler().BuildSupportMatrix();
    CallTypePostInitializeCallbacks();
}

void ServicesObjectTest::TearDown()
{
    dynamic_array<Object*> transforms(kMemTempAlloc);
    CollectObjectsOfType(TypeOf<Transform>(), transforms, false);
    for (Object* transform : transforms)
        static_cast<Transform*>(transform)->ClearTransformHierarchy();
    dynamic_array<Object*> leftovers(kMemTempAlloc);
    CollectObjectsOfType(TypeOf<Object>(), leftovers, false);
    for (Object* object : leftovers)
        DestroyObject(object);
    for (int32_t slot = 0; slot < kGameManagerCount; ++slot)
        SetGameManagerByIndex(slot, nullptr);
    CallTypeCleanupCallbacks();
    GetMessageHandler().Reset();
    ClearComponentRequirementTables();
}

GameObject& ServicesObjectTest::NewGameObject(const char* name, GameObject* parent, bool active)
{
    GameObject& gameObject = *CreateGameObject(name, {"Transform"});
    if (parent != nullptr)
        gameObject.GetTransform()->SetParent(parent->GetTransform(), false);
    if (!active)
        gameObject.SetSelfActive(false);
    return gameObject;
}

Reder::Component* ServicesObjectTest::AddComponent(GameObject& gameObject, const TypeRecord* type, ManagedClass* scriptClass, core::string& error)
{
    return ::AddComponent(gameObject, type, scriptClass, error);
}
