// A registry with the core classes and the input manager, and one fresh manager per test.
#pragma once
#include <gtest/gtest.h>
#include "engine/core/containers/DynamicArray.h"
#include "engine/input/InputManager.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/TypeRegistry.h"
#include "engine/serialize/BinaryReadTransfer.h"
#include "engine/serialize/BinaryWriteTransfer.h"
#include "engine/serialize/MemoryCacheReader.h"
#include "engine/serialize/MemoryCacheWriter.h"
#include "engine/serialize/TypeTreeBuildTransfer.h"
#include "engine/serialize/TypeTreeReadTransfer.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"

class InputManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        CleanupObjectRegistry();
        InitializeObjectRegistry();
        RegisterCoreModuleClasses();
        InputManager::RegisterClass("Core");
        InitializeTypeRegistry();
        GetMessageHandler().Reset();
        GetMessageHandler().NumberMessages(TypeOf<Object>());
        ResolveGameManagerTypes();
        CallTypeInitializeCallbacks();
        input = NewObject<InputManager>();
    }
    void TearDown() override
    {
        dynamic_array<Object*> leftovers(kMemTempAlloc);
        CollectObjectsOfType(TypeOf<Object>(), leftovers, false);
        for (Object* object : leftovers)
            DestroyObject(object);
        for (int32_t slot = 0; slot < kGameManagerCount; ++slot)
            SetGameManagerByIndex(slot, nullptr);
        CallTypeCleanupCallbacks();
        GetMessageHandler().Reset();
    }

    static dynamic_array<uint8_t> WriteObject(Object& object)
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        MemoryCacheWriter sink(bytes);
        BinaryWriteTransfer transfer(0);
        transfer.GetWriter().Init(&sink);
        object.BinaryWrite(transfer);
        transfer.GetWriter().Finish();
        return bytes;
    }
    // False when the read failed.
    static bool ReadObject(Object& object, const dynamic_array<uint8_t>& bytes)
    {
        MemoryCacheReader source(bytes);
        BinaryReadTransfer transfer(0, kMemTempAlloc);
        transfer.GetReader().Init(&source, 0, bytes.size());
        object.BinaryRead(transfer);
        bool failed = transfer.GetReader().HasFailed();
        transfer.GetReader().End();
        return !failed;
    }
    // Reads bytes written by this build through its type tree, stored as class version storedVersion.
    static void ReadObjectAsVersion(Object& object, const dynamic_array<uint8_t>& bytes, int16_t storedVersion)
    {
        TypeTree tree;
        BuildRunningTypeTree(object, tree, 0);
        tree.GetNode(tree.Root()).version = storedVersion;
        MemoryCacheReader source(bytes);
        TypeTreeReadTransfer transfer(0, kMemTempAlloc);
        transfer.Setup(tree.Root(), &source, 0, bytes.size());
        object.ReadTypeTree(transfer);
        transfer.GetReader().End();
    }

    InputAxis& AxisAt(size_t index) { return input->GetAxes()[index]; }

    InputManager* input = nullptr;
};
