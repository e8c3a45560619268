#include "game/world/pieces/tests/PieceRig.h"

#include "api/core/Transform.h"

#include "api/core/GameObject.h"
#include "api/physics2d/Collider2D.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/pose/PoseAnimStatePlayer.h"

namespace CharacterTests
{
Ref<PooledPiece> MakePiecePrefab(float depth)
{
    Ref<RederEngine::GameObject> root = New<RederEngine::GameObject>(Str("piece"));
    root->SetActive(false);
    Ref<RederEngine::Rigidbody2D> body = root->AddComponent<RederEngine::Rigidbody2D>();
    body->set_bodyType(RederEngine::RigidbodyType2D::Kinematic);
    root->AddComponent<RederEngine::CircleCollider2D>()->set_isTrigger(true);
    Ref<RederEngine::GameObject> look = New<RederEngine::GameObject>(Str("look"));
    look->get_transform()->SetParent(root->get_transform(), false);
    look->get_transform()->set_localPosition({0.0f, 0.0f, depth});
    Ref<PoseMeshRenderer> renderer = look->AddComponent<PoseMeshRenderer>();
    Ref<PoseAnimStatePlayer> player = look->AddComponent<PoseAnimStatePlayer>();
    player->set_PoseTarget(renderer);
    Ref<PooledPiece> piece = root->AddComponent<PooledPiece>();
    piece->animPlayer = player;
    piece->follower = root->AddComponent<PieceFollower>();
    piece->follower->body = body;
    piece->touch = root->AddComponent<TouchRelay>();
    return piece;
}
} // namespace CharacterTests
