#include "game/world/touch/tests/TouchWorld.h"
#include "game/characters/pose/PoseRendererGroup.h"

#include "api/core/Transform.h"
#include "game/characters/core/AnimStatePlayer.h"
#include "game/services/assets/tests/RegistryEntry.h"

namespace CharacterTests
{
using RederEngine::GameObject;

namespace
{
std::vector<Rooted<MushroomPiece>>& SpawnedPieces()
{
    static std::vector<Rooted<MushroomPiece>> spawned;
    return spawned;
}

void OnPieceSpawned(Ref<MushroomPiece> piece)
{
    SpawnedPieces().push_back(Rooted<MushroomPiece>(piece));
}

Ref<WeightedPicker> PieceClipState(int32_t clip, float speed)
{
    Ref<WeightedPicker> state = New<WeightedPicker>();
    state->entries = System::Array<WeightedEntry>::New(1);
    Ref<WeightedEntry> entry = New<WeightedEntry>();
    entry->value = clip;
    entry->speed = speed;
    (*state->entries)[0] = entry;
    return state;
}
} // namespace

void TouchWorldTest::SetUp()
{
    HeroWorldTest::SetUp();
    StaticsOf<MushroomGrowTarget>() = {};
    WalkRequests().clear();
    WalkAnswer() = 2;
    ListenerProbe::TakeCalls();
    SpawnedPieces().clear();
    control = New<GameObject>(Str("control"))->AddComponent<HeroTouchControl>();
    control->walkRequestHandler = WalkRequestHandler::Bind(&RecordWalk);
    control->pieceSpawned = System::ActionOf<MushroomPiece>::Bind(&OnPieceSpawned);
    listener = New<GameObject>(Str("listener"))->AddComponent<ListenerProbe>();
    control->gestureListener = Ref<System::Object>(listener);
    prefab = MakePiecePrefab();
    AssetRegistry::ClearCache();
    GameTests::KeepRegistryEntry(AssetRegistry::kMushroomPieceName, prefab);
    // This world's clones leave managed state lists behind: the pooled pieces get the prefab's.
    control->Prewarm(6, prefab);
    Ref<System::Collections::Generic::List<MushroomPiece>> stack;
    control->pool->TryGetValue(prefab, stack);
    for (int32_t i = 0; i < stack->get_Count(); ++i)
        (*stack)[i]->animPlayer->animStates = prefab->animPlayer->animStates;
}

void TouchWorldTest::TearDown()
{
    SpawnedPieces().clear();
    StaticsOf<MushroomGrowTarget>() = {};
    AssetRegistry::ClearCache();
    HeroWorldTest::TearDown();
}

Ref<RederEngine::BoxCollider2D> TouchWorldTest::Ground(float x, float y, float width, float height, int32_t layer)
{
    Ref<RederEngine::BoxCollider2D> box = MakeGround(x, y, width, height, layer);
    box->get_gameObject()->AddComponent<RederEngine::Rigidbody2D>()->set_bodyType(RederEngine::RigidbodyType2D::Static);
    return box;
}

Ref<RederEngine::Rigidbody2D> TouchWorldTest::Crate(float x, float y, float mass)
{
    Ref<RederEngine::BoxCollider2D> box = MakeGround(x, y, 1.0f, 1.0f);
    Ref<RederEngine::Rigidbody2D> body = box->get_gameObject()->AddComponent<RederEngine::Rigidbody2D>();
    body->set_gravityScale(0.0f);
    body->set_mass(mass);
    return body;
}

Ref<MushroomPiece> TouchWorldTest::MakePiecePrefab()
{
    Ref<GameObject> root = New<GameObject>(Str("piece"));
    root->set_layer(MushroomPiece::kLauncherLayer);
    Ref<RederEngine::Rigidbody2D> body = root->AddComponent<RederEngine::Rigidbody2D>();
    body->set_gravityScale(0.0f);
    body->set_simulated(false);
    Ref<RederEngine::BoxCollider2D> box = root->AddComponent<RederEngine::BoxCollider2D>();
    box->set_size({0.5f, 0.5f});
    box->set_isTrigger(true);
    Ref<RederEngine::HingeJoint2D> first = root->AddComponent<RederEngine::HingeJoint2D>();
    Ref<RederEngine::HingeJoint2D> second = root->AddComponent<RederEngine::HingeJoint2D>();
    second->set_anchor({0.0f, 0.5f});
    Ref<RecordingPlayer> player = root->AddComponent<RecordingPlayer>();
    player->animStates = System::Array<WeightedPicker>::New(3);
    (*player->animStates)[0] = PieceClipState(10, 1.0f);
    (*player->animStates)[1] = PieceClipState(11, 1.0f);
    (*player->animStates)[2] = PieceClipState(12, 2.0f);
    Ref<GameObject> stem = New<GameObject>(Str("stem"));
    stem->get_transform()->SetParent(root->get_transform(), false);
    stem->get_transform()->set_localPosition({0.0f, -1.0f, 0.0f});
    Ref<GameObject> cap = New<GameObject>(Str("cap"));
    cap->get_transform()->SetParent(root->get_transform(), false);
    Ref<PoseRendererGroup> tints = cap->AddComponent<PoseRendererGroup>();
    tints->mainRenderer = cap->AddComponent<PoseMeshRenderer>();
    tints->renderers = System::Array<PoseMeshRenderer>::New(1);
    (*tints->renderers)[0] = stem->AddComponent<PoseMeshRenderer>();

    Ref<MushroomPiece> piece = root->AddComponent<MushroomPiece>();
    piece->tintTarget = tints;
    piece->animPlayer = player;
    piece->joint = first;
    piece->secondJoint = second;
    piece->collider = box;
    piece->stem = stem->get_transform();
    piece->cap = cap->get_transform();
    return piece;
}

Ref<TouchEventArgs> TouchWorldTest::Touch(int32_t finger, RederEngine::Vector2 world, RederEngine::Vector2 screen)
{
    const RederEngine::Ray ray{{world.x, world.y, -10.0f}, {0.0f, 0.0f, 1.0f}};
    return New<TouchEventArgs>(ray, finger, TouchEventArgs::kDirect, screen.x, screen.y);
}

std::vector<Rooted<MushroomPiece>> TouchWorldTest::TakeSpawned()
{
    std::vector<Rooted<MushroomPiece>> taken;
    taken.swap(SpawnedPieces());
    return taken;
}
} // namespace CharacterTests
