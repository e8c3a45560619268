#include "game/characters/creatures/PeriodicCatcher.h"

#include "api/core/GameObject.h"
#include "api/core/Material.h"
#include "api/core/Mesh.h"
#include "api/core/Renderer.h"
#include "api/core/Gizmos.h"
#include "api/core/Random.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "api/physics2d/Collider2D.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/characters/hero/Hero.h"
#include "game/characters/pose/PosePlayEntry.h"
#include "game/characters/pose/PoseMeshRenderer.h"
#include "game/session/config/GameConfig.h"
#include "game/characters/body/MushroomPiece.h"
#include "game/characters/rig/MeshSlotAsset.h"
#include "game/session/context/AssetRegistry.h"
#include "game/framework/utils/CollectionUtil.h"

using RederEngine::Vector3;

void PeriodicCatcher::ctor()
{
    lastIdle = 10000;
}

Ref<IPoseAnimator> PeriodicCatcher::Visual()
{
    return Cast<IPoseAnimator>(renderer);
}

void PeriodicCatcher::Start()
{
    ownTransform = get_transform();
    phase = kOpen;
    BuildBackMesh();
    BuildTrigger();
}

void PeriodicCatcher::BuildBackMesh()
{
    Statics& statics = StaticsOf<PeriodicCatcher>();
    if (!RederEngine::Object::OperatorBool(statics.backMaterial))
    {
        statics.backMaterial = AssetRegistry::SpawnBackMaterial();
        Ref<RederEngine::Renderer> visualRenderer = renderer->GetComponent<RederEngine::Renderer>();
        if (RederEngine::Object::OperatorBool(visualRenderer) && RederEngine::Object::OperatorBool(visualRenderer->get_sharedMaterial()))
            statics.backMaterial->set_renderQueue(visualRenderer->get_sharedMaterial()->get_renderQueue());
    }
    Ref<RederEngine::Transform> visual = renderer->get_transform();
    const RederEngine::Vector3 at = visual->get_localPosition();
    visual->set_localPosition({at.x, at.y, at.z - kBackDepth});
    get_gameObject()->AddComponent<RederEngine::MeshRenderer>()->set_sharedMaterial(statics.backMaterial);
    get_gameObject()->AddComponent<RederEngine::MeshFilter>()->set_sharedMesh(MeshSlotAsset::FirstMesh());
}

void PeriodicCatcher::BuildTrigger()
{
    trigger = get_gameObject()->AddComponent<RederEngine::BoxCollider2D>();
    trigger->set_offset(triggerRect.get_center());
    trigger->set_size(triggerRect.get_size());
    trigger->set_isTrigger(true);
    get_gameObject()->set_layer(kTriggerLayer);
}

void PeriodicCatcher::Update()
{
    const float dt = RederEngine::Time::get_deltaTime();
    if (phase == kClosed)
    {
        timer -= dt;
        if (timer < 0.0f)
            Open();
    }
    else if (phase == kOpen)
    {
        if (Visual()->get_CurrentEntry().Get() == nullptr)
        {
            PlayIdle();
            if (!trigger->get_enabled())
                trigger->set_enabled(true);
        }
        timer -= dt;
        if (timer < 0.0f)
            Close();
    }
}

void PeriodicCatcher::PlayAt(int32_t animation, float speed)
{
    Visual()->Play(animation)->range->speed = speed;
}

void PeriodicCatcher::Open()
{
    phase = kOpen;
    timer += GameConfig::get_Instance()->catcherOpenTime;
    PlayAt(openAnimation, 0.65f);
}

void PeriodicCatcher::Close()
{
    phase = kClosed;
    timer += GameConfig::get_Instance()->catcherClosedTime;
    Visual()->PlayBlended(closeAnimation, 0.15f);
    Ref<PosePlayEntry> entry = Visual()->get_CurrentEntry();
    if (entry)
        entry->range->speed = 0.325f;
    trigger->set_enabled(false);
}

