// Pose keys, frame ranges and play modes, and the import of the interchange document.
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>
#include <string>
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedFiles.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/pose/PoseAnimation.h"
#include "game/tests/GameTestSupport.h"
#include "game/tests/SceneDouble.h"
#include "game/characters/pose/PoseDocument.h"
#include "game/characters/pose/PoseDocumentLoader.h"

namespace
{
using RederEngine::Matrix4x4;

Ref<PoseKey> MakePoseKey(float rotation, float skew, float x = 0.0f)
{
    Ref<PoseKey> key = New<PoseKey>();
    key->position = {x, 0.0f, 0.0f};
    key->scale = {1.0f, 1.0f};
    key->rotation = rotation;
    key->skew = skew;
    return key;
}

TEST(PoseKeyTest, AKeyBecomesItsRotationSkewScaleAndTranslation)
{
    Ref<PoseKey> key = New<PoseKey>();
    key->position = {1.0f, 2.0f, 5.0f};
    key->scale = {2.0f, 3.0f};
    key->rotation = 90.0f;
    const Matrix4x4 m = key->ToMatrix();
    EXPECT_NEAR(m.e00, 0.0f, 1e-6f);
    EXPECT_NEAR(m.e10, 2.0f, 1e-6f);
    EXPECT_NEAR(m.e01, -3.0f, 1e-6f);
    EXPECT_NEAR(m.e11, 0.0f, 1e-6f);
    EXPECT_EQ(m.e03, 1.0f);
    EXPECT_EQ(m.e13, 2.0f);
    EXPECT_EQ(m.e23, 5.0f);
    EXPECT_EQ(m.e33, 1.0f);
    const RederEngine::Vector3 scale = key->ScaleVector();
    EXPECT_EQ(scale.z, 2.0f) << "z repeats the x scale";

    const Matrix4x4 skewed = MakePoseKey(30.0f, 30.0f)->ToMatrix();
    EXPECT_NEAR(skewed.e01, 0.0f, 1e-6f) << "the y axis stays upright";
    EXPECT_NEAR(skewed.e11, 1.0f, 1e-6f);
}

TEST(PoseKeyTest, AnglesInterpolateWithoutWrapping)
{
    EXPECT_FLOAT_EQ(PoseKey::Lerp(MakePoseKey(350.0f, 0.0f), MakePoseKey(10.0f, 0.0f), 0.5f).rotation, 180.0f);
    Pose pose = MakePoseKey(0.0f, 0.0f, 2.0f)->get_Pose();
    Pose::MoveToward(pose, MakePoseKey(40.0f, 8.0f, 4.0f), 0.25f);
    EXPECT_FLOAT_EQ(pose.rotation, 10.0f);
    EXPECT_FLOAT_EQ(pose.skew, 2.0f);
    EXPECT_FLOAT_EQ(pose.position.x, 2.5f);
    Ref<PoseKeyPair> pair = New<PoseKeyPair>(MakePoseKey(0.0f, 0.0f), MakePoseKey(180.0f, 0.0f));
    EXPECT_NEAR(pair->ToMatrix(0.5f).e10, 1.0f, 1e-6f) << "halfway is 90 degrees";

    Matrix4x4 a = MakePoseKey(0.0f, 0.0f)->ToMatrix();
    Matrix4x4 b = MakePoseKey(0.0f, 0.0f, 4.0f)->ToMatrix();
    MatrixLerp::LerpAffineScaled(a, b, 0.5f, 2.0f);
    EXPECT_FLOAT_EQ(a.e00, 2.0f);
    EXPECT_FLOAT_EQ(a.e03, 2.0f) << "the translation is not scaled";
}

TEST(FrameRangeTest, RangesCompareByTheirFramesAndSetTheirSpeedFromADuration)
{
    Ref<FrameRange> range = New<FrameRange>(2, 8);
    Ref<FrameRange> faster = New<FrameRange>(2, 8);
    faster->speed = 3.0f;
    EXPECT_TRUE(range->Equals(faster.Get()));
    EXPECT_EQ(range->GetHashCode(), 200008);
    EXPECT_EQ(range->speed, 0.5f);
    Ref<FrameRange> thirty = New<FrameRange>(0, 29);
    thirty->SetDuration(0.5f);
    EXPECT_EQ(thirty->speed, 1.0f);
    EXPECT_TRUE(PlayModes::IsLoopingMode(6));
    EXPECT_FALSE(PlayModes::IsLoopingMode(0));
    EXPECT_FALSE(PlayModes::IsLoopingMode(8));
    EXPECT_TRUE(PlayModes::IsSteppedVariant(1, 6));
    EXPECT_FALSE(PlayModes::IsSteppedVariant(2, 7));
}

TEST(FrameRangeTest, TimeBecomesAFramePositionByPlayMode)
{
    struct Case
    {
        int32_t first, last, mode;
        float t, position, storedT;
        bool finished;
    };
    for (const Case& c : {Case{0, 4, 4, 6.5f, 1.5f, 6.5f, false}, Case{0, 4, 2, 7.9f, 0.1f, 7.9f, false}, Case{0, 4, 2, 8.0f, 0.0f, 8.0f, true},
                          Case{3, 7, 7, 6.0f, 6.0f, 1.0f, false}, Case{5, 9, 6, 7.6f, 7.0f, 2.6f, false}, Case{10, 19, 0, 9.0f, 19.0f, 9.0f, true},
                          Case{10, 19, 3, 4.0f, 15.0f, 4.0f, false}, Case{10, 19, 5, 3.7f, 13.0f, 3.7f, false}, Case{0, 4, 9, 3.0f, 0.0f, 3.0f, false},
                          // A single frame has no ping-pong period: it plays as Once.
                          Case{4, 4, 4, 0.0f, 4.0f, 0.0f, true}, Case{4, 4, 2, 0.5f, 4.0f, 0.5f, true}})
    {
        float t = c.t;
        bool finished = false;
        const float p = PlayModes::Position(c.first, c.last, c.mode, t, finished);
        EXPECT_NEAR(p, c.position, 1e-5f) << "mode " << c.mode << " at " << c.t;
        EXPECT_NEAR(t, c.storedT, 1e-5f) << "mode " << c.mode << " at " << c.t;
        EXPECT_EQ(finished, c.finished) << "mode " << c.mode << " at " << c.t;
    }
}

TEST(FrameRangeTest, AOnceRangeFinishesOnItsLastFrameAndTheNextStartsOneStepIn)
{
    Ref<FrameRange> range = New<FrameRange>(10, 19);
    range->speed = 1.0f;
    Ref<FrameCursor> cursor = New<FrameCursor>();
    float t = 0.0f;
    const float dt = 1.0f / 60.0f;
    for (int32_t step = 0; step < 9; ++step)
    {
        EXPECT_FALSE(PlayModes::Advance(range, 0, t, dt, cursor));
        EXPECT_EQ(cursor->frameIndex, 10 + step);
    }
    EXPECT_TRUE(PlayModes::Advance(range, 0, t, dt, cursor));
    EXPECT_EQ(cursor->frameIndex, 19);
    EXPECT_NEAR(t, 1.0f, 1e-5f);

    Ref<FrameRange> pingPong = New<FrameRange>(0, 4);
    pingPong->speed = 0.0f;
    t = 6.5f;
    PlayModes::Advance(pingPong, 4, t, dt, cursor);
    EXPECT_EQ(cursor->frameIndex, 1);
    EXPECT_FLOAT_EQ(cursor->fraction, 0.5f);
    EXPECT_FLOAT_EQ(cursor->bend, -0.25f);
}

TEST(PoseAnimationTest, EnumeratingElementsSkipsPlaceholdersAndReusesTheSequenceOnce)
{
    Ref<PoseAnimation> animation = New<PoseAnimation>();
    animation->elements = System::Array<PoseElement>::New(3);
    for (int32_t i = 0; i < 3; ++i)
        (*animation->elements)[i] = New<PoseElement>();
    (*animation->elements)[1]->placeholder = true;

    Ref<PoseElementSequence> sequence = animation->EnumerateElements();
    Ref<PoseElementSequence> first = sequence->GetEnumerator();
    EXPECT_EQ(first.Get(), sequence.Get()) << "the first enumeration reuses the sequence";
    Ref<PoseElementSequence> second = sequence->GetEnumerator();
    EXPECT_NE(second.Get(), sequence.Get());
    for (const Ref<PoseElementSequence>& walk : {first, second})
    {
        std::vector<int32_t> indices;
        while (walk->MoveNext())
        {
            indices.push_back(walk->get_Entry()->index);
            EXPECT_EQ(walk->get_Entry()->element.Get(), (*animation->elements)[indices.back()].Get());
        }
        EXPECT_EQ(indices, (std::vector<int32_t>{0, 2}));
        EXPECT_FALSE(walk->MoveNext());
    }
    EXPECT_THROW(first->Reset(), ThrownException);
}

class PoseImportTest : public testing::Test
{
protected:
    void SetUp() override { GameTests::ResetScene(); }

