#include "game/world/elements/AttachmentRegistry.h"

#include "api/core/Application.h"
#include "api/core/GameObject.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedList.h"

namespace
{
using RederEngine::Object;

void DestroyObjectOf(const Ref<RederEngine::Transform>& transform)
{
    if (Object::OperatorBool(transform))
        Object::DestroyImmediate(transform->get_gameObject());
}
} // namespace

Ref<AttachmentRegistry> AttachmentRegistry::get_Instance()
{
    Ref<AttachmentRegistry>& instance = StaticsOf<AttachmentRegistry>().instance;
    if (!Object::OperatorBool(instance))
        instance = Object::FindObjectOfTypeGeneric<AttachmentRegistry>();
    return instance;
}

void AttachmentRegistry::Start()
{
    if (RederEngine::Application::get_isPlaying())
        Object::Destroy(get_gameObject(), 0.0f);
    else
        Initialise();
}

void AttachmentRegistry::ClearChildren()
{
    Ref<RederEngine::Transform> own = get_transform();
    for (int32_t i = own->get_childCount() - 1; i >= 0; --i)
        Object::DestroyImmediate(own->GetChild(i)->get_gameObject());
}

void AttachmentRegistry::Initialise()
{
    if (!owners)
        owners = New<System::Collections::Generic::Dictionary<RederEngine::Transform, RederEngine::Object>>();
    if (!attachments)
    {
        attachments = New<System::Collections::Generic::Dictionary<RederEngine::Object, Attachment>>();
        ClearChildren();
    }
}

void AttachmentRegistry::Refresh()
{
    if (!get_enabled())
        return;
    Initialise();
    Ref<System::Collections::Generic::List<RederEngine::Object>> stale = New<System::Collections::Generic::List<RederEngine::Object>>();
    // A callback may detach its owner (a preview with nothing to show): walk a copy of the owners
    // and skip any detached meanwhile.
    Ref<System::Collections::Generic::List<RederEngine::Object>> walked = New<System::Collections::Generic::List<RederEngine::Object>>();
    for (auto entry : *attachments)
        walked->Add(entry.key);
    for (int32_t i = 0; i < walked->get_Count(); ++i)
    {
        const Ref<RederEngine::Object> owner = (*walked)[i];
        Ref<Attachment> attachment;
        if (!attachments->TryGetValue(owner, attachment))
            continue;
        if (!Object::OperatorBool(owner) || !Object::OperatorBool(attachment->target))
            stale->Add(owner);
        else if (attachment->callback && !attachment->keep)
            attachment->callback->Invoke(attachment->target);
    }
    for (int32_t i = 0; i < stale->get_Count(); ++i)
    {
        Ref<Attachment> attachment;
        if (!attachments->TryGetValue((*stale)[i], attachment))
            continue;
        if (attachment->target)
            owners->Remove(attachment->target);
        DestroyObjectOf(attachment->target);
        attachments->Remove((*stale)[i]);
    }
}

bool AttachmentRegistry::Detach(Ref<RederEngine::Object> owner)
{
    Initialise();
    Ref<Attachment> attachment;
    if (!owner || !attachments->TryGetValue(owner, attachment))
        return false;
    attachments->Remove(owner);
    if (attachment->target)
        owners->Remove(attachment->target);
    DestroyObjectOf(attachment->target);
    return true;
}

Ref<RederEngine::Object> AttachmentRegistry::OwnerOf(Ref<RederEngine::Transform> transform)
{
    Initialise();
    Ref<RederEngine::Object> owner;
    if (transform)
        owners->TryGetValue(transform, owner);
    return owner;
}

Ref<RederEngine::Transform> AttachmentRegistry::Get(Ref<RederEngine::Object> owner)
{
    Initialise();
    Ref<Attachment> attachment;
    if (owner && attachments->TryGetValue(owner, attachment))
        return attachment->target;
    return nullptr;
}

Ref<Attachment> AttachmentRegistry::Keep(Ref<RederEngine::Transform> transform)
{
    Ref<RederEngine::Object> owner = OwnerOf(transform);
    Ref<Attachment> attachment;
    if (owner && attachments->TryGetValue(owner, attachment))
        return attachment->Keep();
    return nullptr;
}

void AttachmentRegistry::AttachIfMissing(Ref<RederEngine::Object> owner, Ref<AttachmentFactory> factory, Ref<System::ActionOf<RederEngine::Transform>> callback)
{
    if (!Object::OperatorBool(Get(owner)))
        Attach(owner, factory->Invoke(), callback);
}

void AttachmentRegistry::Attach(Ref<RederEngine::Object> owner, Ref<RederEngine::Transform> transform, Ref<System::ActionOf<RederEngine::Transform>> callback)
{
    if (!owner || !Object::OperatorBool(transform))
        return;
    Initialise();
    Ref<Attachment> attachment;
    if (attachments->TryGetValue(owner, attachment))
    {
        if (attachment->target)
            owners->Remove(attachment->target);
        DestroyObjectOf(attachment->target);
    }
    else
    {
        attachment = New<Attachment>();
        attachments->Add(owner, attachment);
    }
    owners->set_Item(transform, owner);
    Ref<RederEngine::Rigidbody2D> body = transform->GetComponent<RederEngine::Rigidbody2D>();
    if (Object::OperatorBool(body))
        body->set_simulated(false);
    attachment->target = transform;
    attachment->callback = callback;
    transform->SetParent(get_transform());
}

REDER_CLASS_BEGIN(AttachmentFactory, "", "AttachmentFactory")
REDER_CLASS_END()

REDER_CLASS_BEGIN(Attachment, "", "Attachment")
    REDER_FIELD(target);
    REDER_FIELD(callback);
    REDER_FIELD(keep);
    REDER_METHOD(Keep);
REDER_CLASS_END()

REDER_CLASS_BEGIN(AttachmentRegistry, "", "AttachmentRegistry")
    REDER_STATICS();
    REDER_STATIC_FIELD(instance);
    REDER_FIELD(attachments);
    REDER_FIELD(owners);
    REDER_METHOD(get_Instance);
    REDER_METHOD(Start);
    REDER_METHOD(Update);
    REDER_METHOD(ClearChildren);
    REDER_METHOD(Refresh);
    REDER_METHOD(Initialise);
    REDER_METHOD(Detach);
    REDER_METHOD(OwnerOf);
    REDER_METHOD(Get);
    REDER_METHOD(Keep);
    REDER_METHOD(AttachIfMissing);
    REDER_METHOD(Attach);
REDER_CLASS_END()
