#include "platform/linux/skeleton/formats/BinarySkeletonReader.h"
#include "platform/linux/skeleton/formats/tests/SkeletonFixtureWriters.h"

#include <functional>
#include <gtest/gtest.h>

namespace skeleton
{
namespace
{
using fixtures::BinaryFixtureWriter;

// One bone, four slots, a default skin with an 8-float mesh on slot 0 and a weighted mesh of 12
// weight entries on slot 1, one event; then one animation whose body the caller writes.
std::vector<uint8_t> WithAnimation(const std::function<void(BinaryFixtureWriter&)>& body, uint32_t slotCount = 4)
{
    BinaryFixtureWriter out;
    out.String("h");
    out.String("v");
    out.Float(0);
    out.Float(0);
    out.Boolean(false);
    out.Varint(1);
    out.String("root");
    out.Varint(0);
    for (float v : {0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f})
        out.Float(v);
    for (int f = 0; f < 4; ++f)
        out.Boolean(false);
    out.Varint(0);
    out.Varint(slotCount);
    for (uint32_t s = 0; s < slotCount; ++s)
    {
        out.String("slot" + std::to_string(s));
        out.Varint(0);
        out.Colour(1, 1, 1, 1);
        out.String(OptString());
        out.Varint(0);
    }
    out.Varint(2);
    out.Varint(0);
    out.Varint(1);
    out.String("mesh");
    out.String(OptString());
    out.Byte(2);
    out.String(OptString());
    out.Varint(0);
    out.Varint(0);
    out.Varint(8);
    for (int v = 0; v < 8; ++v)
        out.Float(static_cast<float>(v));
    out.Colour(1, 1, 1, 1);
    out.Varint(0);
    out.Varint(1);
    out.Varint(1);
    out.String("weighted");
    out.String(OptString());
    out.Byte(3);
    out.String(OptString());
    out.Varint(0);
    out.Varint(0);
    out.Varint(20); // four vertices of one influence: 12 weight entries
    for (int v = 0; v < 4; ++v)
        for (float f : {1.0f, 0.0f, 1.0f, 2.0f, 1.0f})
            out.Float(f);
    out.Colour(1, 1, 1, 1);
    out.Varint(0);
    out.Varint(0);
    out.Varint(1);
    out.String("hit");
    out.SignedVarint(5);
    out.Float(0.5f);
    out.String("ouch");
    out.Varint(1);
    out.String("anim");
    body(out);
    return out.Bytes;
}

void EmptySections(BinaryFixtureWriter& out, int count)
{
    for (int i = 0; i < count; ++i)
        out.Varint(0);
}

std::unique_ptr<SkeletonDefinition> Read(const std::vector<uint8_t>& bytes, float scale = 1, std::string* error = nullptr)
{
    static PlainAttachmentFactory factory;
    BinarySkeletonReader reader(factory);
    reader.Scale = scale;
    return reader.ReadSkeletonData(bytes, error);
}

void BoneChannel(BinaryFixtureWriter& out, uint8_t type, const std::vector<std::pair<float, std::pair<float, float>>>& frames, uint8_t curve = 0)
{
    out.Varint(1);
    out.Varint(0);
    out.Varint(1);
    out.Byte(type);
    out.Varint(static_cast<uint32_t>(frames.size()));
    for (std::size_t i = 0; i < frames.size(); ++i)
    {
        out.Float(frames[i].first);
        out.Float(frames[i].second.first);
        if (type != 1)
            out.Float(frames[i].second.second);
        if (i + 1 < frames.size())
            out.Byte(curve);
    }
}
} // namespace

TEST(AnimationReader, DurationIsTheLargestLastFrameTime)
{
    const auto empty = Read(WithAnimation([](BinaryFixtureWriter& out) { EmptySections(out, 6); }));
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->Animations[0]->Channels.empty());
    EXPECT_EQ(empty->Animations[0]->Duration, 0.0f);
    for (bool longFirst : {false, true})
    {
        const auto skeleton = Read(WithAnimation([longFirst](BinaryFixtureWriter& out) {
            out.Varint(0);
            out.Varint(1);
            out.Varint(0);
            out.Varint(2);
            for (float last : {longFirst ? 2.0f : 0.5f, longFirst ? 0.5f : 2.0f})
            {
                out.Byte(1);
                out.Varint(2);
                out.Float(3.0f); // an early frame later than the last still does not count
                out.Float(0);
                out.Byte(0);
                out.Float(last);
                out.Float(0);
            }
            EmptySections(out, 4);
        }));
        ASSERT_NE(skeleton, nullptr);
        EXPECT_EQ(skeleton->Animations[0]->Duration, 2.0f);
    }
}

