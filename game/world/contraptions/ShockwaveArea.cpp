#include "game/world/contraptions/ShockwaveArea.h"

#include <cmath>
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/Gizmos.h"
#include "api/core/Renderer.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "api/core/math/Mathf.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/core/Character.h"
#include "game/framework/kinds/ObjectKindTable.h"

using RederEngine::Mathf;
using RederEngine::Rigidbody2D;
using RederEngine::Time;
using RederEngine::Vector2;

namespace
{
float PlaneLength(Vector2 v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

float PushMassFactor(const Ref<Rigidbody2D>& body)
{
    return std::fmin(1.0f, body->get_mass());
}
} // namespace

Ref<PushRecord> PushRecord::Make(float timeLeft, Vector2 velocity, Ref<PooledEffect> effect)
{
    Ref<PushRecord> record = New<PushRecord>();
    record->timeLeft = timeLeft;
    record->velocity = velocity;
    record->speed = PlaneLength(velocity);
    record->effect = effect;
    return record;
}

bool PushRecord::Update(Ref<Rigidbody2D> pushed, float forceScale)
{
    if (timeLeft > 0.0f && RederEngine::Object::OperatorBool(pushed))
    {
        // A push of speed 0 has no direction: it only runs out its time.
        const Vector2 u = speed > 0.0f ? Vector2{velocity.x / speed, velocity.y / speed} : Vector2{0.0f, 0.0f};
        const Vector2 v = pushed->get_velocity();
        const float along = u.x * v.x + u.y * v.y;
        if (speed > 0.0f && along < speed)
        {
            const float scale = PushMassFactor(pushed) * forceScale * std::fmin(1.0f, (speed - along) / speed);
            pushed->AddForce({u.x * scale, u.y * scale}, RederEngine::ForceMode2D::Force);
        }
        timeLeft -= Time::get_deltaTime();
        if (RederEngine::Object::OperatorBool(effect))
        {
            const Vector2 p = pushed->get_position();
            effect->get_transform()->set_localPosition({p.x, p.y, 0.0f});
        }
        return true;
    }
    if (RederEngine::Object::OperatorBool(effect))
        effect->Stop();
    return false;
}

void ShockwaveArea::ctor()
{
    pushDuration = 1.0f;
    pushSpeed = 6.0f;
    pushForce = 150.0f;
    maxMass = 5.0f;
}

void ShockwaveArea::FindBody()
{
    if (!RederEngine::Object::OperatorBool(body))
        body = GetComponent<Rigidbody2D>();
    if (RederEngine::Object::OperatorBool(body))
        body->SetKinematic(true);
}

void ShockwaveArea::Start()
{
    Init();
    if (hitEffect)
        hitEffect->Prepare();
}

void ShockwaveArea::Init()
{
    if (pushes)
        return;
    for (int32_t i = 0; i < stages->get_Length(); ++i)
        (*stages)[i]->trigger->set_enabled(false);
    set_enabled(false);
    pushes = New<System::Collections::Generic::Dictionary<Rigidbody2D, PushRecord>>();
}

void ShockwaveArea::Activate()
{
    Init();
    if (get_enabled())
        return;
    elapsed = 0.0f;
    stageIndex = 0;
    set_enabled(true);
    (*stages)[0]->trigger->set_enabled(true);
}

void ShockwaveArea::ActivateAt(RederEngine::Vector3 position)
{
    body->set_position({position.x, position.y});
    Activate();
}

void ShockwaveArea::Push(Ref<Rigidbody2D> pushed, Ref<Character> character, Vector2 direction)
{
    (void)character;
    Ref<RederEngine::Transform> at = pushed->get_transform();
    const RederEngine::Vector3 local = at->get_localPosition();
    Ref<PooledEffect> effect = hitEffect ? hitEffect->Spawn(at->get_parent(), local.x, local.y, local.z) : nullptr;
    pushes->Add(pushed, PushRecord::Make(pushDuration, {direction.x * pushSpeed, direction.y * pushSpeed}, effect));
}

void ShockwaveArea::OnBodyEnter(Ref<RederEngine::Collider2D> collider)
{
    Ref<Rigidbody2D> b = collider->get_attachedRigidbody();
    if (!RederEngine::Object::OperatorBool(b) || b->IsKinematic() || pushes->ContainsKey(b))
        return;
    if (!(b->get_mass() < maxMass))
        return;
    Ref<ShockwaveStage> stage = (*stages)[stageIndex];
    if (stage->impulse <= 0.0f)
    {
        pushes->Add(b, PushRecord::Spent());
        return;
    }
    const Vector2 from = body->get_position();
    const Vector2 to = b->get_position();
    const Vector2 d{to.x - from.x, to.y - from.y};
    const float length = PlaneLength(d);
    const Vector2 direction = length < 1e-4f ? Vector2{0.0f, 1.0f} : Vector2{d.x / length, d.y / length};
    Ref<Character> character = b->GetComponent<Character>();
    if (!RederEngine::Object::OperatorBool(character))
    {
        pushes->Add(b, PushRecord::Spent());
        const float scale = stage->impulse * PushMassFactor(b);
        b->AddForce({direction.x * scale, direction.y * scale}, RederEngine::ForceMode2D::Impulse);
        return;
    }
    if (ObjectKindTable::get_Instance()->Relates(static_cast<int32_t>(kind), character->kind))
        Push(b, character, direction);
    else
        pushes->Add(b, PushRecord::Spent());
}

void ShockwaveArea::Update()
{
    bool running = false;
    for (const auto& entry : *pushes)
        running = entry.value->Update(entry.key, pushForce) || running;
    elapsed += Time::get_deltaTime();
    const int32_t count = stages->get_Length();
    if (stageIndex < count)
    {
        if (elapsed > stageDuration)
        {
            (*stages)[stageIndex]->trigger->set_enabled(false);
            elapsed = 0.0f;
            stageIndex += 1;
            if (stageIndex < count)
                (*stages)[stageIndex]->trigger->set_enabled(true);
        }
    }
    else if (!running)
    {
        set_enabled(false);
        pushes->Clear();
    }
}

REDER_CLASS_BEGIN(ShockwaveStage, "", "ShockwaveStage")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(trigger);
    REDER_FIELD(impulse);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(PushRecord, "", "PushRecord")
    REDER_FIELD(timeLeft);
    REDER_FIELD(velocity);
    REDER_FIELD(speed);
    REDER_FIELD(effect);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Make);
    REDER_METHOD(Spent);
    REDER_METHOD(Update);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ShockwaveArea, "", "ShockwaveArea")
    REDER_FIELD(body);
    REDER_FIELD(pushes);
    REDER_FIELD(stageDuration);
    REDER_FIELD(elapsed);
    REDER_FIELD(stageIndex);
    REDER_FIELD(stages);
    REDER_FIELD(pushDuration);
    REDER_FIELD(pushSpeed);
    REDER_FIELD(pushForce);
    REDER_FIELD(maxMass);
    REDER_FIELD(hitEffect);
    REDER_FIELD(kind);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(FindBody);
    REDER_METHOD(Awake);
    REDER_METHOD(Start);
    REDER_METHOD(Init);
    REDER_METHOD(Activate);
    REDER_METHOD(ActivateAt);
    REDER_METHOD(Push);
    REDER_METHOD(OnBodyEnter);
    REDER_METHOD(OnTriggerEnter2D);
    REDER_METHOD(Update);
REDER_CLASS_END()
