// The remote material fetch against loopback servers started here: lengths and UTF-8 text, early
// closes, stalls and lengths out of range; and the element's shader inputs, port text and swap of
// the material made from the fetched text.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <string>
#include <thread>
#include "api/core/GameObject.h"
#include "api/core/Shader.h"
#include "api/core/Texture.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/testing/ThrownExceptionText.h"
#include "game/world/effects/tests/RendererDouble.h"
#include "game/world/level/LevelRuntime.h"
#include "game/dev/RemoteMaterialElement.h"
#include "game/dev/RemoteTextFetch.h"
#include "game/world/effects/tests/EffectProbes.h"
#include "game/tests/SceneDouble.h"

namespace
{
using RederEngine::GameObject;

std::string Length(uint32_t length)
{
    return std::string{char(length & 0xFF), char((length >> 8) & 0xFF), char((length >> 16) & 0xFF), char(length >> 24)};
}

// Serves one connection on a loopback port: sends its bytes, then closes unless told to hold the
// connection open until the client goes.
class LoopbackServer
{
public:
    LoopbackServer(std::string bytes, bool hold = false)
    {
        listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t size = sizeof(address);
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
        port = ntohs(address.sin_port);
        listen(listener, 1);
        server = std::thread([this, bytes, hold] {
            const int client = accept(listener, nullptr, nullptr);
            if (client < 0)
                return;
            send(client, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (hold)
            {
                char ignored;
                while (recv(client, &ignored, 1, 0) > 0)
                {
                }
            }
            close(client);
        });
    }
    ~LoopbackServer()
    {
        shutdown(listener, SHUT_RDWR);
        server.join();
        close(listener);
    }
    int32_t port = 0;

private:
    int listener = -1;
    std::thread server;
};

TEST(RemoteTextFetch, ReadsTheAnnouncedNumberOfCharactersOfUtf8Text)
{
    LoopbackServer server(Length(5) + "h\xC3\xA9llo and more");
    const RemoteTextResult result = RemoteTextFetch::Fetch("127.0.0.1", server.port);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.text, u"h\u00e9llo") << "five characters in six bytes; the rest is ignored";
    EXPECT_EQ(result.length, 5);
}

TEST(RemoteTextFetch, EndsWithAnErrorOnAnEarlyCloseAStallOrALengthOutOfRange)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        bool hold;
    };
    const Case cases[] = {
        {"closed after 3 of 7", Length(7) + "abc", false},
        {"closed inside the length", std::string("\x05\x00", 2), false},
        {"stalled after 2 of 5", Length(5) + "ab", true},
        {"over 1 MiB", Length((1u << 20) + 1) + "abc", false},
    };
    for (const Case& c : cases)
    {
        LoopbackServer server(c.bytes, c.hold);
        const RemoteTextResult result = RemoteTextFetch::Fetch("127.0.0.1", server.port, 200);
        EXPECT_FALSE(result.ok) << c.what;
        EXPECT_FALSE(result.error.empty()) << c.what;
        EXPECT_TRUE(result.text.empty()) << c.what;
    }
    for (const int32_t port : {0, 70000})
        EXPECT_FALSE(RemoteTextFetch::Fetch("127.0.0.1", port).ok) << port;
}

TEST(RemoteTextFetch, DecodingKeepsAnIncompleteSequenceForTheNextRead)
{
    std::string pending = "a\xF0\x9F";
    std::u16string out;
    RemoteTextFetch::DecodeUtf8(pending, out);
    EXPECT_EQ(out, u"a");
    pending += "\x98\x80\xFF";
    RemoteTextFetch::DecodeUtf8(pending, out);
    EXPECT_EQ(out, u"a\U0001F600\uFFFD") << "a pair of code units, then a malformed byte";
    EXPECT_TRUE(pending.empty());
}

class RemoteMaterialTest : public testing::Test
{
protected:
    void SetUp() override
    {
        static const bool installed = [] {
            GameTests::InstallMaterialDouble();
            return true;
        }();
        (void)installed;
        GameTests::ResetScene();
        GameTests::ResetRendererDouble();
        GameTests::TakeEngineCalls();
        runtime = New<GameObject>(Str("level"))->AddComponent<LevelRuntime>();
        Ref<GameObject> object = New<GameObject>(Str("remote"));
        element = object->AddComponent<RemoteMaterialElement>();
        element->holder = object->AddComponent<RederEngine::TrailRenderer>();
        original = New<RederEngine::Material>(Ref<RederEngine::Shader>());
        GameTests::BindToScene(original);
        GameTests::MaterialOf(original).renderQueue = 3100;
        texture = New<RederEngine::Texture>();
        GameTests::BindToScene(texture);
        GameTests::MaterialOf(original).texture = texture.Get();
        element->holder->set_sharedMaterial(original);
        element->Setup(runtime);
    }
    void TearDown() override { GameTests::ResetScene(); }
    // The element's fetch against a server that sends these bytes, up to its Update.
    void FetchFrom(const std::string& bytes)
    {
        LoopbackServer server(bytes);
        element->port = server.port;
        element->OnInput(0, nullptr);
        element->StartFetch();
        ASSERT_TRUE(RemoteTextMailbox::WaitFor(element->get_FetchBox(), 5000));
        element->Update();
    }
    // A level object as the runtime spawned it (this world has no 2D bodies for a real spawn):
    // a respawn without a template leaves none.
    Ref<RederEngine::Transform> SpawnBackground()
    {
        runtime->backgroundRoot = New<GameObject>(Str("background"))->get_transform();
        return runtime->backgroundRoot;
    }
    Ref<LevelRuntime> runtime;
    Ref<RemoteMaterialElement> element;
    Ref<RederEngine::Material> original;
    Ref<RederEngine::Texture> texture;
};

