// The systems interested in a transform because of its own type or its GameObject's components;
// shared by the change and hierarchy-change dispatches.
#pragma once
#include <cstdint>
#include "engine/objects/GameObject.h"
#include "engine/objects/Transform.h"

template<class Mask, class TypeInterestMap>
Mask CollectTypeInterest(const Transform& transform, const TypeInterestMap& typeInterest)
{
    Mask interest = 0;
    auto found = typeInterest.find(transform.GetRuntimeTypeIndex());
    if (found != typeInterest.end())
        interest |= found->second;
    const GameObject* gameObject = transform.GetGameObjectPtr();
    if (gameObject == nullptr)
        return interest;
    for (int32_t i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        uint32_t typeIndex = uint32_t(gameObject->GetComponentPairAtIndex(i).typeIndex);
        if (IsDerivedFrom(typeIndex, TypeOf<Transform>()))
            continue;
        auto component = typeInterest.find(typeIndex);
        if (component != typeInterest.end())
            interest |= component->second;
    }
    return interest;
}
