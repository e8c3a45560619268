#include "game/dev/DevOverlay.h"

#include <cmath>
#include "api/core/Camera.h"
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/Input.h"
#include "api/core/Renderer.h"
#include "api/core/Resources.h"
#include "api/core/SceneManager.h"
#include "api/core/Screen.h"
#include "api/core/Time.h"
#include "api/imgui/GUI.h"
#include "api/jsonserialize/JsonUtility.h"
#include "api/particles/ParticleSystem.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "game/world/content/ContentSources.h"
#include "game/world/camera/CameraAreaElement.h"
#include "game/world/camera/CameraService.h"
#include "game/characters/pose/PoseMeshRenderer.h"
#include "game/world/shapes/SpriteStripBuilder.h"
#include "game/session/config/ContentPackageSet.h"
#include "game/characters/ropes/Rope.h"
#include "game/session/config/GameConfig.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/framework/localisation/Localisation.h"
#include "game/framework/timing/TimeScaleControl.h"
#include "game/framework/utils/GameUtils.h"
#include "game/framework/timing/FrameCallback.h"
#include "game/world/level/LevelRuntime.h"
#include "game/presentation/screens/ScreenTransition.h"
#include "game/world/elements/PolygonSurfaceElement.h"
#include "game/world/decoration/AtlasSpriteGenerator.h"
#include "game/framework/timing/WaitAction.h"
#include "game/dev/ChoiceOption.h"

namespace
{
const char* const kLogSeparator = "\n--- ";
const char* const kCountSeparator = ": ";
const char* const kPageCountPrefix = "pages: ";
const char* const kTestSceneName = "DevTestScene";
const char* const kResourceDoneText = "done: ";
const char* const kResourceErrorText = ", error: ";

template<class T>
Ref<System::Array<T>> FindAll()
{
    return RederEngine::Object::FindObjectsOfTypeGeneric<T>();
}

// Every link body of every rope.
template<class F>
void ForEachRopeBody(F apply)
{
    Ref<System::Array<Rope>> ropes = FindAll<Rope>();
    for (int32_t i = 0; i < ropes->get_Length(); ++i)
        for (int32_t k = 0; k < (*ropes)[i]->get_LinkCount(); ++k)
            if (Ref<RederEngine::Rigidbody2D> body = (*ropes)[i]->GetLink(k)->body; RederEngine::Object::OperatorBool(body))
                apply(body);
}

void LogClearFlags(Ref<RederEngine::Camera> camera)
{
    RederEngine::Debug::Log(Str(("clear flags " + std::to_string(camera->get_clearFlags())).c_str()));
}

void CountLog(const char* what, int32_t count)
{
    RederEngine::Debug::Log(Str((std::string(what) + " " + std::to_string(count)).c_str()));
}

bool ComponentEnabled(Ref<RederEngine::Component> component)
{
    if (Ref<RederEngine::Behaviour> behaviour = As<RederEngine::Behaviour>(component))
        return behaviour->get_enabled();
    if (Ref<RederEngine::Renderer> renderer = As<RederEngine::Renderer>(component))
        return renderer->get_enabled();
    return true;
}

void CountNode(const Ref<SceneNode>& node, const Ref<KeyCounter>& counter)
{
    if (node->activeInHierarchy)
        counter->Add(Str(DevOverlay::kActiveInHierarchyKey));
    if (node->activeSelf)
        counter->Add(Str(DevOverlay::kActiveSelfKey));
    for (int32_t i = 0; i < node->components->get_Count(); ++i)
    {
        Ref<ComponentInfo> info = node->components->get_Item(i);
        if (info->enabled)
            counter->Add(Str(DevOverlay::kEnabledProperty));
        counter->Add(info->typeName);
    }
    for (int32_t i = 0; i < node->children->get_Count(); ++i)
        CountNode(node->children->get_Item(i), counter);
}
} // namespace

