// The base of elements that hold components, and the once trigger built on it.
#pragma once
#include "api/physics2d/Collider2D.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/ManagedType.h"
#include "game/session/wiring/LevelSpace.h"
#include "game/session/wiring/ObjectOperationsElement.h"

class AnimStatePlayer;
class TriggerPairRelay;

// A base of elements that hold components: it picks its components by type and keeps a container
// transform for what it makes.
class ComponentListElement : public LevelElement
{
    REDER_CLASS(ComponentListElement, LevelElement);
    static constexpr const char* kContainerName = "Components";

    // The element's components; none in the base.
    virtual Ref<System::Array<RederEngine::Component>> GetComponents() { return nullptr; }
    // The listed non-null components that the type accepts, in list order.
    Ref<System::Collections::Generic::List<RederEngine::Component>> ComponentsOfType(Ref<System::Type> type);
    // A live container stays; else the transform of a component of the type on the element's
    // object, else a new object under the owner.
    Ref<RederEngine::Transform> EnsureContainer(Ref<System::Type> wanted);

    Ref<RederEngine::Transform> owner;
    Ref<RederEngine::Transform> container;
};

// Fires once per level start, when a body on the hero's layer enters its trigger.
class OnceTriggerElement final : public TargetedElement
{
    REDER_CLASS(OnceTriggerElement, TargetedElement);
    static constexpr int32_t kHeroLayer = 1;
    static constexpr int32_t kTriggeredState = 1;

    void StartInSpace(Ref<LevelSpace> space) override;
    void OnEntered(Ref<RederEngine::Collider2D> collider);
    Ref<System::String> get_ClassText() override;

    Ref<System::ActionOf<RederEngine::Collider2D>> onEntered;
    Ref<AnimStatePlayer> animation;
    Ref<TriggerPairRelay> trigger;
    Ref<RederEngine::Transform> body;
    bool triggered;
};
