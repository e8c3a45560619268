// The level-element bases: numbered outputs wired to other elements' numbered inputs (a flat wire
// list and an output table), the point element and the targeted element, and the body element
// that joints attach to.
// Every area's placed objects derive from these, so they sit with the session; their members
// are defined in game/world/level/LevelElement.cpp, where the level runtime they start in is known.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/Transform.h"
#include "api/core/math/Quaternion.h"
#include "api/core/math/Vector3.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "api/core/math/Vector2.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/session/wiring/LevelSpace.h"

class LevelElement;
class LevelRuntime;

class LevelElement : public RederEngine::MonoBehaviour
{
    REDER_CLASS(LevelElement, RederEngine::MonoBehaviour);

    // One wire: to the target's input, on the sender's output.
    class Connection final : public System::Object
    {
        REDER_CLASS(Connection, System::Object);
        bool Equals(System::Object* other) override;
        int32_t GetHashCode() override { return inputId * 31 + outputId; }

        Ref<LevelElement> target;
        int32_t inputId;
        int32_t outputId;
    };

    // Wires in authored order.
    class ConnectionList final : public System::Object
    {
        REDER_CLASS(ConnectionList, System::Object);
        // Every wire of the output, in order; the last matching wire's reply, null when none matched.
        Ref<System::Object> SendToConnections(int32_t outputId, Ref<System::Object> value);
        Ref<System::Array<Connection>> connections;
    };

    // One wire list per output position.
    class OutputTable final : public System::Object
    {
        REDER_CLASS(OutputTable, System::Object);
        Ref<System::Array<ConnectionList>> outputs;
    };

    // Firings nested deeper than this are stopped with an error: wiring that feeds an output back
    // into itself would recurse without end.
    static constexpr int32_t kMaxFiringDepth = 64;
    struct Statics
    {
        int32_t firingDepth;
    };

    // The flat wiring: every wire whose output id matches; the last reply.
    Ref<System::Object> FireOutput(int32_t outputId, Ref<System::Object> value);
    // The tabular wiring: every wire of the output position; null past the last output.
    Ref<System::Object> FireOutputAt(int32_t position, Ref<System::Object> value);
    Ref<System::Array<LevelElement::Connection>> GetOutputConnections(int32_t position);
    virtual RederEngine::Quaternion get_Rotation();
    virtual RederEngine::Vector3 get_Position();
    virtual void set_Rotation(RederEngine::Quaternion value);
    virtual void set_Position(RederEngine::Vector3 value);
    // The pose relative to a space (null: none); the base uses its own transform's world pose.
    virtual RederEngine::Quaternion GetSpaceRotation(Ref<LevelSpace> space);
    virtual RederEngine::Vector3 GetSpacePosition(Ref<LevelSpace> space);
    virtual void SetSpaceRotation(Ref<LevelSpace> space, RederEngine::Quaternion value);
    virtual void SetSpacePosition(Ref<LevelSpace> space, RederEngine::Vector3 value);
    // A value arriving on an input; the reply goes back to the sender.
    virtual Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value);
    virtual Ref<LevelElement::OutputTable> get_Outputs() { return outputs; }
    virtual Ref<LevelElement::ConnectionList> get_Connections() { return connections; }
    virtual void DrawGizmos() {}
    // The level start of the runtime's start-up receivers (the engine's Start takes no arguments).
    // Kinds that need the runtime itself override this; the default starts in the level as a space.
    virtual void StartInLevel(Ref<LevelRuntime> runtime);
    // The level start within a space: the running level, or the level a compound was placed in.
    virtual void StartInSpace(Ref<LevelSpace> space) { (void)space; }
    // A constant text per element class; none by default.
    virtual Ref<System::String> get_ClassText() { return nullptr; }
    // A constant number per element class, read by sound posts and the level's own tools; 0 by default.
    virtual int32_t get_ClassNumber() { return 0; }
    virtual void set_Outputs(Ref<LevelElement::OutputTable> value) { outputs = value; }
    virtual void set_Connections(Ref<LevelElement::ConnectionList> value) { connections = value; }
    // Adds a wire to the flat list (for elements made in code).
    void Connect(int32_t outputId, const Ref<LevelElement>& target, int32_t inputId);

    // The stored wiring that the getters answer; kinds may answer their own instead.
    Ref<LevelElement::ConnectionList> connections;
    Ref<LevelElement::OutputTable> outputs;
};
