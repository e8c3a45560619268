// The fields of a script playable's data that a clip animates: each float curve of the clip whose
// attribute (or, without one, path) names a float, double or bool field of the script object is
// copied with the field's place, and every frame the curves' values at the playable's time are
// written there. Bool fields are true away from zero.
#pragma once
#include "engine/animation/AnimationModuleInterface.h"
#include "engine/animation/playables/ScriptPlayables.h"
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/curves/AnimationCurve.h"

class AnimationClip;
struct FloatCurve;

class AnimatedPropertyEvaluator final : public IAnimatedPropertyEvaluator
{
public:
    AnimatedPropertyEvaluator() = default;
    ~AnimatedPropertyEvaluator() override;
    AnimatedPropertyEvaluator(const AnimatedPropertyEvaluator&) = delete;
    AnimatedPropertyEvaluator& operator=(const AnimatedPropertyEvaluator&) = delete;

    void BindProperties(const AnimationClip& clip, System::Object* target);
    // False when target is null or the curve names no animatable field of it.
    bool BindProperty(const FloatCurve& binding, System::Object* target);
    void Evaluate(System::Object* data, float time) override;
    size_t GetPropertyCount() const { return m_Properties.size(); }

private:
    struct AnimatedProperty
    {
        ScriptFieldInfo field;
        AnimationCurve curve;
    };
    dynamic_array<AnimatedProperty*> m_Properties{kMemAnimation};
};
