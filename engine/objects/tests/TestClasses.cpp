#include "engine/objects/tests/TestClasses.h"
#include <algorithm>

REDER_IMPLEMENT_CLASS(TestA, "TestA", "", 900001, kTypeConcrete)
REDER_IMPLEMENT_CLASS(TestB, "TestB", "", 900002, kTypeAbstract)
REDER_IMPLEMENT_CLASS(TestC, "TestC", "", 900003, kTypeConcrete)
REDER_IMPLEMENT_CLASS(TestD, "TestD", "", 900004, kTypeConcrete)
REDER_IMPLEMENT_CLASS(TestComponent, "TestComponent", "", 900010, kTypeConcrete)
REDER_IMPLEMENT_CLASS(TestQuietComponent, "TestQuietComponent", "", 900011, kTypeConcrete)
REDER_IMPLEMENT_CLASS(TestTransform, "Transform", "", 4, kTypeConcrete) // stands in for the real Transform

std::vector<std::string> TestComponent::s_Events;

void RegisterTypeTestClasses()
{
    // Registration order does not decide the numbers.
    TestD::RegisterClass("Test");
    TestC::RegisterClass("Test");
    TestB::RegisterClass("Test");
    TestA::RegisterClass("Test");
}

void TestComponent::AwakeAfterLoad(AwakeMode mode)
{
    awakeModes.push_back(mode);
    s_Events.push_back("awake " + name);
}

void TestComponent::Deactivate(DeactivateMode)
{
    s_Events.push_back("deactivate " + name);
    if (onDeactivate)
        onDeactivate(*this);
}

void TestComponent::OnMessage(const MessageData& data)
{
    messages.push_back(data);
    if (onMessage)
        onMessage(*this);
}

void TestTransform::SetParent(TestTransform* newParent)
{
    if (parent != nullptr)
        parent->children.erase(std::find(parent->children.begin(), parent->children.end(), this));
    parent = newParent;
    if (parent != nullptr)
        parent->children.push_back(this);
}

namespace
{
GameObject* ParentOf(Reder::Component& transform)
{
    TestTransform* parent = static_cast<TestTransform&>(transform).parent;
    return parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
}

int32_t ChildCountOf(Reder::Component& transform)
{
    return int32_t(static_cast<TestTransform&>(transform).children.size());
}

GameObject* ChildOf(Reder::Component& transform, int32_t index)
{
    return static_cast<TestTransform&>(transform).children[size_t(index)]->GetGameObjectPtr();
}

const TransformHierarchyLinks kTestLinks = {&TestTransform::s_TypeRecord, ParentOf, ChildCountOf, ChildOf};
} // namespace

void RegisterComponentTestClasses()
{
    TestComponent::RegisterClass("Test");
    TestQuietComponent::RegisterClass("Test");
    TestTransform::RegisterClass("Test");
    SetTransformHierarchyLinks(&kTestLinks);
    TestComponent::s_Events.clear();
}

void RegisterTestComponentMessage(const MessageId& message)
{
    RegisterMessageMethod<TestComponent, &TestComponent::OnMessage>(message);
}

GameObject& NewTestGameObject(const char* name, bool active)
{
    GameObject* gameObject = NewObject<GameObject>();
    gameObject->ResetToDefaults();
    gameObject->SetName(name);
    gameObject->AwakeAfterLoad(kAwakeAfterCreation);
    gameObject->AddComponentToList(*NewObject<TestTransform>());
    if (active)
        gameObject->Activate();
    return *gameObject;
}

TestComponent& AddTestComponent(GameObject& gameObject, const char* name)
{
    TestComponent* component = NewObject<TestComponent>();
    component->name = name;
    gameObject.AddComponentToList(*component);
    return *component;
}

TestTransform& TransformOf(GameObject& gameObject)
{
    return *gameObject.QueryComponent<TestTransform>();
}