TEST_F(RemoteMaterialTest, SetUpTakesTheHoldersMaterialAndWaitsForInputZero)
{
    EXPECT_TRUE(element->material == original);
    EXPECT_FALSE(element->get_enabled());
    EXPECT_EQ(element->host->ToUtf8(), "127.0.0.1") << "the loopback host by default";
    EXPECT_EQ(element->port, 23128);
    ASSERT_TRUE(RederEngine::Object::OperatorBool(element->companion));
    EXPECT_TRUE(element->companion->get_transform()->get_parent() == runtime->get_Root());
    element->HideCompanion();
    EXPECT_FALSE(element->companion->get_enabled());
    element->ShowCompanion();
    EXPECT_TRUE(element->companion->get_enabled());
}

TEST_F(RemoteMaterialTest, InputsPickShadersAndInputZeroShowsThePanel)
{
    element->shaders = System::Array<RederEngine::Shader>::New(3);
    for (int32_t i = 0; i < 3; ++i)
    {
        (*element->shaders)[i] = New<RederEngine::Shader>();
        GameTests::BindToScene((*element->shaders)[i]);
    }
    element->OnInput(2, nullptr);
    EXPECT_EQ(GameTests::MaterialOf(original).shader, (*element->shaders)[1].Get());
    EXPECT_TRUE(ThrownBy([&] { element->OnInput(4, nullptr); })) << "past the shaders";
    element->OnInput(-1, nullptr);
    element->state = RemoteMaterialElement::kFetching;
    element->OnInput(0, nullptr);
    EXPECT_TRUE(element->get_enabled());
    EXPECT_EQ(element->state, RemoteMaterialElement::kIdle);
    for (const char* text : {"8080", "port", "80x", ""})
        EXPECT_EQ(RemoteMaterialElement::ParsePort(Str(text)), std::string(text) == "8080" ? 8080 : 0) << text;
}

TEST_F(RemoteMaterialTest, AFetchedTextBecomesTheMaterialMadeFromTextKeepingTextureAndQueue)
{
    Ref<RederEngine::Transform> spawned = SpawnBackground();
    FetchFrom(Length(4) + "Blue");
    Ref<RederEngine::Material> made = element->holder->get_sharedMaterial();
    ASSERT_TRUE(made != original);
    EXPECT_TRUE(made == element->material);
    EXPECT_TRUE(GameTests::MaterialOf(made).fromText);
    EXPECT_EQ(GameTests::MaterialOf(made).renderQueue, 3100);
    EXPECT_EQ(GameTests::MaterialOf(made).texture, texture.Get());
    EXPECT_FALSE(element->get_enabled());
    EXPECT_EQ(element->state, RemoteMaterialElement::kFetching) << "hidden until input 0";
    EXPECT_FALSE(element->receivedText);
    EXPECT_NE(runtime->backgroundRoot.Get(), spawned.Get()) << "the level object is spawned again";
}

TEST_F(RemoteMaterialTest, AFailedFetchSwapsInItsErrorText)
{
    Ref<RederEngine::Transform> spawned = SpawnBackground();
    FetchFrom(Length(7) + "abc");
    Ref<RederEngine::Material> made = element->holder->get_sharedMaterial();
    ASSERT_TRUE(made != original);
    EXPECT_TRUE(GameTests::MaterialOf(made).fromText);
    EXPECT_EQ(GameTests::MaterialOf(made).texture, texture.Get());
    EXPECT_NE(runtime->backgroundRoot.Get(), spawned.Get());
    EXPECT_EQ(element->state, RemoteMaterialElement::kFetching) << "hidden until input 0";
    EXPECT_FALSE(element->get_enabled());
}

TEST_F(RemoteMaterialTest, AnEmptyOrNegativeLengthSwapsNothingAndKeepsThePanelHidden)
{
    for (const uint32_t length : {0u, 0xFFFFFFFFu})
    {
        Ref<RederEngine::Transform> spawned = SpawnBackground();
        FetchFrom(Length(length) + "abc");
        EXPECT_TRUE(element->holder->get_sharedMaterial() == original) << length;
        EXPECT_EQ(runtime->backgroundRoot.Get(), spawned.Get()) << length;
        EXPECT_EQ(element->state, RemoteMaterialElement::kFetching) << length;
    }
}
} // namespace
