#include "platform/linux/skeleton/formats/BinarySkeletonReader.h"
#include "platform/linux/skeleton/formats/SkeletonFormatNames.h"
#include "platform/linux/skeleton/formats/tests/SkeletonFixtureWriters.h"

#include <gtest/gtest.h>

namespace skeleton
{
namespace
{
using fixtures::BinaryFixtureWriter;

BinaryCursor CursorOver(const std::vector<uint8_t>& bytes) { return BinaryCursor(std::span<const uint8_t>(bytes)); }

// A factory that declines one kind of attachment.
class DecliningFactory : public PlainAttachmentFactory
{
public:
    std::unique_ptr<RegionAttachmentDefinition> NewRegion(const SkinDefinition&, const std::string&, const std::string&) override { return nullptr; }
};

// Header, two bones, one slot on bone 1; the caller writes from IK constraints on.
BinaryFixtureWriter SkeletonHead(bool nonessential, uint32_t slotBone = 1)
{
    BinaryFixtureWriter out;
    out.String("hash");
    out.String("");
    out.Float(100);
    out.Float(200);
    out.Boolean(nonessential);
    if (nonessential)
        out.String("images");
    out.Varint(2);
    for (int b = 0; b < 2; ++b)
    {
        out.String(b == 0 ? "root" : "arm");
        out.Varint(static_cast<uint32_t>(b));
        for (float v : {1.5f, -2.0f, 3.0f, 0.5f, 45.0f, 10.0f})
            out.Float(v);
        for (int f = 0; f < 4; ++f)
            out.Boolean(f >= 2);
        if (nonessential)
            out.Int(7);
    }
    out.Varint(0);
    out.Varint(1);
    out.String("hand");
    out.Varint(slotBone);
    out.Colour(1, 1, 1, 1);
    out.String(OptString());
    out.Varint(0);
    return out;
}

void EndAfterSkins(BinaryFixtureWriter& out)
{
    out.Varint(0); // named skins
    out.Varint(0); // events
    out.Varint(0); // animations
}

void DefaultSkinWithOne(BinaryFixtureWriter& out, uint32_t slot, const OptString& name, uint8_t kind)
{
    out.Varint(1);
    out.Varint(slot);
    out.Varint(1);
    out.String("entry");
    out.String(name);
    out.Byte(kind);
}
} // namespace

TEST(BinarySkeletonPrimitives, DecodeTheirByteForms)
{
    EXPECT_EQ(CursorOver({0x7F}).ReadVarint(), 127u);
    EXPECT_EQ(CursorOver({0x80, 0x01}).ReadVarint(), 128u);
    EXPECT_EQ(CursorOver({0xFF, 0xFF, 0xFF, 0xFF, 0x0F}).ReadVarint(), 4294967295u);
    EXPECT_EQ(static_cast<int32_t>(CursorOver({0xFF, 0xFF, 0xFF, 0xFF, 0x0F}).ReadVarint()), -1);
    EXPECT_EQ(CursorOver({0x01}).ReadSignedVarint(), -1);
    EXPECT_EQ(CursorOver({0x02}).ReadSignedVarint(), 1);
    EXPECT_EQ(CursorOver({0x03}).ReadSignedVarint(), -2);
    EXPECT_FALSE(CursorOver({0x00}).ReadString().has_value());
    EXPECT_EQ(CursorOver({0x01}).ReadString(), std::string());
    EXPECT_EQ(CursorOver({0x04, 0x61, 0xC3, 0xA9, 0x62}).ReadString(), std::string("a\xC3\xA9" "b"));
    // An invalid lead byte is consumed alone and becomes U+FFFD.
    EXPECT_EQ(CursorOver({0x03, 0x80, 0x61}).ReadString(), std::string("\xEF\xBF\xBD" "a"));
    EXPECT_EQ(CursorOver({0x3F, 0x80, 0x00, 0x00}).ReadFloat(), 1.0f);
    float r, g, b, a;
    CursorOver({0xFF, 0x00, 0x80, 0x40}).ReadColour(r, g, b, a);
    EXPECT_EQ(r, 1.0f);
    EXPECT_EQ(g, 0.0f);
    EXPECT_EQ(b, 128.0f / 255.0f);
    EXPECT_EQ(a, 64.0f / 255.0f);
}

TEST(BinarySkeletonPrimitives, DataEndingInsideAPrimitiveFails)
{
    for (const std::vector<uint8_t>& bytes : {std::vector<uint8_t>{}, {0x80}, {0x3F, 0x80, 0x00}})
    {
        EXPECT_THROW(CursorOver(bytes).ReadFloat(), SkeletonReadError);
        EXPECT_THROW(CursorOver(bytes).ReadInt(), SkeletonReadError);
    }
    for (const std::vector<uint8_t>& bytes : {std::vector<uint8_t>{}, {0x80}, {0x05, 0x61, 0x62}, {0x03, 0x61, 0xE2, 0x82}, {0x02, 0xC3}})
        EXPECT_THROW(CursorOver(bytes).ReadString(), SkeletonReadError);
    EXPECT_THROW(CursorOver({0x80, 0x80}).ReadVarint(), SkeletonReadError);
    EXPECT_THROW(CursorOver({}).ReadSByte(), SkeletonReadError);
    // A count larger than the bytes left fails before anything is allocated.
    EXPECT_THROW(CursorOver({0xFF, 0xFF, 0xFF, 0xFF, 0x0F}).ReadFloatArray(1), SkeletonReadError);
}

TEST(BinarySkeletonReader, ScaleAppliesToLengthsOnly)
{
    BinaryFixtureWriter out = SkeletonHead(true);
    DefaultSkinWithOne(out, 0, OptString(), 2);
    out.String(OptString());
    out.Varint(6);
    for (float v : {0.25f, 0.5f, 0.75f, 1.0f, 0.0f, 0.125f})
        out.Float(v);
    out.Varint(3);
    for (int t = 0; t < 3; ++t)
    {
        out.Byte(0);
        out.Byte(static_cast<uint8_t>(t));
    }
    out.Varint(6);
    for (float v : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f})
        out.Float(v);
    out.Colour(1, 1, 1, 1);
    out.Varint(3);
    out.Varint(2);
    out.Varint(0);
    out.Varint(1);
    out.Float(8);
    out.Float(9);
    EndAfterSkins(out);

