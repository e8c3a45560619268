#include "engine/core/logging/LogCapture.h"
#include "platform/linux/skeleton/formats/JsonSkeletonReader.h"
#include "platform/linux/skeleton/formats/SkeletonFormatNames.h"
#include "platform/linux/skeleton/formats/tests/SkeletonFixtureWriters.h"
#include "platform/linux/skeleton/formats/SkeletonJsonParser.h"
#include "platform/linux/skeleton/SkeletonKitAssets.h"

#include <gtest/gtest.h>

namespace skeleton
{
namespace
{
std::unique_ptr<SkeletonDefinition> ReadJsonDocument(const std::string& text, float scale = 1, std::string* error = nullptr)
{
    static PlainAttachmentFactory factory;
    SkeletonJsonValue root;
    std::string parseError;
    if (!ParseSkeletonJson(text, root, parseError))
    {
        if (error)
            *error = parseError;
        return nullptr;
    }
    JsonSkeletonReader reader(factory);
    reader.Scale = scale;
    return reader.ReadSkeletonData(root, error);
}

// Two bones, slots a and b; the caller adds further root members.
std::string Document(const std::string& more)
{
    return R"({"bones":[{"name":"root"},{"name":"arm","parent":"root","length":5,"rotation":30,"xscale":2}],
               "slots":[{"name":"a","bone":"root"},{"name":"b","bone":"arm","colour":"ff000080","blendmode":"additive"}],
               "events":{"hit":{"intvalue":3,"floatvalue":0.5,"stringvalue":"ouch"}})" +
           (more.empty() ? std::string() : "," + more) + "}";
}

std::string Animation(const std::string& body) { return Document(R"("animations":{"anim":)" + body + "}"); }
} // namespace

TEST(JsonSkeletonReader, DefaultsAndScale)
{
    std::string error;
    const auto skeleton = ReadJsonDocument(Document(R"("ikconstraints":[{"name":"down","bones":["arm"],"target":"root","bendpositive":false},{"name":"up","bones":[],"target":"arm"}],
        "skins":{"other":{"a":{"plain":{}}},"default":{"b":{"box":{"type":"boundingbox","vertices":[1,2,3,4]}},"nowhere":{"m":{"type":"mesh","vertices":[0,0,1,0,0,1],"triangles":[0,1,2],"regionuvs":[0,0,1,0,0,1],"width":10.7}}}})"),
                                           2, &error);
    ASSERT_NE(skeleton, nullptr) << error;
    EXPECT_FALSE(skeleton->Hash.has_value());
    EXPECT_FALSE(skeleton->Version.has_value());
    EXPECT_EQ(skeleton->Width, 0.0f);
    const BoneDefinition& root = *skeleton->Bones[0];
    EXPECT_EQ(root.Parent, nullptr);
    EXPECT_EQ(root.XScale, 1.0f);
    EXPECT_TRUE(root.InheritScale);
    EXPECT_FALSE(root.FlipX);
    const BoneDefinition& arm = *skeleton->Bones[1];
    EXPECT_EQ(arm.Length, 10.0f);
    EXPECT_EQ(arm.Rotation, 30.0f);
    EXPECT_EQ(arm.XScale, 2.0f);
    EXPECT_EQ(skeleton->IkConstraints[0]->BendDirection, -1);
    EXPECT_EQ(skeleton->IkConstraints[1]->BendDirection, 1);
    EXPECT_EQ(skeleton->IkConstraints[1]->Mix, 1.0f);
    const SlotDefinition& b = *skeleton->Slots[1];
    EXPECT_EQ(b.R, 1.0f);
    EXPECT_EQ(b.G, 0.0f);
    EXPECT_EQ(b.A, 128.0f / 255.0f);
    EXPECT_EQ(b.BlendMode, SlotBlendMode::Additive);

    ASSERT_EQ(skeleton->Skins.size(), 2u);
    EXPECT_EQ(skeleton->DefaultSkin, skeleton->Skins[1].get()); // wherever it stands
    const auto* plain = static_cast<const RegionAttachmentDefinition*>(skeleton->Skins[0]->GetAttachment(0, "plain"));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->Kind, AttachmentKind::Region);
    EXPECT_EQ(plain->Path, "plain");
    EXPECT_EQ(plain->Width, 64.0f);
    EXPECT_EQ(plain->Height, 64.0f);
    const auto* mesh = static_cast<const MeshAttachmentDefinition*>(skeleton->DefaultSkin->GetAttachment(-1, "m"));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->Width, 20.0f);
    EXPECT_EQ((*mesh->RegionUVs)[2], 1.0f);
    EXPECT_EQ((*mesh->Vertices)[2], 2.0f);
}

