#include "game/sample/ClickReporter.h"

#include <cstdio>
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "packages/ui-toolkit/core/Button.h"
#include "packages/ui-toolkit/events/EventSystem.h"

using namespace RederEngine;

void ClickReporter::Start()
{
    Ref<UI::Button> button = get_gameObject()->GetComponent<UI::Button>();
    if (Object::OperatorEquals(button, nullptr))
        return;
    button->get_onClick()->AddCallback(Events::RederAction::Bind(Ref<ClickReporter>(this), &ClickReporter::OnClick));
}

void ClickReporter::OnClick()
{
    ++clicks;
    std::printf("ClickReporter: click %d at frame %d\n", clicks, Time::get_frameCount());
}

void ClickReporter::OnApplicationQuit()
{
    Ref<UI::EventSystem> system = UI::EventSystem::get_current();
    Ref<GameObject> selected = Object::OperatorEquals(system, nullptr) ? nullptr : system->SelectedObject();
    std::printf("ClickReporter: clicks=%d selected=%s\n", clicks, Object::OperatorEquals(selected, nullptr) ? "none" : selected->get_name()->ToUtf8().c_str());
}

REDER_CLASS_BEGIN(ClickReporter, "", "ClickReporter")
    REDER_FIELD_ACCESS(clicks, kFieldPrivate);
    REDER_METHOD(Start);
    REDER_METHOD(OnClick);
    REDER_METHOD(OnApplicationQuit);
REDER_CLASS_END()
