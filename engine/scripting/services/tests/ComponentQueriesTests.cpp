#include <gtest/gtest.h>
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/Transform.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "engine/scripting/services/ComponentQueries.h"
#include "engine/scripting/services/tests/ScriptServicesFixture.h"

namespace managed = services_fixture::managed;
using System::Collections::Generic::List;

namespace
{
class ComponentQueriesTest : public ScriptServicesTest
{
protected:
    System::Object* Query(ComponentQuery query)
    {
        System::Exception* exception = nullptr;
        System::Object* result = QueryComponentsForScript(query, &exception);
        EXPECT_EQ(exception, nullptr);
        return result;
    }
    static ComponentQuery InChildren(GameObject& gameObject, System::Type* type, bool includeInactive)
    {
        ComponentQuery query = MakeGetComponentQuery(gameObject, type);
        query.recursive = 1;
        query.includeInactive = includeInactive ? 1 : 0;
        return query;
    }
    static std::string ExceptionMessage(System::Exception* exception)
    {
        return exception != nullptr ? exception->get_Message()->ToUtf8() : std::string("(none)");
    }
};

TEST_F(ComponentQueriesTest, EngineClassesMatchTheirDescendants)
{
    GameObject& crate = NewGameObject("crate");
    services_fixture::BoxCollider2D* box = Add<services_fixture::BoxCollider2D>(crate);
    System::Object* found = Query(MakeGetComponentQuery(crate, ManagedTypeOf<managed::Collider2D>()));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(GetCachedPtr(found), box);
    EXPECT_EQ(ManagedObjectClass(found), managed::BoxCollider2D::ClassOf());
    EXPECT_EQ(GetComponentFastPathForScript(crate, ManagedTypeOf<managed::Collider2D>()), found);
    EXPECT_EQ(Query(MakeGetComponentQuery(crate, ManagedTypeOf<managed::Rigidbody2D>())), nullptr);

    System::Exception* exception = nullptr;
    EXPECT_EQ(QueryComponentsForScript(MakeGetComponentQuery(crate, nullptr), &exception), nullptr);
    EXPECT_EQ(ExceptionMessage(exception), "Type cannot be null.");
}

TEST_F(ComponentQueriesTest, ScriptClassesAndInterfaces)
{
    GameObject& arena = NewGameObject("arena");
    AddScript(arena, managed::Crate::ClassOf());
    MonoBehaviour& boss = AddScript(arena, managed::Boss::ClassOf());
    ASSERT_NE(boss.GetInstance(), nullptr);
    // A base script class finds the derived script; an interface finds the script implementing it.
    EXPECT_EQ(Query(MakeGetComponentQuery(arena, ManagedTypeOf<managed::Hero>())), boss.GetInstance());
    EXPECT_EQ(Query(MakeGetComponentQuery(arena, ManagedTypeOf<managed::IDamageable>())), boss.GetInstance());
    EXPECT_EQ(Query(MakeGetComponentQuery(arena, ManagedTypeOf<managed::IUnused>())), nullptr);

    // An engine class implementing the interface is found through its managed class.
    GameObject& body = NewGameObject("body");
    Add<services_fixture::Rigidbody2D>(body);
    System::Object* damageable = Query(MakeGetComponentQuery(body, ManagedTypeOf<managed::IDamageable>()));
    ASSERT_NE(damageable, nullptr);
    EXPECT_EQ(ManagedObjectClass(damageable), managed::Rigidbody2D::ClassOf());
}

// The queries remember each GameObject's component classes: a new script on a component, a
// component added or destroyed, must each show in the next answer.
TEST_F(ComponentQueriesTest, AnswersFollowScriptAndComponentChanges)
{
    GameObject& arena = NewGameObject("arena");
    MonoBehaviour& first = AddScript(arena, managed::Crate::ClassOf());
    System::Type* hero = ManagedTypeOf<managed::Hero>();
    System::Type* damageable = ManagedTypeOf<managed::IDamageable>();
    EXPECT_EQ(GetComponentFastPathForScript(arena, hero), nullptr);
    EXPECT_EQ(GetComponentFastPathForScript(arena, damageable), nullptr);

    first.SetScriptClass(managed::Boss::ClassOf());
    ASSERT_NE(first.GetInstance(), nullptr);
    EXPECT_EQ(GetComponentFastPathForScript(arena, hero), first.GetInstance());
    EXPECT_EQ(GetComponentFastPathForScript(arena, damageable), first.GetInstance());

    MonoBehaviour& second = AddScript(arena, managed::Boss::ClassOf());
    ComponentQuery all = MakeGetComponentQuery(arena, hero);
    all.single = 0;
    auto* heroes = static_cast<System::ArrayBase*>(Query(all));
    ASSERT_NE(heroes, nullptr);
    EXPECT_EQ(ManagedArrayLength(heroes), 2u);

    DestroyObjectHighLevel(&first);
    EXPECT_EQ(GetComponentFastPathForScript(arena, hero), second.GetInstance());
    second.SetScriptClass(managed::Crate::ClassOf());
    EXPECT_EQ(GetComponentFastPathForScript(arena, hero), nullptr);
    EXPECT_EQ(ManagedArrayLength(static_cast<System::ArrayBase*>(Query(all))), 0u);

    // An engine component joining the list is found through its managed class.
    Add<services_fixture::Rigidbody2D>(arena);
    System::Object* body = GetComponentFastPathForScript(arena, damageable);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(ManagedObjectClass(body), managed::Rigidbody2D::ClassOf());
    // An engine component swapped for another leaves the list as long as it was.
    DestroyObjectHighLevel(static_cast<Object*>(GetCachedPtr(body)));
    Add<services_fixture::BoxCollider2D>(arena);
    EXPECT_EQ(GetComponentFastPathForScript(arena, damageable), nullptr);
}

TEST_F(ComponentQueriesTest, ChildrenWalkSkipsInactiveSubtreesButSearchesTheStart)
{
    GameObject& root = NewGameObject("root", nullptr, false);
    GameObject& hidden = NewGameObject("hidden", &root, false);
    GameObject& belowHidden = NewGameObject("belowHidden", &hidden);
    Add<services_fixture::Rigidbody2D>(belowHidden);
    System::Type* body = ManagedTypeOf<managed::Rigidbody2D>();
    EXPECT_EQ(Query(InChildren(root, body, false)), nullptr);
    EXPECT_NE(Query(InChildren(root, body, true)), nullptr);
    services_fixture::Rigidbody2D* own = Add<services_fixture::Rigidbody2D>(root);
    EXPECT_EQ(GetCachedPtr(Query(InChildren(root, body, false))), own);
}

TEST_F(ComponentQueriesTest, ParentWalkSearchesOnlyActiveObjects)
{
    GameObject& parent = NewGameObject("parent");
    GameObject& child = NewGameObject("child", &parent, false);
    Add<services_fixture::Rigidbody2D>(child);
    services_fixture::Rigidbody2D* parentBody = Add<services_fixture::Rigidbody2D>(parent);
    ComponentQuery query = MakeGetComponentQuery(child, ManagedTypeOf<managed::Rigidbody2D>());
    query.recursive = 1;
    query.includeInactive = 0;
    query.reverse = 1;
    EXPECT_EQ(GetCachedPtr(Query(query)), parentBody);
    query.reverse = 2;
    EXPECT_EQ(Query(query), nullptr);
}

TEST_F(ComponentQueriesTest, SeveralMatchesFillAListOrANewArray)
{
    GameObject& pile = NewGameObject("pile");
    for (int i = 0; i < 3; ++i)
        AddScript(pile, managed::Crate::ClassOf());
    Ref<List<managed::Component>> list = New<List<managed::Component>>(8);
    System::ArrayBase* before = list->_items.Get();
    int32_t version = list->_version;
    ComponentQuery query = MakeGetComponentQuery(pile, ManagedTypeOf<managed::Crate>());
    query.single = 0;
    query.typedResult = 0;
    query.resultList = list.Get();
    EXPECT_EQ(Query(query), nullptr);
    EXPECT_EQ(list->_items.Get(), before);
    EXPECT_EQ(list->get_Count(), 3);
    EXPECT_EQ(list->_version, version + 1);

    for (int i = 0; i < 6; ++i)
        AddScript(pile, managed::Crate::ClassOf());
    Query(query);
    ASSERT_NE(list->_items.Get(), before);
    EXPECT_EQ(ManagedArrayLength(list->_items.Get()), 9u);
    EXPECT_EQ(list->get_Count(), 9);
    EXPECT_EQ(ManagedClassElementType(ManagedObjectClass(list->_items.Get())), managed::Component::ClassOf());

    query.resultList = nullptr;
    query.typedResult = 1;
    System::ArrayBase* array = ManagedObjectAsArray(Query(query));
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(ManagedArrayLength(array), 9u);
    EXPECT_EQ(ManagedClassElementType(ManagedObjectClass(array)), managed::Crate::ClassOf());
}

TEST_F(ComponentQueriesTest, ChildWithoutGameObjectMeansTheSceneIsStillLoading)
{
    // As while loading: a child transform whose GameObject is not linked yet.
    GameObject& root = NewGameObject("root");
    GameObject& child = NewGameObject("child", &root);
    Transform& transform = *child.GetTransform();
    transform.SetGameObjectInternal(nullptr);
    for (uint8_t single : {1, 0})
    {
        ComponentQuery query = InChildren(root, ManagedTypeOf<managed::Rigidbody2D>(), true);
        query.single = single;
        System::Exception* exception = nullptr;
        EXPECT_EQ(QueryComponentsForScript(query, &exception), nullptr);
        EXPECT_EQ(ExceptionMessage(exception),
                  "Accessing game object transform hiearchy before loading of scene has completed. This is not allowed.");
    }
    transform.SetGameObjectInternal(&child);
}
} // namespace