void DevOverlay::Statics::cctor(Statics& statics)
{
    statics.log = New<System::Text::StringBuilder>();
}

Ref<SceneNode> SceneNode::Of(Ref<RederEngine::Transform> transform)
{
    Ref<RederEngine::GameObject> object = transform->get_gameObject();
    Ref<SceneNode> node = New<SceneNode>();
    node->name = object->get_name();
    node->activeInHierarchy = object->get_activeInHierarchy();
    node->activeSelf = object->get_activeSelf();
    node->components = New<System::Collections::Generic::List<ComponentInfo>>();
    node->children = New<System::Collections::Generic::List<SceneNode>>();
    Ref<System::Array<RederEngine::Component>> components = object->GetComponents<RederEngine::Component>();
    for (int32_t i = 0; i < components->get_Length(); ++i)
    {
        Ref<ComponentInfo> info = New<ComponentInfo>();
        info->typeName = (*components)[i]->GetType()->get_FullName();
        info->enabled = ComponentEnabled((*components)[i]);
        node->components->Add(info);
    }
    for (int32_t i = 0; i < transform->get_childCount(); ++i)
        node->children->Add(Of(transform->GetChild(i)));
    return node;
}

void KeyCounter::Add(Ref<System::String> key)
{
    int32_t count = 0;
    counts->TryGetValue(key, count);
    counts->set_Item(key, count + 1);
}

int32_t KeyCounter::Get(Ref<System::String> key)
{
    int32_t count = 0;
    counts->TryGetValue(key, count);
    return count;
}

void DevOverlay::ctor()
{
    pageMask = kFirstPageMask;
    frameRateText = Str("");
}

void DevOverlay::Start()
{
    set_useGUILayout(false);
    BuildOptions();
}

void DevOverlay::BuildOptions()
{
    frameRateFrames = RederEngine::Time::get_renderedFrameCount();
    frameRateTime = RederEngine::Time::get_realtimeSinceStartup();
    options = New<System::Collections::Generic::List<DevOption>>();
    AddGeneralPage();
    AddPackageRows();
    AddPhysicsPage();
    AddLanguagePage();
    AddLogPage();
    AddResourcesPage();
}

void DevOverlay::Add(Ref<DevOption> option, int32_t mask)
{
    option->mask = mask;
    options->Add(option);
}

void DevOverlay::AddButton(const char* caption, Ref<System::Action> action, int32_t mask)
{
    Add(New<ButtonOption>(Str(caption), System::ActionOf<ButtonOption>::FromLambda([action](Ref<ButtonOption>) { action->Invoke(); })), mask);
}

void DevOverlay::AddToggle(const char* caption, bool initial, Ref<System::ActionOf<bool>> apply, int32_t mask)
{
    Add(New<ToggleOption>(Str(caption), System::FuncOf<bool, bool>::FromLambda([apply](bool value) {
            apply->Invoke(value);
            return value;
        }),
                          initial),
        mask);
}

Ref<LevelRuntime> DevOverlay::CurrentLevel()
{
    Ref<GameDirector> director = GameDirector::get_Instance();
    Ref<LevelRuntime> level = director ? director->get_CurrentLevel() : nullptr;
    return RederEngine::Object::OperatorBool(level) ? level : nullptr;
}

