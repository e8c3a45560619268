// The player loop: the engine's frame. A tree of player-loop systems (a root, seven phases and
// 112 steps) kept as a flat array in pre-order, run once per display-link tick on the main thread.
// Each step calls the native function installed in its slot of the step table; modules fill their
// slots at start-up, and because an entry holds the slot's address, a function installed after the
// loop was built is called too.
#pragma once
#include <atomic>
#include <cstdint>
#include "engine/core/callbacks/PlayerLoopStepTable.h"
#include "engine/core/containers/DynamicArray.h"
#include "engine/objects/ManagedObjectHandle.h"

struct ManagedMethod;
class Matrix4x4f;

// One system of a loop; the managed value type of the same name mirrors it field for field.
// Plain data: DestroyPlayerLoopSystems releases the delegate handles of a whole loop.
struct PlayerLoopSystemInternal
{
    typedef bool (*LoopCondition)();

    uint64_t numSubSystems = 0;                                   // entries of the sub-tree that follow, at every depth
    const void* type = nullptr;                                   // the managed phase or step class; null for the root
    ManagedObjectHandle updateDelegate;                           // the managed delegate to call, if any
    ManagedMethod* delegateMethod = nullptr;                      // invoked on the delegate; null = no delegate
    PlayerLoopStepTable::NativeStepFunction* updateFunction = nullptr; // a slot of the step table; null = none
    LoopCondition loopCondition = nullptr;                        // the sub-list repeats while it answers true
};

// Positions of the phases in the default loop.
inline constexpr int kPlayerLoopEntryCount = 120;
inline constexpr int kPlayerLoopPhaseCount = 7;
extern const int kPlayerLoopPhasePositions[kPlayerLoopPhaseCount]; // 1, 7, 40, 53, 63, 68, 79

// One pass of the current loop; the first call builds the default loop. A call made while a pass
// runs (from inside a step) is refused with an error and runs nothing.
void PlayerLoop();
// Builds the default loop, makes it current and resets the loop to it when the player quits.
void InitializeDefaultPlayerLoop();
// Fills the step types, then the 120 entries of the default loop.
void BuildDefaultPlayerLoop(dynamic_array<PlayerLoopSystemInternal>& loop);
// Runs the sub-list of one system (repeated while its loop condition answers true). phaseTicks,
// when given, receives the time each of the first seven direct sub-systems took.
void RunPlayerLoopSystems(PlayerLoopSystemInternal& system, std::atomic<uint64_t>* phaseTicks = nullptr);
// Releases every entry's delegate handle, frees the storage the array owns and leaves it empty.
void DestroyPlayerLoopSystems(dynamic_array<PlayerLoopSystemInternal>& loop);
// The next pass adopts the default loop again; the replacement buffers are freed.
void ResetPlayerLoopToDefault();
// Final clean-up: the default loop and the replacement buffers are freed, no loop is current.
void CleanupPlayerLoop();

// The default loop (empty before the first pass) and the loop the next pass runs.
const dynamic_array<PlayerLoopSystemInternal>& GetDefaultPlayerLoop();
const PlayerLoopSystemInternal* GetCurrentPlayerLoop();

// The fixed-step test of the FixedUpdate phase: true while another fixed time step is due (the
// test advances the fixed clock by one step). The time manager installs its StepFixedTime; without
// one no fixed step runs.
void SetPlayerLoopFixedStepTest(PlayerLoopSystemInternal::LoopCondition test);

// What the loop measured of its passes, for the host's present report: how long each of the
// root's first seven systems (the phases of the default loop) took in its latest run, in 100-ns
// ticks, and the number of passes begun. A device presents inside PostLateUpdate, so it sees the
// current pass's first six phases and the previous pass's last one.
struct PlayerFrameTimeRecord
{
    uint64_t phaseTicks[kPlayerLoopPhaseCount];
    uint32_t frameCount;
};
PlayerFrameTimeRecord GetPlayerFrameTimeRecord();

// Frame flags read by the steps.
// The world-is-playing query, captured at the start of each pass.
bool IsWorldPlayingThisFrame();
// Set by the host before each frame; render-side steps work only on a normal frame.
bool IsNormalFrameUpdate();
void SetIsNormalFrameUpdate(bool normal);
// Set when a frame has been rendered, cleared when it has been presented.
bool IsFrameRendered();
void SetFrameRendered(bool rendered);

// Optional hooks that other modules install at start-up; each is called only when set.
struct PlayerLoopFrameHooks
{
    void (*OnBeginUpdateCanvases)();
    void (*OnUpdateCanvases)();
    void (*OnEmitCanvasGeometryBegin)();
    void (*OnEmitCanvasGeometry)();
    void (*OnRenderDisplayOverlay)(int display);
    Matrix4x4f (*OnRenderDisplayGUI)(int display, const Matrix4x4f& matrix);
    void (*OnFrameStarted)();
    void (*OnBeforeRender)();
    void (*OnFrameComplete)();
    void (*OnFramePostPresent)();
    void (*OnCleanupCachedData)();
};
PlayerLoopFrameHooks& GetPlayerLoopFrameHooks();

// For subsystems that render outside the loop (screen capture, cameras rendering into textures).
void CallUpdateCanvasesHooks();
void CallEmitCanvasGeometryHooks();
void CallDisplayOverlayHook(int display);
// The matrix unchanged when no hook is installed.
Matrix4x4f CallDisplayGUIHook(int display, const Matrix4x4f& matrix);
