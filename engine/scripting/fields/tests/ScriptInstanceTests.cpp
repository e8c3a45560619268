#include "engine/core/logging/LogCapture.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/behaviours/MonoScript.h"
#include "engine/scripting/fields/TransferManagedObject.h"
#include "engine/scripting/fields/tests/ScriptFieldsFixture.h"
#include "engine/serialize/ObjectBytes.h"
#include "engine/serialize/PPtrRemapTransfer.h"
#include "engine/serialize/FieldRenameRegistry.h"
#include "engine/serialize/MemoryCacheReader.h"
#include "engine/serialize/PersistentManager.h"
#include "engine/serialize/TypeTreeBuildTransfer.h"
#include "engine/serialize/TypeTreeReadTransfer.h"

using namespace fields_test;

namespace
{
class IdentityFunctor : public GenerateIDFunctor
{
public:
    int32_t MapInstanceID(int32_t instanceID, uint32_t) override { return instanceID; }
};

MonoScript& ScriptFor(ManagedClass* klass)
{
    MonoScript* script = FindMonoScriptByClass(klass);
    return script ? *script : *CreateMonoScriptForClass(klass);
}

::MonoBehaviour& NewScriptComponent(ManagedClass* klass)
{
    auto* behaviour = NewObject<::MonoBehaviour>();
    behaviour->SetScript(&ScriptFor(klass));
    return *behaviour;
}
} // namespace

TEST_F(ScriptFieldsTest, AbstractScriptsGetNoInstance)
{
    ScriptFor(AbstractScript::ClassOf());
    auto* behaviour = NewObject<::MonoBehaviour>();
    LogCapture log;
    behaviour->GetManagedReference().SetClass(*behaviour, AbstractScript::ClassOf(), nullptr);
    EXPECT_TRUE(log.HasMessage("Can not create instance of abstract class 'AbstractScript'."));
    EXPECT_FALSE(behaviour->GetManagedReference().HasInstance(*behaviour));
}

TEST_F(ScriptFieldsTest, AThrowingConstructorKeepsTheBoundInstance)
{
    ThrowingScript::s_Constructed = 0;
    LogCapture log;
    ::MonoBehaviour& behaviour = NewScriptComponent(ThrowingScript::ClassOf());
    auto* instance = static_cast<ThrowingScript*>(behaviour.GetManagedReference().GetInstance(behaviour));
    ASSERT_TRUE(instance != nullptr);
    EXPECT_EQ(1, ThrowingScript::s_Constructed);
    EXPECT_EQ(&behaviour, GetCachedPtr(instance)) << "bound before the constructor ran";
    bool loggedAgainstComponent = false;
    for (const CapturedLogRecord& record : log.Records())
        loggedAgainstComponent |= record.instanceID == behaviour.GetInstanceID() && record.message.find("constructor failed") != std::string::npos;
    EXPECT_TRUE(loggedAgainstComponent);
}

TEST_F(ScriptFieldsTest, ReadingTheSameScriptKeepsTheInstance)
{
    ::MonoBehaviour& behaviour = NewScriptComponent(IntValue::ClassOf());
    auto* instance = static_cast<IntValue*>(behaviour.GetManagedReference().GetInstance(behaviour));
    ASSERT_TRUE(instance != nullptr);
    instance->value = 12;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    ASSERT_TRUE(WriteObjectToBytes(behaviour, bytes, 0));
    instance->value = 0;
    ASSERT_TRUE(ReadObjectFromBytes(behaviour, bytes, 0));
    EXPECT_EQ(instance, behaviour.GetManagedReference().GetInstance(behaviour)) << "the same m_Script rebuilds nothing";
    EXPECT_EQ(12, instance->value);
}

