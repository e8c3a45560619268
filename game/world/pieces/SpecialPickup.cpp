#include "game/world/pieces/SpecialPickup.h"

#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/characters/hero/Hero.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/session/levels/RunSnapshot.h"
#include "game/world/level/LevelRuntime.h"
#include "game/session/interfaces/HudEvents.h"

namespace
{
Ref<LevelRuntime> SpecialPickupLevel()
{
    Ref<GameDirector> director = GameDirector::get_Instance();
    return RederEngine::Object::OperatorBool(director) ? director->get_CurrentLevel() : nullptr;
}
} // namespace

bool SpecialPickup::Report()
{
    Ref<LevelRuntime> level = SpecialPickupLevel();
    return RederEngine::Object::OperatorBool(level) && level->CollectSpecialPickup(this);
}

void SpecialPickup::OnTriggerEnter2D(Ref<RederEngine::Collider2D> collider)
{
    if (!Hero::FromCollider(collider))
        return;
    Ref<LevelRuntime> level = SpecialPickupLevel();
    if (!RederEngine::Object::OperatorBool(level) || !level->RecordSecret(this))
        return;
    Ref<RederEngine::Rigidbody2D> body = RederEngine::Object::OperatorBool(collectible) ? collectible->GetComponent<RederEngine::Rigidbody2D>() : nullptr;
    if (RederEngine::Object::OperatorBool(body))
        body->set_simulated(false);
    // The first overlay flies it into its slot and removes it; without one it goes at once.
    if (!HudEvents::FirstOverlayShown())
        get_gameObject()->SetActive(false);
}

REDER_CLASS_BEGIN(SpecialPickup, "", "SpecialPickup")
    REDER_IMPLEMENTS(SecretItem);
    REDER_METHOD(get_SecretId);
    REDER_FIELD(slot);
    REDER_FIELD(collectible);
    REDER_METHOD(Report);
    REDER_METHOD(OnTriggerEnter2D);
REDER_CLASS_END()
