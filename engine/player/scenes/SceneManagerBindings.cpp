#include "engine/player/scenes/SceneManagerBindings.h"
#include "engine/core/text/StringFormat.h"
#include "engine/player/scenes/AsyncOperation.h"
#include "engine/player/scenes/LoadSceneOperation.h"
#include "engine/player/scenes/SceneManager.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/bindings/AsyncOperationABI.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/bindings/SceneManagerABI.h"

namespace
{
int32_t HandleOf(const SceneRecord* scene)
{
    return scene != nullptr ? scene->GetHandle() : 0;
}

int32_t GetSceneCount()
{
    return GetSceneManager().GetSceneCount();
}

void GetActiveScene(int32_t* scene)
{
    *scene = HandleOf(GetSceneManager().GetCurrentScene());
}

void GetSceneAt(int32_t index, int32_t* scene)
{
    RuntimeSceneManager& manager = GetSceneManager();
    if (index < 0 || index >= manager.GetSceneCount())
    {
        *scene = 0;
        core::string message = FormatString("Scene index \"%d\" is out of range.", index);
        ThrowManagedException(NewManagedExceptionByName(GetCorlibImage(), "System", "IndexOutOfRangeException", message.c_str()));
    }
    *scene = manager.GetSceneAt(index)->GetHandle();
}

System::Object* LoadSceneAsyncNameIndex(ManagedStringRef sceneName, int32_t buildIndex, icall::LoadSceneParametersABI* parameters, bool mustCompleteNextFrame)
{
    LoadSceneParameters request;
    if (parameters != nullptr)
    {
        request.loadSceneMode = parameters->loadSceneMode;
        request.localPhysicsMode = parameters->localPhysicsMode;
    }
    core::string name = sceneName.ToCoreString();
    LoadSceneOperation* operation = GetSceneManager().LoadSceneByNameOrIndex(name.c_str(), buildIndex, request, mustCompleteNextFrame);
    return operation != nullptr ? WrapAsyncOperationForScripts(operation) : nullptr;
}

System::String* GetSceneName(int32_t handle)
{
    SceneRecord* scene = GetSceneManager().FindSceneByHandle(handle);
    return scene != nullptr ? NewManagedString(scene->GetName().c_str()) : nullptr;
}

AsyncOperation& Self(System::Object* self)
{
    AsyncOperation* operation = self != nullptr ? static_cast<AsyncOperation*>(GetCachedPtr(self)) : nullptr;
    if (operation == nullptr)
        ThrowManagedException(NewArgumentNullException("_reder_self"));
    return *operation;
}

void InternalDestroy(void* operation)
{
    ReleaseAsyncOperationFromManagedObject(static_cast<AsyncOperation*>(operation));
}

bool IsDone(System::Object* self)
{
    return Self(self).IsDone();
}

float GetProgress(System::Object* self)
{
    return Self(self).GetProgress();
}

int32_t GetPriority(System::Object* self)
{
    return Self(self).GetPriority();
}

void SetPriority(System::Object* self, int32_t priority)
{
    Self(self).SetPriority(priority);
}

bool GetAllowSceneActivation(System::Object* self)
{
    return Self(self).GetActivationAllowed();
}

void SetAllowSceneActivation(System::Object* self, bool allow)
{
    Self(self).SetActivationAllowed(allow);
}
} // namespace

void RegisterSceneManagerInternalCalls()
{
    RegisterInternalCall<icall::SceneManager_get_sceneCount>(&GetSceneCount);
    RegisterInternalCall<icall::SceneManager_GetActiveScene_Injected>(&GetActiveScene);
    RegisterInternalCall<icall::SceneManager_GetSceneAt_Injected>(&GetSceneAt);
    RegisterInternalCall<icall::SceneManagerAPIInternal_LoadSceneAsyncNameIndexInternal_Injected>(&LoadSceneAsyncNameIndex);
    RegisterInternalCall<icall::Scene_GetNameInternal>(&GetSceneName);
}

void RegisterAsyncOperationInternalCalls()
{
    RegisterInternalCall<icall::AsyncOperation_InternalDestroy>(&InternalDestroy);
    RegisterInternalCall<icall::AsyncOperation_get_isDone>(&IsDone);
    RegisterInternalCall<icall::AsyncOperation_get_progress>(&GetProgress);
    RegisterInternalCall<icall::AsyncOperation_get_priority>(&GetPriority);
    RegisterInternalCall<icall::AsyncOperation_set_priority>(&SetPriority);
    RegisterInternalCall<icall::AsyncOperation_get_allowSceneActivation>(&GetAllowSceneActivation);
    RegisterInternalCall<icall::AsyncOperation_set_allowSceneActivation>(&SetAllowSceneActivation);
}
