#include "engine/animation/components/AnimatedPropertyEvaluator.h"

#include "engine/animation/clips/AnimationClip.h"
#include "engine/core/memory/Memory.h"

AnimatedPropertyEvaluator::~AnimatedPropertyEvaluator()
{
    for (AnimatedProperty* property : m_Properties)
        REDER_DELETE(property, kMemAnimation);
}

void AnimatedPropertyEvaluator::BindProperties(const AnimationClip& clip, System::Object* target)
{
    for (const FloatCurve& binding : clip.GetFloatCurves())
        BindProperty(binding, target);
}

bool AnimatedPropertyEvaluator::BindProperty(const FloatCurve& binding, System::Object* target)
{
    if (target == nullptr)
        return false;
    const core::string& path = !binding.attribute.empty() ? binding.attribute : binding.path;
    ScriptFieldInfo field;
    if (!ScriptPlayables::ResolveFieldPath(path.c_str(), target, field))
        return false;
    m_Properties.push_back(REDER_NEW(AnimatedProperty, kMemAnimation)(AnimatedProperty{field, binding.curve}));
    return true;
}

void AnimatedPropertyEvaluator::Evaluate(System::Object* data, float time)
{
    if (data == nullptr)
        return;
    for (AnimatedProperty* property : m_Properties)
    {
        const AnimationCurve& curve = property->curve;
        const float value = curve.GetKeyCount() == 1 ? curve.GetKey(0).value : curve.Evaluate(time);
        ScriptPlayables::SetFieldValue(property->field, data, value);
    }
}
