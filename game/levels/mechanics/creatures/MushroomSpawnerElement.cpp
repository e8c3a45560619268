#include "game/levels/mechanics/creatures/MushroomSpawnerElement.h"

#include <cmath>
#include "api/core/Gizmos.h"
#include "api/core/Random.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "api/physics2d/Collider2D.h"
#include "api/physics2d/Physics2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/characters/AnimStatePlayer.h"
#include "game/characters/pose/PoseAnimStatePlayer.h"
#include "game/characters/pose/PoseMeshRenderer.h"
#include "game/characters/pose/FrameRange.h"
#include "game/framework/director/GameDirector.h"
#include "game/levels/LevelRuntime.h"
#include "game/levels/MushroomPiece.h"
#include "game/levels/elements/ElementMenuAttribute.h"
#include "game/levels/mechanics/touch/MushroomGrowTarget.h"
#include "game/ui/WaitAction.h"

using RederEngine::Vector2;
using RederEngine::Vector3;

void MushroomSpawnerElement::StartInLevel(Ref<LevelRuntime>)
{
    countdown = interval;
}

void MushroomSpawnerElement::Update()
{
    countdown -= RederEngine::Time::get_deltaTime();
    if (countdown > 0.0f)
        return;
    countdown += interval;
    Spawn();
}

Vector2 MushroomSpawnerElement::Direction()
{
    const Vector3 up = localRotation * Vector3{0.0f, 1.0f, 0.0f};
    return {up.x, up.y};
}

Ref<MushroomGrowTarget> MushroomSpawnerElement::GrowTarget()
{
    Ref<GameDirector> director = GameDirector::get_Instance();
    if (!RederEngine::Object::OperatorBool(director) || !RederEngine::Object::OperatorBool(director->get_ModeComponent()))
        return nullptr;
    return director->get_ModeComponent()->GetComponent<MushroomGrowTarget>();
}

void MushroomSpawnerElement::Spawn()
{
    Ref<MushroomGrowTarget> target = GrowTarget();
    if (!RederEngine::Object::OperatorBool(target))
        return;
    const Vector2 d = Direction();
    const Vector2 point{pointX - d.x * kBackOff, pointY - d.y * kBackOff};
    // As the grow target's own spawn: a piece on a body grows with that body.
    Ref<RederEngine::Collider2D> ground = RederEngine::Physics2D::OverlapPoint(point, MushroomGrowTarget::kGrowthMask);
    Ref<RederEngine::Rigidbody2D> body = RederEngine::Object::OperatorBool(ground) ? ground->get_attachedRigidbody() : nullptr;
    Ref<MushroomPiece> piece = target->Spawn(body, point, point + d, {0.0f, 1.0f});
    if (std::isinf(releaseDelay) && releaseDelay > 0.0f)
        return;
    Ref<PieceRelease> release = New<PieceRelease>();
    release->piece = piece;
    WaitAction::CallAfter(System::Action::Bind(release, &PieceRelease::Run), releaseDelay);
}

void PieceRelease::Run()
{
    if (RederEngine::Object::OperatorBool(piece))
        piece->Release();
}

Ref<System::String> MushroomSpawnerElement::get_ClassText()
{
    return Str("Grows a mushroom piece every interval");
}

void MushroomSpawnerElement::DrawGizmos()
{
    const Vector2 d = Direction();
    RederEngine::Gizmos::DrawRay({pointX, pointY, 0.0f}, {d.x, d.y, 0.0f});
}

void IdleAnimator::Update()
{
    countdown -= RederEngine::Time::get_deltaTime();
    if (countdown >= 0.0f)
        return;
    countdown = interval;
    Ref<PoseAnimStatePlayer> pose = As<PoseAnimStatePlayer>(player);
    const int32_t idle = (*idles)[RederEngine::Random::Range(0, idles->get_Length())];
    if (RederEngine::Object::OperatorBool(pose))
    {
        Ref<IPoseAnimator> target = pose->get_PoseTarget();
        target->PlayBlended(idle, kCrossFade);
        if (Ref<PosePlayEntry> entry = target->get_CurrentEntry(); entry)
            entry->range->speed = kTrackSpeed;
        if (followUps && followUps->get_Length() > 0)
            target->Enqueue((*followUps)[RederEngine::Random::Range(0, followUps->get_Length())])->range->speed = kTrackSpeed;
        return;
    }
    player->PlayStateVariant(idle, true);
    player->set_Speed(kTrackSpeed);
}

REDER_CLASS_BEGIN(MushroomSpawnerElement, "", "MushroomSpawnerElement")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_FIELD(interval);
    REDER_FIELD(releaseDelay);
    REDER_FIELD(countdown);
    REDER_METHOD(StartInLevel);
    REDER_METHOD(Update);
    REDER_METHOD(Spawn);
    REDER_METHOD(get_Countdown);
    REDER_METHOD(set_Countdown);
    REDER_METHOD(get_ClassText);
    REDER_METHOD(DrawGizmos);
    REDER_METHOD(GrowTarget);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PieceRelease, "", "PieceRelease")
    REDER_FIELD(piece);
    REDER_METHOD(Run);
REDER_CLASS_END()

REDER_CLASS_BEGIN(IdleAnimator, "", "IdleAnimator")
    REDER_FIELD(root);
    REDER_FIELD(player);
    REDER_FIELD(followUps);
    REDER_FIELD(idles);
    REDER_FIELD(interval);
    REDER_FIELD(countdown);
    REDER_METHOD(Update);
    REDER_METHOD(get_Tint);
    REDER_METHOD(get_Root);
REDER_CLASS_END()