TEST(AnimationReader, CurvesAreReadBetweenFramesOnly)
{
    std::string error;
    // Three colour frames, two curves: linear bytes 0, 3 and 255 consume nothing more.
    for (uint8_t linear : {0, 3, 255})
    {
        const auto skeleton = Read(WithAnimation([linear](BinaryFixtureWriter& out) {
            out.Varint(1);
            out.Varint(0);
            out.Varint(1);
            out.Byte(4);
            out.Varint(3);
            for (int i = 0; i < 3; ++i)
            {
                out.Float(static_cast<float>(i));
                out.Bytes.insert(out.Bytes.end(), {0xFF, 0x80, 0x00, 0x00});
                if (i == 0)
                    out.Byte(linear);
                else if (i == 1)
                {
                    out.Byte(2);
                    for (float c : {0.25f, 0.0f, 0.75f, 1.0f})
                        out.Float(c);
                }
            }
            EmptySections(out, 5);
        }), 1, &error);
        ASSERT_NE(skeleton, nullptr) << error;
        const auto& colour = static_cast<const ValueChannel&>(*skeleton->Animations[0]->Channels[0]);
        EXPECT_EQ(colour.Curves, (std::vector<CurveKind>{CurveKind::Linear, CurveKind::Bezier}));
        EXPECT_EQ(colour.FrameValues(2)[1], 128.0f / 255.0f);
        EXPECT_EQ(colour.FrameValues(2)[3], 0.0f);
    }
    // A curve set for the only frame fails.
    CurvedChannel one(ChannelKind::BoneRotate, 1);
    EXPECT_TRUE(one.Curves.empty());
    EXPECT_THROW(one.SetStepped(0), SkeletonReadError);
    EXPECT_THROW(CurvedChannel(ChannelKind::BoneRotate, 0), SkeletonReadError);
}

TEST(AnimationReader, TranslationsScaleAndScalesDoNot)
{
    for (uint8_t type : {2, 0})
    {
        const auto skeleton = Read(WithAnimation([type](BinaryFixtureWriter& out) {
            out.Varint(0);
            BoneChannel(out, type, {{0.0f, {1.0f, -3.0f}}});
            EmptySections(out, 4);
        }), 2);
        ASSERT_NE(skeleton, nullptr);
        const auto& channel = static_cast<const ValueChannel&>(*skeleton->Animations[0]->Channels[0]);
        EXPECT_EQ(channel.Kind(), type == 2 ? ChannelKind::BoneTranslate : ChannelKind::BoneScale);
        EXPECT_EQ(channel.FrameValues(0)[0], type == 2 ? 2.0f : 1.0f);
        EXPECT_EQ(channel.FrameValues(0)[1], type == 2 ? -6.0f : -3.0f);
    }
}