    PlainAttachmentFactory factory;
    BinarySkeletonReader reader(factory);
    reader.Scale = 2;
    std::string error;
    const auto skeleton = reader.ReadSkeletonData(out.Bytes, &error);
    ASSERT_NE(skeleton, nullptr) << error;
    EXPECT_EQ(*skeleton->Hash, "hash");
    EXPECT_FALSE(skeleton->Version.has_value());
    EXPECT_EQ(*skeleton->ImagesPath, "images");
    EXPECT_EQ(skeleton->Width, 100.0f);
    const BoneDefinition& arm = *skeleton->Bones[1];
    EXPECT_EQ(arm.Parent, skeleton->Bones[0].get());
    EXPECT_EQ(arm.X, 3.0f);
    EXPECT_EQ(arm.Y, -4.0f);
    EXPECT_EQ(arm.Length, 20.0f);
    EXPECT_EQ(arm.XScale, 3.0f);
    EXPECT_EQ(arm.YScale, 0.5f);
    EXPECT_EQ(arm.Rotation, 45.0f);
    EXPECT_FALSE(arm.FlipX);
    EXPECT_TRUE(arm.InheritRotation);
    ASSERT_NE(skeleton->DefaultSkin, nullptr);
    EXPECT_EQ(skeleton->DefaultSkin->Name, names::kDefaultSkin);
    const auto* mesh = static_cast<const MeshAttachmentDefinition*>(skeleton->DefaultSkin->GetAttachment(0, "entry"));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->Name, "entry");
    EXPECT_EQ(mesh->Path, "entry");
    EXPECT_EQ((*mesh->RegionUVs)[1], 0.5f);
    EXPECT_EQ((*mesh->Vertices)[5], 12.0f);
    EXPECT_EQ(mesh->HullLength, 6);
    EXPECT_EQ(mesh->Edges, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(mesh->Width, 16.0f);
}

