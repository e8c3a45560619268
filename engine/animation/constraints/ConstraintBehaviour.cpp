#include "engine/animation/constraints/ConstraintBehaviour.h"

#include "engine/animation/constraints/ConstraintManager.h"

REDER_IMPLEMENT_CLASS(ConstraintBehaviour, "Constraint", "", -1, kTypeAbstract)

ConstraintBehaviour::ConstraintBehaviour(MemLabelId label) : Behaviour(label)
{
    m_ManagerNode.owner = this;
}

void ConstraintBehaviour::AddToManager()
{
    GetConstraintManager().Enlist(m_ManagerNode, 0);
}

void ConstraintBehaviour::RemoveFromManager()
{
    BaseBehaviourManager::Delist(m_ManagerNode);
}

bool ConstraintBehaviour::IsEvaluable() const
{
    if (!IsConstraintActive())
        return false;
    dynamic_array<ConstraintSource> sources(kMemTempAlloc);
    GetSources(sources);
    return !sources.empty();
}

void ConstraintBehaviour::Gather()
{
    if (IsEvaluable())
        GetConstraintManager().m_Gathered.push_back({0, this});
}