TEST(JsonSkeletonReader, BadDocumentsFailWithTheirReason)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"bones":[{"name":"a","parent":"ghost"}]})", "parent bone not found: ghost"},
        {Document(R"("ikconstraints":[{"name":"k","bones":["ghost"],"target":"root"}])"), "IK bone not found: ghost"},
        {Document(R"("ikconstraints":[{"name":"k","bones":[],"target":"ghost"}])"), "target bone not found: ghost"},
        {R"({"bones":[{"name":"a"}],"slots":[{"name":"s","bone":"ghost"}]})", "slot bone not found: ghost"},
        {R"({"bones":[{"name":"a"}],"slots":[{"name":"s","bone":"a","colour":"ff0000"}]})", "ff0000"},
        {R"({"bones":[{"name":"a"}],"slots":[{"name":"s","bone":"a","blendmode":"glow"}]})", "glow"},
        {Document(R"("skins":{"s":{"a":{"x":{"type":"sparkle"}}}})"), "sparkle"},
        {R"({"bones":[{"name":7}]})", "wrong type"},
        {R"({"slots":[]})", "'bones' is missing"},
        {R"([1,2])", "invalid"},
        {R"({"bones":)", "invalid"},
        {Document(R"("skins":{"s":{"a":{"m":{"type":"mesh","vertices":[0,0],"triangles":[0,1,2],"regionuvs":[]}}}})"), "triangle index 1"},
        {Document(R"("skins":{"s":{"a":{"w":{"type":"weightedmesh","vertices":[2,0,1,1,1],"triangles":[],"regionuvs":[]}}}})"), "overrun"},
    };
    for (const auto& [text, reason] : cases)
    {
        std::string error;
        EXPECT_EQ(ReadJsonDocument(text, 1, &error), nullptr) << text;
        EXPECT_NE(error.find(reason), std::string::npos) << error;
    }
}

TEST(JsonSkeletonReader, AnimationChannels)
{
    std::string error;
    const auto skeleton = ReadJsonDocument(Animation(R"({
        "events":[{"time":0.5,"name":"hit"},{"time":1,"name":"hit","intvalue":-2.9,"stringvalue":null}],
        "slots":{"b":{"attachment":[{"time":0,"name":null}],"colour":[{"time":0,"colour":"ffffffff","curve":"stepped"},{"time":0.25,"colour":"00000000","curve":7},{"time":3,"colour":"00ff0000"}]}},
        "bones":{"arm":{"translate":[{"time":0,"y":2}],"scale":[{"time":0}],"flipx":[{"time":0,"x":true},{"time":1}]}},
        "draworder":[{"time":0},{"time":1,"offsets":[{"slot":"a","offset":1.9}]}],
        "draw_order":[{"time":9}]})"), 2, &error);
    ASSERT_NE(skeleton, nullptr) << error;
    const AnimationDefinition& animation = *skeleton->Animations[0];
    ASSERT_EQ(animation.Channels.size(), 7u);
    EXPECT_EQ(animation.Duration, 3.0f);
    EXPECT_EQ(animation.Channels[0]->Kind(), ChannelKind::SlotAttachment);
    EXPECT_FALSE(static_cast<const SlotAttachmentChannel&>(*animation.Channels[0]).Names[0].has_value());
    const auto& colour = static_cast<const ValueChannel&>(*animation.Channels[1]);
    EXPECT_EQ(colour.Curves, (std::vector<CurveKind>{CurveKind::Stepped, CurveKind::Linear}));
    const auto& translate = static_cast<const ValueChannel&>(*animation.Channels[2]);
    EXPECT_EQ(translate.FrameValues(0)[0], 0.0f);
    EXPECT_EQ(translate.FrameValues(0)[1], 4.0f);
    const auto& scale = static_cast<const ValueChannel&>(*animation.Channels[3]);
    EXPECT_EQ(scale.FrameValues(0)[0], 0.0f);
    EXPECT_EQ(scale.FrameValues(0)[1], 0.0f);
    EXPECT_EQ(static_cast<const FlipChannel&>(*animation.Channels[4]).Flags, (std::vector<float>{1, 0}));
    const auto& order = static_cast<const DrawOrderChannel&>(*animation.Channels[5]);
    EXPECT_FALSE(order.Orders[0].has_value());
    EXPECT_EQ(order.Orders[1], (std::vector<int32_t>{1, 0}));
    const auto& events = static_cast<const EventChannel&>(*animation.Channels[6]);
    EXPECT_EQ(events.Events[0].IntValue, 3);
    EXPECT_EQ(events.Events[0].FloatValue, 0.5f);
    EXPECT_EQ(events.Events[0].StringValue, std::string("ouch"));
    EXPECT_EQ(events.Events[1].IntValue, -2);
    EXPECT_FALSE(events.Events[1].StringValue.has_value());

    const auto negative = ReadJsonDocument(Animation(R"({"draworder":[{"time":0,"offsets":[{"slot":"b","offset":-1.9}]}]})"));
    ASSERT_NE(negative, nullptr);
    EXPECT_EQ(static_cast<const DrawOrderChannel&>(*negative->Animations[0]->Channels[0]).Orders[0], (std::vector<int32_t>{1, 0}));
}

