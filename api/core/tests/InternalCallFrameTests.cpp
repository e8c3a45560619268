// The internal-call frame as the API's wrappers use it, and the binding attributes' records.
#include <gtest/gtest.h>
#include "api/core/Handheld.h"
#include "api/core/MonoBehaviour.h"
#include "api/core/RectTransform.h"
#include "api/core/Sprite.h"
#include "api/core/math/BindingAttributes.h"
#include "api/core/tests/MathTestSupport.h"
#include "engine/scripting/bindings/MathABI.h"
#include "engine/scripting/bindings/MonoBehaviourABI.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ManagedMetadata.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

using namespace RederEngine;
using namespace MathTests;

namespace
{
int s_StopCalls = 0;
System::String* s_StoppedName = reinterpret_cast<System::String*>(1);

void StopCoroutineByName(System::Object*, ManagedStringRef methodName)
{
    s_StopCalls++;
    s_StoppedName = methodName.Get();
}

void InverseStandIn(const icall::QuaternionABI*, icall::QuaternionABI* result)
{
    *result = {9.0f, 9.0f, 9.0f, 9.0f};
}

class InternalCallFrame : public testing::Test
{
protected:
    void SetUp() override { MathEngineSide::Install(); }
};

TEST_F(InternalCallFrame, AWrapperResolvesItsShortNameOnceAndKeepsIt)
{
    MathEngineSide::rotationAnswer = {0.0f, 0.0f, 0.0f, 1.0f};
    EXPECT_TRUE(Same(Quaternion{0.0f, 0.0f, 0.0f, 1.0f}, Quaternion::Inverse({1.0f, 2.0f, 3.0f, 4.0f})));
    EXPECT_TRUE(Same(Quaternion{1.0f, 2.0f, 3.0f, 4.0f}, MathEngineSide::lastRotation));

    // A later entry under the same name is not looked up again by a resolved wrapper.
    EnterInternalCall<icall::Quaternion_Inverse_Injected::Function>(icall::Quaternion_Inverse_Injected::kName, &InverseStandIn);
    const int callsBefore = MathEngineSide::calls;
    Quaternion::Inverse({1.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_EQ(callsBefore + 1, MathEngineSide::calls);
    MathEngineSide::Install();
}

TEST_F(InternalCallFrame, AMissingCallRaisesItsSignatureOnEveryCall)
{
    const char* signature = "RederEngine.Quaternion::AngleAxis_Injected(System.Single,RederEngine.Vector3&,RederEngine.Quaternion&)";
    EXPECT_EQ(signature, MessageOf<System::MissingMethodException>([] { Quaternion::AngleAxis(90.0f, {0.0f, 1.0f, 0.0f}); }));
    EXPECT_EQ(signature, MessageOf<System::MissingMethodException>([] { Quaternion::AngleAxis(90.0f, {0.0f, 1.0f, 0.0f}); }));
}

TEST_F(InternalCallFrame, ANullStringReachesTheEngineAsNull)
{
    EnterInternalCall<icall::MonoBehaviour_StopCoroutine::Function>(icall::MonoBehaviour_StopCoroutine::kName, &StopCoroutineByName);
    Ref<MonoBehaviour> behaviour = New<MonoBehaviour>();
    behaviour->StopCoroutine(Ref<System::String>(nullptr));
    EXPECT_EQ(1, s_StopCalls);
    EXPECT_EQ(nullptr, s_StoppedName);
}

TEST_F(InternalCallFrame, StructuresCrossByAddressAndComeBackByValue)
{
    MathEngineSide::rotationAnswer = {0.5f, 0.5f, 0.5f, 0.5f};
    EXPECT_TRUE(Same(Quaternion{0.5f, 0.5f, 0.5f, 0.5f}, Quaternion::Lerp({1, 2, 3, 4}, {5, 6, 7, 8}, 2.0f)));
    EXPECT_TRUE(Same(Quaternion{1, 2, 3, 4}, MathEngineSide::lastRotation));
    EXPECT_TRUE(Same(Quaternion{5, 6, 7, 8}, MathEngineSide::lastSecondRotation));
    EXPECT_EQ(2.0f, MathEngineSide::lastFloat); // clamping is the engine's business

    Quaternion::FromToRotation({1, 0, 0}, {0, 1, 0});
    EXPECT_TRUE(Same(Vector3{1, 0, 0}, MathEngineSide::lastVector));
    EXPECT_TRUE(Same(Vector3{0, 1, 0}, MathEngineSide::lastSecondVector));

    Quaternion::LookRotation({0, 0, 2});
    EXPECT_TRUE(Same(Vector3{0, 0, 2}, MathEngineSide::lastVector));
    EXPECT_TRUE(Same(Vector3{0, 1, 0}, MathEngineSide::lastSecondVector));

    MathEngineSide::matrixAnswer = Matrix4x4::get_identity();
    MathEngineSide::matrixAnswer.e03 = 7.0f;
    const Matrix4x4 composed = Matrix4x4::TRS({7, 8, 9}, {0, 0, 0, 1}, {2, 2, 2});
    EXPECT_TRUE(composed.Equals(MathEngineSide::matrixAnswer));
    EXPECT_TRUE(Same(Vector3{7, 8, 9}, MathEngineSide::lastVector));
    EXPECT_TRUE(Same(Vector3{2, 2, 2}, MathEngineSide::lastSecondVector));
}

TEST(BindingAttributes, NamesAndHeadersAreChecked)
{
    using namespace RederEngine::Bindings;
    EXPECT_NE("", MessageOf<System::ArgumentException>([] { New<BindingHeaderAttribute>(Str("")); }));
    EXPECT_NE("", MessageOf<System::ArgumentNullException>([] { New<BindingHeaderAttribute>(Ref<System::String>(nullptr)); }));
    EXPECT_NE("", MessageOf<System::ArgumentNullException>([] { New<BindingFunctionAttribute>(Ref<System::String>(nullptr)); }));
    EXPECT_NE("", MessageOf<System::ArgumentException>([] { New<BindingNameAttribute>(Str("")); }));
    EXPECT_EQ("Runtime/Misc/Player.h", New<BindingHeaderAttribute>(Str("Runtime/Misc/Player.h"))->header->ToUtf8());
}

TEST(BindingAttributes, ConstructorsSetTheirFlags)
{
    using namespace RederEngine::Bindings;
    Ref<BindingFreeFunctionAttribute> named = New<BindingFreeFunctionAttribute>(Str("Scripting::DestroyObjectFromScripting"));
    EXPECT_TRUE(named->freeFunction);
    EXPECT_FALSE(named->threadSafe);
    Ref<BindingFreeFunctionAttribute> threadSafe = New<BindingFreeFunctionAttribute>(Str("GetScreenManager"), true);
    EXPECT_TRUE(threadSafe->freeFunction);
    EXPECT_TRUE(threadSafe->threadSafe);

    Ref<BindingTypeAttribute> type = New<BindingTypeAttribute>(Str("Runtime/Math/Vector3.h"));
    EXPECT_EQ(0, type->codegenOptions);
    EXPECT_EQ("Runtime/Math/Vector3.h", type->header->ToUtf8());

    Ref<BindingConditionalAttribute> conditional = New<BindingConditionalAttribute>(Str("PLATFORM_IOS"));
    EXPECT_TRUE(conditional->enabled);
    conditional->set_enabled(false);
    EXPECT_FALSE(conditional->enabled);

    EXPECT_EQ("class AABB", New<BindingNativeClassAttribute>(Str("AABB"))->declaration->ToUtf8());
    EXPECT_TRUE(New<BindingDefaultOnFlagAttribute>()->value);
    EXPECT_FALSE(New<BindingDefaultOffFlagAttribute>()->value);
}
} // namespace

namespace
{
// What a script's custom-attribute query of a class or a method makes.
template<class A>
Ref<A> DeclaredAttribute(ManagedClass* klass, const char* methodName = nullptr)
{
    ManagedMethod* method = methodName != nullptr ? FindManagedMethodInClass(klass, methodName, -1, kMethodLookupDeclaredOnly) : nullptr;
    const size_t count = method != nullptr ? method->CustomAttributeCount() : klass->customAttributes.size();
    for (size_t i = 0; i < count; ++i)
    {
        System::Object* exception = nullptr;
        System::Object* made = method != nullptr ? NewManagedMethodAttribute(method, i, &exception) : NewManagedClassAttribute(klass, i, &exception);
        if (Ref<A> attribute = As<A>(Ref<System::Object>(made)); attribute.Get() != nullptr)
            return attribute;
    }
    return nullptr;
}

TEST(BindingAttributes, ApiMembersCarryTheirBindings)
{
    using namespace RederEngine::Bindings;
    Ref<BindingNativeClassAttribute> native = DeclaredAttribute<BindingNativeClassAttribute>(RectTransform::ClassOf());
    ASSERT_NE(nullptr, native.Get());
    EXPECT_EQ("class UI::RectTransform", native->declaration->ToUtf8());
    EXPECT_EQ("engine/render/sprites/Sprite.h", DeclaredAttribute<BindingHeaderAttribute>(Sprite::ClassOf())->header->ToUtf8());
    EXPECT_NE(nullptr, DeclaredAttribute<BindingRequiredByNativeAttribute>(RectTransform::ClassOf(), "SendReapplyDrivenProperties").Get());

    Ref<BindingFreeFunctionAttribute> destroy = DeclaredAttribute<BindingFreeFunctionAttribute>(Object::ClassOf(), "Destroy");
    ASSERT_NE(nullptr, destroy.Get());
    EXPECT_EQ("Scripting::DestroyObjectFromScripting", destroy->name->ToUtf8());
    EXPECT_TRUE(destroy->freeFunction);

    Ref<BindingConditionalAttribute> platform = DeclaredAttribute<BindingConditionalAttribute>(iOS::Device::ClassOf());
    ASSERT_NE(nullptr, platform.Get());
    EXPECT_EQ("PLATFORM_IOS || PLATFORM_TVOS", platform->condition->ToUtf8());
    EXPECT_TRUE(platform->enabled);
}

TEST(BindingAttributes, FieldlessMarkersAreMadeByTheRuntime)
{
    using namespace RederEngine::Bindings;
    for (ManagedClass* marker : {BindingNonNullArgumentAttribute::ClassOf(), BindingUnmarshalledArgumentAttribute::ClassOf(),
                                 BindingWritableArgumentAttribute::ClassOf(), BindingSkippedMemberAttribute::ClassOf(),
                                 BindingByReferenceArgumentAttribute::ClassOf(), BindingSerializationSafeAttribute::ClassOf(),
                                 BindingNativeOnlyMemberAttribute::ClassOf(), BindingNamedMarkerAttribute::ClassOf(),
                                 BindingDefaultOffFlagAttribute::ClassOf(), BindingModuleMarkerAttribute::ClassOf()})
    {
        System::Object* exception = nullptr;
        System::Object* made = NewManagedObjectConstructed(marker, &exception);
        EXPECT_EQ(nullptr, exception) << ManagedClassName(marker);
        ASSERT_NE(nullptr, made) << ManagedClassName(marker);
        EXPECT_TRUE(ManagedClassIsSubclassOf(made->GetManagedClass(), System::Attribute::ClassOf())) << ManagedClassName(marker);
        EXPECT_STREQ("RederEngine.Bindings", ManagedClassNamespace(marker));
    }
}
} // namespace
