// Layer masks, gradients, rect offsets, the system's format checks and the list algorithms, with
// the engine's side of their internal calls as small doubles.
#include <gtest/gtest.h>
#include <vector>
#include "api/core/Gradient.h"
#include "api/core/ListAlgorithms.h"
#include "api/core/SystemInfo.h"
#include "api/core/iOSNotifications.h"
#include "api/core/tests/ApiTestAssembly.h"
#include "engine/scripting/bindings/CurveABI.h"
#include "engine/scripting/bindings/RectOffsetABI.h"
#include "engine/scripting/bindings/SystemInfoABI.h"
#include "engine/scripting/bindings/TimeApplicationABI.h"
#include "engine/scripting/runtime/ManagedDateTime.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"

using namespace RederEngine;

namespace
{
int s_SmallTypesNativeCalls = 0;
icall::RectOffsetABI s_SmallTypesRecord;
// Native gradients, one a construction.
int s_SmallTypesGradients[8];
int s_SmallTypesGradientCount = 0;

icall::RectOffsetABI& SmallTypesRecordOf(System::Object* self)
{
    return *static_cast<icall::RectOffsetABI*>(static_cast<RectOffset*>(self)->m_Ptr);
}

class SmallTypesApi : public testing::Test
{
protected:
    void SetUp() override
    {
        s_SmallTypesNativeCalls = 0;
        s_SmallTypesRecord = {};
        EnterInternalCall<icall::Gradient_Init::Function>(icall::Gradient_Init::kName, []() -> void* {
            return &s_SmallTypesGradients[s_SmallTypesGradientCount++ % 8];
        });
        EnterInternalCall<icall::Gradient_Cleanup::Function>(icall::Gradient_Cleanup::kName, [](System::Object*) {});
        EnterInternalCall<icall::Gradient_Internal_Equals::Function>(icall::Gradient_Internal_Equals::kName, [](System::Object*, void*) {
            ++s_SmallTypesNativeCalls;
            return false;
        });
        EnterInternalCall<icall::SystemInfo_SupportsTextureFormatNative::Function>(icall::SystemInfo_SupportsTextureFormatNative::kName, [](int32_t) {
            ++s_SmallTypesNativeCalls;
            return false;
        });
        EnterInternalCall<icall::SystemInfo_HasRenderTextureNative::Function>(icall::SystemInfo_HasRenderTextureNative::kName, [](int32_t) {
            ++s_SmallTypesNativeCalls;
            return true;
        });
        EnterInternalCall<icall::RectOffset_get_left::Function>(icall::RectOffset_get_left::kName, [](System::Object* self) { return SmallTypesRecordOf(self).left; });
        EnterInternalCall<icall::RectOffset_get_bottom::Function>(icall::RectOffset_get_bottom::kName,
                                                                   [](System::Object* self) { return SmallTypesRecordOf(self).bottom; });
    }
};

TEST_F(SmallTypesApi, LayerMasksKeepEveryBit)
{
    EXPECT_EQ(-1, LayerMask::op_Implicit(LayerMask::op_Implicit(-1)));
    EXPECT_EQ(-1, LayerMask::op_Implicit(-1).get_value());
}

TEST_F(SmallTypesApi, GradientsAreEqualByIdentityOrNativeWithoutAskingTheEngine)
{
    Ref<Gradient> gradient = New<Gradient>();
    EXPECT_FALSE(gradient->Equals(Str("a gradient").Get())) << "another type";
    EXPECT_FALSE(gradient->Equals(static_cast<System::Object*>(nullptr)));
    EXPECT_TRUE(gradient->Equals(static_cast<System::Object*>(gradient.Get())));
    Ref<Gradient> sameNative = New<Gradient>();
    sameNative->m_Ptr = gradient->m_Ptr;
    EXPECT_TRUE(gradient->Equals(sameNative));
    EXPECT_EQ(0, s_SmallTypesNativeCalls);

    Ref<Gradient> other = New<Gradient>();
    other->m_Ptr = &s_SmallTypesRecord;
    EXPECT_FALSE(gradient->Equals(other));
    EXPECT_EQ(1, s_SmallTypesNativeCalls) << "different natives are compared by the engine";
}

TEST_F(SmallTypesApi, ARectOffsetViewReadsTheStyleRecord)
{
    s_SmallTypesRecord = {1, 2, 3, 4};
    Ref<RectOffset> view = New<RectOffset>(New<System::Object>(), static_cast<void*>(&s_SmallTypesRecord));
    EXPECT_EQ(1, view->get_left());
    EXPECT_EQ(4, view->get_bottom());
    EXPECT_TRUE(view->m_SourceStyle);
}

TEST_F(SmallTypesApi, FormatChecksRefuseUnnamedValuesBeforeTheEngine)
{
    EXPECT_THROW(SystemInfo::SupportsTextureFormat(static_cast<TextureFormat>(37)), ThrownException) << "between 34 and 41";
    EXPECT_THROW(SystemInfo::SupportsTextureFormat(static_cast<TextureFormat>(66)), ThrownException);
    EXPECT_THROW(SystemInfo::HasRenderTextureFormat(static_cast<RenderTextureFormat>(29)), ThrownException) << "29 stands for none";
    EXPECT_EQ(0, s_SmallTypesNativeCalls);
    EXPECT_FALSE(SystemInfo::SupportsTextureFormat(TextureFormat::RGBAFloat)) << "named but unsupported";
    EXPECT_FALSE(SystemInfo::SupportsTextureFormat(static_cast<TextureFormat>(41)));
    EXPECT_TRUE(SystemInfo::HasRenderTextureFormat(static_cast<RenderTextureFormat>(0)));
    EXPECT_EQ(3, s_SmallTypesNativeCalls);
    EXPECT_THROW(SystemInfo::IsDefinedEnumValue(nullptr), ThrownException);
}

// The value is read at its enumeration's own width.
TEST_F(SmallTypesApi, DefinedValuesAreTestedAtTheEnumerationsWidth)
{
    EXPECT_TRUE(SystemInfo::IsDefinedEnumValue(Box(ApiTests::SmallFlag::On)));
    EXPECT_FALSE(SystemInfo::IsDefinedEnumValue(Box(static_cast<ApiTests::SmallFlag>(2))));
    EXPECT_TRUE(SystemInfo::IsDefinedEnumValue(Box(ApiTests::WideMask::High)));
    EXPECT_FALSE(SystemInfo::IsDefinedEnumValue(Box(static_cast<ApiTests::WideMask>((int64_t(1) << 40) | 1)))) << "not cut to 32 bits";
}

TEST_F(SmallTypesApi, TheNotificationReferenceDateIsTheStartOf2001)
{
    EXPECT_EQ(System::DateTime(2001, 1, 1, 0, 0, 0, System::DateTimeKind::Utc).get_Ticks(),
              StaticsOf<iOS::LocalNotification>().referenceDateTicks);
}

// A collected wrapper hands its native notification to the matching release call (the wrappers,
// emptied, are collected later and release nothing).
TEST_F(SmallTypesApi, CollectedNotificationsReleaseTheirNativeObjects)
{
    static std::vector<std::pair<char, void*>> released;
    EnterInternalCall<icall::iOS_NotificationHelper_DestroyLocal::Function>(icall::iOS_NotificationHelper_DestroyLocal::kName,
                                                                            [](void* record) { if (record) released.push_back({'L', record}); });
    EnterInternalCall<icall::iOS_NotificationHelper_DestroyRemote::Function>(icall::iOS_NotificationHelper_DestroyRemote::kName,
                                                                             [](void* record) { if (record) released.push_back({'R', record}); });
    int local = 0, remote = 0;
    Ref<iOS::LocalNotification> localWrapper = New<iOS::LocalNotification>();
    localWrapper->nativeNotification = &local;
    Ref<iOS::RemoteNotification> remoteWrapper = New<iOS::RemoteNotification>();
    remoteWrapper->nativeNotification = &remote;
    localWrapper->Finalize();
    remoteWrapper->Finalize();
    localWrapper->nativeNotification = nullptr;
    remoteWrapper->nativeNotification = nullptr;
    EXPECT_EQ((std::vector<std::pair<char, void*>>{{'L', &local}, {'R', &remote}}), released);
}

TEST(ListAlgorithms, BinarySearchFollowsItsComparison)
{
    const std::vector<int32_t> values = {10, 20, 30, 40, 50, 60};
    int compared = 0;
    auto compare = [&](int32_t key, int32_t element) {
        ++compared;
        return key < element ? 1 : key > element ? -1 : 0;
    };
    EXPECT_EQ(3, RederEngineInternal::ListAlgorithms::BinarySearch(values, 99, 3, 3, compare));
    EXPECT_EQ(0, compared) << "an empty range compares nothing";
    EXPECT_EQ(2, RederEngineInternal::ListAlgorithms::BinarySearch(values, 30, 0, 5, compare));
    EXPECT_EQ(4, RederEngineInternal::ListAlgorithms::BinarySearch(values, 55, 0, 5, compare)) << "the pair's higher index";
    EXPECT_EQ(1, RederEngineInternal::ListAlgorithms::IndexOfBest(std::vector<int32_t>{1, 9, 3, 9}, 4, [](int32_t a, int32_t b) { return a - b; }))
        << "the first largest";
}

TEST(ListAlgorithms, WholeRangeSearchesAllAndSelectTopKeepsTheLargest)
{
    using namespace RederEngineInternal::ListAlgorithms;
    const std::vector<int32_t> values = {10, 20, 30, 40, 50, 60};
    auto descending = [](int32_t key, int32_t element) { return key < element ? 1 : key > element ? -1 : 0; };
    EXPECT_EQ(5, WholeRange(values, 6, 60, descending));
    EXPECT_EQ(0, WholeRange(values, 6, 10, descending));

    // The finder names the smallest kept pair, so the three largest stay, each with its index.
    const std::vector<int32_t> scores = {5, 1, 9, 3, 7, 8};
    auto smallest = [](const auto& top) {
        size_t at = 0;
        for (size_t i = 1; i < top.size(); ++i)
            if (top[i].second < top[at].second)
                at = i;
        return static_cast<int32_t>(at);
    };
    const auto top = SelectTop(scores, 6, 3, smallest, [](int32_t a, int32_t b) { return a - b; });
    const std::vector<std::pair<int32_t, int32_t>> expected = {{5, 8}, {4, 7}, {2, 9}};
    EXPECT_EQ(expected, (std::vector<std::pair<int32_t, int32_t>>(top.begin(), top.end())));
    EXPECT_EQ(2u, SelectTop(scores, 2, 3, smallest, [](int32_t a, int32_t b) { return a - b; }).size()) << "fewer elements than kept";
    EXPECT_TRUE(SelectTop(scores, 6, 0, smallest, [](int32_t a, int32_t b) { return a - b; }).empty()) << "keeping none";
    auto past = [](const auto& top) { return static_cast<int32_t>(top.size()); };
    EXPECT_THROW(SelectTop(scores, 6, 3, past, [](int32_t a, int32_t b) { return a - b; }), ThrownException) << "a finder naming no kept pair";
}

TEST(ListAlgorithms, TextArraysOverAnEnumerableFollowItsOrder)
{
    using RederEngineInternal::ListAlgorithms::ToTextArray;
    Ref<System::Collections::Generic::List<System::String>> names = New<System::Collections::Generic::List<System::String>>();
    names->Add(Str("slime"));
    names->Add(Str("bat"));
    Ref<System::Array<System::String>> texts = ToTextArray(*names);
    ASSERT_EQ(2, texts->get_Length());
    EXPECT_EQ("slime", (*texts)[0]->ToUtf8());
    EXPECT_EQ("bat", (*texts)[1]->ToUtf8());
    EXPECT_EQ(0, ToTextArray(*New<System::Collections::Generic::List<System::String>>())->get_Length());
}

TEST(ListAlgorithms, ArraysAreEqualElementByElement)
{
    using RederEngineInternal::ListAlgorithms::ArrayEquals;
    EXPECT_TRUE(ArrayEquals(System::Array<System::String>::New(0), System::Array<System::String>::New(0)));
    Ref<System::Array<System::String>> a = System::Array<System::String>::New(2);
    Ref<System::Array<System::String>> b = System::Array<System::String>::New(2);
    (*a)[0] = Str("x");
    (*a)[1] = Str("y");
    (*b)[0] = Str("x");
    (*b)[1] = Str("y");
    EXPECT_TRUE(ArrayEquals(a, b));
    (*b)[1] = Str("z");
    EXPECT_FALSE(ArrayEquals(a, b));
    EXPECT_FALSE(ArrayEquals(a, System::Array<System::String>::New(1)));
    EXPECT_THROW(ArrayEquals(Ref<System::Array<System::String>>(), b), ThrownException);
    (*a)[0] = nullptr;
    EXPECT_THROW(ArrayEquals(a, b), ThrownException);
}
} // namespace
