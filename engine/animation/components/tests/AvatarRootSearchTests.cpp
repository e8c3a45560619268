// The avatar root search over small hierarchies, by path and by name.
#include <gtest/gtest.h>
#include <string_view>
#include "engine/animation/components/AvatarRootSearch.h"
#include "engine/animation/components/tests/AnimationComponentsFixture.h"
#include "engine/core/hash/Crc32.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/Transform.h"

namespace
{
class AvatarRoots : public AnimationComponentsTest
{
protected:
    // Skeleton: root, Hips, Hips/Spine, Hips/Leg.
    const int32_t m_Parents[4] = {-1, 0, 1, 1};
    const uint32_t m_Ids[4] = {0, ComputeCrc32(std::string_view("Hips")), ComputeCrc32(std::string_view("Hips/Spine")),
                               ComputeCrc32(std::string_view("Hips/Leg"))};
    const uint32_t m_Names[4] = {0, ComputeCrc32(std::string_view("Hips")), ComputeCrc32(std::string_view("Spine")),
                                 ComputeCrc32(std::string_view("Leg"))};
    AvatarSkeletonView Skeleton() const { return {4, m_Parents, m_Ids}; }
    static Transform& T(GameObject& gameObject) { return *gameObject.QueryComponent<Transform>(); }
};

TEST_F(AvatarRoots, TheWrapperHoldingTheSkeletonWinsOverTheAnimatorsTransform)
{
    GameObject& root = NewGameObject("Model");
    GameObject& wrapper = NewGameObject("Wrapper", &root);
    GameObject& hips = NewGameObject("Hips", &wrapper);
    NewGameObject("Leg", &hips);
    NewGameObject("Spine", &hips);
    EXPECT_EQ(FindAvatarRoot(Skeleton(), m_Names, T(root), true), &T(wrapper)) << "children in another order still match";
}

TEST_F(AvatarRoots, TiesGoToTheFirstAndNoMatchGivesNothing)
{
    GameObject& root = NewGameObject("Model");
    GameObject& first = NewGameObject("First", &root);
    NewGameObject("Hips", &first);
    GameObject& second = NewGameObject("Second", &root);
    NewGameObject("Hips", &second);
    EXPECT_EQ(FindAvatarRoot(Skeleton(), m_Names, T(root), true), &T(first));

    GameObject& other = NewGameObject("Other");
    NewGameObject("Tail", &other);
    EXPECT_EQ(FindAvatarRoot(Skeleton(), m_Names, T(other), true), nullptr);
}

TEST_F(AvatarRoots, NameMatchingCountsTheCandidatesChildren)
{
    GameObject& root = NewGameObject("Model");
    GameObject& flat = NewGameObject("Flat", &root);
    NewGameObject("Spine", &flat);
    NewGameObject("Leg", &flat);
    EXPECT_EQ(FindAvatarRoot(Skeleton(), m_Names, T(root), false), &T(flat));
}
} // namespace