TEST(AnimationReader, DrawOrderExpansion)
{
    EXPECT_EQ(ExpandDrawOrder(4, {{3, -3}}), (std::vector<int32_t>{3, 0, 1, 2}));
    EXPECT_EQ(ExpandDrawOrder(4, {{0, 2}}), (std::vector<int32_t>{1, 2, 0, 3}));
    EXPECT_EQ(ExpandDrawOrder(4, {}), (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_THROW(ExpandDrawOrder(3, {{2, 1}}), SkeletonReadError);
    EXPECT_THROW(ExpandDrawOrder(3, {{1, 0}, {0, 0}}), SkeletonReadError);
    EXPECT_THROW(ExpandDrawOrder(2, {{0, 1}, {1, -1}, {1, 0}}), SkeletonReadError);
    // Two slots sent to one position would leave a slot out of the order.
    EXPECT_THROW(ExpandDrawOrder(3, {{0, 1}, {1, 0}}), SkeletonReadError);

    // In the binary form a negative offset is a five-byte varint.
    const auto skeleton = Read(WithAnimation([](BinaryFixtureWriter& out) {
        EmptySections(out, 4);
        out.Varint(2);
        out.Varint(1);
        out.Varint(3);
        out.Bytes.insert(out.Bytes.end(), {0xFF, 0xFF, 0xFF, 0xFF, 0x0F});
        out.Float(0.5f);
        out.Varint(0);
        out.Float(1.0f);
        out.Varint(0);
    }));
    ASSERT_NE(skeleton, nullptr);
    const auto& order = static_cast<const DrawOrderChannel&>(*skeleton->Animations[0]->Channels[0]);
    EXPECT_EQ(order.Orders[0], (std::vector<int32_t>{0, 1, 3, 2}));
    EXPECT_EQ(order.Orders[1], (std::vector<int32_t>{0, 1, 2, 3}));
}

TEST(AnimationReader, DeformFramesOnMeshes)
{
    auto deform = [](uint32_t slot, const char* attachment, const std::function<void(BinaryFixtureWriter&)>& frames) {
        return WithAnimation([&](BinaryFixtureWriter& out) {
            EmptySections(out, 3);
            out.Varint(1);
            out.Varint(0);
            out.Varint(1);
            out.Varint(slot);
            out.Varint(1);
            out.String(attachment);
            frames(out);
            EmptySections(out, 2);
        });
    };
    std::string error;
    const auto skeleton = Read(deform(0, "mesh", [](BinaryFixtureWriter& out) {
        out.Varint(2);
        out.Float(0);
        out.Varint(0);
        out.Byte(0);
        out.Float(1);
        out.Varint(2);
        out.Varint(4);
        out.Float(10);
        out.Float(20);
    }), 2, &error);
    ASSERT_NE(skeleton, nullptr) << error;
    const auto& channel = static_cast<const MeshDeformChannel&>(*skeleton->Animations[0]->Channels[0]);
    const auto& mesh = static_cast<const MeshAttachmentDefinition&>(*channel.Attachment);
    EXPECT_EQ(channel.Frames[0], mesh.Vertices); // shared, not copied
    EXPECT_EQ(*channel.Frames[1], (std::vector<float>{0, 2, 4, 6, 28, 50, 12, 14}));

    const auto weighted = Read(deform(1, "weighted", [](BinaryFixtureWriter& out) {
        out.Varint(1);
        out.Float(0);
        out.Varint(0);
    }));
    ASSERT_NE(weighted, nullptr);
    EXPECT_EQ(*static_cast<const MeshDeformChannel&>(*weighted->Animations[0]->Channels[0]).Frames[0], std::vector<float>(8, 0.0f));

    EXPECT_EQ(Read(deform(0, "mesh", [](BinaryFixtureWriter& out) {
        out.Varint(1);
        out.Float(0);
        out.Varint(2);
        out.Varint(7);
        out.Float(1);
        out.Float(1);
    })), nullptr);
    EXPECT_EQ(Read(deform(2, "mesh", [](BinaryFixtureWriter& out) {
        out.Varint(1);
        out.Float(0);
        out.Varint(0);
    })), nullptr);
}

TEST(AnimationReader, UnknownTypeCodesNameTheCodeAndTheTarget)
{
    std::string error;
    EXPECT_EQ(Read(WithAnimation([](BinaryFixtureWriter& out) {
        out.Varint(1);
        out.Varint(2);
        out.Varint(1);
        out.Byte(9);
        out.Varint(1);
        EmptySections(out, 5);
    }), 1, &error), nullptr);
    EXPECT_NE(error.find("type 9 on slot 2"), std::string::npos) << error;
    EXPECT_EQ(Read(WithAnimation([](BinaryFixtureWriter& out) {
        out.Varint(0);
        out.Varint(1);
        out.Varint(0);
        out.Varint(1);
        out.Byte(7);
        out.Varint(1);
        EmptySections(out, 4);
    }), 1, &error), nullptr);
    EXPECT_NE(error.find("type 7 on bone 0"), std::string::npos) << error;
}

TEST(AnimationReader, EventFramesFallBackToTheDefinitionString)
{
    const auto skeleton = Read(WithAnimation([](BinaryFixtureWriter& out) {
        EmptySections(out, 5);
        out.Varint(2);
        out.Float(0);
        out.Varint(0);
        out.SignedVarint(-4);
        out.Float(1.5f);
        out.Boolean(false);
        out.Float(1);
        out.Varint(0);
        out.SignedVarint(0);
        out.Float(0);
        out.Boolean(true);
        out.String(OptString());
    }));
    ASSERT_NE(skeleton, nullptr);
    const auto& events = static_cast<const EventChannel&>(*skeleton->Animations[0]->Channels[0]);
    EXPECT_EQ(events.Events[0].IntValue, -4);
    EXPECT_EQ(events.Events[0].StringValue, std::string("ouch"));
    EXPECT_FALSE(events.Events[1].StringValue.has_value());
}
} // namespace skeleton
