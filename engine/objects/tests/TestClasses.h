// Classes registered by tests: a small class tree for type tests and a component that records
// what reaches it.
#pragma once
#include <functional>
#include <string>
#include <vector>
#include "engine/objects/GameObject.h"
#include "engine/objects/Transform.h"

class TestA : public Object
{
    REDER_DECLARE_CLASS(TestA, Object)
public:
    explicit TestA(MemLabelId label) : Object(label) {}
};

class TestB : public TestA // abstract
{
    REDER_DECLARE_CLASS(TestB, TestA)
public:
    explicit TestB(MemLabelId label) : TestA(label) {}
};

class TestC : public TestA
{
    REDER_DECLARE_CLASS(TestC, TestA)
public:
    explicit TestC(MemLabelId label) : TestA(label) {}
};

class TestD : public TestB
{
    REDER_DECLARE_CLASS(TestD, TestB)
public:
    explicit TestD(MemLabelId label) : TestB(label) {}
};

void RegisterTypeTestClasses();

class TestComponent : public Reder::Component
{
    REDER_DECLARE_CLASS(TestComponent, Reder::Component)
public:
    explicit TestComponent(MemLabelId label) : Reder::Component(label) {}

    void AwakeAfterLoad(AwakeMode mode) override;
    void Deactivate(DeactivateMode mode) override;
    uint32_t GetSupportedMessageMask() const override { return supportedMask; }
    void SupportedMessageMaskChanged(uint32_t mask) override { lastMaskChange = mask; }
    void OnMessage(const MessageData& data);

    std::string name;
    uint32_t supportedMask = 0;
    uint32_t lastMaskChange = 0;
    std::vector<AwakeMode> awakeModes;
    std::vector<MessageData> messages;
    std::function<void(TestComponent&)> onMessage;
    std::function<void(TestComponent&)> onDeactivate;

    // "awake <name>" and "deactivate <name>" of every TestComponent, in order.
    static std::vector<std::string> s_Events;
};

// A second component class, with no message callbacks of its own.
class TestQuietComponent : public Reder::Component
{
    REDER_DECLARE_CLASS(TestQuietComponent, Reder::Component)
public:
    explicit TestQuietComponent(MemLabelId label) : Reder::Component(label) {}
};

// Registers TestComponent and TestQuietComponent.
void RegisterComponentTestClasses();
// Registers TestComponent::OnMessage for a message.
void RegisterTestComponentMessage(const MessageId& message);

// A GameObject with a Transform, activated or not.
GameObject& NewTestGameObject(const char* name, bool active = true);
TestComponent& AddTestComponent(GameObject& gameObject, const char* name);
Transform& TransformOf(GameObject& gameObject);
