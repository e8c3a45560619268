// Creatures fighting on the real 2D world: a long floor, a stepping helper for the state machine,
// and pooled projectile prefabs whose launches are recorded.
#pragma once
#include <vector>
#include "api/core/math/Vector2.h"
#include "game/characters/core/ProjectileBase.h"
#include "game/characters/states/RangedAttackStates.h"
#include "game/characters/hero/tests/HeroRig.h"

namespace CharacterTests
{
// Notes every launch velocity in `launches`, and itself in `launched` when that list is set.
class RecordingProjectile final : public ProjectileBase
{
    REDER_CLASS(RecordingProjectile, ProjectileBase);
    struct Statics
    {
        Ref<System::Collections::Generic::List<ProjectileBase>> launched;
    };
    void SetVelocity(float x, float y) override;
};

// Notes every aim point it is asked to fire at.
class AimRecordingAttack final : public RangedAttackState
{
    REDER_CLASS(AimRecordingAttack, RangedAttackState);
    void Fire(float x, float y) override;
};

extern std::vector<RederEngine::Vector2> launches;
extern std::vector<RederEngine::Vector2> aims;

class CreatureAttackTest : public HeroWorldTest
{
protected:
    void SetUp() override;

    // A frame of a creature: the clock and physics, its ground, its state machine and its body.
    void Step(Walker& walker, int32_t frames = 1);
    // Time only, in one frame of the given length (at most a third of a second).
    void Jump(float seconds);
    template<class T>
    Ref<T> Add(Walker& walker)
    {
        Ref<T> state = walker.character->get_gameObject()->template AddComponent<T>();
        state->character = walker.character;
        return state;
    }
    // A child trigger box of the walker, for hitboxes.
    Ref<RederEngine::BoxCollider2D> AddHitbox(Walker& walker);
    // An inactive-looking prefab far away: not simulated, with a recording projectile.
    Ref<RecordingProjectile> MakeProjectilePrefab(float gravityScale);
};
} // namespace CharacterTests
