// Script attributes as the engine reads them from script classes, and the small engine types that
// scripts compute with.
#include <gtest/gtest.h>
#include <cmath>
#include "api/core/AttributeHelperEngine.h"
#include "api/core/BootConfigData.h"
#include "api/core/CharacterInfo.h"
#include "api/core/ScriptAttributes.h"
#include "api/core/TrackedReference.h"
#include "api/core/tests/ApiTestAssembly.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

using namespace RederEngine;

namespace
{
Ref<System::Type> ScriptTypeOf(ManagedClass* klass)
{
    return static_cast<System::Type*>(ManagedClassTypeObject(klass));
}

ManagedClass* ClassAt(const Ref<System::Array<System::Type>>& types, int32_t index)
{
    const Ref<System::Type>& type = (*types)[index];
    return type ? type->GetClass() : nullptr;
}
} // namespace

TEST(ScriptAttributes, RequiredComponentsKeepNullsOnlyForOneAttributeRightUnderMonoBehaviour)
{
    Ref<System::Array<System::Type>> direct = AttributeHelperEngine::GetRequiredComponents(ScriptTypeOf(ApiTests::Mover::ClassOf()));
    ASSERT_EQ(3, direct->get_Length());
    EXPECT_EQ(ApiTests::Walker::ClassOf(), ClassAt(direct, 0));
    EXPECT_EQ(nullptr, ClassAt(direct, 1));
    EXPECT_EQ(nullptr, ClassAt(direct, 2));

    Ref<System::Array<System::Type>> derived = AttributeHelperEngine::GetRequiredComponents(ScriptTypeOf(ApiTests::Climber::ClassOf()));
    ASSERT_EQ(3, derived->get_Length()) << "the derived class's two types, then the base's one";
    EXPECT_EQ(ApiTests::Listener::ClassOf(), ClassAt(derived, 0));
    EXPECT_EQ(ApiTests::Behaviour::ClassOf(), ClassAt(derived, 1));
    EXPECT_EQ(ApiTests::Walker::ClassOf(), ClassAt(derived, 2));

    EXPECT_EQ(nullptr, AttributeHelperEngine::GetRequiredComponents(ScriptTypeOf(ApiTests::Walker::ClassOf())).Get());
    EXPECT_EQ(nullptr, AttributeHelperEngine::GetRequiredComponents(nullptr).Get());
}

TEST(ScriptAttributes, ExecutionOrderAndModesAreReadFromTheClassItself)
{
    EXPECT_EQ(-50, AttributeHelperEngine::GetDefaultExecutionOrderFor(ScriptTypeOf(ApiTests::Mover::ClassOf())));
    EXPECT_EQ(0, AttributeHelperEngine::GetDefaultExecutionOrderFor(ScriptTypeOf(ApiTests::Climber::ClassOf()))) << "not inherited";
    EXPECT_EQ(2, AttributeHelperEngine::GetExecuteMode(ScriptTypeOf(ApiTests::EditorWalker::ClassOf())));
    EXPECT_EQ(1, AttributeHelperEngine::GetExecuteMode(ScriptTypeOf(ApiTests::Walker::ClassOf())));
    EXPECT_EQ(0, AttributeHelperEngine::GetExecuteMode(ScriptTypeOf(ApiTests::Mover::ClassOf())));
}

TEST(ScriptAttributes, ConstructorsFillTheirDefaults)
{
    EXPECT_EQ(8.0f, New<InspectorSpaceAttribute>()->height);
    Ref<RequiredComponentAttribute> required = New<RequiredComponentAttribute>(ScriptTypeOf(ApiTests::Walker::ClassOf()));
    EXPECT_TRUE(required->m_Type0);
    EXPECT_FALSE(required->m_Type1);
    Ref<CountRangeAttribute> counts = New<CountRangeAttribute>();
    EXPECT_EQ(3, counts->minimumCount);
    EXPECT_EQ(3, counts->maximumCount);
    Ref<ContextMenu> menu = New<ContextMenu>(Str("Reset"));
    EXPECT_EQ(1000000, menu->priority);
    EXPECT_THROW(New<BootConfigData>(nullptr), ThrownException);
    try
    {
        New<BootConfigData>(nullptr);
    }
    catch (const ThrownException& thrown)
    {
        EXPECT_TRUE(thrown.As<System::ArgumentException>());
    }
}

