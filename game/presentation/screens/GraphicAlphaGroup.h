// UI items that the level-select screens fade, switch and notify together.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/RederEvent.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "packages/ui-toolkit/core/Graphic.h"

class GraphicAlphaGroup final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(GraphicAlphaGroup, RederEngine::MonoBehaviour);

    void ctor() { flag = true; }
    // The first item's alpha; an empty group raises ArgumentOutOfRangeException.
    float get_Alpha();
    // Every item keeps its colour and takes the alpha.
    void set_Alpha(float alpha);
    bool get_Flag() { return flag; }
    void set_Flag(bool value);
    void SetEnabled(bool enabled);
    void Trigger() { onTrigger->Invoke(); }

    Ref<System::Collections::Generic::List<RederEngine::UI::Graphic>> items;
    Ref<RederEngine::Events::RederEvent> onTrigger;
    bool flag;
};

// Runs the game input's device-mode update every frame.
class InputModeUpdater final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(InputModeUpdater, RederEngine::MonoBehaviour);
    void Update();
};
