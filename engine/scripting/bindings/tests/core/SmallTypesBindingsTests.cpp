#include <gmock/gmock.h>
#include <climits>
#include <cstring>
#include "engine/core/system/HostUserDefaults.h"
#include "engine/scripting/bindings/PlayerPrefsABI.h"
#include "engine/scripting/bindings/RectOffsetABI.h"
#include "engine/scripting/bindings/ResourcesABI.h"
#include "engine/scripting/behaviours/TextAsset.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/scripting/bindings/tests/BindingsFixture.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/ManagedNew.h"

namespace
{
class SmallTypesBindings : public BindingsTest
{
protected:
    void SetUp() override
    {
        BindingsTest::SetUp();
        HostUserDefaults().RemoveAll();
    }
    void TearDown() override
    {
        HostUserDefaults().RemoveAll();
        BindingsTest::TearDown();
    }
};

std::string GetString(const char* key, const char* fallback)
{
    return ManagedStringToCoreString(Body<icall::PlayerPrefs_GetString>()(ManagedText(key), ManagedText(fallback))).c_str();
}

TEST_F(SmallTypesBindings, AKeyHoldsOneKindAtATime)
{
    EXPECT_TRUE(Body<icall::PlayerPrefs_TrySetInt>()(ManagedText("k"), 5));
    EXPECT_EQ(5, Body<icall::PlayerPrefs_GetInt>()(ManagedText("k"), 0));
    EXPECT_EQ("d", GetString("k", "d"));

    EXPECT_TRUE(Body<icall::PlayerPrefs_TrySetSetString>()(ManagedText("k"), ManagedText("x")));
    EXPECT_EQ(0, Body<icall::PlayerPrefs_GetInt>()(ManagedText("k"), 0));
    EXPECT_EQ("x", GetString("k", "d"));

    // A floating-point value is not an integer.
    HostUserDefaults().SetDouble("f", 2.0);
    EXPECT_EQ(-4, Body<icall::PlayerPrefs_GetInt>()(ManagedText("f"), -4));
}

TEST_F(SmallTypesBindings, AtSignsInKeysBecomeUnderscores)
{
    EXPECT_FALSE(Body<icall::PlayerPrefs_HasKey>()(ManagedText("a_b")));
    Body<icall::PlayerPrefs_TrySetInt>()(ManagedText("a@b"), 1);
    EXPECT_TRUE(Body<icall::PlayerPrefs_HasKey>()(ManagedText("a_b")));
    EXPECT_TRUE(Body<icall::PlayerPrefs_HasKey>()(ManagedText("a@b")));
    // A null key is the empty key.
    Body<icall::PlayerPrefs_TrySetSetString>()({nullptr}, {nullptr});
    EXPECT_TRUE(Body<icall::PlayerPrefs_HasKey>()(ManagedText("")));
}

TEST_F(SmallTypesBindings, EveryIntegerReadsBack)
{
    for (int32_t value : {INT32_MIN, -1, 0, 1, INT32_MAX})
    {
        Body<icall::PlayerPrefs_TrySetInt>()(ManagedText("n"), value);
        Body<icall::PlayerPrefs_Save>()();
        EXPECT_EQ(value, Body<icall::PlayerPrefs_GetInt>()(ManagedText("n"), 7)) << value;
    }
}

TEST_F(SmallTypesBindings, RectOffsetArithmetic)
{
    void* offset = Body<icall::RectOffset_InternalCreate>()();
    System::Object* self = NewWrapper(offset);
    EXPECT_EQ(0, Body<icall::RectOffset_get_left>()(self));
    EXPECT_EQ(0, Body<icall::RectOffset_get_bottom>()(self));
    Body<icall::RectOffset_set_left>()(self, 2);
    Body<icall::RectOffset_set_right>()(self, 3);
    Body<icall::RectOffset_set_top>()(self, 4);
    Body<icall::RectOffset_set_bottom>()(self, 5);
    EXPECT_EQ(5, Body<icall::RectOffset_get_horizontal>()(self));
    EXPECT_EQ(9, Body<icall::RectOffset_get_vertical>()(self));

    icall::RectABI rect{10.0f, 10.0f, 100.0f, 50.0f};
    icall::RectABI r;
    Body<icall::RectOffset_Add_Injected>()(self, &rect, &r);
    EXPECT_EQ(8.0f, r.x);
    EXPECT_EQ(6.0f, r.y);
    EXPECT_EQ(105.0f, r.width);
    EXPECT_EQ(59.0f, r.height);
    Body<icall::RectOffset_Remove_Injected>()(self, &rect, &r);
    EXPECT_EQ(12.0f, r.x);
    EXPECT_EQ(14.0f, r.y);
    EXPECT_EQ(95.0f, r.width);
    EXPECT_EQ(41.0f, r.height);
    Body<icall::RectOffset_InternalDestroy>()(offset);
    Body<icall::RectOffset_InternalDestroy>()(nullptr);

    EXPECT_THAT(ThrownText([] { Body<icall::RectOffset_get_left>()(NewWrapper(nullptr)); }), testing::HasSubstr("_reder_self"));
}

TEST_F(SmallTypesBindings, TextAssetBytesKeepInvalidUtf8)
{
    TextAsset& asset = *NewObject<TextAsset>();
    const char content[] = {'a', char(0xFF), char(0xC3), 'b'};
    asset.SetText(core::string(content, sizeof(content)));
    System::Object* managed = Managed(&asset);
    System::Object* bytes = Body<icall::TextAsset_get_bytes>()(managed);
    System::ArrayBase* array = reinterpret_cast<System::ArrayBase*>(bytes);
    ASSERT_EQ(4u, ManagedArrayLength(array));
    EXPECT_EQ(0, std::memcmp(content, ManagedArrayElementAddress(array, 0, 1), sizeof(content)));
    EXPECT_EQ(ManagedStringLength(Body<icall::TextAsset_get_text>()(managed)) > 0, true);
    DestroyObject(&asset);
    EXPECT_EQ("System.NullReferenceException: ", ThrownText([&] { Body<icall::TextAsset_get_bytes>()(managed); }));
}

TEST_F(SmallTypesBindings, ResourcesNeedAType)
{
    EXPECT_THAT(ThrownText([] { Body<icall::Resources_Load>()(ManagedText("a"), nullptr); }), testing::HasSubstr("systemTypeInstance"));
    EXPECT_THAT(ThrownText([] { Body<icall::Resources_GetBuiltinResource>()(nullptr, ManagedText("a")); }), testing::HasSubstr("type"));
}

TEST_F(SmallTypesBindings, AListGivesItsOwnBackingArray)
{
    Ref<System::Collections::Generic::List<int32_t>> list = New<System::Collections::Generic::List<int32_t>>(8);
    list->Add(3);
    System::Object* items = Body<icall::NoAllocHelpers_ExtractArrayFromList>()(list.Get());
    ASSERT_NE(nullptr, items);
    EXPECT_EQ(8u, ManagedArrayLength(reinterpret_cast<System::ArrayBase*>(items)));
    EXPECT_EQ(nullptr, Body<icall::NoAllocHelpers_ExtractArrayFromList>()(nullptr));
}
} // namespace
