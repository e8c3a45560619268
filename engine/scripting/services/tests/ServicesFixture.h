// Native component classes under the engine's names (2D and 3D physics, rendering, UI) and a fresh
// object model with them, for the script services' tests.
#pragma once
#include <gtest/gtest.h>
#include "engine/objects/Behaviour.h"
#include "engine/objects/Component.h"
#include "engine/objects/GameObject.h"

struct ManagedClass;

namespace services_fixture
{
#define SERVICES_FIXTURE_COMPONENT(ClassName, BaseName)                    \
    class ClassName : public BaseName                                      \
    {                                                                      \
        REDER_DECLARE_CLASS(ClassName, BaseName)                           \
    public:                                                                \
        explicit ClassName(MemLabelId label) : BaseName(label) {}          \
    };

SERVICES_FIXTURE_COMPONENT(Collider, Reder::Component)
SERVICES_FIXTURE_COMPONENT(BoxCollider, Collider)
SERVICES_FIXTURE_COMPONENT(MeshCollider, Collider)
SERVICES_FIXTURE_COMPONENT(Rigidbody2D, Reder::Component)
// Behaviours with no manager to join.
class FixtureBehaviour : public Behaviour
{
    REDER_DECLARE_CLASS(FixtureBehaviour, Behaviour)
public:
    explicit FixtureBehaviour(MemLabelId label) : Behaviour(label) {}
    void AddToManager() override {}
    void RemoveFromManager() override {}
};

SERVICES_FIXTURE_COMPONENT(Collider2D, FixtureBehaviour)
SERVICES_FIXTURE_COMPONENT(BoxCollider2D, Collider2D)
SERVICES_FIXTURE_COMPONENT(Joint2D, FixtureBehaviour)
SERVICES_FIXTURE_COMPONENT(HingeJoint2D, Joint2D)
SERVICES_FIXTURE_COMPONENT(Renderer, Reder::Component)
SERVICES_FIXTURE_COMPONENT(MeshRenderer, Renderer)
SERVICES_FIXTURE_COMPONENT(SpriteRenderer, Renderer)
SERVICES_FIXTURE_COMPONENT(TextMesh, Reder::Component)
SERVICES_FIXTURE_COMPONENT(Canvas, FixtureBehaviour)

#undef SERVICES_FIXTURE_COMPONENT

void RegisterFixtureComponentClasses();
} // namespace services_fixture

// The object model with the core classes and the fixture's components; every GameObject made by
// the test is destroyed after it.
class ServicesObjectTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // Registered after the fixture's classes, before numbering.
    virtual void RegisterMoreClasses() {}
    // Message callbacks, registered before the support matrix is built.
    virtual void RegisterMessageCallbacks() {}

    // A GameObject with a Transform, active unless asked otherwise, under an optional parent.
    GameObject& NewGameObject(const char* name, GameObject* parent = nullptr, bool active = true);
    template<class T>
    T* Add(GameObject& gameObject)
    {
        core::string error;
        Reder::Component* component = AddComponent(gameObject, TypeOf<T>(), nullptr, error);
        EXPECT_TRUE(error.empty()) << error.c_str();
        return static_cast<T*>(component);
    }
    Reder::Component* AddComponent(GameObject& gameObject, const TypeRecord* type, ManagedClass* scriptClass, core::string& error);
};