TEST(BinarySkeletonReader, WithoutNonessentialDataMeshesHaveNoEditorFields)
{
    BinaryFixtureWriter out = SkeletonHead(false);
    DefaultSkinWithOne(out, 0, "named", 3);
    out.String("path");
    out.Varint(2);
    out.Float(0);
    out.Float(1);
    out.Varint(0);
    out.Varint(9);
    for (float v : {2.0f, 0.0f, 1.0f, 2.0f, 0.5f, 1.0f, 3.0f, 4.0f, 0.5f})
        out.Float(v);
    out.Colour(1, 0, 0, 1);
    out.Varint(0);
    EndAfterSkins(out);

    PlainAttachmentFactory factory;
    BinarySkeletonReader reader(factory);
    std::string error;
    const auto skeleton = reader.ReadSkeletonData(out.Bytes, &error);
    ASSERT_NE(skeleton, nullptr) << error;
    EXPECT_FALSE(skeleton->ImagesPath.has_value());
    const auto* mesh = static_cast<const WeightedMeshAttachmentDefinition*>(skeleton->DefaultSkin->GetAttachment(0, "entry"));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->Name, "named");
    EXPECT_EQ(mesh->Path, "path");
    EXPECT_EQ(mesh->Bones, (std::vector<int32_t>{2, 0, 1}));
    EXPECT_EQ(mesh->Weights, (std::vector<float>{1, 2, 0.5f, 3, 4, 0.5f}));
    EXPECT_FALSE(mesh->Edges.has_value());
    EXPECT_EQ(mesh->Width, 0.0f);
    EXPECT_EQ(mesh->Height, 0.0f);
}

TEST(BinarySkeletonReader, ARegionWithoutPathTakesItsName)
{
    BinaryFixtureWriter out = SkeletonHead(false);
    DefaultSkinWithOne(out, 0, "shown", 0);
    out.String(OptString());
    for (int i = 0; i < 7; ++i)
        out.Float(1);
    out.Colour(1, 1, 1, 1);
    EndAfterSkins(out);
    PlainAttachmentFactory factory;
    BinarySkeletonReader reader(factory);
    const auto skeleton = reader.ReadSkeletonData(out.Bytes);
    ASSERT_NE(skeleton, nullptr);
    const auto* region = static_cast<const RegionAttachmentDefinition*>(skeleton->DefaultSkin->GetAttachment(0, "entry"));
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->Path, "shown");
}

TEST(BinarySkeletonReader, BrokenReferencesFailTheWholeRead)
{
    PlainAttachmentFactory plain;
    DecliningFactory declining;
    auto regionEntry = [](BinaryFixtureWriter& out, uint32_t slot, uint8_t kind) {
        DefaultSkinWithOne(out, slot, OptString(), kind);
        out.String(OptString());
        for (int i = 0; i < 7; ++i)
            out.Float(1);
        out.Colour(1, 1, 1, 1);
        EndAfterSkins(out);
    };
    const std::vector<std::pair<const char*, std::function<std::vector<uint8_t>()>>> cases = {
        {"unknown kind", [&] { BinaryFixtureWriter out = SkeletonHead(false); regionEntry(out, 0, 9); return out.Bytes; }},
        {"skin slot out of range", [&] { BinaryFixtureWriter out = SkeletonHead(false); regionEntry(out, 5, 0); return out.Bytes; }},
        {"slot naming no bone", [&] { BinaryFixtureWriter out = SkeletonHead(false, 2); regionEntry(out, 0, 0); return out.Bytes; }},
    };
    for (const auto& [what, make] : cases)
    {
        BinarySkeletonReader reader(plain);
        std::string error;
        EXPECT_EQ(reader.ReadSkeletonData(make()), nullptr) << what;
    }
    BinaryFixtureWriter out = SkeletonHead(false);
    regionEntry(out, 0, 0);
    BinarySkeletonReader accepting(plain);
    EXPECT_NE(accepting.ReadSkeletonData(out.Bytes), nullptr);
    BinarySkeletonReader declined(declining);
    std::string error;
    EXPECT_EQ(declined.ReadSkeletonData(out.Bytes, &error), nullptr);
    EXPECT_NE(error.find("no attachment"), std::string::npos) << error;
}
} // namespace skeleton
