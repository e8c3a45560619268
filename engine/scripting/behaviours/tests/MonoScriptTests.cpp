#include <gtest/gtest.h>
#include <cstring>
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/behaviours/MonoScript.h"
#include "engine/scripting/behaviours/MonoScriptCache.h"
#include "engine/scripting/behaviours/tests/BehaviourFixture.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "engine/serialize/ObjectBytes.h"
#include "engine/serialize/TypeTreeBuildTransfer.h"

namespace
{
class MonoScriptTest : public BehaviourTest
{
protected:
    MonoScript& Listed(const char* className, const char* nameSpace)
    {
        MonoScript* script = NewObject<MonoScript>();
        script->Init(core::string(), core::string(className), core::string(nameSpace), core::string("Assembly-Behaviours"));
        m_Manager->AddScript(*script);
        return *script;
    }
};

TEST_F(MonoScriptTest, FindByNameComparesTheNamespaceOnlyWhenTheNameHasADot)
{
    Listed("Player", "");
    MonoScript& game = Listed("Player", "Game");
    MonoScript& nested = Listed("Player", "A.B");
    MonoScript& secondGame = Listed("Player", "Game");

    // Without a dot the first Player in the manager's list answers, whatever its namespace; with
    // one, the first of that namespace.
    auto firstListed = [this](const char* nameSpace) -> MonoScript* {
        for (const PPtr<MonoScript>& listed : m_Manager->GetScripts())
        {
            MonoScript* script = listed.Resolve();
            if (script != nullptr && (nameSpace == nullptr || script->GetNameSpace() == nameSpace))
                return script;
        }
        return nullptr;
    };
    ASSERT_EQ(4u, m_Manager->GetScripts().size());
    EXPECT_EQ(firstListed(nullptr), FindMonoScriptByName("Player"));
    MonoScript* firstGame = firstListed("Game");
    ASSERT_TRUE(firstGame == &game || firstGame == &secondGame);
    EXPECT_EQ(firstGame, FindMonoScriptByName("Game.Player"));
    EXPECT_EQ(&nested, FindMonoScriptByName("A.B.Player"));
    EXPECT_EQ(nullptr, FindMonoScriptByName("B.Player"));
    EXPECT_EQ(nullptr, FindMonoScriptByName("player"));
}

TEST_F(MonoScriptTest, AScriptBindsItsClassByAssemblyNamespaceAndName)
{
    MonoScript& script = Listed("Recorder", "Game");
    script.AwakeAfterLoad(kAwakeAfterLoad);
    EXPECT_EQ(Scripts::Recorder::ClassOf(), script.GetClass());
    EXPECT_EQ(&script, FindMonoScriptByClass(Scripts::Recorder::ClassOf()));

    MonoScript& gone = Listed("Removed", "Game");
    gone.AwakeAfterLoad(kAwakeAfterLoad);
    ASSERT_NE(nullptr, gone.GetScriptCache());
    EXPECT_EQ(kScriptTypeMissing, gone.GetScriptCache()->scriptType);
    EXPECT_EQ("Game.Removed", std::string(gone.GetScriptFullClassName().c_str()));

    m_Manager->SetAssemblyList({}, {});
    MonoScript& unbound = Listed("Recorder", "Game");
    unbound.AwakeAfterLoad(kAwakeAfterLoad);
    EXPECT_EQ(nullptr, unbound.GetScriptCache()) << "no assembly names: the script stays unbound";
}

TEST_F(MonoScriptTest, AWrittenScriptReadsBackWithItsAssemblyName)
{
    MonoScript& source = Listed("Recorder", "Game");
    source.SetExecutionOrder(-5);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    ASSERT_TRUE(WriteObjectToBytes(source, bytes, 0));

    MonoScript* copy = NewObject<MonoScript>();
    ASSERT_TRUE(ReadObjectFromBytes(*copy, bytes, 0));
    EXPECT_EQ(std::string("Recorder"), copy->GetScriptClassName().c_str());
    EXPECT_EQ(std::string("Game"), copy->GetNameSpace().c_str());
    EXPECT_EQ(std::string("Assembly-Behaviours"), copy->GetAssemblyName().c_str());
    EXPECT_EQ(-5, copy->GetExecutionOrder());
}

TEST_F(MonoScriptTest, TheScriptListReadsBackInItsStoredOrder)
{
    MonoScript& a = Listed("A", "");
    MonoScript& b = Listed("B", "");
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    ASSERT_TRUE(WriteObjectToBytes(*m_Manager, bytes, 0));
    m_Manager->SetAssemblyList({}, {});
    ASSERT_TRUE(ReadObjectFromBytes(*m_Manager, bytes, 0));
    ASSERT_EQ(2u, m_Manager->GetScripts().size());
    EXPECT_EQ(std::min(a.GetInstanceID(), b.GetInstanceID()), m_Manager->GetScripts()[0].GetInstanceID());
    EXPECT_EQ(kBehaviourScriptsAssembly, std::string(m_Manager->GetAssemblyName(4)));
    EXPECT_TRUE(m_Manager->HasAssemblyNames());
}

TEST_F(MonoScriptTest, TextAssetBytesKeepZeros)
{
    MonoScript* asset = NewObject<MonoScript>();
    const char text[] = {'a', '\0', 'b', '\0'};
    asset->SetText(core::string(text, sizeof(text)));
    System::ArrayBase* bytes = asset->CreateManagedBytes();
    ASSERT_EQ(4u, ManagedArrayLength(bytes));
    EXPECT_EQ(0, memcmp(text, ManagedArrayElementAddress(bytes, 0, 1), 4));

    asset->SetText(core::string());
    EXPECT_EQ(0u, ManagedArrayLength(asset->CreateManagedBytes()));
}

TEST_F(MonoScriptTest, TextAssetTextIsAStringNodeWithItsStoredFlags)
{
    TextAsset* asset = NewObject<TextAsset>();
    TypeTree tree;
    BuildRunningTypeTree(*asset, tree, kTransferSerializedFile);
    const TypeTreeIterator script = tree.Root().FindChildByPath("m_Script");
    ASSERT_FALSE(script.IsEnd());
    EXPECT_STREQ("string", script.TypeName());
    EXPECT_EQ(0x4000001u, script.GetNode().metaFlags & ~uint32_t(kMetaAnyChildAligned));
    const TypeTreeIterator array = script.FirstChild();
    ASSERT_FALSE(array.IsEnd());
    EXPECT_STREQ("Array", array.Name());
    EXPECT_EQ(uint32_t(kMetaStringArray | kMetaAlign), array.GetNode().metaFlags & ~0x4000000u) << "aligned after the bytes";
}

TEST_F(MonoScriptTest, ANestedClassIsNamedWithItsEnclosingClassesAndFoundByThatName)
{
    MonoScript* script = CreateMonoScriptForClass(Scripts::Outer::Middle::Inner::ClassOf());
    EXPECT_EQ(std::string("Outer/Middle/Inner"), script->GetScriptClassName().c_str());
    EXPECT_EQ(std::string("Game"), script->GetNameSpace().c_str());
    EXPECT_EQ(Scripts::Outer::Middle::Inner::ClassOf(), script->GetClass()) << "bound by its nested name";
    EXPECT_EQ(script, FindMonoScriptByName("Game.Outer/Middle/Inner"));
}
} // namespace
