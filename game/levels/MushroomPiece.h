// MushroomPiece: a launching piece on physics layer 6 that throws the hero, standing in until the
// level elements arrive. It remembers when it last fired; the hero's launch state reads it.
#pragma once
#include "api/core/math/Vector3.h"
#include "api/physics2d/Collider2D.h"
#include "game/levels/LevelElement.h"

class MushroomPiece final : public LevelElement
{
    REDER_CLASS(MushroomPiece, LevelElement);

    static constexpr int32_t kLauncherLayer = 6;

    void ctor();
    // The piece on the collider's body when that object is on the launcher layer.
    static Ref<MushroomPiece> PieceFromCollider(Ref<RederEngine::Collider2D> collider);
    void Fire();
    // Seconds since it last fired; infinity while resting (mode 1).
    float get_Age();
    RederEngine::Vector3 get_Direction() { return {direction.x, direction.y, 0.0f}; }
    RederEngine::Vector3 get_TipPosition();
    float get_Bounciness() { return 1.0f; }
    Ref<RederEngine::Rigidbody2D> get_OwnBody();
    // The piece's up direction in world space.
    RederEngine::Vector3 get_WorldNormal();

    RederEngine::Vector2 direction;
    RederEngine::Vector2 tipOffset;
    int32_t mode;
    float firedTime;
};
