#include "game/dev/FrameRateText.h"

#include "engine/scripting/runtime/ClassRegistration.h"

#include <algorithm>
#include <limits>
#include <string>
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/core/math/Mathf.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "packages/ui-toolkit/core/Button.h"

namespace
{
constexpr float kNoRate = std::numeric_limits<float>::infinity();
}

void FrameRateText::ctor()
{
    interval = 0.5f;
    lowest = kNoRate;
}

void FrameRateText::Start()
{
    StartAt(RederEngine::Time::get_realtimeSinceStartup(), RederEngine::Time::get_renderedFrameCount());
}

void FrameRateText::StartAt(float now, int32_t frameCount)
{
    lastTime = now;
    lastFrame = frameCount;
    if (RederEngine::Object::OperatorBool(detailLabel))
        detailLabel->set_enabled(detailed);
    lowest = kNoRate;
    if (!detailed || texts.Get() == nullptr || texts->get_Length() == 0)
        return;
    Ref<RederEngine::UI::Button> button = (*texts)[0]->get_gameObject()->AddComponent<RederEngine::UI::Button>();
    Ref<FrameRateText> self = this;
    button->get_onClick()->AddCallback(RederEngine::Events::RederAction::FromLambda([self]() { self->ResetLowest(); }));
}

void FrameRateText::Update()
{
    Step(RederEngine::Time::get_realtimeSinceStartup(), RederEngine::Time::get_renderedFrameCount(), RederEngine::Time::get_unscaledDeltaTime());
}

void FrameRateText::Step(float now, int32_t frameCount, float unscaledDelta)
{
    const float dt = now - lastTime;
    const float instant = 1.0f / unscaledDelta;
    if (dt >= interval)
    {
        average = static_cast<float>(frameCount - lastFrame) / dt;
        lastFrame = frameCount;
        lastTime = now;
        if (detailed)
            lowest = std::min(lowest, instant);
        Show();
        return;
    }
    if (detailed && instant < lowest)
    {
        lowest = instant;
        Show();
    }
}

void FrameRateText::ResetLowest()
{
    lowest = kNoRate;
}

Ref<System::String> FrameRateText::Describe()
{
    std::string text = std::to_string(RederEngine::Mathf::RoundHalfEvenToInteger(average));
    if (detailed)
        text += " / " + std::to_string(RederEngine::Mathf::RoundHalfEvenToInteger(lowest));
    return Str(text.c_str());
}

void FrameRateText::Show()
{
    if (texts.Get() == nullptr)
        return;
    Ref<System::String> shown = Describe();
    for (int32_t i = 0; i < texts->get_Length(); ++i)
        if (RederEngine::Object::OperatorBool((*texts)[i]))
            (*texts)[i]->SetText(shown);
}

REDER_CLASS_BEGIN(FrameRateText, "", "FrameRateText")
    REDER_FIELD(interval);
    REDER_FIELD(texts);
    REDER_FIELD(detailed);
    REDER_FIELD(detailLabel);
    REDER_FIELD(lastTime);
    REDER_FIELD(lastFrame);
    REDER_FIELD(average);
    REDER_FIELD(lowest);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Start);
    REDER_METHOD(StartAt);
    REDER_METHOD(Update);
    REDER_METHOD(Step);
    REDER_METHOD(ResetLowest);
    REDER_METHOD(Describe);
REDER_CLASS_END()
