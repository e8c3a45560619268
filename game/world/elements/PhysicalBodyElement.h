// The base of level elements that own a body object, and the component that leads from that body
// back to its element.
#pragma once
#include "api/core/GameObject.h"
#include "api/core/MonoBehaviour.h"
#include "game/session/wiring/LevelElement.h"

class PhysicalBodyElement;

// On the body object: whatever touches the body finds its element through it.
class PhysicalBody final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(PhysicalBody, RederEngine::MonoBehaviour);
    Ref<PhysicalBodyElement> get_Element() { return element; }

    Ref<PhysicalBodyElement> element;
};

// At level start the element makes its body object under its resolved parent: a copy of the body
// prefab when one is set (it carries the body's shape), else a bare object.
class PhysicalBodyElement : public LevelElement
{
    REDER_CLASS(PhysicalBodyElement, LevelElement);
    void StartInSpace(Ref<LevelSpace> space) override;
    // The live body parent, else the element's own transform.
    Ref<RederEngine::Transform> ResolveParent();
    Ref<PhysicalBody> CreateBody();

    Ref<RederEngine::Transform> bodyParent;
    Ref<RederEngine::GameObject> bodyPrefab;
    Ref<RederEngine::GameObject> bodyObject;
};
