#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/RederEvent.h"
#include "api/physics2d/Collider2D.h"
#include "game/characters/core/AnimStatePlayer.h"

class IPoseAnimator;

class ColliderScaleFit final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ColliderScaleFit, RederEngine::MonoBehaviour);
    // A child trigger circle whose world radius is `radius` under the parent's y scale.
    static Ref<RederEngine::CircleCollider2D> FitCircle(Ref<RederEngine::Transform> parent, float radius, RederEngine::Vector3 offset);
    // A child trigger box whose world size is width x height under the parent's scale.
    static Ref<RederEngine::BoxCollider2D> FitBox(Ref<RederEngine::Transform> parent, float width, float height, RederEngine::Vector3 offset);
    // FitCircle on the player's animated target.
    Ref<RederEngine::CircleCollider2D> AddCircle(float radius);

    Ref<AnimStatePlayer> player;
};

class AnimatedPartBase : public RederEngine::MonoBehaviour
{
    REDER_CLASS(AnimatedPartBase, RederEngine::MonoBehaviour);
    Ref<IPoseAnimator> get_AnimationTarget();
    // Stores the object only when it is a pose animator, else null.
    void set_AnimationTarget(Ref<RederEngine::Object> value);
    Ref<RederEngine::Component> get_Part() { return part; }
    // InvalidOperationException for a component of another game object; the part stays.
    void set_Part(Ref<RederEngine::Component> value);

    Ref<RederEngine::Object> animationTarget;
    Ref<RederEngine::Component> part;
};
