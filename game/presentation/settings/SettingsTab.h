// One tab of the settings menu.
#pragma once
#include "api/core/MonoBehaviour.h"

namespace RederEngine::UI
{
class Toggle;
} // namespace RederEngine::UI

class SettingsTab final : public System::Object
{
    REDER_CLASS(SettingsTab, System::Object);
    Ref<RederEngine::UI::Toggle> toggle;
    // The localisation key of the page's title.
    Ref<System::String> titleKey;
};
