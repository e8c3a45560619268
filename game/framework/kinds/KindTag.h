#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/physics2d/Collider2D.h"
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "engine/scripting/runtime/ManagedList.h"

class KindMessage final : public System::Object
{
    REDER_CLASS(KindMessage, System::Object);
    void ctor(Ref<System::Object> reference, int32_t messageKind)
    {
        target = reference;
        kind = messageKind;
    }
    int32_t kind;
    Ref<System::Object> target;
};

// An object kind on a component: the base of the receivers and of whatever reacts by kind.
class KindTag : public RederEngine::MonoBehaviour
{
    REDER_CLASS(KindTag, RederEngine::MonoBehaviour);
    virtual int32_t get_Kind() { return kind; }
    virtual void set_Kind(int32_t value) { kind = value; }
    virtual void Receive(Ref<KindMessage>) {}
    virtual float GetValue() { return 1.0f; }
    virtual void SetValue(float) {}

    int32_t kind;
};

class KindMessageHandler final : public DelegateOf<KindMessageHandler, void(Ref<KindMessage>, int32_t)>
{
    REDER_CLASS(KindMessageHandler, System::MulticastDelegate);
};

class KindReceiver : public KindTag
{
    REDER_CLASS(KindReceiver, KindTag);
    void ctor() { value = 1.0f; }
    // Raises the event; a receiver whose event was never set is a null reference.
    void Receive(Ref<KindMessage> message) override;
    float GetValue() override { return value; }
    void SetValue(float v) override { value = v; }

    float value;
    Ref<KindMessageHandler> received;
};
