#include "engine/objects/tests/TestClasses.h"

REDER_IMPLEMENT_CLASS(TestA, "TestA", "", 900001, kTypeConcrete)
REDER_IMPLEMENT_CLASS(TestB, "TestB", "", 900002, kTypeAbstract)
REDER_IMPLEMENT_CLASS(TestC, "TestC", "", 900003, kTypeConcrete)
REDER_IMPLEMENT_CLASS(TestD, "TestD", "", 900004, kTypeConcrete)
REDER_IMPLEMENT_CLASS(TestComponent, "TestComponent", "", 900010, kTypeConcrete)
REDER_IMPLEMENT_CLASS(TestQuietComponent, "TestQuietComponent", "", 900011, kTypeConcrete)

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

void RegisterComponentTestClasses()
{
    TestComponent::RegisterClass("Test");
    TestQuietComponent::RegisterClass("Test");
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
    Transform* transform = NewObject<Transform>();
    transform->ResetToDefaults();
    gameObject->AddComponentToList(*transform);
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

Transform& TransformOf(GameObject& gameObject)
{
    return *gameObject.GetTransform();
}
