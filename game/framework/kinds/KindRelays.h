// Contacts relayed by object kind: the kind tag an object carries, the receiver that raises an event
// for the kind messages it gets (one that ignores a list of kinds), and the relay that answers
// contacts with objects of a related kind.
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

// Stands in for the contraptions' kind tag until they land: an object kind on a component.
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

class KindListReceiver final : public KindReceiver
{
    REDER_CLASS(KindListReceiver, KindReceiver);
    void Receive(Ref<KindMessage> message) override;

    Ref<System::Collections::Generic::List<int32_t>> ignoredKinds;
};

// (the other collider, its tag).
class KindContactEvent final : public DelegateOf<KindContactEvent, void(Ref<RederEngine::Collider2D>, Ref<KindTag>)>
{
    REDER_CLASS(KindContactEvent, System::MulticastDelegate);
};

class KindContactRelay final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(KindContactRelay, RederEngine::MonoBehaviour);
    // Only colliders on the kind table's layer whose tag's kind this relay's kind relates to.
    void Contact(Ref<RederEngine::Collider2D> collider);

    Ref<KindContactEvent> onContact;
    int32_t kind;
};
