// Fields of the engine wrapper classes (AnimationCurve, Gradient, RectOffset) in JSON: the value
// behind the wrapper is written, a null wrapper as the defaults, and a read replaces the whole
// value behind an existing or new wrapper.
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include "engine/core/color/Gradient.h"
#include "engine/core/curves/AnimationCurve.h"
#include "engine/scripting/bindings/RectOffsetABI.h"
#include "engine/scripting/fields/tests/ScriptFieldsFixture.h"
#include "engine/scripting/json/ManagedObjectJson.h"

namespace json_wrapper_test
{
// The wrappers as the core module declares them: the native address first, made by the
// constructor.
template<class Native>
struct NativeOwner
{
    static Native* Make() { return REDER_NEW(Native, kMemDefault)(); }
    static void Free(void* native) { REDER_DELETE(static_cast<Native*>(native), kMemDefault); }
};

#define JSON_TEST_WRAPPER(Name, Native)                                 \
    class Name final : public System::Object                            \
    {                                                                   \
        REDER_CLASS(Name, System::Object);                              \
        void ctor() { m_Ptr = NativeOwner<Native>::Make(); }            \
        void Finalize() override { NativeOwner<Native>::Free(m_Ptr); }  \
        Native& Value() { return *static_cast<Native*>(m_Ptr); }        \
        void* m_Ptr;                                                    \
    }
JSON_TEST_WRAPPER(AnimationCurve, ::AnimationCurve);
JSON_TEST_WRAPPER(Gradient, ::Gradient);
JSON_TEST_WRAPPER(RectOffset, icall::RectOffsetABI);
#undef JSON_TEST_WRAPPER

class WrapperHolder : public RederEngine::MonoBehaviour
{
    REDER_CLASS(WrapperHolder, RederEngine::MonoBehaviour);
    Ref<AnimationCurve> curve;
    Ref<Gradient> gradient;
    Ref<RectOffset> offset;
    Ref<System::Array<RectOffset>> offsets;
};

#define JSON_TEST_WRAPPER_CLASS(Name)                 \
    REDER_CLASS_BEGIN(Name, "RederEngine", #Name)     \
        d.Flags(kTypeAttributeSealed);                \
        REDER_FIELD(m_Ptr);                           \
        REDER_CONSTRUCTOR(void());                    \
        REDER_METHOD(Finalize);                       \
    REDER_CLASS_END()
JSON_TEST_WRAPPER_CLASS(AnimationCurve)
JSON_TEST_WRAPPER_CLASS(Gradient)
JSON_TEST_WRAPPER_CLASS(RectOffset)
#undef JSON_TEST_WRAPPER_CLASS

REDER_CLASS_BEGIN(WrapperHolder, "", "WrapperHolder")
    REDER_FIELD(curve);
    REDER_FIELD(gradient);
    REDER_FIELD(offset);
    REDER_FIELD(offsets);
REDER_CLASS_END()

void LoadWrapperClasses()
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
        game.Class<WrapperHolder>();
        game.Run();
    });
}
} // namespace json_wrapper_test

namespace
{
using namespace json_wrapper_test;

class JsonWrapperFields : public ScriptFieldsTest
{
protected:
    void SetUp() override
    {
        LoadWrapperClasses();
        ScriptFieldsTest::SetUp();
    }
    static std::string ToJson(System::Object* object)
    {
        core::string text = ManagedObjectToJson(object, false);
        return std::string(text.c_str(), text.size());
    }
    static void Overwrite(System::Object* object, const char* json)
    {
        core::string text(json), error;
        EXPECT_TRUE(JsonOverwriteManagedObject(text, object, error, 0)) << error.c_str();
    }
    static std::string Member(const std::string& text, const char* name)
    {
        const size_t at = text.find(std::string("\"") + name + "\":");
        return at == std::string::npos ? std::string() : text.substr(at);
    }
};

TEST_F(JsonWrapperFields, NullWrappersWriteTheirDefaultsAndStayNull)
{
    WrapperHolder* holder = New<WrapperHolder>();
    const std::string text = ToJson(holder);

    EXPECT_EQ(0u, Member(text, "curve").find("\"curve\":{\"serializedVersion\":\"2\",\"m_Curve\":[]")) << text;
    EXPECT_EQ(0u, Member(text, "gradient").find("\"gradient\":{\"serializedVersion\":\"2\"")) << text;
    EXPECT_EQ(0u, Member(text, "offset").find("\"offset\":{\"m_Left\":0,\"m_Right\":0,\"m_Top\":0,\"m_Bottom\":0}")) << text;
    EXPECT_EQ(0u, Member(text, "offsets").find("\"offsets\":[]")) << text;
    EXPECT_EQ(nullptr, holder->curve.Get());
    EXPECT_EQ(nullptr, holder->offset.Get());
}

TEST_F(JsonWrapperFields, ValuesRoundTripThroughTheNativeSide)
{
    WrapperHolder* source = New<WrapperHolder>();
    source->curve = New<json_wrapper_test::AnimationCurve>();
    source->curve->Value().AddKey(KeyframeTpl<float>(1.0f, 2.0f));
    source->curve->Value().AddKey(KeyframeTpl<float>(3.0f, -1.0f));
    source->offset = New<RectOffset>();
    source->offset->Value() = {2, 3, 4, 5};
    source->offsets = System::Array<RectOffset>::New(2);
    (*source->offsets)[1] = New<RectOffset>();
    (*source->offsets)[1]->Value().bottom = 9;
    source->gradient = New<json_wrapper_test::Gradient>();
    const GradientColorKey keys[] = {{ColorRGBAf(1, 0, 0, 1), 0.0f}, {ColorRGBAf(0, 1, 0, 1), 0.5f}, {ColorRGBAf(0, 0, 1, 1), 1.0f}};
    source->gradient->Value().SetColorKeys(keys, 3);

    WrapperHolder* copy = New<WrapperHolder>();
    Overwrite(copy, ToJson(source).c_str());

    ASSERT_NE(nullptr, copy->curve.Get()) << "a null wrapper is made for the read";
    EXPECT_TRUE(copy->curve->Value() == source->curve->Value());
    ASSERT_EQ(3, copy->gradient->Value().GetColorKeyCount());
    EXPECT_EQ(1.0f, copy->gradient->Value().GetKey(1).g);
    EXPECT_EQ(source->gradient->Value().GetColorTime(1), copy->gradient->Value().GetColorTime(1));
    EXPECT_EQ(5, copy->offset->Value().bottom);
    ASSERT_EQ(2, copy->offsets->get_Length());
    EXPECT_EQ(0, (*copy->offsets)[0]->Value().bottom) << "a null element reads as the defaults";
    EXPECT_EQ(9, (*copy->offsets)[1]->Value().bottom);
}

TEST_F(JsonWrapperFields, AReadReplacesTheWholeValueBehindTheSameWrapper)
{
    WrapperHolder* holder = New<WrapperHolder>();
    Ref<RectOffset> offset = New<RectOffset>();
    offset->Value() = {1, 2, 3, 4};
    holder->offset = offset;

    Overwrite(holder, "{\"offset\":{\"m_Left\":5}}");
    EXPECT_EQ(offset.Get(), holder->offset.Get());
    EXPECT_EQ(5, offset->Value().left);
    EXPECT_EQ(0, offset->Value().right) << "absent members take the defaults, not the old values";
    EXPECT_EQ(0, offset->Value().bottom);

    Overwrite(holder, "{}");
    EXPECT_EQ(5, offset->Value().left) << "an absent member changes nothing";
}
} // namespace