TEST(JsonSkeletonReader, BadAnimationsFail)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"slots":{"b":{"glow":[{"time":0}]}}})", "glow (b)"},
        {R"({"bones":{"arm":{"wiggle":[{"time":0}]}}})", "wiggle (arm)"},
        {R"({"slots":{"ghost":{"colour":[]}}})", "slot not found: ghost"},
        {R"({"bones":{"ghost":{}}})", "bone not found: ghost"},
        {R"({"ikconstraints":{"ghost":[]}})", "IK constraint not found: ghost"},
        {R"({"events":[{"time":0,"name":"ghost"}]})", "event not found: ghost"},
        {R"({"bones":{"arm":{"rotate":[]}}})", "at least one frame"},
        {R"({"bones":{"arm":{"rotate":[{"time":0}]}}})", "'angle' is missing"},
        {R"({"bones":{"arm":{"rotate":[{"angle":0}]}}})", "'time' is missing"},
        {R"({"slots":{"b":{"colour":[{"time":0,"colour":"ffffffff"},{"time":1,"colour":"ffffffff","curve":"stepped"}]}}})", "curve"},
        {R"({"bones":{"arm":{"rotate":[{"time":0,"angle":0,"curve":[1,2]},{"time":1,"angle":0}]}}})", "curve list"},
        {R"({"bones":{"arm":{"rotate":[{"time":0,"angle":0,"curve":null},{"time":1,"angle":0}]}}})", "curve is null"},
        {R"({"draworder":[{"time":0,"offsets":[{"slot":"b","offset":1}]}]})", "draw order"},
        {R"({"deform":{"ghost":{}}})", "skin not found: ghost"},
    };
    for (const auto& [body, reason] : cases)
    {
        std::string error;
        EXPECT_EQ(ReadJsonDocument(Animation(body), 1, &error), nullptr) << body;
        EXPECT_NE(error.find(reason), std::string::npos) << body << ": " << error;
    }
}

