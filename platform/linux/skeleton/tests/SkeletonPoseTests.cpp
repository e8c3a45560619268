// A live skeleton's pose: channel curves, keys before the first frame, looping and the bones'
// world transforms.
#include <gtest/gtest.h>
#include "platform/linux/skeleton/SkeletonPose.h"
#include "platform/linux/skeleton/formats/JsonSkeletonReader.h"

namespace skeleton
{
namespace
{
// A root turned by the "turn" animation, and a child 10 units along it that keeps its own
// rotation or not.
std::shared_ptr<const SkeletonDefinition> Arm(const std::string& keys, bool inheritRotation = true)
{
    PlainAttachmentFactory factory;
    JsonSkeletonReader reader(factory);
    std::string error;
    const std::string text = std::string(R"({"bones":[{"name":"root"},{"name":"hand","parent":"root","x":10,"rotation":5,"inheritrotation":)") +
                             (inheritRotation ? "true" : "false") + R"(}],"animations":{"turn":{"bones":{"root":{"rotate":)" + keys + "}}}}}";
    std::shared_ptr<const SkeletonDefinition> definition = reader.ReadSkeletonData(std::string_view(text), &error);
    EXPECT_NE(definition, nullptr) << error;
    return definition;
}

float RootRotationAt(const std::string& keys, float time, bool loop = false)
{
    SkeletonPose pose(Arm(keys));
    pose.Apply(*pose.Definition().Animations[0], time, loop);
    pose.UpdateWorldTransform();
    return pose.Bones()[0].WorldRotation;
}
} // namespace

TEST(SkeletonPose, RotateKeysFollowTheirCurves)
{
    const std::string linear = R"([{"time":0,"angle":0},{"time":1,"angle":90}])";
    const std::string stepped = R"([{"time":0,"angle":0,"curve":"stepped"},{"time":1,"angle":90}])";
    const std::string eased = R"([{"time":0,"angle":0,"curve":[0.25,0,0.75,1]},{"time":1,"angle":90}])";
    const std::string late = R"([{"time":1,"angle":30},{"time":2,"angle":60}])";
    const struct
    {
        const std::string& keys;
        float time;
        bool loop;
        float rotation;
    } cases[] = {
        {linear, 0.5f, false, 45.0f}, {linear, 3.0f, false, 90.0f}, {stepped, 0.99f, false, 0.0f}, {stepped, 1.0f, false, 90.0f},
        {eased, 0.5f, false, 45.0f},  {late, 0.5f, false, 0.0f},    {late, 1.5f, false, 45.0f},  {linear, 1.25f, true, 22.5f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(RootRotationAt(c.keys, c.time, c.loop), c.rotation, 0.2f) << c.keys << " at " << c.time;
    EXPECT_LT(RootRotationAt(eased, 0.25f), 22.5f - 2.0f) << "the eased curve starts slower than a straight one";
}

TEST(SkeletonPose, AChildMovesWithItsParentAndTurnsWithItOnlyWhenItInheritsRotation)
{
    for (const bool inherit : {true, false})
    {
        SkeletonPose pose(Arm(R"([{"time":0,"angle":90}])", inherit));
        pose.Apply(*pose.Definition().Animations[0], 0.0f, false);
        pose.UpdateWorldTransform();
        const BonePose& hand = pose.Bones()[1];
        EXPECT_NEAR(hand.WorldX, 0.0f, 1e-4f);
        EXPECT_NEAR(hand.WorldY, 10.0f, 1e-4f) << "10 units along the turned root";
        EXPECT_NEAR(hand.WorldRotation, inherit ? 95.0f : 5.0f, 1e-4f);
    }
}
} // namespace skeleton
