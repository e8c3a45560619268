// A small scene for game tests: the engine's side of the internal calls that the framework makes
// on game objects, components, transforms, assets, time and 2D gravity. Objects live in native
// records that m_CachedPtr points at; destroying one clears its managed objects' pointers and
// sends OnDestroy to its scripts, as the engine does.
#pragma once
#include <map>
#include <set>
#include <string>
#include "api/core/GameObject.h"
#include "api/core/Transform.h"

namespace GameTests
{
struct SceneState
{
    float deltaTime = 0.0f;
    float timeScale = 1.0f;
    int32_t systemLanguage = 10;
    float gravityX = 0.0f, gravityY = -9.81f;
    int32_t frameCount = 0;
    int32_t screenWidth = 1280;
    int32_t screenHeight = 720;
    float unscaledTime = 0.0f;
    std::string dataPath = "/tmp/";
    std::string streamingAssetsPath = "/tmp/streaming";
    float time = 0.0f;
    int32_t internetReachability = 0;
    std::set<int32_t> keysHeld;
    std::set<int32_t> keysDown;
    std::map<std::string, int32_t> prefs;
    std::string activeScene = "level0";
    int32_t quitCount = 0;
    bool isPlaying = true;
};

// Settings, frame rate, scene loads, input simulation and asset unloading are noted in order;
// TakeEngineCalls answers them and starts the record over.
std::vector<std::string> TakeEngineCalls();
// Enters the internal calls; once, before the runtime starts.
void InstallSceneDouble();
// Destroys every object and resets the state.
void ResetScene();
SceneState& Scene();
// Resources.Load answers this object under the name (null removes it).
void SetResource(const std::string& name, const Ref<RederEngine::Object>& asset);
// Binds a managed engine object made outside the scene (an asset) to a native record.
void BindToScene(const Ref<RederEngine::Object>& object);
// The objects destroyed so far, by name, in order.
std::vector<std::string> DestroyedNames();
int32_t LiveGameObjectCount();
// The text preferences (PlayerPrefs.HasKey and GetString answer from them); kept across resets.
std::map<std::string, std::string>& StoredTexts();
} // namespace GameTests
