#include "game/world/pieces/tests/PieceRig.h"

#include "api/core/Transform.h"

#include "api/core/GameObject.h"
#include "api/physics2d/Collider2D.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/pose/PoseAnimStatePlayer.h"
#include "game/framework/pools/PrefabPool.h"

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

Ref<GameConfig> MakeEffectsConfig(const std::vector<std::string>& names)
{
    Ref<GameConfig> config = GameConfig::Create();
    config->effectsPool = New<RederEngine::GameObject>(Str("effects"))->AddComponent<PrefabPool>();
    config->effectsPool->entries = New<PoolEntryList>();
    for (const std::string& name : names)
    {
        Ref<PoolEntry> entry = New<PoolEntry>();
        entry->prefab = New<RederEngine::GameObject>(Str(name.c_str()))->AddComponent<PooledEffect>();
        config->effectsPool->entries->Add(entry);
    }
    return config;
}

std::vector<std::pair<std::string, float>> EffectsUnder(const Ref<RederEngine::Transform>& parent)
{
    std::vector<std::pair<std::string, float>> effects;
    for (int32_t i = 0; i < parent->get_childCount(); ++i)
    {
        Ref<RederEngine::Transform> child = parent->GetChild(i);
        if (!child->GetComponent<PooledEffect>() || !child->get_gameObject()->get_activeSelf())
            continue;
        std::string name = child->get_gameObject()->get_name()->ToUtf8();
        name = name.substr(0, name.find('('));
        effects.emplace_back(name, child->get_position().x);
    }
    return effects;
}
} // namespace CharacterTests