void DevOverlay::AddGeneralPage()
{
    Ref<DevOverlay> self = this;
    Add(New<LabelOption>(Str(""), System::FuncOf<System::String, System::String>::FromLambda([self](Ref<System::String>) {
            return self->FrameRateText(RederEngine::Time::get_renderedFrameCount(), RederEngine::Time::get_realtimeSinceStartup());
        })),
        kGeneralPage);
    AddButton("fast transitions", System::Action::FromLambda([] {
        if (Ref<ScreenTransition> transition = ScreenTransition::get_Instance(); RederEngine::Object::OperatorBool(transition))
        {
            transition->totalTime = kFastTransitionTotal;
            transition->coverTime = kFastTransitionCover;
        }
    }), kGeneralPage);
    AddToggle("restart loop", false, System::ActionOf<bool>::FromLambda([self](bool value) { self->SetRestartLoop(value); }), kGeneralPage);
    Add(New<IntOption>(Str("pages"), System::FuncOf<int32_t, int32_t>::FromLambda([self](int32_t value) {
            self->pageMask = value;
            return value;
        }),
                       kFirstPageMask),
        -1);
    AddButton("hide", System::Action::FromLambda([self] { self->Hide(); }), kGeneralPage);
    AddToggle("level geometry", true, System::ActionOf<bool>::FromLambda([](bool value) {
        Ref<LevelRuntime> level = CurrentLevel();
        if (!level)
            return;
        level->get_Root()->get_gameObject()->SetActive(value);
        Ref<RederEngine::Camera> camera = CameraService::get_Instance()->get_Camera();
        if (!RederEngine::Object::OperatorBool(camera))
            return;
        LogClearFlags(camera);
        camera->set_clearFlags(camera->get_clearFlags() | 2);
        LogClearFlags(camera);
    }), kGeneralPage);
    AddButton("scene report", System::Action::FromLambda([] { SceneReport(CurrentLevel()); }), kGeneralPage);
    moverOption = New<ToggleOption>(Str("move the level with the arrows"), System::FuncOf<bool, bool>::FromLambda([](bool value) { return value; }), true);
    Add(moverOption, kGeneralPage);
    Add(New<ActionOption>(System::Action::FromLambda([self] {
            Ref<LevelRuntime> level = CurrentLevel();
            if (!self->moverOption->get_Value() || !level)
                return;
            using RederEngine::Input;
            RederEngine::Vector2 d{(Input::GetKey(275) ? 1.0f : 0.0f) - (Input::GetKey(276) ? 1.0f : 0.0f),
                                   (Input::GetKey(273) ? 1.0f : 0.0f) - (Input::GetKey(274) ? 1.0f : 0.0f)};
            const RederEngine::Vector3 a = Input::get_acceleration();
            if (std::sqrt(a.x * a.x + a.y * a.y) > 0.4f)
                d = {d.x + a.x, d.y + a.y};
            const float speed = RederEngine::Time::get_deltaTime() * (Input::GetKey(306) ? 20.0f : 10.0f);
            Ref<RederEngine::Transform> moved = level->get_Root();
            const RederEngine::Vector3 p = moved->get_position();
            moved->set_position({p.x + d.x * speed, p.y + d.y * speed, p.z});
        })),
        kGeneralPage);
    AddToggle("renderers", true, System::ActionOf<bool>::FromLambda([](bool value) {
        Ref<System::Array<RederEngine::Renderer>> renderers = FindAll<RederEngine::Renderer>();
        for (int32_t i = 0; i < renderers->get_Length(); ++i)
            (*renderers)[i]->set_enabled(value);
        CountLog("renderers", renderers->get_Length());
    }), kGeneralPage);
    AddButton("stop particles", System::Action::FromLambda([] {
        Ref<System::Array<RederEngine::ParticleSystem>> systems = FindAll<RederEngine::ParticleSystem>();
        for (int32_t i = 0; i < systems->get_Length(); ++i)
        {
            (*systems)[i]->get_emission().set_enabled(false);
            (*systems)[i]->Stop(false);
        }
        CountLog("particle systems", systems->get_Length());
    }), kGeneralPage);
    for (const bool deactivate : {false, true})
    {
        AddButton(deactivate ? "deactivate invisible renderers" : "disable invisible renderers", System::Action::FromLambda([deactivate] {
            Ref<System::Array<RederEngine::Renderer>> renderers = FindAll<RederEngine::Renderer>();
            int32_t visible = 0;
            for (int32_t i = 0; i < renderers->get_Length(); ++i)
            {
                Ref<RederEngine::Renderer> renderer = (*renderers)[i];
                if (renderer->get_isVisible())
                    ++visible;
                else if (deactivate)
                    renderer->get_gameObject()->SetActive(false);
                else
                    renderer->set_enabled(false);
            }
            CountLog("renderers", renderers->get_Length());
            CountLog("visible renderers", visible);
        }), kGeneralPage);
    }
    AddButton("deactivate idle particles", System::Action::FromLambda([] {
        Ref<System::Array<RederEngine::ParticleSystem>> systems = FindAll<RederEngine::ParticleSystem>();
        int32_t playing = 0;
        for (int32_t i = 0; i < systems->get_Length(); ++i)
        {
            if ((*systems)[i]->get_isPlaying())
                ++playing;
            else
                (*systems)[i]->get_gameObject()->SetActive(false);
        }
        CountLog("particle systems", systems->get_Length());
        CountLog("playing particle systems", playing);
    }), kGeneralPage);
    AddToggle("batch second layer", StaticsOf<AtlasSpriteGenerator>().BuildMeshLayers,
              System::ActionOf<bool>::FromLambda([](bool value) { StaticsOf<AtlasSpriteGenerator>().BuildMeshLayers = value; }), kGeneralPage);
    AddToggle("batch sprites", StaticsOf<AtlasSpriteGenerator>().BatchAtlasSprites,
              System::ActionOf<bool>::FromLambda([](bool value) { StaticsOf<AtlasSpriteGenerator>().BatchAtlasSprites = value; }), kGeneralPage);
    AddToggle("batch strips", StaticsOf<SpriteStripBuilder>().batchStrips, System::ActionOf<bool>::FromLambda([](bool value) { StaticsOf<SpriteStripBuilder>().batchStrips = value; }), kGeneralPage);
    AddButton("remove generated colliders", System::Action::FromLambda([] {
        Ref<LevelRuntime> level = CurrentLevel();
        if (!level)
            return;
        Ref<System::Array<CameraAreaElement>> zones = level->get_gameObject()->GetComponentsInChildren<CameraAreaElement>(true);
        for (int32_t i = 0; i < zones->get_Length(); ++i)
            GameUtils::Destroy((*zones)[i]->get_TriggerArea());
        Ref<System::Array<PolygonSurfaceElement>> shapes = level->get_gameObject()->GetComponentsInChildren<PolygonSurfaceElement>(true);
        for (int32_t i = 0; i < shapes->get_Length(); ++i)
            GameUtils::Destroy((*shapes)[i]->collider);
    }), kGeneralPage);
    AddToggle("PoseMeshRenderer components", true, System::ActionOf<bool>::FromLambda([](bool value) {
        Ref<System::Array<PoseMeshRenderer>> poses = FindAll<PoseMeshRenderer>();
        for (int32_t i = 0; i < poses->get_Length(); ++i)
        {
            Ref<RederEngine::Renderer> renderer = (*poses)[i]->get_gameObject()->GetComponent<RederEngine::Renderer>();
            (*poses)[i]->set_enabled(value && renderer && renderer->get_isVisible());
        }
    }), kGeneralPage);
    AddToggle("PoseMeshRenderer renderers", true, System::ActionOf<bool>::FromLambda([](bool value) {
        Ref<System::Array<PoseMeshRenderer>> poses = FindAll<PoseMeshRenderer>();
        for (int32_t i = 0; i < poses->get_Length(); ++i)
            if (Ref<RederEngine::Renderer> renderer = (*poses)[i]->get_gameObject()->GetComponent<RederEngine::Renderer>())
                renderer->set_enabled(value);
    }), kGeneralPage);
    AddToggle("game clock", true, System::ActionOf<bool>::FromLambda([](bool value) { TimeScaleControl::Request(kGameClockSlot, 0, value ? 1.0f : 0.0f); }), kGeneralPage);
    AddButton("clean scene", System::Action::FromLambda([self] {
        Ref<System::Array<RederEngine::Transform>> transforms = FindAll<RederEngine::Transform>();
        Ref<RederEngine::GameObject> own = self->get_gameObject();
        for (int32_t i = 0; i < transforms->get_Length(); ++i)
        {
            Ref<RederEngine::Transform> transform = (*transforms)[i];
            if (!transform->get_parent() && transform->get_gameObject().Get() != own.Get())
                GameUtils::Destroy(transform->get_gameObject());
        }
    }), kGeneralPage);
    AddButton("collect garbage", System::Action::FromLambda([] { CollectManagedGarbage(); }), kGeneralPage);
    AddButton("unload unused assets", System::Action::FromLambda([] { RederEngine::Resources::UnloadUnusedAssets(); }), kGeneralPage);
    AddButton("load the test scene", System::Action::FromLambda([] { RederEngine::SceneManagement::SceneManager::LoadScene(Str(kTestSceneName)); }), kGeneralPage);
}

