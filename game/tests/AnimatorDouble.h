// The engine animator's calls as no controller keeps them, one double for every test of a program
// (a call resolves once per program, so all tests must share it): a state name's hash is its
// length; plays and triggers are heard as lines; the speed and the number of clips playing on
// layer 0 are kept.
#pragma once
#include <string>
#include <vector>
#include "api/animation/Animation.h"
#include "engine/animation/components/bindings/AnimationABI.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/InternalCall.h"

namespace GameTests
{
struct AnimatorCalls
{
    std::vector<std::string> heard; // "state HASH layer L at T", "trigger NAME"
    int32_t currentClips = 0; // clips playing on layer 0
    float speed = 1.0f;
};

inline AnimatorCalls& Animators()
{
    static AnimatorCalls calls;
    return calls;
}

inline void InstallAnimatorDouble()
{
    EnterInternalCallOf<icall::Animator_StringToHash>([](ManagedStringRef name) { return int32_t(name.ToCoreString().size()); });
    EnterInternalCallOf<icall::Animator_SetTriggerString>([](System::Object*, ManagedStringRef name) { Animators().heard.push_back("trigger " + std::string(name.ToCoreString().c_str())); });
    EnterInternalCallOf<icall::Animator_Play>([](System::Object*, int32_t hash, int32_t layer, float time) {
        Animators().heard.push_back("state " + std::to_string(hash) + " layer " + std::to_string(layer) + " at " + std::to_string(time));
    });
    EnterInternalCallOf<icall::Animator_CrossFade>([](System::Object*, int32_t hash, float duration, int32_t layer, float, float) {
        Animators().heard.push_back("fade to " + std::to_string(hash) + " layer " + std::to_string(layer) + " over " + std::to_string(duration));
    });
    EnterInternalCallOf<icall::Animator_GetCurrentAnimatorClipInfo>([](System::Object*, int32_t layer) -> System::ArrayBase* {
        return System::Array<RederEngine::AnimatorClipInfo>::New(layer == 0 ? Animators().currentClips : 0).Get();
    });
    EnterInternalCallOf<icall::Animator_set_speed>([](System::Object*, float value) { Animators().speed = value; });
    EnterInternalCallOf<icall::Animator_get_speed>([](System::Object*) { return Animators().speed; });
}
} // namespace GameTests
