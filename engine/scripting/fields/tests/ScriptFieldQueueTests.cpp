#include <algorithm>
#include <atomic>
#include <thread>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/memory/BaseAllocator.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/scripting/ManagedThreadScope.h"
#include "engine/scripting/behaviours/MonoScriptCache.h"
#include "engine/scripting/fields/SerializationCommand.h"
#include "engine/scripting/fields/tests/ScriptFieldsFixture.h"

using namespace fields_test;

namespace
{
using Names = std::vector<std::string>;

size_t CountOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}
} // namespace

TEST_F(ScriptFieldsTest, BaseClassFieldsComeFirst)
{
    EXPECT_EQ((Names{"baseValue", "derivedValue"}), CommandNames(DerivedScript::ClassOf(), kSerializationBinaryWrite));
}

TEST_F(ScriptFieldsTest, FieldsThatCannotBeSerializedAreSkipped)
{
    EXPECT_EQ((Names{"kept", "shown"}), CommandNames(Skips::ClassOf(), kSerializationBinaryWrite))
        << "dictionary, delegate, static, readonly, not-serialized, dotted and private fields";
}

TEST_F(ScriptFieldsTest, CallbacksWrapTheFieldsAndReferencesOnlyQueuesKeepReferences)
{
    EXPECT_EQ((Names{"()", "texture", "thing", "things", "number", "()"}), CommandNames(ReferenceHolder::ClassOf(), kSerializationBinaryWrite));
    EXPECT_EQ((Names{"()", "texture", "thing", "things", "()"}), CommandNames(ReferenceHolder::ClassOf(), kRemapCommandQueueKey));
    EXPECT_TRUE(CommandNames(NumbersOnly::ClassOf(), kRemapCommandQueueKey).empty());
}

TEST_F(ScriptFieldsTest, DeepNestingWarnsOnceWithTheHierarchy)
{
    LogCapture log;
    const Names names = CommandNames(ChainRoot::ClassOf(), kSerializationBinaryWrite);
    ASSERT_EQ(1u, log.Count());
    const std::string message = log.Messages()[0];
    EXPECT_EQ(0u, message.find("Serialization depth limit 7 exceeded at 'Link8.link'. There may be an object composition cycle"));
    EXPECT_EQ(9u, CountOf(message, ".link\n")) << message;
    EXPECT_NE(std::string::npos, message.find("\n8: Link8.link\n"));
    EXPECT_NE(std::string::npos, message.find("\n0: ChainRoot.link\n"));
    // Link8's structure field at depth 8 is still serialised; its class field is not.
    EXPECT_EQ(8, std::count(names.begin(), names.end(), "link")) << "the class field at depth 8 is dropped";
    EXPECT_EQ(8, std::count(names.begin(), names.end(), "position"));
}

TEST_F(ScriptFieldsTest, SixtyFourBitEnumsAreRefused)
{
    LogCapture log;
    EXPECT_EQ((Names{"small"}), CommandNames(EnumHolder::ClassOf(), kSerializationBinaryWrite));
    EXPECT_TRUE(log.HasMessage("Unsupported enum type 'BigEnum' used for field 'big' in class 'EnumHolder'"));
}

TEST_F(ScriptFieldsTest, ClassCachesHoldNineKeysAtMost)
{
    bool reported = false;
    SerializationCommandCache* cache = CreateSerializationCommandCache(NumbersOnly::ClassOf(), reported);
    EXPECT_EQ(5, cache->count);
    for (uint16_t key = 0x201; key <= 0x204; ++key)
        EXPECT_TRUE(BuildCachedCommandQueue(key, GetSerializationCommandTable(kSerializationBinaryWrite), NumbersOnly::ClassOf(), *cache, reported));
    LogCapture log;
    EXPECT_FALSE(BuildCachedCommandQueue(0x205, GetSerializationCommandTable(kSerializationBinaryWrite), NumbersOnly::ClassOf(), *cache, reported));
    EXPECT_EQ(9, cache->count);
    EXPECT_EQ(1u, log.Count());
    ASSERT_TRUE(cache->Find(0x204) != nullptr);
    EXPECT_EQ(3u, cache->Find(0x204)->size());
    EXPECT_EQ(nullptr, cache->Find(0x205));
    DestroySerializationCommandCache(cache);
}

TEST_F(ScriptFieldsTest, ConcurrentFirstUsesShareOneCache)
{
    MonoScriptCache* scriptCache = MonoScriptCache::Build(NumbersOnly::ClassOf(), nullptr, 1);
    const dynamic_array<SerializationCommand>* answers[2] = {};
    std::atomic<bool> go{false};
    std::thread threads[2];
    for (int i = 0; i < 2; ++i)
        threads[i] = std::thread([&, i] {
            ManagedThreadScope scope(GetManagedDomain());
            while (!go.load())
            {
            }
            answers[i] = GetCachedCommandQueue(scriptCache, kSerializationBinaryRead);
        });
    go = true;
    for (std::thread& thread : threads)
        thread.join();
    ASSERT_TRUE(answers[0] != nullptr);
    EXPECT_EQ(answers[0], answers[1]);
    EXPECT_EQ(3u, answers[0]->size());
    MonoScriptCache::Release(scriptCache);
}

TEST_F(ScriptFieldsTest, ReleasingTheScriptCacheFreesTheClassCommandCache)
{
    auto useOnce = [] {
        MonoScriptCache* scriptCache = MonoScriptCache::Build(NumbersOnly::ClassOf(), nullptr, 1);
        EXPECT_TRUE(GetCachedCommandQueue(scriptCache, kSerializationBinaryRead) != nullptr);
        return scriptCache;
    };
    MonoScriptCache::Release(useOnce()); // the class's lazily built data
    BaseAllocator* allocator = GetMemoryManager().GetAllocator(kMemMono);
    const int32_t before = allocator->GetAllocationCount();
    MonoScriptCache* scriptCache = useOnce();
    ASSERT_TRUE(scriptCache->serializationLayout.load() != nullptr);
    EXPECT_GT(allocator->GetAllocationCount(), before);
    MonoScriptCache::Release(scriptCache);
    EXPECT_EQ(before, allocator->GetAllocationCount()) << "the command cache and its queues went with the script cache";
}
