#include <algorithm>
#include <string>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/testing/RecordingGfxDevice.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/render/sprites/Sprite.h"
#include "engine/render/sprites/SpriteAtlas.h"
#include "engine/render/sprites/SpriteAtlasManager.h"
#include "gtest/gtest.h"

namespace
{
// The managed class's stand-in: records what was asked and answers as told.
std::vector<std::string> s_Requests;
std::vector<InstanceID> s_Posted;
SpriteAtlasRequestResult s_Answer = kSpriteAtlasRequestListened;

SpriteAtlasRequestResult FakeRequestAtlas(const core::string& tag)
{
    s_Requests.push_back(tag.c_str());
    return s_Answer;
}

void FakePostRegisteredAtlas(SpriteAtlas& atlas)
{
    s_Posted.push_back(atlas.GetInstanceID());
}

class SpriteAtlasManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Previous = GetGfxDevice();
        SetGfxDevice(&m_Device);
        m_PreviousScripts = SetSpriteAtlasManagerScripts({FakeRequestAtlas, FakePostRegisteredAtlas});
        s_Requests.clear();
        s_Posted.clear();
        s_Answer = kSpriteAtlasRequestListened;
    }
    void TearDown() override
    {
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Object* object = FindRegisteredObject(*it))
                DestroyObject(object);
        SetSpriteAtlasManagerScripts(m_PreviousScripts);
        SetGfxDevice(m_Previous);
    }
    SpriteAtlas& MakeAtlas(const char* tag)
    {
        SpriteAtlas* atlas = NewObject<SpriteAtlas>(kMemBaseObject);
        atlas->SetTag(tag);
        m_Objects.push_back(atlas->GetInstanceID());
        return *atlas;
    }
    InstanceID MakeSprite(const char* name, std::initializer_list<const char*> tags)
    {
        Sprite* sprite = Sprite::CreateSprite(nullptr, Rectf(0, 0, 4, 4), Vector2f(0.5f, 0.5f), 100.0f, 0, 0, Vector4f(0, 0, 0, 0), false);
        sprite->SetName(name);
        for (const char* tag : tags)
            sprite->GetAtlasTags().push_back(core::string(tag));
        m_Objects.push_back(sprite->GetInstanceID());
        return sprite->GetInstanceID();
    }
    static Sprite& SpriteOf(InstanceID id) { return *ObjectCast<Sprite>(ResolveInstanceID(id)); }

    SpriteAtlasManager m_Manager;
    RecordingGfxDevice m_Device;
    GfxDevice* m_Previous = nullptr;
    SpriteAtlasManagerScripts m_PreviousScripts{};
    std::vector<InstanceID> m_Objects;
};

TEST_F(SpriteAtlasManagerTest, SeveralMatchingAtlasesWarnAndBindTheLowestID)
{
    // Tags by instance ID order: A, B, A.
    std::vector<SpriteAtlas*> atlases = {&MakeAtlas(""), &MakeAtlas(""), &MakeAtlas("")};
    std::sort(atlases.begin(), atlases.end(), [](SpriteAtlas* x, SpriteAtlas* y) { return x->GetInstanceID() < y->GetInstanceID(); });
    SpriteAtlas& a = *atlases[0];
    SpriteAtlas& b = *atlases[1];
    SpriteAtlas& secondA = *atlases[2];
    a.SetTag("A");
    b.SetTag("B");
    secondA.SetTag("A");
    m_Manager.Register(b.GetInstanceID());
    m_Manager.Register(a.GetInstanceID());

    struct Case { const char* name; std::initializer_list<const char*> tags; const char* message; };
    const Case cases[] = {
        {"Hero", {"B", "A"}, "Sprite Hero matches more than one atlases (A,B,). Default to first atlas."},
        // The name is not expanded again.
        {"{1}", {"A", "B"}, "Sprite {1} matches more than one atlases (A,B,). Default to first atlas."},
    };
    for (const Case& c : cases)
    {
        const InstanceID sprite = MakeSprite(c.name, c.tags);
        LogCapture log;
        EXPECT_EQ(m_Manager.GetAtlasForSprite(sprite), a.GetInstanceID());
        EXPECT_EQ(log.Messages(), std::vector<std::string>{c.message});
    }

    m_Manager.Register(secondA.GetInstanceID());
    const InstanceID onlyA = MakeSprite("Tree", {"A"});
    LogCapture log;
    EXPECT_EQ(m_Manager.GetAtlasForSprite(onlyA), a.GetInstanceID());
    EXPECT_TRUE(log.HasMessage("Sprite Tree matches more than one atlases (A,A,). Default to first atlas."));
    EXPECT_TRUE(s_Requests.empty());
}

