#include "game/characters/creatures/TongueCatcher.h"

#include "api/core/GameObject.h"
#include "api/core/Random.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "api/physics2d/Collider2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/characters/hero/Hero.h"
#include "game/characters/pose/PoseMeshRenderer.h"
#include "game/session/config/GameConfig.h"
#include "game/framework/timing/ActionManager.h"
#include "game/framework/timing/TimerService.h"

using RederEngine::Vector2;
using RederEngine::Vector3;

void TongueCatcher::Start()
{
    ResetTimer();
    PlayIdle();
    phase = kIdle;
    BuildTrigger();
    timers = New<TimerService>();
}

void TongueCatcher::ResetTimer()
{
    timer = RederEngine::Random::Range(1.5f, 3.0f);
}

void TongueCatcher::BuildTrigger()
{
    Ref<GameConfig> tuning = GameConfig::get_Instance();
    // The circle keeps its world size however the creature is scaled.
    const float scale = scaleSource->get_localScale().x;
    Ref<RederEngine::CircleCollider2D> circle = get_gameObject()->AddComponent<RederEngine::CircleCollider2D>();
    circle->set_isTrigger(true);
    circle->set_radius(tuning->catchRadius / scale);
    circle->set_offset({tuning->catchOffsetX / scale, tuning->catchOffsetY / scale});
}

void TongueCatcher::PlayAt(Ref<RederEngine::MonoBehaviour> visual, int32_t animation)
{
    Cast<IPoseAnimator>(visual)->Play(animation)->range->speed = 0.5f;
}

void TongueCatcher::PlayIdle()
{
    PlayAt(body, RederEngine::Random::Range(0, 2));
}

void TongueCatcher::OnTriggerEnter2D(Ref<RederEngine::Collider2D> other)
{
    if (phase != kIdle || other->get_gameObject()->get_layer() != kHeroLayer)
        return;
    Ref<Hero> hero = Hero::FromCollider(other);
    if (!RederEngine::Object::OperatorBool(hero))
        return;
    phase = kCatching;
    PlayAt(body, 2);
    PlayAt(tongueRenderer, 2);
    caughtHero = hero;
    timer = kCatchSeconds;
    timers->Add(kStretchSeconds, System::ActionOf<float>::Bind(Ref<TongueCatcher>(this), &TongueCatcher::StretchTongue), nullptr);
    hero->GrabbedBy(this, kStretchSeconds);
}

void TongueCatcher::StretchTongue(float)
{
    const Vector3 front = caughtHero->get_FrontPoint();
    const Vector3 at = tongue->get_position();
    const Vector2 a{front.x - at.x, front.y - at.y};
    const float f = a.get_length() / tongueLength.get_length() / scaleSource->get_localScale().y;
    tongue->set_localScale({f, 1.0f / f, f});
    tongue->set_rightDirection({a.x, a.y, 0.0f});
}

void TongueCatcher::Update()
{
    const float dt = RederEngine::Time::get_deltaTime();
    timers->Update(dt);
    if (phase == kIdle)
    {
        timer -= dt;
        if (timer < 0.0f)
        {
            ResetTimer();
            PlayIdle();
        }
    }
    else if (phase == kCatching)
    {
        timer -= dt;
        if (timer < 0.0f)
            StartSwallow();
    }
}

void TongueCatcher::StartSwallow()
{
    phase = kSwallowing;
    Ref<GameConfig> tuning = GameConfig::get_Instance();
    Ref<RederEngine::Transform> model = caughtHero->get_Model();
    const Vector3 mouth = scaleSource->get_position();
    swallowFrom = model->get_position();
    swallowTo = {mouth.x + tuning->swallowOffsetX, mouth.y + tuning->swallowOffsetY, mouth.z};
    sizeFrom = model->get_localScale();
    Ref<CallbackAction> pull = ActionManager::CreateTimedAction(ProgressCallback::Bind(Ref<TongueCatcher>(this), &TongueCatcher::ApplySwallow), kSwallowSeconds);
    pull->EaseKind = 3;
    Ref<TongueCatcher> self = this;
    pull->add_Completed(ActionEventHandler::FromLambda([self](Ref<System::Object>, Ref<ActionEventArgs>) { self->Swallowed(); }));
}

void TongueCatcher::ApplySwallow(float progress)
{
    Ref<RederEngine::Transform> model = caughtHero->get_Model();
    model->set_position(Vector3::LerpClamped(swallowFrom, swallowTo, progress));
    model->set_localScale(Vector3::LerpClamped(sizeFrom, sizeFrom * kSwallowScale, progress));
}

void TongueCatcher::Swallowed()
{
    if (RederEngine::Object::OperatorBool(caughtHero))
        caughtHero->get_gameObject()->SetActive(false);
    if (onSwallowed)
        onSwallowed->Invoke(caughtHero);
}

REDER_CLASS_BEGIN(TongueCatcher, "", "TongueCatcher")
    REDER_FIELD(body);
    REDER_FIELD(tongueRenderer);
    REDER_FIELD(caughtHero);
    REDER_FIELD(tongue);
    REDER_FIELD(tongueLength);
    REDER_FIELD(phase);
    REDER_FIELD(onSwallowed);
    REDER_FIELD(timers);
    REDER_FIELD(timer);
    REDER_FIELD(scaleSource);
    REDER_FIELD(swallowFrom);
    REDER_FIELD(swallowTo);
    REDER_FIELD(sizeFrom);
    REDER_METHOD(Start);
    REDER_METHOD(ResetTimer);
    REDER_METHOD(BuildTrigger);
    REDER_METHOD(PlayIdle);
    REDER_METHOD(OnTriggerEnter2D);
    REDER_METHOD(StretchTongue);
    REDER_METHOD(Update);
    REDER_METHOD(Swallowed);
    REDER_METHOD(ApplySwallow);
REDER_CLASS_END()
