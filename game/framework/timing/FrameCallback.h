// A component that calls its action every frame.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedList.h"

class FrameCallback final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(FrameCallback, RederEngine::MonoBehaviour);
    void Update();
    Ref<System::ActionOf<FrameCallback>> action;
};

