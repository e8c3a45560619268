// What scene loading tells scripts, kept in one place: the static methods of
// RederEngine.SceneManagement.SceneManager, the "OnLevelWasLoaded" message, and the managed
// disable notification of script components. Each does nothing while the scripting runtime or
// the managed class is missing.
#pragma once
#include <cstddef>
#include <cstdint>

class MessageId;
class Object;

// The message a single scene load sends to every active GameObject, with the build index.
extern MessageId kOnLevelWasLoaded;

void CallManagedSceneLoaded(int32_t sceneHandle, int32_t mode);
void CallManagedSceneUnloaded(int32_t sceneHandle);
void CallManagedActiveSceneChanged(int32_t previousHandle, int32_t activeHandle);
void SendLevelWasLoadedToActiveGameObjects(int32_t buildIndex);
// Script objects about to be deleted by the unused-asset collection get their disable
// notification first; IDs of other or dead objects are skipped.
void NotifyScriptsBeforeUnload(const int32_t* ids, size_t count);
// At shut-down, before the objects go: every script component that still exists and is not being
// destroyed gets its disable notification, in its scripts' execution order.
void NotifyAllScriptsBeforeCleanup();
