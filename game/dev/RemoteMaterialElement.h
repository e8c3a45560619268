// A developer's level element that works on one material in a running level: its numbered inputs
// pick the material's shader, and a small panel fetches a material text from a server over TCP,
// puts a material made from it in place and has the level spawn its object again. The fetch goes to
// the loopback host unless told otherwise and runs on a thread of its own that hands its result
// over once; a failure logs and hands over its error text, which is swapped in like a fetched one.
#pragma once
#include "api/core/Material.h"
#include "api/core/Renderer.h"
#include "game/session/wiring/ObjectOperationsElement.h"

class LevelRuntime;

// Marks the element's child object under the level root; the element switches it off and on.
class RemoteMaterialCompanion final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(RemoteMaterialCompanion, RederEngine::MonoBehaviour);
};

class RemoteMaterialElement final : public PointElement
{
    REDER_CLASS(RemoteMaterialElement, PointElement);
    static constexpr const char* kDefaultHost = "127.0.0.1";
    static constexpr int32_t kDefaultPort = 23128;
    static constexpr int32_t kIdle = 0;
    static constexpr int32_t kFetching = 1;
    static constexpr const char* kCompanionName = "remote material";
    static constexpr const char* kFetchLabel = "Fetch material";

    void ctor();
    void Setup(Ref<LevelRuntime> runtime);
    void StartInLevel(Ref<LevelRuntime> runtime) override;
    void HideCompanion();
    void ShowCompanion();
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    void OnGUI();
    // The panel's port text: a decimal number, else 0.
    static int32_t ParsePort(Ref<System::String> text);
    void StartFetch();
    void Update();
    int32_t get_FetchBox() const { return fetchBox; }

    Ref<System::String> host;
    int32_t port;
    Ref<RederEngine::Renderer> holder;
    Ref<RederEngine::Material> material;
    Ref<System::Array<RederEngine::Shader>> shaders;
    Ref<System::String> receivedText;
    int32_t state;
    Ref<LevelRuntime> runtime;
    Ref<RederEngine::Behaviour> companion;

private:
    void SwapMaterial();
    int32_t fetchBox = 0;
};
