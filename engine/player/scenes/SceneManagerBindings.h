// The engine side of the scripts' scene calls: RederEngine.SceneManagement.SceneManager (scene
// list, active scene, loading by name or build index), Scene's name, and the operation object a
// load hands back (RederEngine.AsyncOperation). Programs list both functions among their
// internal-call classes.
#pragma once

// RederEngine.SceneManagement.SceneManager, SceneManagerAPIInternal and Scene.
void RegisterSceneManagerInternalCalls();
// RederEngine.AsyncOperation.
void RegisterAsyncOperationInternalCalls();
