#include "game/session/wiring/LevelElement.h"
#include "game/session/wiring/LevelSpace.h"
#include "game/world/level/LevelRuntime.h"

#include "api/core/Debug.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "api/core/GameObject.h"
#include "game/framework/utils/CollectionUtil.h"
#include <string>

namespace
{
// Counts the nesting of firings; a destroyed target is a missing one.
class FiringScope
{
public:
    FiringScope() : m_Depth(StaticsOf<LevelElement>().firingDepth)
    {
        if (m_Depth >= LevelElement::kMaxFiringDepth)
        {
            RederEngine::Debug::LogError(Str("LevelElement: outputs fired more than 64 deep (a wiring cycle); the firing stops"));
            ThrowNew<System::InvalidOperationException>(Str("wiring cycle"));
        }
        ++m_Depth;
    }
    ~FiringScope() { --m_Depth; }
    FiringScope(const FiringScope&) = delete;
    FiringScope& operator=(const FiringScope&) = delete;

private:
    int32_t& m_Depth;
};

Ref<System::Object> Deliver(const Ref<LevelElement::Connection>& wire, Ref<System::Object> value)
{
    if (!wire || !RederEngine::Object::OperatorBool(wire->target))
        ThrowNew<System::NullReferenceException>(Str("a wire without a live target"));
    return wire->target->OnInput(wire->inputId, value);
}
} // namespace

bool LevelElement::Connection::Equals(System::Object* other)
{
    LevelElement::Connection* wire = dynamic_cast<LevelElement::Connection*>(other);
    return wire != nullptr && RederEngine::Object::OperatorEquals(target, wire->target) && inputId == wire->inputId && outputId == wire->outputId;
}

Ref<System::Object> LevelElement::ConnectionList::SendToConnections(int32_t outputId, Ref<System::Object> value)
{
    FiringScope scope;
    Ref<System::Object> reply;
    for (int32_t i = 0; connections && i < connections->get_Length(); ++i)
    {
        Ref<LevelElement::Connection> wire = (*connections)[i];
        if (!wire)
            ThrowNew<System::NullReferenceException>();
        if (wire->outputId == outputId)
            reply = Deliver(wire, value);
    }
    return reply;
}

Ref<System::Object> LevelElement::FireOutput(int32_t outputId, Ref<System::Object> value)
{
    Ref<LevelElement::ConnectionList> list = get_Connections();
    if (!list)
        ThrowNew<System::NullReferenceException>(Str("FireOutput on an element without flat wiring"));
    return list->SendToConnections(outputId, value);
}

Ref<System::Object> LevelElement::FireOutputAt(int32_t position, Ref<System::Object> value)
{
    Ref<LevelElement::OutputTable> table = get_Outputs();
    if (!table || !table->outputs)
        ThrowNew<System::NullReferenceException>(Str("FireOutputAt on an element without an output table"));
    if (position < 0)
        ThrowNew<System::IndexOutOfRangeException>();
    if (position >= table->outputs->get_Length())
        return nullptr;
    Ref<LevelElement::ConnectionList> list = (*table->outputs)[position];
    if (!list || !list->connections)
        ThrowNew<System::NullReferenceException>();
    FiringScope scope;
    Ref<System::Object> reply;
    for (int32_t i = 0; i < list->connections->get_Length(); ++i)
        reply = Deliver((*list->connections)[i], value);
    return reply;
}

Ref<System::Array<LevelElement::Connection>> LevelElement::GetOutputConnections(int32_t position)
{
    Ref<LevelElement::OutputTable> table = get_Outputs();
    if (!table || !table->outputs)
        return nullptr;
    if (position < 0)
        ThrowNew<System::IndexOutOfRangeException>();
    if (position >= table->outputs->get_Length() || !(*table->outputs)[position])
        return nullptr;
    return (*table->outputs)[position]->connections;
}

RederEngine::Quaternion LevelElement::get_Rotation()
{
    return get_transform()->get_rotation();
}

RederEngine::Vector3 LevelElement::get_Position()
{
    return get_transform()->get_position();
}

void LevelElement::set_Rotation(RederEngine::Quaternion value)
{
    get_transform()->set_rotation(value);
}

void LevelElement::set_Position(RederEngine::Vector3 value)
{
    get_transform()->set_position(value);
}

Ref<System::Object> LevelElement::OnInput(int32_t, Ref<System::Object>)
{
    return nullptr;
}

void LevelElement::Connect(int32_t outputId, const Ref<LevelElement>& target, int32_t inputId)
{
    if (!connections)
        connections = New<LevelElement::ConnectionList>();
    const int32_t count = CollectionUtil::LengthOrZero(connections->connections);
    Ref<System::Array<LevelElement::Connection>> grown = System::Array<LevelElement::Connection>::New(count + 1);
    for (int32_t i = 0; i < count; ++i)
        (*grown)[i] = (*connections->connections)[i];
    Ref<LevelElement::Connection> wire = New<LevelElement::Connection>();
    wire->target = target;
    wire->inputId = inputId;
    wire->outputId = outputId;
    (*grown)[count] = wire;
    connections->connections = grown;
}

RederEngine::Quaternion LevelElement::GetSpaceRotation(Ref<LevelSpace>)
{
    return get_transform()->get_rotation();
}

RederEngine::Vector3 LevelElement::GetSpacePosition(Ref<LevelSpace>)
{
    return get_transform()->get_position();
}

void LevelElement::SetSpaceRotation(Ref<LevelSpace>, RederEngine::Quaternion value)
{
    get_transform()->set_rotation(value);
}

void LevelElement::SetSpacePosition(Ref<LevelSpace>, RederEngine::Vector3 value)
{
    get_transform()->set_position(value);
}

void LevelElement::StartInLevel(Ref<LevelRuntime> runtime)
{
    StartInSpace(runtime);
}

REDER_CLASS_BEGIN(LevelElement::Connection, "", "LevelElement/Connection")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(target);
    REDER_FIELD(inputId);
    REDER_FIELD(outputId);
REDER_CLASS_END()

REDER_CLASS_BEGIN(LevelElement::ConnectionList, "", "LevelElement/ConnectionList")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(connections);
    REDER_METHOD(SendToConnections);
REDER_CLASS_END()

REDER_CLASS_BEGIN(LevelElement::OutputTable, "", "LevelElement/OutputTable")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(outputs);
REDER_CLASS_END()

REDER_CLASS_BEGIN(LevelElement, "", "LevelElement")
    REDER_STATICS();
    REDER_STATIC_FIELD(firingDepth);
    REDER_FIELD(connections);
    REDER_FIELD(outputs);
    REDER_METHOD(FireOutput);
    REDER_METHOD(FireOutputAt);
    REDER_METHOD(GetOutputConnections);
    REDER_METHOD(get_Rotation);
    REDER_METHOD(get_Position);
    REDER_METHOD(set_Rotation);
    REDER_METHOD(set_Position);
    REDER_METHOD(OnInput);
    REDER_METHOD(get_Outputs);
    REDER_METHOD(get_Connections);
    REDER_METHOD(DrawGizmos);
    REDER_METHOD(GetSpaceRotation);
    REDER_METHOD(GetSpacePosition);
    REDER_METHOD(SetSpaceRotation);
    REDER_METHOD(SetSpacePosition);
    REDER_METHOD(StartInLevel);
    REDER_METHOD(StartInSpace);
    REDER_METHOD(get_ClassText);
    REDER_METHOD(set_Outputs);
    REDER_METHOD(set_Connections);
    REDER_METHOD(Connect);
REDER_CLASS_END()