Ref<ContentPackageSet> DevOverlay::ConfiguredPackages()
{
    // The director loads the configuration at boot; without one there are no packages.
    Ref<GameConfig> config = StaticsOf<GameConfig>().instance;
    return config ? config->contentPackages : nullptr;
}

void DevOverlay::AddPackageRows()
{
    Ref<ContentPackageSet> set = ConfiguredPackages();
    if (!set)
        return;
    for (int32_t i = 0; i < set->packages->get_Count(); ++i)
        Add(New<PackageOption>(set->packages->get_Item(i)), kPackagesPage);
}

void DevOverlay::AddPhysicsPage()
{
    AddButton("stop every body", System::Action::FromLambda([] {
        Ref<System::Array<RederEngine::Rigidbody2D>> bodies = FindAll<RederEngine::Rigidbody2D>();
        for (int32_t i = 0; i < bodies->get_Length(); ++i)
            (*bodies)[i]->set_simulated(false);
    }), kPhysicsPage);
    AddButton("ropes kinematic", System::Action::FromLambda([] { ForEachRopeBody([](Ref<RederEngine::Rigidbody2D> body) { body->SetKinematic(true); }); }), kPhysicsPage);
    AddButton("ropes off", System::Action::FromLambda([] {
        Ref<System::Array<Rope>> ropes = FindAll<Rope>();
        for (int32_t i = 0; i < ropes->get_Length(); ++i)
            (*ropes)[i]->get_gameObject()->SetActive(false);
    }), kPhysicsPage);
    AddButton("ropes unsimulated", System::Action::FromLambda([] { ForEachRopeBody([](Ref<RederEngine::Rigidbody2D> body) { body->set_simulated(false); }); }), kPhysicsPage);
    AddToggle("level body simulated", true, System::ActionOf<bool>::FromLambda([](bool value) {
        if (Ref<LevelRuntime> level = CurrentLevel())
            if (RederEngine::Object::OperatorBool(level->worldAnchorBody))
                level->worldAnchorBody->set_simulated(value);
    }), kPhysicsPage);
    AddToggle("level body active", true, System::ActionOf<bool>::FromLambda([](bool value) {
        if (Ref<LevelRuntime> level = CurrentLevel())
            if (RederEngine::Object::OperatorBool(level->worldAnchorBody))
                level->worldAnchorBody->get_gameObject()->SetActive(value);
    }), kPhysicsPage);
}

