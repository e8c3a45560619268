#include <gtest/gtest.h>
#include <algorithm>
#include <iterator>
#include <vector>
#include "engine/core/modules/ModuleRegistration.h"
#include "engine/objects/ComponentRequirements.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/RectTransform.h"
#include "engine/objects/Transform.h"
#include "engine/objects/TypeRegistry.h"
#include "engine/scripting/services/RequiredComponentList.h"
#include "engine/scripting/services/tests/ServicesFixture.h"

using namespace services_fixture;

namespace
{
bool Contains(const dynamic_array<const TypeRecord*>& set, const TypeRecord* type)
{
    return std::find(set.begin(), set.end(), type) != set.end();
}

struct Row
{
    const char* first;
    std::vector<const char*> seconds;
};

// The fixed conflict table, row by row.
const Row kConflictRows[] = {
    {"MeshFilter", {"TextMesh", "SpriteRenderer"}},
    {"TextMesh", {"MeshFilter"}},
    {"MeshRenderer", {"SpriteRenderer"}},
    {"SpriteRenderer", {"MeshFilter", "MeshRenderer"}},
    {"Rigidbody", {"Rigidbody2D", "Collider2D", "Joint2D"}},
    {"Collider", {"Rigidbody2D", "Collider2D", "Joint2D"}},
    {"Joint", {"Rigidbody2D", "Collider2D", "Joint2D"}},
    {"Rigidbody2D", {"Rigidbody", "Collider", "Joint"}},
    {"Collider2D", {"Rigidbody", "Collider", "Joint"}},
    {"Joint2D", {"Rigidbody", "Collider", "Joint"}},
};

// The modules' requirement pairs of the classes that this program can register.
const Row kModuleRequirementRows[] = {
    {"Rigidbody2D", {"Transform"}},
    {"Collider2D", {"Transform"}},
    {"CircleCollider2D", {"Transform"}},
    {"BoxCollider2D", {"Transform"}},
    {"PolygonCollider2D", {"Transform"}},
    {"Joint2D", {"Transform", "Rigidbody2D"}},
    {"AnchoredJoint2D", {"Transform", "Rigidbody2D"}},
    {"SpringJoint2D", {"Transform", "Rigidbody2D"}},
    {"HingeJoint2D", {"Transform", "Rigidbody2D"}},
    {"SliderJoint2D", {"Transform", "Rigidbody2D"}},
    {"FixedJoint2D", {"Transform", "Rigidbody2D"}},
    {"GUIText", {"Transform"}},
    {"TextMesh", {"Transform", "MeshRenderer"}},
    {"VideoPlayer", {"Transform"}},
    {"Canvas", {"RectTransform"}},
};

typedef std::vector<const TypeRecord*> TypeSet;

// What the rows give every registered class: the second classes of each row whose first class
// is the class or one of its bases. Rows naming an unregistered class give nothing.
std::vector<TypeSet> ExpectedSets(const std::vector<Row>& rows, size_t& applied)
{
    std::vector<TypeSet> sets(GetRuntimeTypeCount());
    applied = 0;
    for (const Row& row : rows)
        for (const char* secondName : row.seconds)
        {
            const TypeRecord* first = FindTypeByName(row.first);
            const TypeRecord* second = FindTypeByName(secondName);
            if (first == nullptr || second == nullptr)
                continue;
            ++applied;
            for (uint32_t index = 0; index < sets.size(); ++index)
                if (GetTypeByRuntimeTypeIndex(index)->IsDerivedFrom(first))
                    sets[index].push_back(second);
        }
    for (TypeSet& set : sets)
    {
        std::sort(set.begin(), set.end());
        set.erase(std::unique(set.begin(), set.end()), set.end());
    }
    return sets;
}

TypeSet Sorted(const dynamic_array<const TypeRecord*>& set)
{
    TypeSet sorted(set.begin(), set.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

// The module lists join the process's registry for the test only.
class ComponentRulesTest : public ServicesObjectTest
{
protected:
    void SetUp() override
    {
        ServicesObjectTest::SetUp();
        m_ModulesBefore = GetModuleRegistrationCallbacks().modules.size();
        RegisterModuleRequiredComponentsStatic();
    }
    void TearDown() override
    {
        GetModuleRegistrationCallbacks().modules.resize_uninitialized(m_ModulesBefore);
        ServicesObjectTest::TearDown();
    }
    size_t m_ModulesBefore = 0;
};

TEST(RequiredComponentList, ListsInRegistrationOrder)
{
    ModuleRegistrationCallbacks registry;
    RegisterModuleRequiredComponents(registry);
    ASSERT_EQ(registry.modules.size(), 4u);
    EXPECT_EQ(registry.modules[0], GetPhysics2DRequiredComponents());
    EXPECT_EQ(registry.modules[3], GetUIRequiredComponents());
    EXPECT_EQ(GetEmptyRequiredComponents()->count, 0u);
    const RequiredComponentList& text = *GetTextRenderingRequiredComponents();
    ASSERT_EQ(text.count, 3u);
    EXPECT_STREQ(text.pairs[2].className, "TextMesh");
    EXPECT_STREQ(text.pairs[2].requiredClassName, "MeshRenderer");
}

TEST_F(ComponentRulesTest, RequirementsOfModulesAndCoreReachEveryDerivedClass)
{
    // Joint2D -> Rigidbody2D is inherited by HingeJoint2D; Renderer -> Transform by both renderers.
    EXPECT_TRUE(Contains(GetRequiredComponents(TypeOf<HingeJoint2D>()), TypeOf<Rigidbody2D>()));
    EXPECT_TRUE(Contains(GetRequiredComponents(TypeOf<HingeJoint2D>()), TypeOf<Transform>()));
    EXPECT_TRUE(Contains(GetRequiredComponents(TypeOf<SpriteRenderer>()), TypeOf<Transform>()));
    EXPECT_TRUE(Contains(GetRequiredComponents(TypeOf<Canvas>()), TypeOf<UI::RectTransform>()));
    // TextMesh -> MeshRenderer is kept; a pair naming an unregistered class (GUIText) adds nothing.
    EXPECT_TRUE(Contains(GetRequiredComponents(TypeOf<TextMesh>()), TypeOf<MeshRenderer>()));
    // SpriteRenderer -> Transform comes from the core list and from no module twice: one entry.
    EXPECT_EQ(std::count(GetRequiredComponents(TypeOf<SpriteRenderer>()).begin(), GetRequiredComponents(TypeOf<SpriteRenderer>()).end(),
                         TypeOf<Transform>()),
              1);
    EXPECT_TRUE(GetRequiredComponents(TypeOf<Collider>()).empty());
}

TEST_F(ComponentRulesTest, ConflictsAndMultiplicityOnAGameObject)
{
    GameObject& body = NewGameObject("body");
    ASSERT_NE(Add<BoxCollider>(body), nullptr);
    // BoxCollider derives from Collider, which conflicts with Rigidbody2D.
    core::string error;
    EXPECT_EQ(AddComponent(body, TypeOf<Rigidbody2D>(), nullptr, error), nullptr);
    EXPECT_STREQ(error.c_str(), "Can't add component 'Rigidbody2D' to body because it conflicts with the existing 'BoxCollider' derived component!");
    // BoxCollider may repeat; MeshCollider (a Collider not in the multiplicity set) may not.
    EXPECT_NE(Add<BoxCollider>(body), nullptr);
    ASSERT_NE(Add<MeshCollider>(body), nullptr);
    error.clear();
    EXPECT_EQ(AddComponent(body, TypeOf<MeshCollider>(), nullptr, error), nullptr);
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(AllowsMultipleComponents(TypeOf<Collider>()));
}

TEST_F(ComponentRulesTest, AddingAJointBringsItsBodyWhichThenCannotBeRemoved)
{
    GameObject& door = NewGameObject("door");
    HingeJoint2D* hinge = Add<HingeJoint2D>(door);
    ASSERT_NE(hinge, nullptr);
    Rigidbody2D* body = door.QueryComponent<Rigidbody2D>();
    ASSERT_NE(body, nullptr);
    core::string error;
    EXPECT_FALSE(CanRemoveComponent(*body, error));
    EXPECT_STREQ(error.c_str(), "Can't remove Rigidbody2D because HingeJoint2D depends on it");
}

TEST_F(ComponentRulesTest, EveryRegisteredClassGetsExactlyTheRowsOfItselfAndItsBases)
{
    size_t appliedConflicts = 0;
    const std::vector<TypeSet> conflicts = ExpectedSets(std::vector<Row>(std::begin(kConflictRows), std::end(kConflictRows)), appliedConflicts);

    std::vector<Row> requirementRows(std::begin(kModuleRequirementRows), std::end(kModuleRequirementRows));
    const RequiredComponentList& core = GetCoreModuleRequiredComponents();
    for (uint32_t i = 0; i < core.count; ++i)
        requirementRows.push_back({core.pairs[i].className, {core.pairs[i].requiredClassName}});
    size_t appliedRequirements = 0;
    const std::vector<TypeSet> requirements = ExpectedSets(requirementRows, appliedRequirements);

    // The fixture registers both sides of enough rows for the comparison to mean something.
    EXPECT_GE(appliedConflicts, 8u);
    EXPECT_GE(appliedRequirements, 12u);
    for (uint32_t index = 0; index < GetRuntimeTypeCount(); ++index)
    {
        const TypeRecord* type = GetTypeByRuntimeTypeIndex(index);
        SCOPED_TRACE(type->className);
        EXPECT_EQ(conflicts[index], Sorted(GetConflictingComponents(type)));
        EXPECT_EQ(requirements[index], Sorted(GetRequiredComponents(type))) << "each class once";
    }
}
} // namespace
