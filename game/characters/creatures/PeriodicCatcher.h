// A pose-animated hazard that opens and closes its mouth in the game's rhythm. While open, a
// trigger box built at start catches the hero (held in the mouth for good) and withers a mushroom
// piece that touches it.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Rect.h"

class Hero;
class IPoseAnimator;
namespace RederEngine
{
class BoxCollider2D;
class Collider2D;
class Material;
class Mesh;
}

class PeriodicCatcher final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(PeriodicCatcher, RederEngine::MonoBehaviour);
    static constexpr int32_t kOpen = 0;
    static constexpr int32_t kClosed = 1;
    static constexpr int32_t kCaught = 2;
    static constexpr int32_t kTriggerLayer = 7;
    static constexpr int32_t kHeroLayer = 1;
    static constexpr int32_t kPieceLayer = 6;

    static constexpr float kBackDepth = 0.005f;

    // The material of the back mesh every catcher draws behind its visual: one copy of the asset
    // registry's back material, made on first use. The mesh is the mesh settings' first.
    struct Statics
    {
        Ref<RederEngine::Material> backMaterial;
    };

    void ctor();
    void Start();
    void BuildBackMesh();
    void Update();
    void OnTriggerEnter2D(Ref<RederEngine::Collider2D> other);
    void DrawGizmos();
    void Open();
    void Close();
    void PlayIdle();
    void CatchHero(Ref<Hero> hero);

    // The pose-animated visual; it must offer the pose animation interface.
    Ref<RederEngine::MonoBehaviour> renderer;
    Ref<RederEngine::Transform> ownTransform;
    Ref<System::Array<int32_t>> idleAnimations;
    int32_t closeAnimation;
    int32_t openAnimation;
    int32_t catchAnimation;
    int32_t catchOverlayAnimation;
    float timer;
    RederEngine::Rect triggerRect;
    Ref<RederEngine::BoxCollider2D> trigger;
    int32_t lastIdle;
    int32_t phase;

private:
    Ref<IPoseAnimator> Visual();
    void BuildTrigger();
    void PlayAt(int32_t animation, float speed);
};