TEST_F(SpriteAtlasManagerTest, WaitingSpritesBindWhenTheirAtlasRegisters)
{
    const InstanceID first = MakeSprite("First", {"A"});
    const InstanceID second = MakeSprite("Second", {"A"});
    EXPECT_EQ(m_Manager.GetAtlasForSprite(first), 0);
    EXPECT_EQ(m_Manager.GetAtlasForSprite(second), 0);
    m_Manager.Update();
    EXPECT_EQ(s_Requests, std::vector<std::string>{"A"});   // one request for both sprites
    EXPECT_FALSE(m_Manager.IsRequestPending());

    SpriteAtlas& atlas = MakeAtlas("A");
    m_Manager.Register(atlas.GetInstanceID());
    m_Manager.Register(atlas.GetInstanceID());
    EXPECT_EQ(SpriteOf(first).GetSpriteAtlas(), atlas.GetInstanceID());
    EXPECT_EQ(SpriteOf(second).GetSpriteAtlas(), atlas.GetInstanceID());
    ASSERT_NE(m_Manager.GetRegisteredAtlases(core::string("A")), nullptr);
    EXPECT_EQ(m_Manager.GetRegisteredAtlases(core::string("A"))->size(), 1u);
    EXPECT_EQ(s_Posted, (std::vector<InstanceID>{atlas.GetInstanceID(), atlas.GetInstanceID()}));

    // A destroyed atlas is skipped, and the next update prunes it.
    DestroyObject(&atlas);
    const InstanceID third = MakeSprite("Third", {"A"});
    EXPECT_EQ(m_Manager.GetAtlasForSprite(third), 0);
    m_Manager.Update();
    EXPECT_EQ(m_Manager.GetRegisteredAtlases(core::string("A")), nullptr);
    m_Manager.Register(0);
    EXPECT_EQ(s_Posted.size(), 2u);
}

TEST_F(SpriteAtlasManagerTest, AnUnheardRequestStopsThePassAndKeepsItsTags)
{
    s_Answer = kSpriteAtlasRequestNotListened;
    m_Manager.GetAtlasForSprite(MakeSprite("One", {"C", "B"}));
    LogCapture log;
    m_Manager.Update();
    EXPECT_EQ(s_Requests, std::vector<std::string>{"B"});
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"SpriteAtlasManager.atlasRequested wasn't listened to while B requested."});
    EXPECT_EQ(m_Manager.GetRequestedTags().size(), 2u);

    // Nothing new: no pass. A new tag starts one that asks for all of them.
    m_Manager.Update();
    m_Manager.GetAtlasForSprite(MakeSprite("Two", {"B"}));
    m_Manager.Update();
    EXPECT_EQ(s_Requests.size(), 1u);
    s_Answer = kSpriteAtlasRequestListened;
    m_Manager.GetAtlasForSprite(MakeSprite("Three", {"D"}));
    m_Manager.Update();
    EXPECT_EQ(s_Requests, (std::vector<std::string>{"B", "B", "C", "D"}));
    EXPECT_TRUE(m_Manager.GetRequestedTags().empty());
}
}
