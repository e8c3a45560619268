// DevOverlay: a development-build tool drawn with the immediate-mode GUI: a scrollable column of
// option rows grouped into pages, each page a bit of the mask typed into the always-visible first
// row. It holds a frame-rate read-out, switches that turn rendering, particles, physics and the
// game clock off to measure their cost, a scene report, a viewer of its own log and a language
// chooser. It changes the game only through public operations; nothing reads it.
#pragma once
#include "game/framework/timing/TimeScaleControl.h"
#include "api/core/MonoBehaviour.h"
#include "api/core/Transform.h"
#include "api/core/math/Vector2.h"
#include "engine/scripting/runtime/ManagedDictionary.h"
#include "engine/scripting/runtime/ManagedStringBuilder.h"
#include "game/dev/DevOption.h"
#include "game/dev/IntOption.h"
#include "engine/scripting/runtime/ManagedList.h"

class ContentPackageSet;
class FrameCallback;
class LevelRuntime;
class OnDemandResourceRequest;

class ComponentInfo final : public System::Object
{
    REDER_CLASS(ComponentInfo, System::Object);
    Ref<System::String> typeName;
    bool enabled;
};

// A snapshot of one game object and its children, written whole as JSON.
class SceneNode final : public System::Object
{
    REDER_CLASS(SceneNode, System::Object);
    static Ref<SceneNode> Of(Ref<RederEngine::Transform> transform);
    Ref<System::String> name;
    bool activeInHierarchy;
    bool activeSelf;
    Ref<System::Collections::Generic::List<ComponentInfo>> components;
    Ref<System::Collections::Generic::List<SceneNode>> children;
};

class KeyCounter final : public System::Object
{
    REDER_CLASS(KeyCounter, System::Object);
    void ctor() { counts = New<System::Collections::Generic::Dictionary<System::String, int32_t>>(); }
    void Add(Ref<System::String> key);
    int32_t Get(Ref<System::String> key);
    Ref<System::Collections::Generic::Dictionary<System::String, int32_t>> counts;
};

class DevOverlay final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(DevOverlay, RederEngine::MonoBehaviour);

    static constexpr int32_t kGeneralPage = 1;
    static constexpr int32_t kFirstPageMask = 2;
    static constexpr int32_t kPackagesPage = 4;
    static constexpr int32_t kPhysicsPage = 8;
    static constexpr int32_t kLanguagePage = 16;
    static constexpr int32_t kLogPage = 32;
    static constexpr int32_t kResourcesPage = 64;
    static constexpr float kHighPriority = 10.0f;
    static constexpr float kLowPriority = 0.5f;
    static constexpr int32_t kGameClockSlot = TimeScaleSlots::kDeveloperClock;
    static constexpr float kHideSeconds = 5.0f;
    static constexpr float kFrameRateInterval = 0.5f;
    static constexpr int32_t kMinPageSize = 10;
    static constexpr float kFastTransitionTotal = 0.2f;
    static constexpr float kFastTransitionCover = 0.1f;
    static constexpr float kRestartPause = 0.3f;
    static constexpr int32_t kRestartMode = 1;
    static constexpr const char* kFrameRatePrefix = "fps ";
    static constexpr const char* kEnabledProperty = "enabled";
    static constexpr const char* kActiveInHierarchyKey = "activeInHierarchy";
    static constexpr const char* kActiveSelfKey = "activeSelf";

    struct Statics
    {
        Ref<System::Text::StringBuilder> log; // the whole run's; never cleared
        static void cctor(Statics& statics);
    };

    void ctor();
    void Start();
    // The rows of every page, once; the frame-rate read-out starts counting.
    void BuildOptions();
    void OnGUI();

    static void Log(Ref<System::String> text);
    static Ref<System::String> LogText();
    static void SceneReport(Ref<LevelRuntime> level);
    // The report of the hierarchy under `root`: a count line per key, then the JSON of the tree.
    static void SceneReportOf(Ref<RederEngine::Transform> root);
    // The log's pages: pages = length / size + 1; a page past the end is empty.
    static int32_t LogPageCount(int32_t length, int32_t pageSize);
    static Ref<System::String> LogPage(Ref<System::String> text, int32_t pageSize, int32_t pageIndex);
    // The read-out's text, renewed at most every half second from the frames drawn since.
    Ref<System::String> FrameRateText(int32_t frames, float now);
    // Disables the overlay; it comes back after five seconds of game time.
    void Hide();
    // Each request of the resources page: its first tag, its progress and its error.
    Ref<System::String> ResourceStatus();
    // The restart loop: a per-frame callback on the director restarts the level 0.3 s after the
    // last frame a transition was running.
    void SetRestartLoop(bool on);
    void RestartTick(float now);

    Ref<System::Collections::Generic::List<DevOption>> options;
    RederEngine::Vector2 scrollPosition;
    int32_t pageMask;
    float contentHeight;
    int32_t frameRateFrames;
    float frameRateTime;
    Ref<System::String> frameRateText;
    Ref<IntOption> pageSizeOption;
    Ref<IntOption> pageIndexOption;
    Ref<ToggleOption> moverOption;
    Ref<FrameCallback> restartLoop;
    float restartBusyTime;
    Ref<System::Collections::Generic::List<OnDemandResourceRequest>> resourceRequests;
    Ref<TextOption> resourceTagOption;
    Ref<ToggleOption> highPriorityOption;

private:
    void AddGeneralPage();
    void AddPhysicsPage();
    void AddLanguagePage();
    void AddLogPage();
    void AddResourcesPage();
    void AddPackageRows();
    static Ref<ContentPackageSet> ConfiguredPackages();
    void Add(Ref<DevOption> option, int32_t mask);
    void AddButton(const char* caption, Ref<System::Action> action, int32_t mask);
    void AddToggle(const char* caption, bool initial, Ref<System::ActionOf<bool>> apply, int32_t mask);
    static Ref<LevelRuntime> CurrentLevel();
};