void DevOverlay::AddLanguagePage()
{
    Ref<Localisation> localisation = Localisation::get_Instance();
    if (!localisation)
        return;
    Ref<System::Collections::Generic::List<System::Object>> items = New<System::Collections::Generic::List<System::Object>>();
    int32_t current = -1;
    Ref<System::Collections::Generic::List<LocalisationLanguage>> languages = localisation->get_Languages();
    for (int32_t i = 0; languages && i < languages->get_Count(); ++i)
    {
        if (current < 0 && languages->get_Item(i)->language == localisation->get_CurrentLanguage())
            current = i;
        items->Add(languages->get_Item(i));
    }
    Add(New<ChoiceOption>(Str("language"), items, System::FuncOf<int32_t, int32_t>::FromLambda([items](int32_t index) {
            if (index >= 0 && index < items->get_Count())
                Localisation::get_Instance()->SetLanguage(Cast<LocalisationLanguage>(items->get_Item(index))->language);
            return index;
        }),
                          false, current),
        kLanguagePage);
}

void DevOverlay::AddLogPage()
{
    Ref<DevOverlay> self = this;
    pageSizeOption = New<IntOption>(Str("page size"), System::FuncOf<int32_t, int32_t>::FromLambda([](int32_t value) { return std::max(kMinPageSize, value); }), 6000);
    Add(pageSizeOption, kLogPage);
    Add(New<TextOption>(System::FuncOf<System::String, System::String>::FromLambda([self](Ref<System::String>) {
            return LogPage(LogText(), self->pageSizeOption->get_Value(), self->pageIndexOption->get_Value());
        }),
                        10),
        kLogPage);
    Add(New<LabelOption>(Str(kPageCountPrefix), System::FuncOf<System::String, System::String>::FromLambda([self](Ref<System::String>) {
            const int32_t pages = LogPageCount(LogText()->get_Length(), self->pageSizeOption->get_Value());
            return Str((std::string(kPageCountPrefix) + std::to_string(pages)).c_str());
        })),
        kLogPage);
    pageIndexOption = New<IntOption>(Str("page"), System::FuncOf<int32_t, int32_t>::FromLambda([self](int32_t value) {
                                         const int32_t pages = LogPageCount(LogText()->get_Length(), self->pageSizeOption->get_Value());
                                         return std::clamp(value, 0, pages - 1);
                                     }),
                                     0);
    Add(pageIndexOption, kLogPage);
}

