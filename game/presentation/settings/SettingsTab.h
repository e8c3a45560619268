#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedDictionary.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/presentation/settings/SettingsPage.h"

class GameInput;
class MenuNavigator;
class TimerEntry;
class TimerService;

namespace RederEngine
{
class Animation;
class Canvas;
class CanvasGroup;
class RectTransform;
} // namespace RederEngine

namespace RederEngine::UI
{
class Selectable;
class Text;
class Toggle;
} // namespace RederEngine::UI

class SettingsTab final : public System::Object
{
    REDER_CLASS(SettingsTab, System::Object);
    Ref<RederEngine::UI::Toggle> toggle;
    // The localisation key of the page's title.
    Ref<System::String> titleKey;
};