// The properties' setters are private: reached by name through the runtime, as reflection does.
TEST(ScriptAttributes, LoadTypeAndMovedNamespaceHavePrivateSetters)
{
    auto setter = [](ManagedClass* klass, const char* name) {
        ManagedMethod* method = FindManagedMethodInClass(klass, name, 1, 0);
        EXPECT_NE(nullptr, method) << name;
        EXPECT_EQ(kFieldPrivate, method != nullptr ? method->access : -1) << name;
        return method;
    };
    Ref<RuntimeInitializeMethodAttribute> load = New<RuntimeInitializeMethodAttribute>(1);
    ManagedMethod* setLoadType = setter(RuntimeInitializeMethodAttribute::ClassOf(), "set_loadType");
    int32_t loadType = 4;
    void* loadArguments[] = {&loadType};
    System::Object* exception = nullptr;
    if (setLoadType != nullptr)
        InvokeManagedMethod(setLoadType, load.Get(), loadArguments, 1, &exception, false);
    EXPECT_EQ(4, load->m_LoadType);

    Ref<Scripting::MovedNamespaceAttribute> moved = New<Scripting::MovedNamespaceAttribute>(Str("Old.Place"));
    EXPECT_FALSE(moved->m_IsInDifferentAssembly);
    ManagedMethod* setFlag = setter(Scripting::MovedNamespaceAttribute::ClassOf(), "set_isInDifferentAssembly");
    ManagedMethod* setNamespace = setter(Scripting::MovedNamespaceAttribute::ClassOf(), "set_previousNamespace");
    bool flag = true;
    void* flagArguments[] = {&flag};
    System::String* name = Str("New.Place").Get();
    void* nameArguments[] = {name};
    if (setFlag != nullptr && setNamespace != nullptr)
    {
        InvokeManagedMethod(setFlag, moved.Get(), flagArguments, 1, &exception, false);
        InvokeManagedMethod(setNamespace, moved.Get(), nameArguments, 1, &exception, false);
    }
    EXPECT_TRUE(moved->m_IsInDifferentAssembly);
    EXPECT_EQ("New.Place", moved->m_PreviousNamespace->ToUtf8());
    EXPECT_EQ(nullptr, exception);
}

TEST(SmallEngineTypes, CharacterAdvanceRoundsHalvesAwayFromZero)
{
    const struct
    {
        float width;
        int32_t advance;
    } cases[] = {{2.5f, 3}, {-2.5f, -3}, {2.49f, 2}, {3.5f, 4}, {NAN, 0}, {1e20f, INT32_MAX}};
    for (const auto& c : cases)
    {
        CharacterInfo info{};
        info.width = c.width;
        EXPECT_EQ(c.advance, info.get_advance()) << c.width;
    }
}

TEST(SmallEngineTypes, TrackedReferencesCompareByHandle)
{
    Ref<TrackedReference> gone = New<TrackedReference>();
    EXPECT_TRUE(TrackedReference::OperatorEquals(gone, nullptr));
    EXPECT_FALSE(TrackedReference::OperatorBool(gone));
    EXPECT_TRUE(gone->Equals(Str("not a reference").Get())) << "another kind compares this against null";

    Ref<TrackedReference> a = New<TrackedReference>();
    Ref<TrackedReference> b = New<TrackedReference>();
    a->nativeReference = b->nativeReference = reinterpret_cast<void*>(0x1234);
    EXPECT_TRUE(TrackedReference::OperatorEquals(a, b));
    EXPECT_TRUE(a->Equals(b.Get()));
    EXPECT_TRUE(TrackedReference::OperatorBool(a));
    EXPECT_TRUE(TrackedReference::OperatorNotEquals(a, gone));
    EXPECT_EQ(0x1234, a->GetHashCode());
}

TEST(ScriptAttributes, DefaultValuesAreEqualByTheirValue)
{
    auto made = [](const char* text) { return New<ParameterDefaultValueAttribute>(text ? Str(text) : Ref<System::String>()); };
    Ref<ParameterDefaultValueAttribute> up = made("Vector3.up");
    EXPECT_TRUE(up->Equals(made("Vector3.up").Get()));
    EXPECT_EQ(up->GetHashCode(), made("Vector3.up")->GetHashCode());
    EXPECT_FALSE(up->Equals(made("0").Get()));
    EXPECT_FALSE(up->Equals(made(nullptr).Get()));
    EXPECT_FALSE(made(nullptr)->Equals(up.Get()));
    EXPECT_TRUE(made(nullptr)->Equals(made(nullptr).Get()));
    EXPECT_FALSE(up->Equals(New<HintTextAttribute>(Str("Vector3.up")).Get())) << "another attribute class";
    EXPECT_FALSE(up->Equals(nullptr));
}
