// The level-element bases, standing in until the level runtime arrives: numbered outputs wired to
// other elements' inputs, the point element and the targeted element, and the body element that
// joints attach to.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/Transform.h"
#include "api/core/math/Vector2.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ManagedList.h"

class LevelElement;

// One wire: this element's output to a target's input.
class LevelConnection final : public System::Object
{
    REDER_CLASS(LevelConnection, System::Object);
    int32_t output;
    Ref<LevelElement> target;
    int32_t input;
};

class LevelElement : public RederEngine::MonoBehaviour
{
    REDER_CLASS(LevelElement, RederEngine::MonoBehaviour);

    // A value arriving on an input; the reply goes back to the sender.
    virtual Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value);
    // Sends the value through every connection of the output; the last reply, null when none.
    Ref<System::Object> FireOutput(int32_t outputId, Ref<System::Object> value);
    void Connect(int32_t outputId, const Ref<LevelElement>& target, int32_t inputId);

    Ref<System::Collections::Generic::List<LevelConnection>> connections;
};

// A level element with a 2D local point placed relative to a reference transform.
class PointElement : public LevelElement
{
    REDER_CLASS(PointElement, LevelElement);

    RederEngine::Vector2 get_LocalPoint() const { return localPoint; }
    virtual Ref<RederEngine::Transform> GetReferenceTransform(Ref<RederEngine::Component> reference);

    RederEngine::Vector2 localPoint;
};

// A level element that holds a 2D body.
class BodyElement : public LevelElement
{
    REDER_CLASS(BodyElement, LevelElement);
    Ref<RederEngine::Rigidbody2D> get_Body() { return body; }
    Ref<RederEngine::Rigidbody2D> body;
};

// A level element acting on another element's body.
class TargetedElement : public LevelElement
{
    REDER_CLASS(TargetedElement, LevelElement);

    // The reference's transform while the reference is alive, else the element's own.
    static Ref<RederEngine::Transform> ResolveTransform(const Ref<LevelElement>& element, const Ref<RederEngine::Component>& reference);

    Ref<BodyElement> target;
};
