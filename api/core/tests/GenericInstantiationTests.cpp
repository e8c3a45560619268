// The engine's generic lookups and helpers over doubles of the engine: casts of what the engine
// answers, component lists in game-object order, and objects kept as bytes.
#include <gtest/gtest.h>
#include "api/core/ComponentListHelper.h"
#include "api/core/GameObject.h"
#include "api/core/GenericFactory.h"
#include "api/core/ListAlgorithms.h"
#include "api/core/ObjectSerializer.h"
#include "api/core/PlainStack.h"
#include "api/core/tests/ApiTestAssembly.h"
#include "engine/scripting/bindings/GameObjectABI.h"
#include "engine/scripting/bindings/ObjectABI.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

using namespace RederEngine;
using ApiTests::AnsweredInternalCall;

namespace
{
using MoverList = System::Collections::Generic::List<ApiTests::Mover>;

System::Object* s_GenericFound = nullptr;
System::Object* s_GenericMade = nullptr;

Ref<ApiTests::Mover> GenericMover()
{
    return static_cast<ApiTests::Mover*>(NewManagedObject(ApiTests::Mover::ClassOf()));
}

// A game object whose components the double answers: its own array of movers.
Ref<GameObject> GenericGameObjectWith(int32_t movers)
{
    Ref<GameObject> gameObject = static_cast<GameObject*>(NewManagedObject(GameObject::ClassOf()));
    Ref<System::Array<ApiTests::Mover>> components = System::Array<ApiTests::Mover>::New(movers);
    for (int32_t index = 0; index < movers; ++index)
        (*components)[index] = GenericMover();
    gameObject->m_CachedPtr = components.Get(); // the double reads its answer from here
    return gameObject;
}

class GenericInstantiations : public testing::Test
{
protected:
    void SetUp() override
    {
        s_GenericFound = s_GenericMade = nullptr;
        AnsweredInternalCall<icall::Object_FindObjectsOfType>::Enter([](System::Object*) { return s_GenericFound; });
        AnsweredInternalCall<icall::ScriptableObject_CreateScriptableObjectInstanceFromType>::Enter([](System::Object*) { return s_GenericMade; });
        AnsweredInternalCall<icall::GameObject_GetComponentsInternal>::Enter(
            [](System::Object* self, System::Object*, bool, bool, bool, bool, System::Object*) -> System::Object* {
                return static_cast<System::Object*>(static_cast<GameObject*>(self)->m_CachedPtr);
            });
    }
};

TEST_F(GenericInstantiations, LookupsCastWhatTheEngineAnswers)
{
    Ref<System::Array<GameObject>> found = System::Array<GameObject>::New(3);
    (*found)[0] = GenericGameObjectWith(2);
    (*found)[1] = GenericGameObjectWith(0);
    (*found)[2] = GenericGameObjectWith(1);
    s_GenericFound = found.Get();
    Ref<MoverList> all = Object::FindAllComponentsGeneric<ApiTests::Mover>();
    ASSERT_EQ(3, all->get_Count());
    EXPECT_EQ(static_cast<System::Array<ApiTests::Mover>*>((*found)[2]->m_CachedPtr)->begin()[0].Get(), all->get_Item(2).Get())
        << "game object by game object";

    EXPECT_TRUE(ApiTests::RaisesExactly<System::InvalidCastException>([] { Object::FindObjectOfTypeGeneric<ApiTests::Mover>(); }))
        << "a game object is no mover";

    s_GenericMade = nullptr;
    EXPECT_EQ(nullptr, ScriptableObject::CreateInstanceGeneric<ApiTests::StepAsset>().Get());
    Ref<System::Object> other = NewManagedObject(Networking::PlayerConnection::PlayerConnection::ClassOf());
    s_GenericMade = other.Get();
    EXPECT_TRUE(ApiTests::RaisesExactly<System::InvalidCastException>([] { ScriptableObject::CreateInstanceGeneric<ApiTests::StepAsset>(); }))
        << "another scriptable object's class";
}

TEST_F(GenericInstantiations, ComponentListsSkipWhatIsNotAskedFor)
{
    Ref<GameObject> destroyed = GenericGameObjectWith(0);
    destroyed->m_CachedPtr = nullptr;
    EXPECT_EQ(0, ComponentListHelper::Collect<ApiTests::Mover>(destroyed, true)->get_Count());

    Ref<System::Array<System::Object>> mixed = System::Array<System::Object>::New(3);
    (*mixed)[0] = Str("text");
    (*mixed)[1] = GenericMover();
    Ref<MoverList> movers = ComponentListHelper::Filter<ApiTests::Mover>(mixed);
    ASSERT_EQ(1, movers->get_Count());
    EXPECT_EQ((*mixed)[1].Get(), movers->get_Item(0).Get());
    EXPECT_EQ(0, ComponentListHelper::Filter<ApiTests::Mover>(Ref<System::Array<System::Object>>())->get_Count());
}

TEST_F(GenericInstantiations, ObjectsBecomeBytesThroughTheirOwnConversionOrTheFormatter)
{
    using Serializer = RederEngineInternal::ObjectSerializer<ApiTests::IPackedBytes>;
    EXPECT_EQ(nullptr, Serializer::ToBytes(nullptr).Get());
    Ref<System::Array<uint8_t>> own = Serializer::ToBytes(New<ApiTests::PackedScore>());
    ASSERT_EQ(1, own->get_Length());
    EXPECT_EQ(42, (*own)[0]);

    Ref<System::Array<uint8_t>> formatted = Serializer::ToBytes(Str("coins"));
    Ref<System::Object> back = New<System::Runtime::Serialization::Formatters::Binary::BinaryFormatter>()->Deserialize(New<System::IO::MemoryStream>(formatted));
    EXPECT_EQ("coins", Cast<System::String>(back)->ToUtf8());
}
} // namespace

TEST(GenericFactory, MakesWithZeroThenStoresTheArgument)
{
    using Names = System::Collections::Generic::List<System::String>;
    Ref<System::Array<System::String>> storage = System::Array<System::String>::New(3);
    Ref<Names> names = RederEngineInternal::GenericFactory<Names, &Names::_items>::Create(storage);
    EXPECT_EQ(3, names->get_Capacity()) << "the list adopted the array";
    EXPECT_EQ(0, names->get_Count());
}

TEST(PlainStack, IsTheBaseLibrarysStackUnderTheEngineName)
{
    using IntStack = RederEngineInternal::PlainStack<int32_t>;
    Ref<IntStack> stack = New<IntStack>();
    stack->Push(1);
    stack->Push(2);
    EXPECT_EQ(2, stack->Pop());
    EXPECT_EQ(1, stack->get_Count());

    ManagedClass* klass = IntStack::ClassOf();
    EXPECT_STREQ("RederEngineInternal", ManagedClassNamespace(klass));
    EXPECT_STREQ("PlainStack`1", ManagedClassName(klass));
    EXPECT_EQ(System::Collections::Generic::Stack<int32_t>::ClassOf(), ManagedClassParent(klass));
}
