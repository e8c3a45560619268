#include "engine/player/tests/PlayerTestSupport.h"
#include <cstring>
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/player/PlayerClasses.h"
#include "engine/serialize/BinaryReadTransfer.h"
#include "engine/serialize/BinaryWriteTransfer.h"
#include "engine/serialize/MemoryCacheReader.h"
#include "engine/serialize/MemoryCacheWriter.h"
#include "engine/serialize/TypeTreeBuildTransfer.h"
#include "engine/serialize/TypeTreeReadTransfer.h"

void PlayerObjectTest::SetUp()
{
    CleanupObjectRegistry();
    InitializeObjectRegistry();
    RegisterCoreModuleClasses();
    RegisterPlayerClasses();
    InitializeTypeRegistry();
    GetMessageHandler().Reset();
    GetMessageHandler().NumberMessages(TypeOf<Object>());
    ResolveGameManagerTypes();
    CallTypeInitializeCallbacks();
}

void PlayerObjectTest::TearDown()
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

dynamic_array<uint8_t> WriteObject(Object& object)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer(0);
    transfer.GetWriter().Init(&sink);
    object.BinaryWrite(transfer);
    transfer.GetWriter().Finish();
    return bytes;
}

bool ReadObject(Object& object, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader source(bytes);
    BinaryReadTransfer transfer(0, kMemTempAlloc);
    transfer.GetReader().Init(&source, 0, bytes.size());
    object.BinaryRead(transfer);
    bool failed = transfer.GetReader().HasFailed();
    transfer.GetReader().End();
    return !failed;
}

void BuildObjectTree(Object& object, TypeTree& tree)
{
    BuildRunningTypeTree(object, tree, 0);
}

bool ReadObjectThroughTree(Object& object, const TypeTree& stored, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader source(bytes);
    TypeTreeReadTransfer transfer(0, kMemTempAlloc);
    transfer.Setup(stored.Root(), &source, 0, bytes.size());
    object.ReadTypeTree(transfer);
    bool failed = transfer.GetReader().HasFailed();
    transfer.GetReader().End();
    return !failed;
}

TypeTreeIterator FindField(const TypeTree& tree, const char* name)
{
    for (TypeTreeIterator child = tree.Root().FirstChild(); !child.IsEnd(); child = child.NextSibling())
        if (std::strcmp(child.Name(), name) == 0)
            return child;
    return TypeTreeIterator();
}
