#include "game/sample/AnimatorDriver.h"

#include <cstdio>
#include "api/animation/Animation.h"
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"

using namespace RederEngine;

void AnimatorDriver::Update()
{
    ++m_Updates;
    if (m_Updates != 30 && m_Updates != 120)
        return;
    Ref<Animator> animator = get_gameObject()->GetComponent<Animator>();
    if (!Object::OperatorEquals(animator, nullptr))
        animator->SetBool(System::String::New("go"), m_Updates == 30);
}

void AnimatorDriver::LateUpdate()
{
    const int32_t frame = Time::get_frameCount();
    if (frame <= 0 || frame % 15 != 0)
        return;
    Ref<Animator> animator = get_gameObject()->GetComponent<Animator>();
    if (Object::OperatorEquals(animator, nullptr))
        return;
    const AnimatorStateInfo state = animator->GetCurrentAnimatorStateInfo(0);
    const char* name = state.MatchesName(System::String::New("Idle")) ? "Idle" : state.MatchesName(System::String::New("Slide")) ? "Slide" : "?";
    std::printf("anim %d %s %.4f\n", frame, name, get_transform()->get_localPosition().x);
}

REDER_CLASS_BEGIN(AnimatorDriver, "", "AnimatorDriver")
    REDER_FIELD(m_Updates);
    REDER_METHOD(Update);
    REDER_METHOD(LateUpdate);
REDER_CLASS_END()