    // A layer with one key per rotation (x = 100 pixels each) and images "a" and "b".
    static Ref<PoseDocumentLayer> MakeLayer(const char* name, const char* parent, std::initializer_list<float> rotations)
    {
        Ref<PoseDocumentLayer> layer = New<PoseDocumentLayer>();
        layer->name = Str(name);
        layer->parentName = parent ? Str(parent) : nullptr;
        layer->hasImages = true;
        layer->pivot = {200.0f, -100.0f};
        layer->keys = System::Array<PoseKey>::New(static_cast<int32_t>(rotations.size()));
        int32_t i = 0;
        for (float rotation : rotations)
            (*layer->keys)[i++] = MakePoseKey(rotation, 0.0f, 100.0f);
        layer->images = System::Array<PoseDocumentImage>::New(2);
        const char* imageNames[] = {"a", "b"};
        for (int32_t j = 0; j < 2; ++j)
        {
            Ref<PoseDocumentImage> image = New<PoseDocumentImage>();
            image->name = Str(imageNames[j]);
            image->position = {10.0f, 6.0f};
            image->size = {4.0f, 2.0f};
            (*layer->images)[j] = image;
        }
        layer->imageKeys = System::Array<PoseDocumentImageKey>::New(3);
        const char* keyNames[] = {"b", "", "missing"};
        for (int32_t c = 0; c < 3; ++c)
        {
            Ref<PoseDocumentImageKey> key = New<PoseDocumentImageKey>();
            key->imageName = Str(keyNames[c]);
            key->frame = 10 + c;
            (*layer->imageKeys)[c] = key;
        }
        return layer;
    }
    static Ref<System::String> MakeText(std::initializer_list<Ref<PoseDocumentLayer>> layers)
    {
        Ref<PoseDocument> document = New<PoseDocument>();
        document->imageSuffix = Str("png");
        document->firstFrame = 10;
        document->lastFrame = 13;
        document->referenceWidth = 2;
        document->referenceHeight = 1;
        document->layers = System::Array<PoseDocumentLayer>::New(static_cast<int32_t>(layers.size()));
        int32_t i = 0;
        for (const Ref<PoseDocumentLayer>& layer : layers)
            (*document->layers)[i++] = layer;
        return PoseDocumentLoader::ToText(document);
    }
    Ref<PoseAnimation> Import(const Ref<System::String>& text, Ref<PoseAnimation> animation = nullptr)
    {
        if (!animation)
            animation = New<PoseAnimation>();
        Ref<FrameAtlas> atlas = New<FrameAtlas>();
        Ref<AtlasFrame> frame = New<AtlasFrame>();
        frame->offset = {1.0f, 1.0f};
        atlas->AddFrame(Str("a.png"), frame);
        animation->Build(nullptr, text, atlas);
        return animation;
    }
};

TEST_F(PoseImportTest, BendWeightsMarkLargeChangesAndTheLastFramePairsWithTheFirst)
{
    Ref<PoseAnimation> animation = Import(MakeText({MakeLayer("body", nullptr, {0.0f, 100.0f, 130.0f, 30.0f})}));
    EXPECT_EQ(animation->frameCount, 4);
    Ref<PoseElement> body = (*animation->elements)[0];
    ASSERT_EQ(body->bendWeights->get_Length(), 5);
    EXPECT_EQ((*body->bendWeights)[0], -1.0f) << "100 degrees to the next frame";
    EXPECT_NEAR((*body->bendWeights)[1], 0.064f, 1e-6f) << "30 degrees and no skew";
    EXPECT_EQ((*body->bendWeights)[2], -1.0f);
    EXPECT_NEAR((*body->bendWeights)[3], 0.064f, 1e-6f) << "the last frame against frame 0";
    EXPECT_EQ((*body->bendWeights)[4], 0.0f);
    EXPECT_EQ(std::memcmp(&(*body->frameMatrices)[4], &(*body->frameMatrices)[0], sizeof(Matrix4x4)), 0);
    EXPECT_EQ((*body->keys)[4].Get(), (*body->keys)[0].Get());
    EXPECT_FLOAT_EQ((*body->frameMatrices)[1].e03, 0.5f) << "x over 100 times the reference width";
    EXPECT_FLOAT_EQ(body->pivot.x, 1.0f);
    EXPECT_FLOAT_EQ(body->pivot.y, -1.0f);
}

TEST_F(PoseImportTest, ImageKeysBecomeSlotsAndTheSheetGivesTheFrames)
{
    Ref<PoseElement> body = (*Import(MakeText({MakeLayer("body", nullptr, {0.0f})}))->elements)[0];
    ASSERT_EQ(body->spriteTimeline->get_Length(), 3);
    EXPECT_EQ((*body->spriteTimeline)[0].frame, 0);
    EXPECT_EQ((*body->spriteTimeline)[0].slot, 2);
    EXPECT_EQ((*body->spriteTimeline)[1].slot, 0) << "an empty name";
    EXPECT_EQ((*body->spriteTimeline)[2].slot, 0) << "an unknown name";
    EXPECT_EQ((*body->spriteNames)[0]->ToUtf8(), "a.png");
    EXPECT_FLOAT_EQ((*body->spriteOffsets)[0].x, 8.0f);
    EXPECT_FLOAT_EQ((*body->spriteOffsets)[0].y, -5.0f) << "y measured downward";
    ASSERT_EQ(body->sheetFrames->get_Length(), 3);
    EXPECT_FLOAT_EQ((*body->sheetFrames)[1]->offset.x, 1.0f - 8.0f);
    EXPECT_FLOAT_EQ((*body->sheetFrames)[2]->offset.x, -8.0f) << "not in the sheet: an empty frame";
}

TEST_F(PoseImportTest, TheSheetFindsTheFirstFrameOfANameAndSpritesNeedATexture)
{
    Ref<FrameAtlas> atlas = New<FrameAtlas>();
    EXPECT_EQ(atlas->GetFrame(Str("a.png")).Get(), nullptr) << "an empty sheet";
    Ref<AtlasFrame> first = New<AtlasFrame>();
    atlas->AddFrame(Str("a.png"), first);
    atlas->AddFrame(Str("a.png"), New<AtlasFrame>());
    EXPECT_EQ(atlas->GetFrame(Str("a.png")).Get(), first.Get());
    EXPECT_EQ(atlas->GetFrame(nullptr).Get(), nullptr);
    EXPECT_EQ(atlas->frameNames->get_Length(), 2) << "stored as lists, so the sheet saves with its asset";

    Ref<PoseAnimation> animation = New<PoseAnimation>();
    animation->createSprites = true;
    Ref<PoseElement> body = (*Import(MakeText({MakeLayer("body", nullptr, {0.0f})}), animation)->elements)[0];
    ASSERT_EQ(body->sprites->get_Length(), 3) << "slot-aligned with the sheet frames";
    EXPECT_EQ((*body->sprites)[1].Get(), nullptr) << "a sheet without a texture makes no sprite";
    animation->InvalidateSprites();
    EXPECT_EQ((*animation->rawElements)[0]->sprites.Get(), nullptr);
}

TEST_F(PoseImportTest, ParentsResolveByNameAndAnUnknownParentLeavesARoot)
{
    Ref<PoseAnimation> animation = Import(MakeText({MakeLayer("body", nullptr, {0.0f}), MakeLayer("arm", "body", {0.0f}),
                                                    MakeLayer("tail", "nobody", {0.0f})}));
    EXPECT_EQ((*animation->elements)[1]->parent, 0);
    EXPECT_EQ((*animation->elements)[0]->childCount, 1);
    EXPECT_EQ((*animation->elements)[2]->parent, -1);
}

TEST_F(PoseImportTest, ARenamedLayerTakesTheFirstFreeSlotAndTheOthersKeepTheirs)
{
    Ref<PoseAnimation> animation = Import(MakeText({MakeLayer("a", nullptr, {0.0f}), MakeLayer("b", "a", {0.0f}), MakeLayer("c", "b", {0.0f})}));
    Import(MakeText({MakeLayer("c", nullptr, {0.0f}), MakeLayer("x", "c", {0.0f}), MakeLayer("a", "c", {0.0f})}), animation);
    ASSERT_EQ(animation->elements->get_Length(), 3);
    EXPECT_EQ((*animation->elements)[0]->name->ToUtf8(), "a");
    EXPECT_EQ((*animation->elements)[1]->name->ToUtf8(), "x");
    EXPECT_EQ((*animation->elements)[2]->name->ToUtf8(), "c");
    EXPECT_EQ((*animation->elements)[0]->parent, 2) << "parents follow into the stable order";
    EXPECT_EQ((*animation->elements)[1]->parent, 2);
}

TEST_F(PoseImportTest, BadDocumentsFailWithTheReadersErrors)
{
    EXPECT_THROW(Import(Str("<poseDocument><layers>")), ThrownException);
    EXPECT_THROW(Import(Str("<other/>")), ThrownException) << "the wrong root";
    EXPECT_THROW(Import(Str("<!DOCTYPE x [<!ENTITY e \"e\">]><poseDocument/>")), ThrownException) << "no document types";
    EXPECT_THROW(Import(Str("<poseDocument><referenceWidth>1</referenceWidth><referenceHeight>0</referenceHeight></poseDocument>")),
                 ThrownException)
        << "no division by a zero reference size";
    EXPECT_THROW(Import(Str("<poseDocument><firstFrame>one</firstFrame></poseDocument>")), ThrownException);
}

// The document's text in the encoding a byte-order mark names (no mark: UTF-8).
static std::string EncodeDocument(const std::string& utf8, const std::string& encoding)
{
    std::vector<uint32_t> points;
    for (size_t i = 0; i < utf8.size();)
    {
        const uint8_t lead = static_cast<uint8_t>(utf8[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        uint32_t point = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k)
            point = (point << 6) | (static_cast<uint8_t>(utf8[i + k]) & 0x3F);
        points.push_back(point);
        i += length;
    }
    const bool big = encoding.back() == 'B';
    const int unit = encoding.rfind("utf32", 0) == 0 ? 4 : 2;
    if (encoding == "utf8")
        return utf8;
    if (encoding == "utf8-mark")
        return "\xEF\xBB\xBF" + utf8;
    std::vector<uint32_t> units{0xFEFF};
    for (uint32_t point : points)
        if (unit == 2 && point >= 0x10000)
        {
            units.push_back(0xD800 + ((point - 0x10000) >> 10));
            units.push_back(0xDC00 + ((point - 0x10000) & 0x3FF));
        }
        else
            units.push_back(point);
    std::string bytes;
    for (uint32_t value : units)
        for (int k = 0; k < unit; ++k)
            bytes.push_back(static_cast<char>(value >> (8 * (big ? unit - 1 - k : k))));
    return bytes;
}

TEST_F(PoseImportTest, ADocumentFileIsReadInTheEncodingItsMarkNames)
{
    const std::string text = MakeText({MakeLayer("b\xC3\xA9\xF0\x9D\x84\x9E", nullptr, {0.0f})})->ToUtf8();
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("pose-documents-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    RuntimeAllowFileFolder(folder.string());
    for (const char* encoding : {"utf8", "utf8-mark", "utf16LE", "utf16BE", "utf32LE", "utf32BE"})
    {
        const std::filesystem::path file = folder / (std::string(encoding) + ".xml");
        std::ofstream(file, std::ios::binary) << EncodeDocument(text, encoding);
        Ref<PoseDocument> document = PoseDocumentLoader::LoadFromFile(Str(file.string().c_str()));
        ASSERT_EQ(document->layers->get_Length(), 1) << encoding;
        EXPECT_EQ((*document->layers)[0]->name->ToUtf8(), "b\xC3\xA9\xF0\x9D\x84\x9E") << encoding;
        EXPECT_EQ(document->imageSuffix->ToUtf8(), "png") << encoding;
    }
    std::filesystem::remove_all(folder);
}

TEST_F(PoseImportTest, ImageFilesMustBePlainNamesBesideTheDocument)
{
    Ref<PoseDocument> document = PoseDocumentLoader::LoadFromText(MakeText({MakeLayer("body", nullptr, {0.0f})}));
    document->Init(Str("/art/hero/pose.xml"));
    Ref<PoseDocumentLayer> layer = (*document->layers)[0];
    EXPECT_EQ(layer->GetFilePath(Str("arm"))->ToUtf8(), "/art/hero/arm.png");
    document->Init(Str("hero/pose.xml"));
    EXPECT_EQ(document->directory->ToUtf8(), (std::filesystem::current_path() / "hero").string()) << "the folder's full name";
    GameTests::TakeLogEntries();
    for (const char* name : {"../secret", "/etc/passwd", "a/b", "..", "", "c:\\x"})
        EXPECT_EQ(layer->GetFilePath(Str(name)).Get(), nullptr) << name;
    EXPECT_EQ(GameTests::TakeLogEntries().size(), 6u);
}
} // namespace
