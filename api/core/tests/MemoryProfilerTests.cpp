// The metadata block the engine stores with a memory snapshot and the finished callback, called
// by name as the engine calls them.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "api/core/MemoryProfiler.h"
#include "api/core/tests/ApiTestAssembly.h"
#include "engine/scripting/bindings/TextureABI.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"

using namespace RederEngine;
using namespace RederEngine::Profiling::Memory::Experimental;
using ApiTests::AnsweredInternalCall;

namespace
{
int s_NativeTexture;

System::Object* CallByName(const char* name, std::initializer_list<void*> arguments = {})
{
    ManagedMethod* method = FindManagedMethodByName(MemoryProfiler::ClassOf(), name, static_cast<int32_t>(arguments.size()));
    EXPECT_NE(nullptr, method) << name;
    System::Object* exception = nullptr;
    System::Object* result = InvokeManagedMethod(method, nullptr, const_cast<void**>(arguments.begin()), static_cast<int32_t>(arguments.size()), &exception, false);
    EXPECT_EQ(nullptr, exception) << name;
    return result;
}

std::vector<int> Bytes(System::Object* block)
{
    auto* array = static_cast<System::Array<uint8_t>*>(block);
    return std::vector<int>(array->begin(), array->end());
}

// A 2 x 2 RGBA32 texture without mips: 16 raw bytes 1..16.
Ref<Texture2D> Screenshot()
{
    // No constructor runs: the test's native texture stands in for the engine's.
    Ref<Texture2D> texture = NewUninitialized<Texture2D>();
    texture->m_CachedPtr = &s_NativeTexture;
    return texture;
}

template<class F>
void OnCreate(F fill)
{
    StaticsOf<MemoryProfiler>().s_CreateMetadata = MemoryProfiler::CreateMetadataCallback::FromLambda(fill);
}

class MemoryProfilerApi : public testing::Test
{
protected:
    void SetUp() override
    {
        ResetManagedStatics();
        ApiTests::EngineSide::Install();
        ApiTests::EngineSide::Reset();
        AnsweredInternalCall<icall::Texture2D_GetRawTextureData>::Enter([](System::Object*) -> System::ArrayBase* {
            Ref<System::Array<uint8_t>> raw = System::Array<uint8_t>::New(16);
            for (int32_t i = 0; i < 16; ++i)
                (*raw)[i] = static_cast<uint8_t>(i + 1);
            return raw.Get();
        });
        AnsweredInternalCall<icall::Texture_GetDataWidth>::Enter([](System::Object*) { return 2; });
        AnsweredInternalCall<icall::Texture_GetDataHeight>::Enter([](System::Object*) { return 2; });
        AnsweredInternalCall<icall::Texture2D_get_format>::Enter([](System::Object*) { return 4; });
    }
};

TEST_F(MemoryProfilerApi, BlockLayoutFollowsWhatTheCallbackFilledIn)
{
    EXPECT_TRUE(Bytes(CallByName("PrepareMetadata")).empty()) << "no callback";

    OnCreate([](Ref<SnapshotMetadata>) {});
    EXPECT_EQ(std::vector<int>(12, 0), Bytes(CallByName("PrepareMetadata"))) << "null texts, no screenshot";

    OnCreate([](Ref<SnapshotMetadata> data) { data->m_Content = Str("ab"); });
    EXPECT_EQ((std::vector<int>{2, 0, 0, 0, 97, 0, 98, 0, 0, 0, 0, 0, 0, 0, 0, 0}), Bytes(CallByName("PrepareMetadata")));

    OnCreate([](Ref<SnapshotMetadata> data) {
        data->m_Platform = Str("\xC3\xA9"); // one UTF-16 unit above 0xFF: 0xE9, 0x00
        data->m_Screenshot = Screenshot();
    });
    std::vector<int> expected = {0, 0, 0, 0, 1, 0, 0, 0, 0xE9, 0, 16, 0, 0, 0};
    for (int i = 1; i <= 16; ++i)
        expected.push_back(i);
    for (int value : {2, 2, 4})
        expected.insert(expected.end(), {value, 0, 0, 0});
    EXPECT_EQ(expected, Bytes(CallByName("PrepareMetadata")));
    EXPECT_TRUE(ApiTests::EngineSide::logEntries.empty()) << "the final offset matches the length";
}

TEST_F(MemoryProfilerApi, ScreenshotsAndTheirSizes)
{
    OnCreate([](Ref<SnapshotMetadata> data) { data->m_Screenshot = Screenshot(); });
    EXPECT_EQ(40u, Bytes(CallByName("PrepareMetadata")).size()) << "16 raw bytes, width, height and format";

    OnCreate([](Ref<SnapshotMetadata> data) {
        data->m_Screenshot = Screenshot();
        data->m_Screenshot->m_CachedPtr = nullptr;
    });
    EXPECT_EQ(std::vector<int>(12, 0), Bytes(CallByName("PrepareMetadata"))) << "a destroyed screenshot is absent";
}

TEST_F(MemoryProfilerApi, FinishedCallbackFiresOncePerRegistration)
{
    static std::vector<std::string> heard;
    heard.clear();
    StaticsOf<MemoryProfiler>().s_SnapshotFinished = MemoryProfiler::SnapshotFinishedCallback::FromLambda(
        [](Ref<System::String> path, bool success) { heard.push_back(path->ToUtf8() + (success ? " ok" : " failed")); });
    Ref<System::String> path = Str("/tmp/snap.snap");
    bool success = true;
    CallByName("FinalizeSnapshot", {path.Get(), &success});
    CallByName("FinalizeSnapshot", {path.Get(), &success});
    EXPECT_EQ(std::vector<std::string>{"/tmp/snap.snap ok"}, heard);
    EXPECT_EQ(nullptr, StaticsOf<MemoryProfiler>().s_SnapshotFinished.Get());
}

TEST_F(MemoryProfilerApi, WritersStopAtTheEndOfTheArray)
{
    Ref<System::Array<uint8_t>> three = System::Array<uint8_t>::New(3);
    EXPECT_TRUE(ApiTests::RaisesExactly<System::IndexOutOfRangeException>([&] { MemoryProfiler::WriteIntToByteArray(three, 0, -1); }));
    EXPECT_TRUE(ApiTests::RaisesExactly<System::NullReferenceException>([&] { MemoryProfiler::WriteStringToByteArray(three, 0, nullptr); }));
    EXPECT_EQ(2, MemoryProfiler::WriteStringToByteArray(three, 2, System::String::get_Empty()));
    Ref<System::Array<uint8_t>> four = System::Array<uint8_t>::New(4);
    EXPECT_EQ(4, MemoryProfiler::WriteIntToByteArray(four, 0, -2));
    EXPECT_EQ((std::vector<int>{0xFE, 0xFF, 0xFF, 0xFF}), Bytes(four.Get()));
}
} // namespace
