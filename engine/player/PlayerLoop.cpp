#include "engine/player/PlayerLoop.h"
#include <atomic>
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/memory/ManagedTempMemScope.h"
#include "engine/core/time/Clock.h"
#include "engine/objects/GameManager.h"
#include "engine/scripting/ManagedMethodCall.h"
#include "engine/scripting/ManagedObjectBinding.h"

const int kPlayerLoopPhasePositions[kPlayerLoopPhaseCount] = {1, 7, 40, 53, 63, 68, 79};

namespace
{
struct PhaseLayout
{
    int firstStep;
    int stepCount;
};
// Initialization, EarlyUpdate, FixedUpdate, PreUpdate, Update, PreLateUpdate, PostLateUpdate.
const PhaseLayout kPhases[kPlayerLoopPhaseCount] = {{0, 5}, {5, 32}, {37, 12}, {49, 9}, {58, 4}, {62, 10}, {72, 40}};
const int kFixedUpdatePhase = 2;
const char* const kPhaseNames[kPlayerLoopPhaseCount] = {"Initialization", "EarlyUpdate", "FixedUpdate", "PreUpdate",
                                                        "Update",         "PreLateUpdate", "PostLateUpdate"};

// Main thread only.
struct PlayerLoopState
{
    dynamic_array<PlayerLoopSystemInternal> defaultLoop{kMemDefault};
    PlayerLoopSystemInternal* current = nullptr;
    PlayerLoopSystemInternal* pending = nullptr;
    // Loops that replace the default one; the one at bufferIndex is freed only at the next swap,
    // never while it runs.
    dynamic_array<PlayerLoopSystemInternal> replacements[2] = {dynamic_array<PlayerLoopSystemInternal>(kMemDefault),
                                                               dynamic_array<PlayerLoopSystemInternal>(kMemDefault)};
    int bufferIndex = 0;
    bool running = false;
    bool worldPlaying = false;
    bool normalFrame = true;
    bool frameRendered = false;
    PlayerLoopSystemInternal::LoopCondition fixedStepTest = nullptr;
};
PlayerLoopState s_State;
constinit PlayerLoopFrameHooks s_Hooks{};

bool StepFixedTime()
{
    return s_State.fixedStepTest != nullptr && s_State.fixedStepTest();
}

class RunningFlag
{
public:
    RunningFlag() { s_State.running = true; }
    ~RunningFlag() { s_State.running = false; }
    RunningFlag(const RunningFlag&) = delete;
    RunningFlag& operator=(const RunningFlag&) = delete;
};

void InvokeDelegate(const PlayerLoopSystemInternal& entry)
{
    ManagedTempMemScopeGuard temporaryMemory;
    ManagedMethodCall call(GetManagedObjectOfHandle(entry.updateDelegate), entry.delegateMethod);
    System::Object* exception = nullptr;
    call.Invoke(&exception); // an exception is logged by the call; the pass goes on
}

// Written by the main thread, read by the device's thread at present.
struct FrameTimeState
{
    std::atomic<uint64_t> phaseTicks[kPlayerLoopPhaseCount] = {};
    std::atomic<uint32_t> frameCount{0};
};
FrameTimeState s_FrameTime;
} // namespace

void RunPlayerLoopSystems(PlayerLoopSystemInternal& system, std::atomic<uint64_t>* phaseTicks)
{
    PlayerLoopSystemInternal::LoopCondition condition = system.loopCondition;
    do
    {
        if (condition != nullptr && !condition())
            return;
        PlayerLoopSystemInternal* entry = &system + 1;
        int child = 0;
        for (uint64_t counter = 0; counter < system.numSubSystems; ++counter, ++entry, ++child)
        {
            const bool timed = phaseTicks != nullptr && child < kPlayerLoopPhaseCount;
            const uint64_t start = timed ? GetClock().GetNanoseconds() : 0;
            if (entry->updateFunction != nullptr)
            {
                if (*entry->updateFunction != nullptr)
                    (*entry->updateFunction)();
            }
            else if (entry->delegateMethod != nullptr)
            {
                InvokeDelegate(*entry);
            }
            else
            {
                RunPlayerLoopSystems(*entry);
                counter += entry->numSubSystems;
                entry += entry->numSubSystems;
            }
            if (timed)
                phaseTicks[child].store((GetClock().GetNanoseconds() - start) / 100, std::memory_order_relaxed);
        }
        condition = system.loopCondition;
    } while (condition != nullptr);
}

void PlayerLoop()
{
    if (s_State.running)
    {
        ErrorString("An abnormal situation has occurred: the PlayerLoop internal function has been called recursively. Please contact "
                    "Customer Support with a sample project so that we can reproduce the problem and troubleshoot it.");
        return;
    }
    RunningFlag running;
    s_State.worldPlaying = IsWorldPlaying();

    if (s_State.pending != nullptr)
    {
        s_State.bufferIndex = 1 - s_State.bufferIndex;
        DestroyPlayerLoopSystems(s_State.replacements[s_State.bufferIndex]);
        s_State.current = s_State.pending;
        s_State.pending = nullptr;
    }
    if (s_State.defaultLoop.empty())
        InitializeDefaultPlayerLoop();
    s_FrameTime.frameCount.fetch_add(1, std::memory_order_relaxed);
    RunPlayerLoopSystems(*s_State.current, s_FrameTime.phaseTicks);
}