TEST(JsonSkeletonReader, TheKitsSkeletonAssetPicksTheReaderByName)
{
    const auto original = fixtures::MakeRandomSkeleton(3);
    auto atlas = std::make_shared<AtlasAsset>();
    atlas->Name = "hero_atlas";
    atlas->Materials.push_back({"hero", 256, 256});
    atlas->AtlasText = "hero.png\nformat: rgba8888\nfilter: linear,linear\nrepeat: none\n";
    for (int s = 0; s < 10; ++s)
        for (const char* suffix : {"", "n", "p", "np"})
            atlas->AtlasText += "att" + std::to_string(s) + suffix + "\n  rotate: false\n  xy: 8, 16\n  size: 32, 64\n  orig: 32, 64\n  offset: 0, 0\n  index: -1\n";

    SkeletonDataAsset binary;
    binary.Name = "Hero.SKEL.bytes";
    binary.Data = fixtures::WriteBinarySkeleton(*original);
    binary.AtlasAssets.push_back(atlas);
    SkeletonDataAsset json;
    json.Name = "hero.json";
    const std::string text = fixtures::WriteJsonSkeleton(*original);
    json.Data.assign(text.begin(), text.end());
    json.AtlasAssets.push_back(atlas);
    EXPECT_TRUE(IsBinarySkeletonName(binary.Name));
    EXPECT_FALSE(IsBinarySkeletonName(json.Name));
    const auto fromBinary = binary.GetSkeletonData();
    const auto fromJson = json.GetSkeletonData();
    ASSERT_NE(fromBinary, nullptr);
    ASSERT_NE(fromJson, nullptr);
    EXPECT_EQ(binary.GetSkeletonData(), fromBinary); // read once, then kept
    EXPECT_EQ(fixtures::DumpSkeleton(*fromBinary), fixtures::DumpSkeleton(*fromJson));

    // The read definition's regions point into the atlas's pages and materials: it keeps the
    // atlas alive after the assets let go of it.
    const std::weak_ptr<AtlasAsset> watched = atlas;
    atlas.reset();
    binary = SkeletonDataAsset();
    json = SkeletonDataAsset();
    EXPECT_FALSE(watched.expired());
    const void* page = nullptr;
    for (const auto& skin : fromJson->Skins)
        for (const auto& entry : skin->Entries())
            if (entry.second->Kind == AttachmentKind::Region && page == nullptr)
                page = static_cast<const RegionAttachmentDefinition*>(entry.second.get())->Region.Page;
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(static_cast<const AtlasMaterial*>(page)->TextureName, "hero");
    // Without the atlas the factory declines regions: the binary read fails and is logged with
    // the asset's name.
    SkeletonDataAsset orphan;
    orphan.Name = "orphan.skel";
    orphan.Data = binary.Data;
    LogCapture capture;
    EXPECT_EQ(orphan.GetSkeletonData(), nullptr);
    bool named = false;
    for (const auto& message : capture.Messages())
        named = named || message.find("orphan.skel") != std::string::npos;
    EXPECT_TRUE(named);
}

TEST(SkinDefinition, EntriesAndAttachAll)
{
    SkinDefinition first("first"), second("second");
    auto a = std::make_shared<BoundingBoxAttachmentDefinition>("a");
    auto b = std::make_shared<BoundingBoxAttachmentDefinition>("b");
    auto c = std::make_shared<BoundingBoxAttachmentDefinition>("c");
    first.AddAttachment(0, "x", a);
    first.AddAttachment(0, "x", b);
    EXPECT_EQ(first.GetAttachment(0, "x"), b.get());
    std::vector<std::string> names;
    first.FindNamesForSlot(0, names);
    first.FindNamesForSlot(1, names);
    EXPECT_EQ(names, std::vector<std::string>{"x"});
    EXPECT_THROW(first.AddAttachment(0, "y", nullptr), SkeletonReadError);
    second.AddAttachment(0, "x", c);

    auto definition = std::make_shared<SkeletonDefinition>();
    definition->Bones.push_back(std::make_unique<BoneDefinition>());
    for (int s = 0; s < 2; ++s)
    {
        definition->Slots.push_back(std::make_unique<SlotDefinition>());
        definition->Slots.back()->Bone = definition->Bones[0].get();
    }
    LiveSkeleton live(definition);
    live.Time = 2;
    live.Slots[0].SetAttachment(b.get(), 1);
    live.Slots[0].SetAttachment(b.get(), 5); // the same attachment keeps its start time
    EXPECT_EQ(live.Slots[0].AttachmentTime, 1.0f);
    live.Slots[1].SetAttachment(a.get(), 1);
    second.AttachAll(live, first);
    EXPECT_EQ(live.Slots[0].Attachment, c.get());
    EXPECT_EQ(live.Slots[0].AttachmentTime, 2.0f);
    EXPECT_EQ(live.Slots[1].Attachment, a.get());
}
} // namespace skeleton