void DevOverlay::AddResourcesPage()
{
    Ref<DevOverlay> self = this;
    resourceRequests = New<System::Collections::Generic::List<OnDemandResourceRequest>>();
    AddButton("load the packages", System::Action::FromLambda([] {
        if (Ref<ContentPackageSet> set = ConfiguredPackages())
            set->StartLoading();
    }), kResourcesPage);
    resourceTagOption = New<TextOption>(System::FuncOf<System::String, System::String>::FromLambda([](Ref<System::String> typed) { return typed; }), 1);
    Add(resourceTagOption, kResourcesPage);
    highPriorityOption = New<ToggleOption>(Str("high priority"), System::FuncOf<bool, bool>::FromLambda([](bool value) { return value; }), true);
    Add(highPriorityOption, kResourcesPage);
    AddButton("request the tag", System::Action::FromLambda([self] {
        Ref<System::Array<System::String>> tags = System::Array<System::String>::New(1);
        (*tags)[0] = self->resourceTagOption->get_Text() ? self->resourceTagOption->get_Text() : Str("");
        const float priority = self->highPriorityOption->get_Value() ? kHighPriority : kLowPriority;
        self->resourceRequests->Add(OnDemandResourceRequest::Create(tags, priority));
    }), kResourcesPage);
    AddButton("request the resources", System::Action::FromLambda([self] {
        OnDemandResourceRequest::RequestResources(self->resourceTagOption->get_Text() ? self->resourceTagOption->get_Text() : Str(""));
    }), kResourcesPage);
    Add(New<TextOption>(System::FuncOf<System::String, System::String>::FromLambda([self](Ref<System::String>) { return self->ResourceStatus(); }), 10),
        kResourcesPage);
}

