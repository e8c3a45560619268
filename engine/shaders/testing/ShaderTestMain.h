// The start and end that test programs over shaders and the classes above them share: memory,
// the shader name tables, the object registry with the player's classes and the program's own,
// and player settings. Job queues only for the programs whose code runs jobs.
#pragma once
#include <gtest/gtest.h>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/player/PlayerClasses.h"
#include "engine/player/PlayerSettings.h"
#include "engine/shaders/ShaderKeywords.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderTags.h"

inline int RunShaderTestProgram(int argc, char** argv, void (*registerClasses)(), bool withJobQueues = false)
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    CreateShaderPropertyNameTable();
    InitializeBuiltinShaderKeywords();
    CreateShaderTagRegistry();
    if (withJobQueues)
        InitializeJobQueues();
    CleanupObjectRegistry();
    InitializeObjectRegistry();
    RegisterCoreModuleClasses();
    RegisterPlayerClasses();
    registerClasses();
    InitializeTypeRegistry();
    GetMessageHandler().Reset();
    GetMessageHandler().NumberMessages(TypeOf<Object>());
    ResolveGameManagerTypes();
    CallTypeInitializeCallbacks();
    PlayerSettings* settings = NewObject<PlayerSettings>();
    settings->ResetToDefaults();
    SetGameManagerByIndex(kManagerPlayerSettings, settings);
    testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    SetGameManagerByIndex(kManagerPlayerSettings, nullptr);
    DestroyObject(settings);
    CallTypeCleanupCallbacks();
    GetMessageHandler().Reset();
    if (withJobQueues)
    {
        StopJobQueueWorkers();
        ShutdownJobQueues();
    }
    DestroyShaderTagRegistry();
    CleanupShaderKeywords();
    DestroyShaderPropertyNameTable();
    RunRuntimeStaticCleanUp();
    return result;
}
