// The process-wide table of player-loop steps: one managed step type and one native function per
// step of the default loop, plus entries the player loop keeps for itself.
#pragma once
#include <cstddef>

inline constexpr int kPlayerLoopStepCount = 112;
inline constexpr int kPlayerLoopExtraEntryCount = 14;

struct PlayerLoopStepTable
{
    typedef void (*NativeStepFunction)();

    const void* managedStepTypes[kPlayerLoopStepCount];     // entry i: the managed class of step i
    NativeStepFunction nativeSteps[kPlayerLoopStepCount];   // null when the step has none
    void* extra[kPlayerLoopExtraEntryCount];
};

PlayerLoopStepTable& GetPlayerLoopStepTable();

// "Phase/Step" name of step i, in the default loop's order ("Initialization/PlayerUpdateTime" first).
const char* GetPlayerLoopStepName(int step);

// Finds the managed class standing for a step by its "Phase/Step" name; null when there is none.
typedef const void* (*PlayerLoopStepTypeLookup)(const char* stepName);
// The scripting side installs its lookup here; without one every step type is null.
void SetPlayerLoopStepTypeLookup(PlayerLoopStepTypeLookup lookup);
// Fills the managed step types through the installed lookup; native entries stay as they are.
void InitializePlayerLoopStepTypes();
// The installed lookup's answer for any player-loop type name (a phase such as "EarlyUpdate" too).
const void* FindPlayerLoopTypeByName(const char* name);
