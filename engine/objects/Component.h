// The base of everything a GameObject holds: Transform, behaviours, renderers, colliders, scripts.
// A component belongs to exactly one GameObject (none while detached).
#pragma once
#include "engine/objects/EditorExtension.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/PPtr.h"

class GameObject;

// Why a component leaves the active world.
enum DeactivateMode : int32_t
{
    kDeactivateNormal = 0,
    kDeactivateToDestroyComponent = 1,
    kDeactivateToDestroyGameObject = 2,
};

namespace Reder
{
class Component : public EditorExtension
{
    REDER_DECLARE_CLASS(Component, EditorExtension)
    REDER_DECLARE_TRANSFER()
public:
    explicit Component(MemLabelId label) : EditorExtension(label) {}
    ~Component() override;

    void AwakeAfterLoad(AwakeMode) override {}
    // A GameObject that does not list this component gets it appended.
    void CheckConsistency() override;
    // The GameObject's name; the class name while detached.
    const char* GetName() const override;
    // Renames the GameObject; nothing while detached.
    void SetName(const char* name) override;

    // Keep this order after Object's operations.
    virtual uint32_t GetSupportedMessageMask() const { return 0; }
    virtual void SupportedMessageMaskChanged(uint32_t) {}
    virtual void WillDestroyComponent() {}
    virtual void Deactivate(DeactivateMode) {}
    virtual bool CanBeEnabled() const { return false; }
    virtual bool GetEnabled() const { return true; }
    // Only logs: this class cannot be enabled or disabled.
    virtual void SetEnabled(bool enabled);

    GameObject* GetGameObjectPtr() const { return m_GameObject.Get(); }
    GameObject& GetGameObject() const { return *m_GameObject.Get(); }
    // Sets the link only; the GameObject's list is the caller's business.
    void SetGameObjectInternal(GameObject* gameObject) { m_GameObject = gameObject; }

    // Sends the message to the GameObject's components; nothing while detached.
    void SendMessage(const MessageId& message, const MessageData& data = MessageData());

private:
    DirectPPtr<GameObject> m_GameObject;
};
} // namespace Reder

// Delivers the message to this one component when its class handles it.
void SendMessageToComponent(Reder::Component& component, const MessageId& message, const MessageData& data = MessageData());

template<class TransferFunction>
void Reder::Component::Transfer(TransferFunction& transfer)
{
    if ((transfer.GetFlags() & kTransferSerializedCopy) == 0)
        transfer.Transfer(m_GameObject, "m_GameObject", 65);
}
