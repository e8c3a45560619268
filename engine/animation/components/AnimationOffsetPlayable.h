// Moves and turns the root transform its input animates: the root position becomes the offset
// plus the offset rotation applied to it, the root rotation the offset rotation times it (an
// unanimated root counts as the origin, unrotated).
#pragma once
#include "engine/animation/components/AnimationPlayable.h"

class AnimationOffsetPlayable final : public AnimationPlayable
{
public:
    static AnimationOffsetPlayable* Create(PlayableGraph& graph, const math::float4& position, const math::float4& rotation);
    ManagedClass* GetScriptType() const override { return AnimationScriptClass("AnimationOffsetPlayable"); }

    math::float4 GetPosition() const { return m_Position; }
    // Normalised; identity when it has no length.
    math::float4 GetRotation() const;
    void SetPosition(const math::float4& position) { m_Position = position; }
    void SetRotation(const math::float4& rotation) { m_Rotation = rotation; }

    void ProcessRootMotion(const AnimationBindingContext& context, const AnimationPassInput& input, AnimationResultHolder& out) override;

private:
    math::float4 m_Position{0.0f, 0.0f, 0.0f, 0.0f};
    math::float4 m_Rotation = math::quatIdentity();
};
