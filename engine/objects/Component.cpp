#include "engine/serialize/TransferImplement.h"
#include "engine/objects/Component.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/objects/GameObject.h"

REDER_IMPLEMENT_CLASS(Reder::Component, "Component", "Reder", 2, kTypeConcrete)

namespace Reder
{
Component::~Component() = default;

const char* Component::GetName() const
{
    GameObject* gameObject = m_GameObject.Get();
    return gameObject != nullptr ? gameObject->GetName() : GetType()->className;
}

void Component::SetName(const char* name)
{
    if (GameObject* gameObject = m_GameObject.Get())
        gameObject->SetName(name);
}

void Component::CheckConsistency()
{
    GameObject* gameObject = m_GameObject.Get();
    if (gameObject == nullptr || gameObject->GetComponentIndex(this) != -1)
        return;
    ErrorStringObject(FormatString("CheckConsistency: GameObject does not reference component %s. Fixing.", GetType()->className).c_str(),
                      gameObject->GetInstanceID());
    gameObject->AddComponentToList(*this);
}

void Component::SetEnabled(bool)
{
    core::string message = FormatString("Component of class '%s' does not support SetEnabled calls. Do not call SetEnabled on this class.",
                                        GetType()->className);
    WarningStringObject(message.c_str(), GetInstanceID());
}

void Component::SendMessage(const MessageId& message, const MessageData& data)
{
    if (GameObject* gameObject = m_GameObject.Get())
        gameObject->SendMessage(message, data);
}
} // namespace Reder

void SendMessageToComponent(Reder::Component& component, const MessageId& message, const MessageData& data)
{
    MessageHandler& handler = GetMessageHandler();
    uint32_t classIndex = component.GetRuntimeTypeIndex();
    if (handler.Supports(classIndex, message.GetIndex()))
        handler.Dispatch(classIndex, &component, message.GetIndex(), data);
}

REDER_IMPLEMENT_TRANSFER(Reder::Component)
