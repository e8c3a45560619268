// A game script on a UI button: prints each click with its frame, and at the end the click count
// and the event system's selection.
#pragma once
#include "api/core/MonoBehaviour.h"

class ClickReporter : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ClickReporter, RederEngine::MonoBehaviour);

    void Start();
    void OnClick();
    void OnApplicationQuit();

    int32_t clicks;
};