Ref<System::String> DevOverlay::ResourceStatus()
{
    std::string status;
    for (int32_t i = 0; i < resourceRequests->get_Count(); ++i)
    {
        Ref<OnDemandResourceRequest> request = resourceRequests->get_Item(i);
        const Ref<System::Array<System::String>> tags = request->get_Tags();
        const bool tagged = tags && tags->get_Length() > 0 && (*tags)[0];
        status += (tagged ? (*tags)[0]->ToUtf8() : std::string()) + kCountSeparator + std::to_string(request->get_Progress().fraction) + "\n";
        const Ref<System::String> error = request->get_ErrorText();
        status += std::string(kResourceDoneText) + (request->get_IsDone() ? "yes" : "no") + kResourceErrorText + (error.Get() != nullptr ? error->ToUtf8() : std::string()) + "\n";
    }
    return Str(status.c_str());
}

void DevOverlay::OnGUI()
{
    const float s = static_cast<float>(RederEngine::Screen::get_height()) / 640.0f;
    RederEngine::GUI::set_matrix(RederEngine::Matrix4x4::ScaleMatrix({s, s, s}));
    RederEngine::Rect row{20, 20, 330, 25};
    const RederEngine::Rect view{20, 20, 330, contentHeight};
    scrollPosition = RederEngine::GUI::BeginScrollView({20, 20, 350, 600}, scrollPosition, view);
    for (int32_t i = 0; i < options->get_Count(); ++i)
        row = options->get_Item(i)->DrawIfVisible(this, row);
    contentHeight = row.m_YMin + row.m_Height;
    RederEngine::GUI::EndScrollView();
    RederEngine::GUI::set_matrix(RederEngine::Matrix4x4::get_identity());
}

void DevOverlay::Log(Ref<System::String> text)
{
    Ref<System::Text::StringBuilder> log = StaticsOf<DevOverlay>().log;
    log->Append(text);
    log->Append(Str(kLogSeparator));
    log->Append(RederEngine::Time::get_realtimeSinceStartup());
    log->AppendLine();
}

Ref<System::String> DevOverlay::LogText()
{
    return StaticsOf<DevOverlay>().log->ToString();
}

void DevOverlay::SceneReport(Ref<LevelRuntime> level)
{
    if (level)
        SceneReportOf(level->get_Root());
}

void DevOverlay::SceneReportOf(Ref<RederEngine::Transform> root)
{
    Ref<SceneNode> tree = SceneNode::Of(root);
    Ref<KeyCounter> counter = New<KeyCounter>();
    CountNode(tree, counter);
    Ref<System::Text::StringBuilder> log = StaticsOf<DevOverlay>().log;
    for (auto entry : *counter->counts)
    {
        log->Append(Ref<System::String>(entry.key));
        log->Append(Str(kCountSeparator));
        log->Append(static_cast<int32_t>(entry.value));
        log->AppendLine();
    }
    log->AppendLine(RederEngine::JsonUtility::ToJson(tree));
}

int32_t DevOverlay::LogPageCount(int32_t length, int32_t pageSize)
{
    return length / std::max(pageSize, 1) + 1;
}

Ref<System::String> DevOverlay::LogPage(Ref<System::String> text, int32_t pageSize, int32_t pageIndex)
{
    // A page size changed after the index was typed can leave the index past the end.
    const int64_t start = static_cast<int64_t>(std::max(pageIndex, 0)) * std::max(pageSize, 1);
    if (start >= text->get_Length())
        return Str("");
    const int64_t count = std::min<int64_t>(pageSize, text->get_Length() - start);
    return text->Substring(static_cast<int32_t>(start), static_cast<int32_t>(count));
}

Ref<System::String> DevOverlay::FrameRateText(int32_t frames, float now)
{
    const float elapsed = now - frameRateTime;
    if (elapsed < kFrameRateInterval)
        return frameRateText;
    const int32_t fps = static_cast<int32_t>(std::nearbyint(static_cast<float>(frames - frameRateFrames) / elapsed));
    frameRateFrames = frames;
    frameRateTime = now;
    frameRateText = Str((std::string(kFrameRatePrefix) + std::to_string(fps)).c_str());
    return frameRateText;
}

