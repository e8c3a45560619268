#include "engine/objects/tests/TestBehaviour.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/ObjectRegistry.h"

REDER_IMPLEMENT_CLASS(TestBehaviour, "TestBehaviour", "", 900020, kTypeConcrete)

std::vector<std::string> TestBehaviour::s_Calls;

TestBehaviour::TestBehaviour(MemLabelId label) : Behaviour(label)
{
    m_UpdateNode.owner = this;
    m_FixedUpdateNode.owner = this;
    m_LateUpdateNode.owner = this;
}

void TestBehaviour::Update()
{
    s_Calls.push_back("update " + name);
    if (onUpdate)
        onUpdate(*this);
}

void TestBehaviour::FixedUpdate()
{
    s_Calls.push_back("fixed " + name);
}

void TestBehaviour::LateUpdate()
{
    s_Calls.push_back("late " + name);
}

void TestBehaviour::AddToManager()
{
    ++addCount;
    GetBehaviourManagerInstance().Enlist(m_UpdateNode, executionOrder);
    GetFixedBehaviourManagerInstance().Enlist(m_FixedUpdateNode, executionOrder);
    GetLateBehaviourManagerInstance().Enlist(m_LateUpdateNode, executionOrder);
}

void TestBehaviour::RemoveFromManager()
{
    ++removeCount;
    BaseBehaviourManager::Delist(m_UpdateNode);
    BaseBehaviourManager::Delist(m_FixedUpdateNode);
    BaseBehaviourManager::Delist(m_LateUpdateNode);
}

void RegisterBehaviourTestClasses()
{
    TestBehaviour::RegisterClass("Test");
    TestBehaviour::s_Calls.clear();
}

TestBehaviour& AddTestBehaviour(GameObject& gameObject, const char* name, int32_t executionOrder)
{
    TestBehaviour* behaviour = NewObject<TestBehaviour>();
    behaviour->name = name;
    behaviour->executionOrder = executionOrder;
    gameObject.AddComponentToList(*behaviour);
    return *behaviour;
}
