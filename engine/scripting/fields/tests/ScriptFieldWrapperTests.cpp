// Fields of the wrapper classes AnimationCurve, Gradient and RectOffset through the binary and type-tree kinds:
// the value behind the wrapper is stored, a null wrapper as the defaults, and a read fills the
// wrapper in the field or a new one.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <string>
#include "engine/core/color/Gradient.h"
#include "engine/core/curves/AnimationCurve.h"
#include "engine/scripting/fields/SerializationCommand.h"
#include "engine/scripting/fields/WrapperFields.h"
#include "engine/serialize/PPtrRemapTransfer.h"
#include "engine/scripting/fields/tests/ScriptFieldsFixture.h"

namespace fields_wrapper_test
{
// The wrappers as the core module declares them: the native address first, made by the
// constructor.
#define FIELDS_TEST_WRAPPER(Name, Native)                                                      \
    class Name final : public System::Object                                                   \
    {                                                                                          \
        REDER_CLASS(Name, System::Object);                                                     \
        void ctor() { m_Ptr = REDER_NEW(Native, kMemDefault)(); }                              \
        void Finalize() override { REDER_DELETE(static_cast<Native*>(m_Ptr), kMemDefault); }   \
        Native& Value() { return *static_cast<Native*>(m_Ptr); }                               \
        void* m_Ptr;                                                                           \
    }
FIELDS_TEST_WRAPPER(AnimationCurve, ::AnimationCurve);
FIELDS_TEST_WRAPPER(Gradient, ::Gradient);
FIELDS_TEST_WRAPPER(RectOffset, RectOffsetFieldValue);
#undef FIELDS_TEST_WRAPPER

class WrapperFieldsHolder : public RederEngine::MonoBehaviour
{
    REDER_CLASS(WrapperFieldsHolder, RederEngine::MonoBehaviour);
    Ref<AnimationCurve> curve;
    Ref<System::Array<AnimationCurve>> curves;
    Ref<Gradient> gradient;
    Ref<RectOffset> offset;
    Ref<System::Array<RectOffset>> offsets;
};

#define FIELDS_TEST_WRAPPER_CLASS(Name)               \
    REDER_CLASS_BEGIN(Name, "RederEngine", #Name)     \
        d.Flags(kTypeAttributeSealed);                \
        REDER_FIELD(m_Ptr);                           \
        REDER_CONSTRUCTOR(void());                    \
        REDER_METHOD(Finalize);                       \
    REDER_CLASS_END()
FIELDS_TEST_WRAPPER_CLASS(AnimationCurve)
FIELDS_TEST_WRAPPER_CLASS(Gradient)
FIELDS_TEST_WRAPPER_CLASS(RectOffset)
#undef FIELDS_TEST_WRAPPER_CLASS

REDER_CLASS_BEGIN(WrapperFieldsHolder, "", "WrapperFieldsHolder")
    REDER_FIELD(curve);
    REDER_FIELD(curves);
    REDER_FIELD(gradient);
    REDER_FIELD(offset);
    REDER_FIELD(offsets);
REDER_CLASS_END()

void LoadWrapperFieldClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        LoadScriptFieldFixtureClasses();
        ManagedAssemblyBuilder core(GetOrCreateManagedImage(kCoreModuleAssembly));
        core.Class<AnimationCurve>();
        core.Class<Gradient>();
        core.Class<RectOffset>();
        core.Run();
        ManagedAssemblyBuilder game(GetOrCreateManagedImage(kGameAssembly));
        game.Class<WrapperFieldsHolder>();
        game.Run();
    });
}
} // namespace fields_wrapper_test

namespace
{
using namespace fields_wrapper_test;

class WrapperFields : public ScriptFieldsTest
{
protected:
    void SetUp() override
    {
        LoadWrapperFieldClasses();
        ScriptFieldsTest::SetUp();
    }

    static WrapperFieldsHolder* Filled()
    {
        WrapperFieldsHolder* holder = New<WrapperFieldsHolder>();
        holder->curve = New<fields_wrapper_test::AnimationCurve>();
        ::AnimationCurve& curve = holder->curve->Value();
        ::Keyframe ease(0.0f, 1.0f);
        ease.outSlope = -2.0f;
        ease.weightedMode = kWeightedOut;
        ease.outWeight = 0.5f;
        curve.AddKey(ease);
        curve.AddKey(::Keyframe(0.5f, 0.0f));
        curve.SetPreWrapMode(4); // ping-pong
        curve.SetPostWrapMode(2); // loop
        curve.SetRotationOrder(1);
        holder->curves = System::Array<fields_wrapper_test::AnimationCurve>::New(1);
        holder->gradient = New<fields_wrapper_test::Gradient>();
        const GradientColorKey keys[] = {{ColorRGBAf(1, 0, 0, 1), 0.0f}, {ColorRGBAf(0, 1, 0, 1), 0.5f}, {ColorRGBAf(0, 0, 1, 1), 1.0f}};
        holder->gradient->Value().SetColorKeys(keys, 3);
        holder->offset = New<RectOffset>();
        holder->offset->Value() = {2, 3, 4, 5};
        holder->offsets = System::Array<RectOffset>::New(2);
        (*holder->offsets)[1] = New<RectOffset>();
        (*holder->offsets)[1]->Value().bottom = 9;
        return holder;
    }

