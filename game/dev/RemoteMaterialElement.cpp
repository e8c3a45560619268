#include "game/dev/RemoteMaterialElement.h"

#include <charconv>
#include <string>
#include <thread>
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/Shader.h"
#include "api/imgui/GUILayoutControls.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "game/world/level/LevelRuntime.h"
#include "game/dev/RemoteTextFetch.h"

using RederEngine::Object;

namespace
{
void LogFromFetch(const std::string& text, bool error)
{
    try
    {
        if (error)
            RederEngine::Debug::LogError(Str(text.c_str()));
        else
            RederEngine::Debug::Log(Str(text.c_str()));
    }
    catch (const ThrownException&)
    {
        // A log that cannot be written must not end the program from this thread.
    }
}

void RunFetch(std::string host, int32_t port, int32_t box)
{
    AttachThreadToRuntime(GetManagedDomain());
    RemoteTextResult result = RemoteTextFetch::Fetch(host, port);
    if (result.length != 0)
        LogFromFetch("RemoteMaterialElement: length " + std::to_string(result.length), false);
    if (result.ok)
        LogFromFetch("RemoteMaterialElement: received " + std::to_string(result.text.size()) + " characters", false);
    else
        LogFromFetch("RemoteMaterialElement: fetch from " + host + ":" + std::to_string(port) + " failed: " + result.error, true);
    RemoteTextMailbox::Publish(box, std::move(result));
}
} // namespace

void RemoteMaterialElement::ctor()
{
    host = Str(kDefaultHost);
    port = kDefaultPort;
}

void RemoteMaterialElement::StartInLevel(Ref<LevelRuntime> level)
{
    Setup(level);
    PointElement::StartInLevel(level);
}

void RemoteMaterialElement::Setup(Ref<LevelRuntime> level)
{
    runtime = level;
    material = holder->get_sharedMaterial();
    Ref<RederEngine::GameObject> child = New<RederEngine::GameObject>(Str(kCompanionName));
    child->get_transform()->SetParent(runtime->get_Root(), false);
    companion = child->AddComponent<RemoteMaterialCompanion>();
    set_enabled(false);
}

void RemoteMaterialElement::HideCompanion()
{
    if (Object::OperatorBool(companion))
        companion->set_enabled(false);
}

void RemoteMaterialElement::ShowCompanion()
{
    if (Object::OperatorBool(companion))
        companion->set_enabled(true);
}

Ref<System::Object> RemoteMaterialElement::OnInput(int32_t inputId, Ref<System::Object>)
{
    if (inputId >= 1)
    {
        if (!shaders || inputId > shaders->get_Length())
            ThrowNew<System::IndexOutOfRangeException>();
        material->set_shader((*shaders)[inputId - 1]);
    }
    else if (inputId == 0)
    {
        set_enabled(true);
        state = kIdle;
    }
    return nullptr;
}

int32_t RemoteMaterialElement::ParsePort(Ref<System::String> text)
{
    const std::string digits = text ? text->ToUtf8() : std::string();
    int32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return error == std::errc() && end == digits.data() + digits.size() ? value : 0;
}

void RemoteMaterialElement::OnGUI()
{
    if (state == kFetching)
        return;
    host = RederEngine::GUILayoutControls::TextField(host, nullptr);
    port = ParsePort(RederEngine::GUILayoutControls::TextField(Str(std::to_string(port).c_str()), nullptr));
    if (RederEngine::GUILayoutControls::Button(Str(kFetchLabel), nullptr))
        StartFetch();
}

void RemoteMaterialElement::StartFetch()
{
    state = kFetching;
    fetchBox = RemoteTextMailbox::Open();
    std::thread(RunFetch, host ? host->ToUtf8() : std::string(kDefaultHost), port, fetchBox).detach();
}

void RemoteMaterialElement::Update()
{
    RemoteTextResult result;
    if (state != kFetching || fetchBox == 0 || !RemoteTextMailbox::Take(fetchBox, result))
        return;
    // A failure hands over its error text, which is swapped in like a fetched one; an empty text
    // swaps nothing and leaves the panel hidden until input 0.
    receivedText = result.ok ? NewString(result.text) : Str(result.error.c_str());
    if (receivedText->get_Length() > 0)
        SwapMaterial();
}

void RemoteMaterialElement::SwapMaterial()
{
    Ref<RederEngine::Texture> texture = material->GetFixedTextureProperty();
    const int32_t queue = material->get_renderQueue();
    Ref<RederEngine::Material> made = New<RederEngine::Material>(receivedText);
    made->SetFixedTextureProperty(texture);
    made->set_renderQueue(queue);
    material = made;
    holder->set_sharedMaterial(made);
    // The level object was spawned with the old material: spawn it again to show the new one.
    if (RederEngine::Object::OperatorBool(runtime))
        runtime->RespawnLevelObject();
    receivedText = nullptr;
    set_enabled(false);
}

REDER_CLASS_BEGIN(RemoteMaterialCompanion, "", "RemoteMaterialCompanion")
REDER_CLASS_END()

REDER_CLASS_BEGIN(RemoteMaterialElement, "", "RemoteMaterialElement")
    REDER_FIELD(host);
    REDER_FIELD(port);
    REDER_FIELD(holder);
    REDER_FIELD(material);
    REDER_FIELD(shaders);
    REDER_FIELD(receivedText);
    REDER_FIELD(state);
    REDER_FIELD(runtime);
    REDER_FIELD(companion);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Setup);
    REDER_METHOD(HideCompanion);
    REDER_METHOD(ShowCompanion);
    REDER_METHOD(OnGUI);
    REDER_METHOD(ParsePort);
    REDER_METHOD(StartFetch);
    REDER_METHOD(Update);
    REDER_METHOD(get_FetchBox);
REDER_CLASS_END()
