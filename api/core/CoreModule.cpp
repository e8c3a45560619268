#include "api/core/CoreModule.h"

#include "api/core/Application.h"
#include "api/core/AsyncOperation.h"
#include "api/core/AttributeHelperEngine.h"
#include "api/core/BootConfigData.h"
#include "api/core/DebugLogHandler.h"
#include "api/core/FailedToLoadScriptObject.h"
#include "api/core/iOSNotifications.h"
#include "api/core/ISerializationCallbackReceiver.h"
#include "api/core/JobAttributes.h"
#include "api/core/MonoBehaviour.h"
#include "api/core/Object.h"
#include "api/core/PlayerLoopStepTypes.h"
#include "api/core/PlayerLoopSystemInternal.h"
#include "api/core/PreloadData.h"
#include "api/core/RectTransform.h"
#include "api/core/RederSynchronizationContext.h"
#include "api/core/Resolution.h"
#include "api/core/ResourceRequest.h"
#include "api/core/SceneManager.h"
#include "api/core/ScriptAttributes.h"
#include "api/core/SerializationAttributes.h"
#include "api/core/SetupCoroutine.h"
#include "api/core/StackTraceUtility.h"
#include "api/core/Transform.h"
#include "api/core/UnhandledExceptionHandler.h"
#include "api/core/YieldInstructions.h"
#include "engine/scripting/runtime/ClassRegistration.h"

void RegisterRederEngineAssembly(ManagedAssemblyBuilder&)
{
    // Its classes live in the module assemblies.
}

REDER_ASSEMBLY_BEGIN(RegisterRederEngineCoreModule)
    REDER_ASSEMBLY_CLASS(RederEngine::Object);
    REDER_ASSEMBLY_CLASS(RederEngine::DebugLogHandler);
    REDER_ASSEMBLY_CLASS(RederEngine::RederException);
    REDER_ASSEMBLY_CLASS(RederEngine::UnhandledExceptionHandler);
    REDER_ASSEMBLY_CLASS(RederEngine::StackTraceUtility);
    REDER_ASSEMBLY_CLASS(RederEngine::DisallowMultipleComponent);
    REDER_ASSEMBLY_CLASS(RederEngine::ExecuteInEditMode);
    REDER_ASSEMBLY_CLASS(RederEngine::ExecuteAlways);
    REDER_ASSEMBLY_CLASS(RederEngine::AttributeHelperEngine);
    REDER_ASSEMBLY_CLASS(RederEngine::RederSynchronizationContext);
    REDER_ASSEMBLY_CLASS(RederEngine::RederSynchronizationContext::Callback);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::RederSynchronizationContext::QueuedCall);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::LogType);
    REDER_ASSEMBLY_CLASS(RederEngine::Application);
    REDER_ASSEMBLY_CLASS(RederEngine::Application::LowMemoryCallback);
    REDER_ASSEMBLY_CLASS(RederEngine::Application::LogCallback);
    REDER_ASSEMBLY_CLASS(RederEngine::Application::FocusCallback);
    REDER_ASSEMBLY_CLASS(RederEngine::Application::WantsToQuitCallback);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::SceneManagement::Scene);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::SceneManagement::LoadSceneMode);
    REDER_ASSEMBLY_CLASS(RederEngine::SceneManagement::SceneManager);
    REDER_ASSEMBLY_CLASS(RederEngine::SceneManagement::SceneManager::SceneLoadedHandler);
    REDER_ASSEMBLY_CLASS(RederEngine::SceneManagement::SceneManager::SceneUnloadedHandler);
    REDER_ASSEMBLY_CLASS(RederEngine::SceneManagement::SceneManager::ActiveSceneChangedHandler);
    REDER_ASSEMBLY_CLASS(RederEngine::SetupCoroutine);
    REDER_ASSEMBLY_CLASS(RederEngine::YieldInstruction);
    REDER_ASSEMBLY_CLASS(RederEngine::WaitForEndOfFrame);
    REDER_ASSEMBLY_CLASS(RederEngine::WaitForFixedUpdate);
    REDER_ASSEMBLY_CLASS(RederEngine::WaitForSeconds);
    REDER_ASSEMBLY_CLASS(RederEngine::Coroutine);
    REDER_ASSEMBLY_CLASS(RederEngine::AsyncOperation);
    REDER_ASSEMBLY_CLASS(RederEngine::AsyncOperation::CompletedHandler);
    REDER_ASSEMBLY_CLASS(RederEngine::Component);
    REDER_ASSEMBLY_CLASS(RederEngine::Behaviour);
    REDER_ASSEMBLY_CLASS(RederEngine::MonoBehaviour);
    REDER_ASSEMBLY_CLASS(RederEngine::ScriptableObject);
    REDER_ASSEMBLY_CLASS(RederEngine::Transform);
    REDER_ASSEMBLY_CLASS(RederEngine::RectTransform);
    REDER_ASSEMBLY_CLASS(RederEngine::RectTransform::ReapplyDrivenProperties);
    REDER_ASSEMBLY_CLASS(RederEngine::FailedToLoadScriptObject);
    REDER_ASSEMBLY_CLASS(RederEngine::PreloadData);
    REDER_ASSEMBLY_CLASS(RederEngine::BootConfigData);
    REDER_ASSEMBLY_CLASS(RederEngine::ResourceRequest);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::Resolution);
    REDER_ASSEMBLY_CLASS(RederEngine::iOS::LocalNotification);
    REDER_ASSEMBLY_CLASS(RederEngine::iOS::RemoteNotification);
    REDER_ASSEMBLY_CLASS(RederEngine::SerializeField);
    REDER_ASSEMBLY_CLASS(RederEngine::SerializePrivateVariables);
    REDER_ASSEMBLY_CLASS(RederEngine::PreferBinarySerialization);
    REDER_ASSEMBLY_CLASS(RederEngine::Serialization::FormerlySerializedAsAttribute);
    REDER_ASSEMBLY_CLASS(RederEngine::ISerializationCallbackReceiver);
    REDER_ASSEMBLY_CLASS(RederEngine::ContextMenu);
    REDER_ASSEMBLY_CLASS(RederEngine::ExtensionOfNativeClassAttribute);
    REDER_ASSEMBLY_CLASS(RederEngine::AssemblyIsEditorAssembly);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::Experimental::LowLevel::PlayerLoopSystemInternal);
    RegisterPlayerLoopStepTypes(assembly);
    RegisterJobAttributes(assembly);
REDER_ASSEMBLY_END()
