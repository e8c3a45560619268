#include "game/characters/core/tests/CreatureAttackWorld.h"

#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "engine/core/time/Clock.h"
#include "engine/objects/TimeManager.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/session/context/AssetRegistry.h"

namespace CharacterTests
{
std::vector<RederEngine::Vector2> launches;
std::vector<RederEngine::Vector2> aims;

void RecordingProjectile::SetVelocity(float x, float y)
{
    ProjectileBase::SetVelocity(x, y);
    launches.push_back({x, y});
    if (Ref<System::Collections::Generic::List<ProjectileBase>> launched = StaticsOf<RecordingProjectile>().launched)
        launched->Add(this);
}

void AimRecordingAttack::Fire(float x, float y)
{
    aims.push_back({x, y});
}

void CreatureAttackTest::SetUp()
{
    HeroWorldTest::SetUp();
    launches.clear();
    aims.clear();
    // The pools need the registry's entry table.
    (*StaticsOf<AssetRegistry>().slots)[AssetRegistry::kEntryTableSlot] = Cast<EntryTable>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<EntryTable>()));
    MakeGround(0.0f, -0.5f, 60.0f, 1.0f); // top at y 0
}

void CreatureAttackTest::Step(Walker& walker, int32_t frames)
{
    for (int32_t i = 0; i < frames; ++i)
    {
        Frame();
        walker.ground->UpdateGround(true);
        walker.character->Update();
        walker.body->Update();
    }
}

void CreatureAttackTest::Jump(float seconds)
{
    m_Clock->AdvanceSeconds(seconds);
    m_Time->Update();
}

Ref<RederEngine::BoxCollider2D> CreatureAttackTest::AddHitbox(Walker& walker)
{
    Ref<RederEngine::GameObject> object = New<RederEngine::GameObject>(Str("hitbox"));
    object->get_transform()->SetParent(walker.character->get_transform(), false);
    Ref<RederEngine::BoxCollider2D> box = object->AddComponent<RederEngine::BoxCollider2D>();
    box->set_isTrigger(true);
    return box;
}

Ref<RecordingProjectile> CreatureAttackTest::MakeProjectilePrefab(float gravityScale)
{
    Ref<RederEngine::GameObject> object = New<RederEngine::GameObject>(Str("bolt"));
    object->get_transform()->set_position({100.0f, 100.0f, 0.0f});
    Ref<RederEngine::Rigidbody2D> body = object->AddComponent<RederEngine::Rigidbody2D>();
    body->set_gravityScale(gravityScale);
    body->set_simulated(false);
    Ref<RecordingProjectile> projectile = object->AddComponent<RecordingProjectile>();
    projectile->body = body;
    projectile->timer = 4.0f;
    return projectile;
}
} // namespace CharacterTests

REDER_CLASS_BEGIN(CharacterTests::RecordingProjectile, "CharacterTests", "RecordingProjectile")
    REDER_STATICS();
    REDER_STATIC_FIELD(launched);
    REDER_METHOD(SetVelocity);
REDER_CLASS_END()

REDER_CLASS_BEGIN(CharacterTests::AimRecordingAttack, "CharacterTests", "AimRecordingAttack")
    REDER_METHOD(Fire);
REDER_CLASS_END()
