#include "game/world/pieces/FreezeZone.h"

#include "api/core/GameObject.h"
#include "game/characters/core/Character.h"

void FreezeZone::Awake()
{
    Init();
    if (hitEffect)
        hitEffect->Prepare();
}

void FreezeZone::Init()
{
    if (touched)
        return;
    zoneCollider->set_enabled(false);
    touched = New<System::Collections::Generic::HashSet<RederEngine::Rigidbody2D>>();
    set_enabled(false);
    openUpdates = 0;
}

void FreezeZone::Play()
{
    Init();
    openUpdates = kOpenUpdates;
    set_enabled(true);
    zoneCollider->set_enabled(true);
    freezeState->Begin();
}

void FreezeZone::Close()
{
    zoneCollider->set_enabled(false);
    set_enabled(false);
}

void FreezeZone::Update()
{
    if (openUpdates == 0)
    {
        Close();
        touched->Clear();
    }
    // Wraps from 0 to 255 once closed, which no longer matters.
    --openUpdates;
}

void FreezeZone::OnTriggerEnter2D(Ref<RederEngine::Collider2D> collider)
{
    Ref<RederEngine::Rigidbody2D> body = collider->get_attachedRigidbody();
    if (!body || !touched->Add(body))
        return;
    Ref<Character> character = body->get_gameObject()->GetComponent<Character>();
    if (!character || !freezeState->TryFreeze(character))
        return;
    if (!hitEffect)
        return;
    Ref<PooledEffect> effect = hitEffect->Spawn(character->get_Model(), 0.0f, character->size * 0.5f, 0.0f);
    if (effect)
        effect->get_transform()->set_localScale({1.0f, 1.0f, 1.0f});
}

REDER_CLASS_BEGIN(FreezeZone, "", "FreezeZone")
    REDER_FIELD(zoneCollider);
    REDER_FIELD(freezeState);
    REDER_FIELD(openUpdates);
    REDER_FIELD(hitEffect);
    REDER_FIELD(touched);
    REDER_METHOD(Awake);
    REDER_METHOD(Init);
    REDER_METHOD(Update);
    REDER_METHOD(OnTriggerEnter2D);
REDER_CLASS_END()
