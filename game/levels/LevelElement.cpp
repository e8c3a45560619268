#include "game/levels/LevelElement.h"

#include "engine/scripting/runtime/ManagedNew.h"

Ref<System::Object> LevelElement::OnInput(int32_t, Ref<System::Object>)
{
    return nullptr;
}

Ref<System::Object> LevelElement::FireOutput(int32_t outputId, Ref<System::Object> value)
{
    Ref<System::Object> reply;
    if (connections.Get() == nullptr)
        return reply;
    for (int32_t i = 0; i < connections->get_Count(); ++i)
    {
        Ref<LevelConnection> connection = (*connections)[i];
        if (connection->output == outputId && connection->target)
            reply = connection->target->OnInput(connection->input, value);
    }
    return reply;
}

void LevelElement::Connect(int32_t outputId, const Ref<LevelElement>& target, int32_t inputId)
{
    if (connections.Get() == nullptr)
        connections = New<System::Collections::Generic::List<LevelConnection>>();
    Ref<LevelConnection> connection = New<LevelConnection>();
    connection->output = outputId;
    connection->target = target;
    connection->input = inputId;
    connections->Add(connection);
}

Ref<RederEngine::Transform> PointElement::GetReferenceTransform(Ref<RederEngine::Component> reference)
{
    return TargetedElement::ResolveTransform(this, reference);
}

Ref<RederEngine::Transform> TargetedElement::ResolveTransform(const Ref<LevelElement>& element, const Ref<RederEngine::Component>& reference)
{
    if (reference)
        return reference->get_transform();
    return element->get_transform();
}

REDER_CLASS_BEGIN(LevelConnection, "", "LevelConnection")
    REDER_FIELD(output);
    REDER_FIELD(target);
    REDER_FIELD(input);
REDER_CLASS_END()

REDER_CLASS_BEGIN(LevelElement, "", "LevelElement")
    REDER_FIELD_ACCESS(connections, kFieldPrivate);
    REDER_METHOD(OnInput);
    REDER_METHOD(FireOutput);
    REDER_METHOD(Connect);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PointElement, "", "PointElement")
    REDER_FIELD(localPoint);
    REDER_METHOD(get_LocalPoint);
    REDER_METHOD(GetReferenceTransform);
REDER_CLASS_END()

REDER_CLASS_BEGIN(BodyElement, "", "BodyElement")
    REDER_FIELD(body);
    REDER_METHOD(get_Body);
REDER_CLASS_END()

REDER_CLASS_BEGIN(TargetedElement, "", "TargetedElement")
    REDER_FIELD(target);
    REDER_METHOD(ResolveTransform);
REDER_CLASS_END()