    static void ExpectFilled(WrapperFieldsHolder* copy)
    {
        ASSERT_NE(nullptr, copy->curve.Get());
        const ::AnimationCurve& curve = copy->curve->Value();
        ASSERT_EQ(2, curve.GetKeyCount());
        EXPECT_EQ(1.0f, curve.GetKey(0).value);
        EXPECT_EQ(-2.0f, curve.GetKey(0).outSlope);
        EXPECT_EQ(kWeightedOut, curve.GetKey(0).weightedMode);
        EXPECT_EQ(0.5f, curve.GetKey(0).outWeight);
        EXPECT_EQ(0.5f, curve.GetKey(1).time);
        EXPECT_EQ(4, curve.GetPreWrapMode());
        EXPECT_EQ(2, curve.GetPostWrapMode());
        EXPECT_EQ(1, curve.GetRotationOrder());
        ASSERT_EQ(1, copy->curves->get_Length());
        ASSERT_NE(nullptr, (*copy->curves)[0].Get()) << "a null element reads as a new curve";
        EXPECT_EQ(0, (*copy->curves)[0]->Value().GetKeyCount());
        ASSERT_NE(nullptr, copy->gradient.Get()) << "a null wrapper is made for the read";
        ASSERT_EQ(3, copy->gradient->Value().GetColorKeyCount());
        EXPECT_EQ(1.0f, copy->gradient->Value().GetKey(1).g);
        ASSERT_NE(nullptr, copy->offset.Get());
        EXPECT_EQ(2, copy->offset->Value().left);
        EXPECT_EQ(5, copy->offset->Value().bottom);
        ASSERT_EQ(2, copy->offsets->get_Length());
        EXPECT_EQ(0, (*copy->offsets)[0]->Value().bottom) << "a null element reads as the defaults";
        EXPECT_EQ(9, (*copy->offsets)[1]->Value().bottom);
    }
};

TEST_F(WrapperFields, ValuesRoundTripThroughTheBinaryKinds)
{
    WrapperFieldsHolder* empty = New<WrapperFieldsHolder>();
    const dynamic_array<uint8_t> defaults = Write(empty);
    EXPECT_EQ(nullptr, empty->offset.Get()) << "writing makes no wrapper";

    WrapperFieldsHolder* copy = New<WrapperFieldsHolder>();
    Ref<RectOffset> kept = New<RectOffset>();
    copy->offset = kept;
    Read(copy, Write(Filled()));
    EXPECT_EQ(kept.Get(), copy->offset.Get()) << "the wrapper in the field is filled in place";
    ExpectFilled(copy);

    Read(copy, defaults);
    EXPECT_EQ(0, copy->offset->Value().bottom) << "a null wrapper was written as the defaults";
    EXPECT_EQ(0, copy->curve->Value().GetKeyCount());
    EXPECT_EQ(8, copy->curve->Value().GetPreWrapMode()) << "a new curve clamps";
    EXPECT_EQ(4, copy->curve->Value().GetRotationOrder());
    EXPECT_EQ(0, copy->offsets->get_Length());
}

TEST_F(WrapperFields, TreesNameTheStoredFormAndReadBack)
{
    WrapperFieldsHolder* source = Filled();
    TypeTree tree;
    BuildTree(source, tree);
    const TypeTreeIterator offset = tree.Root().FindChildByPath("offset");
    ASSERT_FALSE(offset.IsEnd());
    EXPECT_STREQ("RectOffset", offset.TypeName());
    EXPECT_STREQ("m_Bottom", tree.Root().FindChildByPath("offset.m_Bottom").Name());
    EXPECT_STREQ("Gradient", tree.Root().FindChildByPath("gradient").TypeName());
    EXPECT_STREQ("RectOffset", tree.Root().FindChildByPath("offsets.Array.data").TypeName());
    const TypeTreeIterator curve = tree.Root().FindChildByPath("curve");
    ASSERT_FALSE(curve.IsEnd());
    EXPECT_STREQ("AnimationCurve", curve.TypeName());
    EXPECT_EQ(2, curve.GetNode().version);
    const TypeTreeIterator key = curve.FindChildByPath("m_Curve.Array.data");
    ASSERT_FALSE(key.IsEnd());
    EXPECT_STREQ("Keyframe", key.TypeName());
    EXPECT_EQ(3, key.GetNode().version);
    EXPECT_STREQ("outWeight", key.FindChildByPath("outWeight").Name());
    EXPECT_STREQ("m_RotationOrder", curve.FindChildByPath("m_RotationOrder").Name());
    EXPECT_STREQ("AnimationCurve", tree.Root().FindChildByPath("curves.Array.data").TypeName());

    WrapperFieldsHolder* copy = New<WrapperFieldsHolder>();
    ReadTree(copy, tree, Write(source));
    ExpectFilled(copy);

    fields_test::ArrayHolder* other = New<fields_test::ArrayHolder>();
    TypeTree without;
    BuildTree(other, without);
    WrapperFieldsHolder* untouched = New<WrapperFieldsHolder>();
    ReadTree(untouched, without, Write(other));
    EXPECT_EQ(nullptr, untouched->offset.Get()) << "an absent field makes no wrapper";
    ReadTree(copy, without, Write(other));
    EXPECT_EQ(5, copy->offset->Value().bottom) << "an absent field changes nothing";
}
TEST_F(WrapperFields, StoredCurveKeysThatCannotBeEvaluatedAreDropped)
{
    WrapperFieldsHolder* source = Filled();
    source->curve->Value().GetKey(1).value = std::numeric_limits<float>::quiet_NaN();
    WrapperFieldsHolder* copy = New<WrapperFieldsHolder>();
    Read(copy, Write(source));
    ASSERT_EQ(1, copy->curve->Value().GetKeyCount());
    EXPECT_EQ(1.0f, copy->curve->Value().Evaluate(0.25f)) << "one key left: its value everywhere";
}

// A gradient's stored form ends with padding to 4 bytes (168 bytes, not 166), so the field after
// it starts aligned; its tree node says version 2 and marks the keys and the closing alignment.
TEST_F(WrapperFields, AGradientFieldEndsAlignedInItsStoredForm)
{
    WrapperFieldsHolder* source = Filled();
    const dynamic_array<uint8_t> bytes = Write(source);
    const int32_t offsets[4] = {2, 3, 4, 5};
    const uint8_t* found = std::search(bytes.begin(), bytes.end(), reinterpret_cast<const uint8_t*>(offsets),
                                       reinterpret_cast<const uint8_t*>(offsets) + sizeof(offsets));
    ASSERT_NE(found, bytes.end());
    const size_t gradientEnd = size_t(found - bytes.data());
    EXPECT_EQ(0u, gradientEnd % 4) << "the offset field after the gradient";
    const float firstKey[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    const uint8_t* key0 = std::search(bytes.begin(), bytes.end(), reinterpret_cast<const uint8_t*>(firstKey),
                                      reinterpret_cast<const uint8_t*>(firstKey) + sizeof(firstKey));
    EXPECT_EQ(168u, gradientEnd - size_t(key0 - bytes.data()));

    TypeTree tree;
    BuildTree(source, tree);
    const TypeTreeIterator gradient = tree.Root().FindChildByPath("gradient");
    ASSERT_FALSE(gradient.IsEnd());
    EXPECT_EQ(2, gradient.GetNode().version);
    EXPECT_EQ(0x200001u, gradient.FindChildByPath("key7").GetNode().metaFlags & 0x200001u);
    EXPECT_NE(0u, gradient.FindChildByPath("m_NumAlphaKeys").GetNode().metaFlags & kMetaAlign);
    EXPECT_EQ(0u, gradient.FindChildByPath("ctime0").GetNode().metaFlags);
}

// A remapping pass over a list that holds the wrapper rows (not the references-only list) leaves
// every null curve, gradient and offset field holding a new default instance.
TEST_F(WrapperFields, ARemapPassOverTheWholeListMakesNullWrappers)
{
    struct Same : GenerateIDFunctor
    {
        int32_t MapInstanceID(int32_t id, uint32_t) override { return id; }
    } same;
    PPtrRemapTransfer transfer(0, true);
    transfer.SetFunctor(&same);
    WrapperFieldsHolder* holder = New<WrapperFieldsHolder>();
    holder->curves = System::Array<fields_wrapper_test::AnimationCurve>::New(1);
    ManagedClass* klass = WrapperFieldsHolder::ClassOf();
    SerializationCommandQueue queue;
    BuildClassCommands({klass, klass, kSerializationRemap, 0, GetSerializationCommandTable(kSerializationRemap)}, queue, false, nullptr);
    CommandRunState state{true, reinterpret_cast<uint8_t*>(holder), klass, -1, nullptr, nullptr, nullptr};
    RunCommandQueue(queue.commands.data(), queue.commands.size(), &transfer, state);
    ASSERT_NE(nullptr, holder->curve.Get());
    EXPECT_EQ(0, holder->curve->Value().GetKeyCount());
    EXPECT_NE(nullptr, holder->gradient.Get());
    EXPECT_NE(nullptr, holder->offset.Get());
    EXPECT_NE(nullptr, (*holder->curves)[0].Get()) << "a null element gets an instance too";
}

// A stored wrapper field is read whatever type name its node carries.
TEST_F(WrapperFields, AStoredGradientUnderAnotherTypeNameIsRead)
{
    WrapperFieldsHolder* source = Filled();
    TypeTree tree;
    BuildTree(source, tree);
    const TypeTreeIterator gradient = tree.Root().FindChildByPath("gradient");
    ASSERT_FALSE(gradient.IsEnd());
    tree.SetTypeName(gradient, "GradientNEW");
    WrapperFieldsHolder* copy = New<WrapperFieldsHolder>();
    ReadTree(copy, tree, Write(source));
    ASSERT_NE(nullptr, copy->gradient.Get());
    EXPECT_EQ(3, copy->gradient->Value().GetColorKeyCount());
}
} // namespace
