#include "game/levels/pieces/ParticleCloudPool.h"

#include "api/core/Transform.h"

void ParticleCloudPool::Initialise()
{
    inUse = New<System::Collections::Generic::HashSet<Entry>>();
    free = New<System::Collections::Generic::Stack<Entry>>();
    for (int32_t i = 0; i < 2; ++i)
        Release(CreateEntry());
}

Ref<ParticleCloudPool::Entry> ParticleCloudPool::CreateEntry()
{
    Ref<Entry> entry = New<Entry>();
    entry->object = New<RederEngine::GameObject>(Str("particles"));
    entry->transform = entry->object->get_transform();
    entry->transform->SetParent(get_transform(), false);
    return entry;
}

Ref<ParticleCloudPool::Entry> ParticleCloudPool::Spawn(float x, float y, float z)
{
    Ref<Entry> entry = free->get_Count() > 0 ? free->Pop() : CreateEntry();
    entry->transform->set_localPosition({x, y, z});
    entry->object->SetActive(true);
    inUse->Add(entry);
    return entry;
}

void ParticleCloudPool::Release(Ref<Entry> entry)
{
    entry->object->SetActive(false);
    free->Push(entry);
}

void ParticleCloudPool::ReleaseAll()
{
    for (const Ref<Entry>& entry : *inUse)
        Release(entry);
    inUse->Clear();
}

Ref<TimedAction> ParticleCloudPool::ScatterAndRelease(Ref<Entry> entry)
{
    Ref<PendingRelease> pending = New<PendingRelease>();
    pending->pool = this;
    pending->entry = entry;
    Ref<ScatterWait> wait = New<ScatterWait>(kScatterSeconds);
    wait->add_Completed(ActionEventHandler::Bind(pending, &PendingRelease::Complete));
    wait->Start();
    return wait;
}

void ParticleCloudPool::PendingRelease::Complete(Ref<System::Object>, Ref<ActionEventArgs>)
{
    // The level may have been unloaded during the wait.
    if (!pool || !entry || !entry->object)
        return;
    // Only an entry still in use: one released meanwhile would otherwise stand twice on the free
    // stack and be handed to two spawners.
    if (pool->inUse->Remove(entry))
        pool->Release(entry);
}

REDER_CLASS_BEGIN(ScatterWait, "", "ScatterWait")
    REDER_CONSTRUCTOR(void(float));
    REDER_METHOD(Apply);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ParticleCloudPool::Entry, "", "Entry")
    REDER_FIELD(object);
    REDER_FIELD(transform);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ParticleCloudPool::PendingRelease, "", "PendingRelease")
    REDER_FIELD(pool);
    REDER_FIELD(entry);
    REDER_METHOD(Complete);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ParticleCloudPool, "", "ParticleCloudPool")
    REDER_FIELD(inUse);
    REDER_FIELD(free);
    REDER_METHOD(Initialise);
    REDER_METHOD(Spawn);
    REDER_METHOD(Release);
    REDER_METHOD(ReleaseAll);
    REDER_METHOD(ScatterAndRelease);
REDER_CLASS_END()