PlayerFrameTimeRecord GetPlayerFrameTimeRecord()
{
    PlayerFrameTimeRecord record;
    for (int phase = 0; phase < kPlayerLoopPhaseCount; ++phase)
        record.phaseTicks[phase] = s_FrameTime.phaseTicks[phase].load(std::memory_order_relaxed);
    record.frameCount = s_FrameTime.frameCount.load(std::memory_order_relaxed);
    return record;
}

void InitializeDefaultPlayerLoop()
{
    DestroyPlayerLoopSystems(s_State.defaultLoop);
    BuildDefaultPlayerLoop(s_State.defaultLoop);
    s_State.current = s_State.defaultLoop.data();
    CallbackArray<>& playerQuit = GetGlobalCallbacks().playerQuit;
    if (!playerQuit.IsRegistered(ResetPlayerLoopToDefault))
        playerQuit.RegisterCallback(ResetPlayerLoopToDefault);
}

void BuildDefaultPlayerLoop(dynamic_array<PlayerLoopSystemInternal>& loop)
{
    InitializePlayerLoopStepTypes();
    PlayerLoopStepTable& table = GetPlayerLoopStepTable();

    loop.clear();
    loop.resize_initialized(kPlayerLoopEntryCount);
    PlayerLoopSystemInternal& root = loop[0];
    root.numSubSystems = 1;
    size_t position = 1;
    for (int phase = 0; phase < kPlayerLoopPhaseCount; ++phase)
    {
        if (phase > 0)
            ++root.numSubSystems;
        PlayerLoopSystemInternal& phaseEntry = loop[position++];
        phaseEntry.type = FindPlayerLoopTypeByName(kPhaseNames[phase]);
        if (phase == kFixedUpdatePhase)
            phaseEntry.loopCondition = StepFixedTime;
        for (int step = kPhases[phase].firstStep; step < kPhases[phase].firstStep + kPhases[phase].stepCount; ++step)
        {
            PlayerLoopSystemInternal& stepEntry = loop[position++];
            stepEntry.type = table.managedStepTypes[step];
            stepEntry.updateFunction = &table.nativeSteps[step];
            ++phaseEntry.numSubSystems;
            ++root.numSubSystems;
        }
    }
}

void DestroyPlayerLoopSystems(dynamic_array<PlayerLoopSystemInternal>& loop)
{
    for (PlayerLoopSystemInternal& entry : loop)
        if (entry.updateDelegate.HasTarget())
            entry.updateDelegate.Release();
    loop.clear_and_free();
}

void ResetPlayerLoopToDefault()
{
    DestroyPlayerLoopSystems(s_State.replacements[0]);
    DestroyPlayerLoopSystems(s_State.replacements[1]);
    s_State.pending = s_State.defaultLoop.data();
}

void CleanupPlayerLoop()
{
    DestroyPlayerLoopSystems(s_State.defaultLoop);
    s_State.current = nullptr;
    s_State.pending = nullptr;
    DestroyPlayerLoopSystems(s_State.replacements[0]);
    DestroyPlayerLoopSystems(s_State.replacements[1]);
    s_State.bufferIndex = 0;
}

const dynamic_array<PlayerLoopSystemInternal>& GetDefaultPlayerLoop()
{
    return s_State.defaultLoop;
}

const PlayerLoopSystemInternal* GetCurrentPlayerLoop()
{
    return s_State.current;
}

void SetPlayerLoopFixedStepTest(PlayerLoopSystemInternal::LoopCondition test)
{
    s_State.fixedStepTest = test;
}

bool IsWorldPlayingThisFrame()
{
    return s_State.worldPlaying;
}

bool IsNormalFrameUpdate()
{
    return s_State.normalFrame;
}

void SetIsNormalFrameUpdate(bool normal)
{
    s_State.normalFrame = normal;
}

bool IsFrameRendered()
{
    return s_State.frameRendered;
}

void SetFrameRendered(bool rendered)
{
    s_State.frameRendered = rendered;
}

PlayerLoopFrameHooks& GetPlayerLoopFrameHooks()
{
    return s_Hooks;
}

void CallUpdateCanvasesHooks()
{
    if (s_Hooks.OnBeginUpdateCanvases != nullptr)
        s_Hooks.OnBeginUpdateCanvases();
    if (s_Hooks.OnUpdateCanvases != nullptr)
        s_Hooks.OnUpdateCanvases();
}

void CallEmitCanvasGeometryHooks()
{
    if (s_Hooks.OnEmitCanvasGeometryBegin != nullptr)
        s_Hooks.OnEmitCanvasGeometryBegin();
    if (s_Hooks.OnEmitCanvasGeometry != nullptr)
        s_Hooks.OnEmitCanvasGeometry();
}

void CallDisplayOverlayHook(int display)
{
    if (s_Hooks.OnRenderDisplayOverlay != nullptr)
        s_Hooks.OnRenderDisplayOverlay(display);
}

Matrix4x4f CallDisplayGUIHook(int display, const Matrix4x4f& matrix)
{
    return s_Hooks.OnRenderDisplayGUI != nullptr ? s_Hooks.OnRenderDisplayGUI(display, matrix) : matrix;
}
