// The human curve vocabulary and its hash lookup.
#include <gtest/gtest.h>
#include <cstring>
#include "engine/animation/runtime/HumanCurveAttributes.h"
#include "engine/core/hash/Crc32.h"

namespace
{
uint32_t Hash(const char* name)
{
    return Crc32Finish(Crc32Update(kCrc32Start, name, strlen(name)));
}

TEST(HumanCurveAttributes, NamesHashToTheirPlaceInTheVocabulary)
{
    InitializeHumanCurveAttributes();
    EXPECT_EQ(7, FindHumanCurveIndex(Hash("RootT.x")));
    EXPECT_EQ(6, FindHumanCurveIndex(Hash("MotionQ.w")));
    EXPECT_EQ(14, FindHumanCurveIndex(Hash("LeftFootT.x")));
    EXPECT_EQ(42, FindHumanCurveIndex(Hash("Spine Front-Back")));
    EXPECT_EQ(116, FindHumanCurveIndex(Hash("LeftHand.Little.3 Stretched")));
    EXPECT_EQ(199, FindHumanCurveIndex(Hash("RightHandTDOF.z")));
    EXPECT_EQ(-1, FindHumanCurveIndex(Hash("Nothing.x")));
    EXPECT_STREQ("SpineTDOF.x", GetHumanCurveName(137));
    ReleaseHumanCurveAttributes();
    EXPECT_EQ(-1, FindHumanCurveIndex(Hash("RootT.x")));
}

TEST(HumanCurveAttributes, TraitTables)
{
    EXPECT_EQ(19, GetTDoFBone(20));
    EXPECT_EQ(-1, GetTDoFBone(21));
    EXPECT_EQ(-1, GetTDoFBone(-1));
    EXPECT_STREQ("Jaw", GetHumanBoneName(24));
    EXPECT_STREQ("Right Hand In-Out", GetMuscleName(54));
    EXPECT_EQ(43, GetBoneMuscle(16, 2));
}

TEST(HumanCurveAttributes, IndexArrayGroups)
{
    int32_t indices[kHumanCurveCount];
    std::fill(std::begin(indices), std::end(indices), -1);
    indices[7] = 0;
    EXPECT_FALSE(HasMotionCurves(indices));
    EXPECT_TRUE(HasRootCurves(indices));
    EXPECT_FALSE(HasHumanCurves(indices));
    indices[199] = 1;
    EXPECT_TRUE(HasHumanCurves(indices));
}
} // namespace