void PeriodicCatcher::PlayIdle()
{
    const int32_t count = CollectionUtil::LengthOrZero(idleAnimations);
    if (count > 1)
    {
        // Never the previous idle twice in a row.
        const int32_t k = RederEngine::Random::Range(0, count - 1);
        lastIdle = k >= lastIdle ? k + 1 : k;
        Visual()->Stop();
        PlayAt((*idleAnimations)[lastIdle], 0.325f);
    }
    else if (count == 1)
        PlayAt((*idleAnimations)[0], 0.325f);
}

void PeriodicCatcher::OnTriggerEnter2D(Ref<RederEngine::Collider2D> other)
{
    if (other->get_isTrigger() || phase != kOpen)
        return;
    Ref<RederEngine::Rigidbody2D> body = other->get_attachedRigidbody();
    if (!RederEngine::Object::OperatorBool(body))
        return;
    const int32_t layer = body->get_gameObject()->get_layer();
    if (layer == kHeroLayer)
    {
        Ref<Hero> hero = Hero::FromCollider(other);
        if (RederEngine::Object::OperatorBool(hero))
            CatchHero(hero);
    }
    else if (layer == kPieceLayer)
    {
        Ref<MushroomPiece> piece = MushroomPiece::PieceFromCollider(other);
        if (RederEngine::Object::OperatorBool(piece))
            piece->Release();
    }
}

void PeriodicCatcher::CatchHero(Ref<Hero> hero)
{
    phase = kCaught;
    hero->EnterHeldState();
    hero->get_BodyRigidbody()->set_simulated(false);
    hero->set_ModelLocalRotation(ownTransform->get_localRotation());
    const Vector3 mouth = ownTransform->TransformPoint({-0.04f, 1.1f, 0.0f});
    hero->PlaceAt(mouth.x, mouth.y, mouth.z);
    if (ownTransform->get_localScale().x < 0.0f)
    {
        Vector3 scale = hero->get_ModelLocalScale();
        scale.x = -scale.x;
        hero->set_ModelLocalScale(scale);
    }
    PlayAt(catchAnimation, 0.375f);
    Visual()->Play(catchOverlayAnimation, 1)->range->speed = 0.5f;
}

void PeriodicCatcher::DrawGizmos()
{
    RederEngine::Gizmos::set_matrix(get_transform()->get_localToWorldMatrix());
    RederEngine::Gizmos::set_color({1.0f, 1.0f, 1.0f, 0.3f});
    const RederEngine::Vector2 c = triggerRect.get_center();
    const RederEngine::Vector2 s = triggerRect.get_size();
    RederEngine::Gizmos::DrawCube({c.x, c.y, 0.0f}, {s.x, s.y, 0.0f});
    RederEngine::Gizmos::set_matrix(RederEngine::Matrix4x4::get_identity());
}

REDER_CLASS_BEGIN(PeriodicCatcher, "", "PeriodicCatcher")
    REDER_STATICS();
    REDER_STATIC_FIELD(backMaterial);
    REDER_FIELD(renderer);
    REDER_FIELD(ownTransform);
    REDER_FIELD(idleAnimations);
    REDER_FIELD(closeAnimation);
    REDER_FIELD(openAnimation);
    REDER_FIELD(catchAnimation);
    REDER_FIELD(catchOverlayAnimation);
    REDER_FIELD(timer);
    REDER_FIELD(triggerRect);
    REDER_FIELD(trigger);
    REDER_FIELD(lastIdle);
    REDER_FIELD(phase);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Start);
    REDER_METHOD(BuildBackMesh);
    REDER_METHOD(Update);
    REDER_METHOD(OnTriggerEnter2D);
    REDER_METHOD(DrawGizmos);
    REDER_METHOD(Open);
    REDER_METHOD(Close);
    REDER_METHOD(PlayIdle);
    REDER_METHOD(CatchHero);
REDER_CLASS_END()
