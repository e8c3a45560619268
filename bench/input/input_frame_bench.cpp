// One input frame of the host and the engine: 10 touches moving (one callback each), the frame's
// publication with the touch-driven mouse, 4 extended pads polled with a button held, and the
// 18 default axes stepped, then the end of the frame. The figure is the time per frame.
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>
#include "engine/core/containers/DynamicArray.h"
#include "engine/input/InputManager.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/GUIEventManager.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/TypeRegistry.h"
#include "engine/player/PlayerClasses.h"
#include "engine/player/PlayerSettings.h"
#include "engine/player/PlayerStartup.h"
#include "engine/textures/ScreenManager.h"
#include "platform/ios/display/ScreenManagerIPhone.h"
#include "platform/ios/input/GameControllers.h"
#include "platform/ios/input/TouchInput.h"
#include "platform/linux/input/GameControllerKit.h"

namespace
{
void SetUpInputPlayer()
{
    InitializeEngineRuntime();
    CleanupObjectRegistry();
    InitializeObjectRegistry();
    RegisterCoreModuleClasses();
    RegisterPlayerClasses();
    InitializeTypeRegistry();
    GetMessageHandler().Reset();
    GetMessageHandler().NumberMessages(TypeOf<Object>());
    ResolveGameManagerTypes();
    CallTypeInitializeCallbacks();
    SetGameManagerByIndex(kManagerPlayerSettings, NewObject<PlayerSettings>());
    SetGameManagerByIndex(kManagerInputManager, NewObject<InputManager>());
    InstallScreenManagerIPhone();
    CreateScreenManager();
    PlayerSetScreenSize(750, 1334, 1);
}

void BM_InputFrame(benchmark::State& state)
{
    SetUpInputPlayer();
    UIView view;
    view.boundsWidth = 375;
    view.boundsHeight = 667;
    SetTouchMainView(&view);
    InitializeInputBackends();
    ResetTouchInput();

    for (int pad = 0; pad < 4; ++pad)
    {
        auto controller = std::make_shared<GCController>();
        controller->vendorName = "Bench";
        controller->pad.buttonA.isPressed = pad == 0;
        controller->pad.leftThumbstick.xAxis = 0.5f;
        GCController::controllers()->push_back(controller);
    }
    UITouchSet touches;
    for (int i = 0; i < 10; ++i)
    {
        UITouchRef touch = std::make_shared<UITouch>();
        touch->view = &view;
        touch->location = CGPoint{10.0 * i, 20.0};
        touches.push_back(touch);
    }
    ProcessTouchEvents(touches, touches);
    UpdateTouchesForFrame();

    InputManager& input = *GetInputManager();
    double time = 0;
    for (auto _ : state)
    {
        time += 1.0 / 60.0;
        for (const UITouchRef& touch : touches)
        {
            touch->phase = UITouchPhaseMoved;
            touch->previousLocation = touch->location;
            touch->location.y += 1;
            touch->timestamp = time;
            ProcessTouchEvents({touch}, touches);
        }
        UpdateTouchesForFrame();
        input.ProcessInput(1.0f / 60.0f);
        benchmark::DoNotOptimize(input.GetAxis("Horizontal"));
        input.InputEndFrame();
        GetGUIEventManager().Clear();
    }
    GCController::controllers()->clear();
    ShutdownInputBackends();
    SetTouchMainView(nullptr);
}
BENCHMARK(BM_InputFrame)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