void DevOverlay::SetRestartLoop(bool on)
{
    if (!on)
    {
        if (RederEngine::Object::OperatorBool(restartLoop))
            GameUtils::Destroy(restartLoop);
        restartLoop = nullptr;
        return;
    }
    Ref<GameDirector> director = GameDirector::get_Instance();
    if (RederEngine::Object::OperatorBool(restartLoop) || !RederEngine::Object::OperatorBool(director))
        return;
    restartLoop = director->get_gameObject()->AddComponent<FrameCallback>();
    Ref<DevOverlay> self = this;
    restartLoop->action = System::ActionOf<FrameCallback>::FromLambda([self](Ref<FrameCallback>) { self->RestartTick(RederEngine::Time::get_time()); });
}

void DevOverlay::RestartTick(float now)
{
    Ref<ScreenTransition> transition = ScreenTransition::get_Instance();
    if (RederEngine::Object::OperatorBool(transition) && transition->get_IsBusy())
    {
        restartBusyTime = now;
        return;
    }
    Ref<GameDirector> director = GameDirector::get_Instance();
    if (now > restartBusyTime + kRestartPause && RederEngine::Object::OperatorBool(director))
        director->RestartAt(-1, kRestartMode);
}

void DevOverlay::Hide()
{
    set_enabled(false);
    Ref<DevOverlay> self = this;
    WaitAction::CallAfter(System::Action::FromLambda([self] {
        if (RederEngine::Object::OperatorBool(self))
            self->set_enabled(true);
    }),
                          kHideSeconds);
}

REDER_CLASS_BEGIN(ComponentInfo, "", "ComponentInfo")
    REDER_FIELD(typeName);
    REDER_FIELD(enabled);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SceneNode, "", "SceneNode")
    REDER_FIELD(name);
    REDER_FIELD(activeInHierarchy);
    REDER_FIELD(activeSelf);
    REDER_FIELD(components);
    REDER_FIELD(children);
REDER_CLASS_END()

REDER_CLASS_BEGIN(KeyCounter, "", "KeyCounter")
    REDER_FIELD(counts);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Add);
    REDER_METHOD(Get);
REDER_CLASS_END()

REDER_CLASS_BEGIN(DevOverlay, "", "DevOverlay")
    REDER_STATICS();
    REDER_STATIC_FIELD(log);
    REDER_FIELD_ACCESS(options, kFieldPrivate);
    REDER_FIELD_ACCESS(scrollPosition, kFieldPrivate);
    REDER_FIELD_ACCESS(pageMask, kFieldPrivate);
    REDER_FIELD_ACCESS(contentHeight, kFieldPrivate);
    REDER_FIELD_ACCESS(frameRateFrames, kFieldPrivate);
    REDER_FIELD_ACCESS(frameRateTime, kFieldPrivate);
    REDER_FIELD_ACCESS(frameRateText, kFieldPrivate);
    REDER_FIELD_ACCESS(pageSizeOption, kFieldPrivate);
    REDER_FIELD_ACCESS(pageIndexOption, kFieldPrivate);
    REDER_FIELD_ACCESS(moverOption, kFieldPrivate);
    REDER_FIELD_ACCESS(restartLoop, kFieldPrivate);
    REDER_FIELD_ACCESS(restartBusyTime, kFieldPrivate);
    REDER_FIELD_ACCESS(resourceRequests, kFieldPrivate);
    REDER_FIELD_ACCESS(resourceTagOption, kFieldPrivate);
    REDER_FIELD_ACCESS(highPriorityOption, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Start);
    REDER_METHOD(OnGUI);
    REDER_METHOD(Log);
    REDER_METHOD(SceneReport);
    REDER_METHOD(Hide);
    REDER_METHOD(SetRestartLoop);
    REDER_METHOD(RestartTick);
    REDER_METHOD(ResourceStatus);
    REDER_METHOD(AddPackageRows);
    REDER_METHOD(ConfiguredPackages);
REDER_CLASS_END()
