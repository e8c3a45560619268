// What the object model asks of the scene manager, which keeps the loaded scenes and each scene's
// list of root transforms. The player installs its manager; without one no transform belongs to
// a scene.
#pragma once
#include <cstdint>

class GameObject;
class Scene; // owned by the scene manager
class Transform;

class ISceneManager
{
public:
    virtual ~ISceneManager() = default;

    // The scene being integrated (top of the stack of scenes being loaded), or null.
    virtual Scene* GetSceneBeingLoaded() = 0;
    // The explicitly set active scene, else the last loaded scene, else null.
    virtual Scene* GetActiveScene() = 0;
    // Null when no scene is loaded.
    virtual Scene* GetLastLoadedScene() = 0;
    // The scene's culling mask, which the renderers and cameras of its objects take over.
    virtual uint64_t GetSceneCullingMask(Scene& scene) = 0;
    // Appends the transform to the scene's root list unless it is in one, and sets its scene.
    virtual void AddToSceneRootList(Scene& scene, Transform& transform) = 0;
    // Unlinks the transform from its scene's root list and clears its scene.
    virtual void RemoveFromSceneRootList(Transform& transform) = 0;
    // Into takes from's place in from's scene's root list; from leaves the list.
    virtual void ReplaceInSceneRootList(Transform& from, Transform& into) = 0;
    // A root GameObject now belongs to another scene; either may be null.
    virtual void OnGameObjectChangedScene(GameObject& gameObject, Scene* newScene, Scene* oldScene) = 0;
    // Every loaded scene starts unloading.
    virtual void BeginUnloadingLoadedScenes() = 0;
    // Ends the unload of those scenes and invokes the callbacks that follow a scene unload.
    virtual void FinishUnloadingScenes() = 0;
};

// Null removes the manager.
void SetSceneManagerInterface(ISceneManager* manager);
ISceneManager* GetSceneManagerInterface();
