// A behaviour for tests: joins all three update managers with its execution order and records
// its calls.
#pragma once
#include <functional>
#include <string>
#include <vector>
#include "engine/objects/Behaviour.h"
#include "engine/objects/BehaviourManager.h"

class TestBehaviour : public Behaviour
{
    REDER_DECLARE_CLASS(TestBehaviour, Behaviour)
public:
    explicit TestBehaviour(MemLabelId label);

    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    std::string name;
    int32_t executionOrder = 0;
    int addCount = 0;
    int removeCount = 0;
    std::function<void(TestBehaviour&)> onUpdate;

    // "<pass> <name>" for every call of every TestBehaviour.
    static std::vector<std::string> s_Calls;

private:
    BehaviourListNode m_UpdateNode;
    BehaviourListNode m_FixedUpdateNode;
    BehaviourListNode m_LateUpdateNode;
};

void RegisterBehaviourTestClasses();
TestBehaviour& AddTestBehaviour(GameObject& gameObject, const char* name, int32_t executionOrder = 0);