TEST_F(ScriptFieldsTest, ARemapThatWritesBackSetsTheScriptEvenWhenItsIDIsUnchanged)
{
    const std::string missing = "The referenced script on this Behaviour (Game Object '<null>') is missing!";
    auto* behaviour = NewObject<::MonoBehaviour>();
    {
        LogCapture log;
        behaviour->SetScript(InstanceID(0));
        ASSERT_TRUE(log.HasMessage(missing));
    }
    IdentityFunctor functor;
    for (bool writeBack : {false, true})
    {
        LogCapture log;
        PPtrRemapTransfer transfer(0, writeBack);
        transfer.SetFunctor(&functor);
        behaviour->RemapReferences(transfer);
        EXPECT_EQ(writeBack, log.HasMessage(missing)) << "write-back " << writeBack;
    }

    // A script that is there keeps its instance.
    ::MonoBehaviour& present = NewScriptComponent(IntValue::ClassOf());
    System::Object* instance = present.GetManagedReference().GetInstance(present);
    LogCapture log;
    PPtrRemapTransfer transfer(0, true);
    transfer.SetFunctor(&functor);
    present.RemapReferences(transfer);
    EXPECT_EQ(instance, present.GetManagedReference().GetInstance(present));
    EXPECT_EQ(0u, log.Count());
}

TEST_F(ScriptFieldsTest, OldFieldNamesRegisteredForTheScriptClassReachItsFieldsInsideTheHost)
{
    ::MonoBehaviour& stored = NewScriptComponent(BeforeRename::ClassOf());
    static_cast<BeforeRename*>(stored.GetManagedReference().GetInstance(stored))->hp = 42;
    TypeTree tree;
    BuildRunningTypeTree(stored, tree, 0);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    ASSERT_TRUE(WriteObjectToBytes(stored, bytes, 0));
    // The stored host names IntValue's script instead, so the read keeps an IntValue instance.
    ::MonoBehaviour& read = NewScriptComponent(IntValue::ClassOf());
    const int32_t storedScript = stored.GetManagedReference().GetScriptInstanceID();
    const int32_t readScript = read.GetManagedReference().GetScriptInstanceID();
    int32_t patched = 0;
    for (size_t at = 0; at + 4 <= bytes.size(); at += 4)
        if (memcmp(bytes.data() + at, &storedScript, 4) == 0 && patched++ == 0)
            memcpy(bytes.data() + at, &readScript, 4);
    ASSERT_EQ(1, patched);

    FieldRenameRegistry renames(kMemTempAlloc);
    renames.Register("IntValue", "hp", "value");
    MemoryCacheReader source(bytes);
    TypeTreeReadTransfer transfer(0, kMemTempAlloc, &renames);
    transfer.Setup(tree.Root(), &source, 0, bytes.size());
    read.ReadTypeTree(transfer);
    auto* instance = static_cast<IntValue*>(read.GetManagedReference().GetInstance(read));
    ASSERT_EQ(IntValue::ClassOf(), ManagedObjectClass(instance));
    EXPECT_EQ(42, instance->value);
}

TEST_F(ScriptFieldsTest, RemappingWithoutWriteBackSkipsOnAfterDeserializeAndDropsDestroyedReferences)
{
    ReferenceHolder* holder = New<ReferenceHolder>();
    auto* thing = NewObject<FixtureThing>();
    holder->thing = static_cast<RederEngine::FixtureThing*>(GetOrCreateManagedObject(thing));
    ASSERT_TRUE(holder->thing.Get() != nullptr);
    DestroyObject(thing);
    ReferenceHolder::s_Before = ReferenceHolder::s_After = 0;

    IdentityFunctor functor;
    PPtrRemapTransfer noWriteBack(0, false);
    noWriteBack.SetFunctor(&functor);
    TransferManagedObject(noWriteBack, holder, ReferenceHolder::ClassOf(), nullptr);
    EXPECT_EQ(nullptr, holder->thing.Get()) << "a destroyed reference becomes null";
    EXPECT_EQ(nullptr, holder->things.Get()) << "without write-back a null list stays null";
    EXPECT_EQ(1, ReferenceHolder::s_Before);
    EXPECT_EQ(0, ReferenceHolder::s_After);

    PPtrRemapTransfer writeBack(kTransferCloneRead, true);
    writeBack.SetFunctor(&functor);
    TransferManagedObject(writeBack, holder, ReferenceHolder::ClassOf(), nullptr);
    EXPECT_EQ(1, ReferenceHolder::s_Before) << "cloning suppresses OnBeforeSerialize";
    EXPECT_EQ(1, ReferenceHolder::s_After) << "write-back calls OnAfterDeserialize even while cloning";
    ASSERT_TRUE(holder->things.Get() != nullptr) << "with write-back a null list becomes an empty one";
    EXPECT_EQ(0, holder->things->get_Count());
}

