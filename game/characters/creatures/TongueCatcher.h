// A creature that idles and, when the hero enters its catch circle, shoots its tongue at the
// hero, pulls the hero into its mouth, shrinks and hides it, then reports the swallowed hero.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Vector2.h"
#include "api/core/math/Vector3.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"

class Hero;
class IPoseAnimator;
class TimerService;
namespace RederEngine
{
class CircleCollider2D;
class Collider2D;
}

class TongueCatcher final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(TongueCatcher, RederEngine::MonoBehaviour);
    static constexpr int32_t kIdle = 0;
    static constexpr int32_t kCatching = 1;
    static constexpr int32_t kSwallowing = 3;
    static constexpr int32_t kHeroLayer = 1;
    static constexpr float kCatchSeconds = 0.35f;
    static constexpr float kStretchSeconds = 0.12f;
    static constexpr float kSwallowSeconds = 0.23f;
    static constexpr float kSwallowScale = 0.7f;

    void Start();
    void ResetTimer();
    void BuildTrigger();
    void PlayIdle();
    void OnTriggerEnter2D(Ref<RederEngine::Collider2D> other);
    void StretchTongue(float progress);
    void Update();
    void Swallowed();
    // The swallow's step: the hero's model toward the mouth and down to its swallowed size.
    void ApplySwallow(float progress);

    // The creature's and the tongue's visuals; both must offer the pose animation interface.
    Ref<RederEngine::MonoBehaviour> body;
    Ref<RederEngine::MonoBehaviour> tongueRenderer;
    Ref<Hero> caughtHero;
    Ref<RederEngine::Transform> tongue;
    RederEngine::Vector2 tongueLength;
    int32_t phase;
    Ref<System::ActionOf<Hero>> onSwallowed;
    Ref<TimerService> timers;
    float timer;
    Ref<RederEngine::Transform> scaleSource;
    RederEngine::Vector3 swallowFrom;
    RederEngine::Vector3 swallowTo;
    RederEngine::Vector3 sizeFrom;

private:
    static void PlayAt(Ref<RederEngine::MonoBehaviour> visual, int32_t animation);
    void StartSwallow();
};