// The unused-asset collection remaps without write-back while the collector is held: that pass
// makes no object for a null nested field, array or element (an allocation there would wait on
// the collector forever).
TEST_F(ScriptFieldsTest, RemappingWithoutWriteBackMakesNoObjectForNullFields)
{
    SlotHolder* holder = New<SlotHolder>();
    holder->slots = System::Array<ThingSlot>::New(2);
    auto* thing = NewObject<FixtureThing>();
    (*holder->slots)[1] = New<ThingSlot>();
    (*holder->slots)[1]->thing = static_cast<RederEngine::FixtureThing*>(GetOrCreateManagedObject(thing));

    IdentityFunctor functor;
    PPtrRemapTransfer look(0, false);
    look.SetFunctor(&functor);
    TransferManagedObject(look, holder, SlotHolder::ClassOf(), nullptr);
    EXPECT_EQ(nullptr, holder->slot.Get());
    EXPECT_EQ(nullptr, (*holder->slots)[0].Get());
    EXPECT_EQ(thing, GetCachedPtr((*holder->slots)[1]->thing.Get())) << "the references that are there are still visited";

    PPtrRemapTransfer writeBack(0, true);
    writeBack.SetFunctor(&functor);
    TransferManagedObject(writeBack, holder, SlotHolder::ClassOf(), nullptr);
    EXPECT_NE(nullptr, holder->slot.Get()) << "with write-back the nested object is made";
    EXPECT_NE(nullptr, (*holder->slots)[0].Get());
    DestroyObject(thing);
}

TEST_F(ScriptFieldsTest, BinaryCallbacksFollowTheCloneFlag)
{
    ReferenceHolder* holder = New<ReferenceHolder>();
    ReferenceHolder::s_Before = ReferenceHolder::s_After = 0;
    const dynamic_array<uint8_t> bytes = Write(holder);
    Read(holder, bytes);
    EXPECT_EQ(1, ReferenceHolder::s_Before);
    EXPECT_EQ(1, ReferenceHolder::s_After);
    Write(holder, kTransferCloneRead);
    Read(holder, bytes, kTransferCloneRead);
    EXPECT_EQ(1, ReferenceHolder::s_Before);
    EXPECT_EQ(1, ReferenceHolder::s_After);
}

TEST_F(ScriptFieldsTest, CopyingBetweenDifferentScriptsIsRefused)
{
    ::MonoBehaviour& source = NewScriptComponent(IntValue::ClassOf());
    ::MonoBehaviour& destination = NewScriptComponent(FloatValue::ClassOf());
    auto* target = static_cast<FloatValue*>(destination.GetManagedReference().GetInstance(destination));
    target->value = 2.5f;
    LogCapture log;
    CopyObjectData(source, destination);
    EXPECT_TRUE(log.HasMessage("Source and Destination Types do not match"));
    EXPECT_EQ(2.5f, target->value);
}

TEST_F(ScriptFieldsTest, LoadedScriptHostsGetTheirInstanceThroughThePersistentManager)
{
    DestroyMonoManager();
    CreatePersistentManager();
    {
        LogCapture quiet;
        AwakeMonoManager();
    }
    const PersistentManagerScriptingHooks& hooks = GetPersistentManager()->GetScriptingHooks();
    ASSERT_TRUE(hooks.createScriptInstance != nullptr);
    auto* behaviour = NewObject<::MonoBehaviour>();
    hooks.createScriptInstance(*behaviour, ScriptFor(IntValue::ClassOf()).GetInstanceID(), nullptr, nullptr);
    EXPECT_EQ(IntValue::ClassOf(), ManagedObjectClass(behaviour->GetManagedReference().GetInstance(*behaviour)));
    DestroyObject(behaviour);
    DestroyPersistentManager();
}
