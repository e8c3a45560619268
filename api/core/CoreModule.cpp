#include "api/core/CoreModule.h"

#include "api/core/AnimationCurve.h"
#include "api/core/Application.h"
#include "api/core/SystemLanguage.h"
#include "api/core/AsyncOperation.h"
#include "api/core/AttributeHelperEngine.h"
#include "api/core/BoneWeight.h"
#include "api/core/BootConfigData.h"
#include "api/core/CharacterInfo.h"
#include "api/core/Debug.h"
#include "api/core/DebugLogHandler.h"
#include "api/core/ExperimentalPlayables.h"
#include "api/core/FailedToLoadScriptObject.h"
#include "api/core/GameObject.h"
#include "api/core/Gradient.h"
#include "api/core/GUILayer.h"
#include "api/core/Camera.h"
#include "api/core/Handheld.h"
#include "api/core/Hash128.h"
#include "api/core/HideFlags.h"
#include "api/core/Input.h"
#include "api/core/KeyCode.h"
#include "api/core/iOSNotifications.h"
#include "api/core/ISerializationCallbackReceiver.h"
#include "api/core/JobAttributes.h"
#include "api/core/LowerResBlitTexture.h"
#include "api/core/ManagedStreamHelpers.h"
#include "api/core/math/BindingAttributes.h"
#include "api/core/math/Bounds.h"
#include "api/core/math/Color.h"
#include "api/core/math/FloatLimits.h"
#include "api/core/DelegateHelpers.h"
#include "api/core/math/IntegerRange.h"
#include "api/core/math/Mathf.h"
#include "api/core/math/Matrix4x4.h"
#include "api/core/math/Plane.h"
#include "api/core/math/Quaternion.h"
#include "api/core/math/Ray.h"
#include "api/core/math/Rect.h"
#include "api/core/math/RederString.h"
#include "api/core/math/Vector2.h"
#include "api/core/math/Vector3.h"
#include "api/core/math/Vector4.h"
#include "api/core/MonoBehaviour.h"
#include "api/core/NoAllocHelpers.h"
#include "api/core/Object.h"
#include "api/core/PlayableAsset.h"
#include "api/core/PlayableFrameInfo.h"
#include "api/core/PlayableHandle.h"
#include "api/core/PlayerConnection.h"
#include "api/core/PlayerLoopStepTypes.h"
#include "api/core/PlayerLoopSystemInternal.h"
#include "api/core/PlayerPrefs.h"
#include "api/core/PreloadData.h"
#include "api/core/PropertyName.h"
#include "api/core/QualitySettings.h"
#include "api/core/Random.h"
#include "api/core/RectTransform.h"
#include "api/core/RederEvent.h"
#include "api/core/RederLogWriter.h"
#include "api/core/RederSynchronizationContext.h"
#include "api/core/Mesh.h"
#include "api/core/MemoryProfiler.h"
#include "api/core/SendMouseEvents.h"
#include "api/core/Renderer.h"
#include "api/core/Resolution.h"
#include "api/core/Sprite.h"
#include "api/core/ResourceRequest.h"
#include "api/core/Resources.h"
#include "api/core/SceneManager.h"
#include "api/core/Screen.h"
#include "api/core/ScriptAttributes.h"
#include "api/core/ScriptLogger.h"
#include "api/core/SerializationAttributes.h"
#include "api/core/SerializationSurrogates.h"
#include "api/core/SetupCoroutine.h"
#include "api/core/Shader.h"
#include "api/core/StackTraceUtility.h"
#include "api/core/SystemInfo.h"
#include "api/core/TextAsset.h"
#include "api/core/TextureFormats.h"
#include "api/core/Time.h"
#include "api/core/TouchScreenKeyboard.h"
#include "api/core/TrackedReference.h"
#include "api/core/Transform.h"
#include "api/core/PlainStack.h"
#include "api/core/UnhandledExceptionHandler.h"
#include "api/core/YieldInstructions.h"
#include "api/core/Texture.h"
#include "api/core/SortingLayer.h"
#include "api/core/ReflectionProbe.h"
#include "api/core/SpriteLayoutData.h"
#include "api/core/SpriteAtlasManager.h"
#include "api/core/Material.h"
#include "api/core/GraphicsFormatUtility.h"
#include "api/core/RenderTexture.h"
#include "api/core/RenderPipelineManager.h"
#include "api/core/RuntimeReflectionSystem.h"
#include "api/core/SupportedRenderingFeatures.h"
#include "api/core/ComputeShader.h"
#include "api/core/CullingGroup.h"
#include "api/core/Cursor.h"
#include "api/core/Display.h"
#include "api/core/GeometryUtility.h"
#include "api/core/Gizmos.h"
#include "api/core/Graphics.h"
#include "api/core/Cubemap.h"
#include "api/core/LightProbes.h"
#include "engine/scripting/runtime/ClassRegistration.h"

void RegisterRederEngineAssembly(ManagedAssemblyBuilder&)
{
    // Its classes live in the module assemblies.
}

REDER_ASSEMBLY_BEGIN(RegisterRederEngineCoreModule)
    REDER_ASSEMBLY_CLASS(RederEngine::Object);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::HideFlags);
    REDER_ASSEMBLY_CLASS(RederEngine::ILogMessageHandler);
    REDER_ASSEMBLY_CLASS(RederEngine::ScriptLogger);
    REDER_ASSEMBLY_CLASS(RederEngine::DebugLogHandler);
    REDER_ASSEMBLY_CLASS(RederEngine::Debug);
    REDER_ASSEMBLY_CLASS(RederEngine::Assertions::AssertionException);
    REDER_ASSEMBLY_CLASS(RederEngine::Assertions::AssertionMessageUtil);
    REDER_ASSEMBLY_CLASS(RederEngine::Assertions::Assert);
    REDER_ASSEMBLY_CLASS(RederEngine::RederException);
    REDER_ASSEMBLY_CLASS(RederEngine::UnhandledExceptionHandler);
    REDER_ASSEMBLY_CLASS(RederEngine::RederLogWriter);
    REDER_ASSEMBLY_CLASS(RederEngine::ClassLibraryInitializer);
    REDER_ASSEMBLY_CLASS(RederEngine::StackTraceUtility);
    REDER_ASSEMBLY_CLASS(RederEngine::DisallowMultipleComponent);
    REDER_ASSEMBLY_CLASS(RederEngine::ExecuteInEditMode);
    REDER_ASSEMBLY_CLASS(RederEngine::ExecuteAlways);
    REDER_ASSEMBLY_CLASS(RederEngine::AttributeHelperEngine);
    REDER_ASSEMBLY_CLASS(RederEngine::RederSynchronizationContext);
    REDER_ASSEMBLY_CLASS(RederEngine::RederSynchronizationContext::Callback);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::RederSynchronizationContext::QueuedCall);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::RederSynchronizationContext::ThreadContext);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::LogType);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::SystemLanguage);
    REDER_ASSEMBLY_CLASS(RederEngine::Application);
    REDER_ASSEMBLY_CLASS(RederEngine::Application::LowMemoryCallback);
    REDER_ASSEMBLY_CLASS(RederEngine::Application::LogCallback);
    REDER_ASSEMBLY_CLASS(RederEngine::Application::FocusCallback);
    REDER_ASSEMBLY_CLASS(RederEngine::Application::WantsToQuitCallback);
    REDER_ASSEMBLY_CLASS(RederEngine::BeforeRenderHelper);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::BeforeRenderHelper::OrderBlock);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::SceneManagement::Scene);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::SceneManagement::LoadSceneMode);
    REDER_ASSEMBLY_CLASS(RederEngine::SceneManagement::SceneManager);
    REDER_ASSEMBLY_CLASS(RederEngine::SceneManagement::SceneManagerAPIInternal);
    REDER_ASSEMBLY_CLASS(RederEngine::SceneManagement::SceneManager::SceneLoadedHandler);
    REDER_ASSEMBLY_CLASS(RederEngine::SceneManagement::SceneManager::SceneUnloadedHandler);
    REDER_ASSEMBLY_CLASS(RederEngine::SceneManagement::SceneManager::ActiveSceneChangedHandler);
    REDER_ASSEMBLY_CLASS(RederEngine::SetupCoroutine);
    REDER_ASSEMBLY_CLASS(RederEngine::YieldInstruction);
    REDER_ASSEMBLY_CLASS(RederEngine::WaitForEndOfFrame);
    REDER_ASSEMBLY_CLASS(RederEngine::WaitForFixedUpdate);
    REDER_ASSEMBLY_CLASS(RederEngine::WaitForSeconds);
    REDER_ASSEMBLY_CLASS(RederEngine::ScriptedYieldInstruction);
    REDER_ASSEMBLY_CLASS(RederEngine::WaitForRealtimeSeconds);
    REDER_ASSEMBLY_CLASS(RederEngine::WaitForCondition);
    REDER_ASSEMBLY_CLASS(RederEngine::WaitForCondition::Condition);
    REDER_ASSEMBLY_CLASS(RederEngine::Coroutine);
    REDER_ASSEMBLY_CLASS(RederEngine::AsyncOperation);
    REDER_ASSEMBLY_CLASS(RederEngine::AsyncOperation::CompletedHandler);
    REDER_ASSEMBLY_CLASS(RederEngine::Component);
    REDER_ASSEMBLY_CLASS(RederEngine::Behaviour);
    REDER_ASSEMBLY_CLASS(RederEngine::MonoBehaviour);
    REDER_ASSEMBLY_CLASS(RederEngine::ScriptableObject);
    REDER_ASSEMBLY_CLASS(RederEngine::GameObject);
    REDER_ASSEMBLY_CLASS(RederEngine::Transform);
    REDER_ASSEMBLY_CLASS(RederEngine::Transform::ChildEnumerator);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::RotationFrame);
    REDER_ASSEMBLY_CLASS(RederEngine::RectTransform);
    REDER_ASSEMBLY_CLASS(RederEngine::RectTransform::ReapplyDrivenProperties);
    REDER_ASSEMBLY_CLASS(RederEngine::FailedToLoadScriptObject);
    REDER_ASSEMBLY_CLASS(RederEngine::PreloadData);
    REDER_ASSEMBLY_CLASS(RederEngine::BootConfigData);
    REDER_ASSEMBLY_CLASS(RederEngine::ResourceRequest);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::Resolution);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::FullScreenMode);
    REDER_ASSEMBLY_CLASS(RederEngine::Screen);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::ColorSpace);
    REDER_ASSEMBLY_CLASS(RederEngine::QualitySettings);
    REDER_ASSEMBLY_CLASS(RederEngine::Time);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::Touch);
    REDER_ASSEMBLY_CLASS(RederEngine::Input);
    REDER_ASSEMBLY_CLASS(RederEngine::iOS::LocalNotification);
    REDER_ASSEMBLY_CLASS(RederEngine::iOS::NotificationHelper);
    REDER_ASSEMBLY_CLASS(RederEngine::iOS::RemoteNotification);
    REDER_ASSEMBLY_CLASS(RederEngine::SerializeField);
    REDER_ASSEMBLY_CLASS(RederEngine::SerializePrivateVariables);
    REDER_ASSEMBLY_CLASS(RederEngine::PreferBinarySerialization);
    REDER_ASSEMBLY_CLASS(RederEngine::Serialization::FormerlySerializedAsAttribute);
    REDER_ASSEMBLY_CLASS(RederEngine::ISerializationCallbackReceiver);
    REDER_ASSEMBLY_CLASS(RederEngine::ContextMenu);
    REDER_ASSEMBLY_CLASS(RederEngine::ExtensionOfNativeClassAttribute);
    REDER_ASSEMBLY_CLASS(RederEngine::HideInInspector);
    REDER_ASSEMBLY_CLASS(RederEngine::ExcludedFromDocumentationAttribute);
    REDER_ASSEMBLY_CLASS(RederEngine::ParameterDefaultValueAttribute);
    REDER_ASSEMBLY_CLASS(RederEngine::AssemblyIsEditorAssembly);
    REDER_ASSEMBLY_CLASS(RederEngine::AddComponentMenu);
    REDER_ASSEMBLY_CLASS(RederEngine::CreateAssetMenuAttribute);
    REDER_ASSEMBLY_CLASS(RederEngine::DefaultExecutionOrder);
    REDER_ASSEMBLY_CLASS(RederEngine::ExcludeFromObjectFactoryAttribute);
    REDER_ASSEMBLY_CLASS(RederEngine::ExcludeFromPresetAttribute);
    REDER_ASSEMBLY_CLASS(RederEngine::RequiredComponentAttribute);
    REDER_ASSEMBLY_CLASS(RederEngine::InspectorRangeAttribute);
    REDER_ASSEMBLY_CLASS(RederEngine::InspectorSpaceAttribute);
    REDER_ASSEMBLY_CLASS(RederEngine::RuntimeInitializeMethodAttribute);
    REDER_ASSEMBLY_CLASS(RederEngine::SelectionMarkerAttribute);
    REDER_ASSEMBLY_CLASS(RederEngine::CountRangeAttribute);
    REDER_ASSEMBLY_CLASS(RederEngine::HintTextAttribute);
    REDER_ASSEMBLY_CLASS(RederEngine::EngineVersionAttribute);
    REDER_ASSEMBLY_CLASS(RederEngine::Scripting::MovedNamespaceAttribute);
    REDER_ASSEMBLY_CLASS(RederEngine::Scripting::MarkerAttribute);
    REDER_ASSEMBLY_CLASS(RederEngineInternal::NamedValueAttribute);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::BoneWeight);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::CharacterInfo);
    REDER_ASSEMBLY_CLASS(RederEngine::TrackedReference);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::Hash128);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::CachedAssetBundle);
    REDER_ASSEMBLY_CLASS(RederEngine::ManagedStreamHelpers);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::PropertyName);
    REDER_ASSEMBLY_CLASS(RederEngine::PropertyNameUtils);
    REDER_ASSEMBLY_CLASS(RederEngine::InspectorPropertyAttribute);
    REDER_ASSEMBLY_CLASS(RederEngine::InspectorHeaderAttribute);
    REDER_ASSEMBLY_CLASS(RederEngine::NoAllocHelpers);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::LayerMask);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::TextureFormat);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::RenderTextureFormat);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::Experimental::Rendering::GraphicsFormat);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::Experimental::Rendering::FormatUsage);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::Experimental::Rendering::TextureCreationFlags);
    REDER_ASSEMBLY_CLASS(RederEngine::SystemInfo);
    REDER_ASSEMBLY_CLASS(RederEngine::Serialization::ListSerializationSurrogate);
    REDER_ASSEMBLY_CLASS(RederEngine::Serialization::DictionarySerializationSurrogate);
    REDER_ASSEMBLY_CLASS(RederEngine::Serialization::GenericCollectionSurrogateSelector);
    REDER_ASSEMBLY_CLASS(RederEngine::Networking::PlayerConnection::MessageArgs);
    REDER_ASSEMBLY_CLASS(RederEngine::Networking::PlayerConnection::INativeConnection);
    REDER_ASSEMBLY_CLASS(RederEngine::Networking::PlayerConnection::MessageSubscription);
    REDER_ASSEMBLY_CLASS(RederEngine::Networking::PlayerConnection::ConnectionEventTable);
    REDER_ASSEMBLY_CLASS(RederEngine::Networking::PlayerConnection::PlayerConnection);
    REDER_ASSEMBLY_CLASS(RederEngine::PlayerConnectionInternal);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::Playables::PlayableHandle);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::Playables::PlayableOutputHandle);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::Playables::PlayableFrameInfo);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::Playables::PlayableGraph);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::Playables::Playable);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::Playables::PlayableOutput);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::Playables::ScriptPlayableOutput);
    REDER_ASSEMBLY_CLASS(RederEngine::Playables::PlayableBinding::OutputFactory);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::Playables::PlayableBinding);
    REDER_ASSEMBLY_CLASS(RederEngine::Playables::ScriptPlayableBinding);
    REDER_ASSEMBLY_CLASS(RederEngine::Playables::IPlayableAsset);
    REDER_ASSEMBLY_CLASS(RederEngine::Playables::PlayableAsset);
    REDER_ASSEMBLY_CLASS(RederEngine::Playables::IPlayableBehaviour);
    REDER_ASSEMBLY_CLASS(RederEngine::Playables::INotificationReceiver);
    REDER_ASSEMBLY_CLASS(RederEngine::Playables::PlayableBehaviour);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::Experimental::Playables::CameraPlayable);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::Experimental::Playables::MaterialEffectPlayable);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::Experimental::Playables::TextureMixerPlayable);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::Experimental::Playables::TexturePlayableOutput);
    REDER_ASSEMBLY_CLASS(RederEngine::Renderer);
    REDER_ASSEMBLY_CLASS(RederEngine::LineRenderer);
    REDER_ASSEMBLY_CLASS(RederEngine::TrailRenderer);
    REDER_ASSEMBLY_CLASS(RederEngine::MeshRenderer);
    REDER_ASSEMBLY_CLASS(RederEngine::SkinnedMeshRenderer);
    REDER_ASSEMBLY_CLASS(RederEngine::SpriteRenderer);
    REDER_ASSEMBLY_CLASS(RederEngine::Mesh);
    REDER_ASSEMBLY_CLASS(RederEngine::MeshFilter);
    REDER_ASSEMBLY_CLASS(RederEngine::Sprite);
    REDER_ASSEMBLY_CLASS(RederEngine::U2D::SpriteAtlas);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::Experimental::U2D::SpriteBone);
    REDER_ASSEMBLY_CLASS(RederEngine::GUIElement);
    REDER_ASSEMBLY_CLASS(RederEngine::GUILayer);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::FullScreenMovieControlMode);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::FullScreenMovieScalingMode);
    REDER_ASSEMBLY_CLASS(RederEngine::Handheld);
    REDER_ASSEMBLY_CLASS(RederEngine::iOS::Device);
    REDER_ASSEMBLY_CLASS(RederEngine::TextAsset);
    REDER_ASSEMBLY_CLASS(RederEngine::Shader);
    REDER_ASSEMBLY_CLASS(RederEngine::LowerResBlitTexture);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::DrivenTransformProperties);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::DrivenRectTransformTracker);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::Experimental::LowLevel::PlayerLoopSystemInternal);
    RegisterPlayerLoopStepTypes(assembly);
    RegisterJobAttributes(assembly);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::Vector2);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::Vector3);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::Vector4);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::Quaternion);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::Matrix4x4);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::Color);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::Color32);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::Bounds);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::Rect);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::Ray);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::IntegerRange);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::Plane);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::Keyframe);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::WrapMode);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::KeyCode);
    REDER_ASSEMBLY_CLASS(RederEngine::AnimationCurve);
    REDER_ASSEMBLY_CLASS(RederEngine::Gradient);
    REDER_ASSEMBLY_CLASS(RederEngine::RectOffset);
    REDER_ASSEMBLY_CLASS(RederEngine::Mathf);
    REDER_ASSEMBLY_CLASS(RederEngineInternal::FloatLimits);
    REDER_ASSEMBLY_CLASS(RederEngineInternal::DelegateHelpers);
    assembly.GenericDefinition<System::Object>("RederEngineInternal", "PlainStack`1", kTypeAttributePublic | kTypeAttributeSerializable);
    REDER_ASSEMBLY_CLASS(RederEngine::RederString);
    REDER_ASSEMBLY_CLASS(RederEngine::Bindings::AssetFileExtensionAttribute);
    REDER_ASSEMBLY_CLASS(RederEngine::Bindings::BindingFunctionAttribute);
    REDER_ASSEMBLY_CLASS(RederEngine::Bindings::BindingFreeFunctionAttribute);
    REDER_ASSEMBLY_CLASS(RederEngine::Bindings::BindingThreadSafeAttribute);
    REDER_ASSEMBLY_CLASS(RederEngine::Bindings::BindingPropertyAttribute);
    REDER_ASSEMBLY_CLASS(RederEngine::Bindings::BindingConditionalAttribute);
    REDER_ASSEMBLY_CLASS(RederEngine::Bindings::BindingHeaderAttribute);
    REDER_ASSEMBLY_CLASS(RederEngine::Bindings::BindingNameAttribute);
    REDER_ASSEMBLY_CLASS(RederEngine::Bindings::BindingTypeAttribute);
    REDER_ASSEMBLY_CLASS(RederEngine::Bindings::BindingStaticAccessorAttribute);
    REDER_ASSEMBLY_CLASS(RederEngine::Bindings::BindingNativeClassAttribute);
    REDER_ASSEMBLY_CLASS(RederEngine::Bindings::BindingRequiredByNativeAttribute);
    REDER_ASSEMBLY_CLASS(RederEngine::Bindings::BindingModulesVisibleAttribute);
    REDER_ASSEMBLY_CLASS(RederEngine::Bindings::BindingNamedMarkerAttribute);
    REDER_ASSEMBLY_CLASS(RederEngine::Bindings::BindingDefaultOnFlagAttribute);
    REDER_ASSEMBLY_CLASS(RederEngine::Bindings::BindingDefaultOffFlagAttribute);
    REDER_ASSEMBLY_CLASS(RederEngine::Bindings::BindingSingleFlagAttribute);
    REDER_ASSEMBLY_CLASS(RederEngine::Bindings::BindingModuleMarkerAttribute);
    REDER_ASSEMBLY_CLASS(RederEngine::Bindings::BindingNonNullArgumentAttribute);
    REDER_ASSEMBLY_CLASS(RederEngine::Bindings::BindingUnmarshalledArgumentAttribute);
    REDER_ASSEMBLY_CLASS(RederEngine::Bindings::BindingWritableArgumentAttribute);
    REDER_ASSEMBLY_CLASS(RederEngine::Bindings::BindingSkippedMemberAttribute);
    REDER_ASSEMBLY_CLASS(RederEngine::Bindings::BindingByReferenceArgumentAttribute);
    REDER_ASSEMBLY_CLASS(RederEngine::Bindings::BindingSerializationSafeAttribute);
    REDER_ASSEMBLY_CLASS(RederEngine::Bindings::BindingNativeOnlyMemberAttribute);
    REDER_ASSEMBLY_CLASS(RederEngine::Events::RederAction);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::Events::PersistentListenerMode);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::Events::RederEventCallState);
    REDER_ASSEMBLY_CLASS(RederEngine::Events::ArgumentCache);
    REDER_ASSEMBLY_CLASS(RederEngine::Events::BaseInvokableCall);
    REDER_ASSEMBLY_CLASS(RederEngine::Events::InvokableCall);
    REDER_ASSEMBLY_CLASS(RederEngine::Events::CachedInvokableCall);
    REDER_ASSEMBLY_CLASS(RederEngine::Events::InvokableCallList);
    REDER_ASSEMBLY_CLASS(RederEngine::Events::PersistentCall);
    REDER_ASSEMBLY_CLASS(RederEngine::Events::PersistentCallGroup);
    REDER_ASSEMBLY_CLASS(RederEngine::Events::RederEventBase);
    REDER_ASSEMBLY_CLASS(RederEngine::Events::RederEvent);
    REDER_ASSEMBLY_CLASS(RederEngine::Resources);
    REDER_ASSEMBLY_CLASS(RederEngine::PreferenceWriteException);
    REDER_ASSEMBLY_CLASS(RederEngine::PlayerPrefs);
    REDER_ASSEMBLY_CLASS(RederEngine::Random);
    REDER_ASSEMBLY_CLASS(RederEngine::SystemClock);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::TouchScreenKeyboardType);
    REDER_ASSEMBLY_CLASS(RederEngine::TouchScreenKeyboard);
    REDER_ASSEMBLY_CLASS(RederEngine::Camera);
    REDER_ASSEMBLY_CLASS(RederEngine::Texture);
    REDER_ASSEMBLY_CLASS(RederEngine::Texture2D);
    REDER_ASSEMBLY_CLASS(RederEngine::Cubemap);
    REDER_ASSEMBLY_CLASS(RederEngine::LightProbes);
    REDER_ASSEMBLY_CLASS(RederEngine::LightmapSettings);
    REDER_ASSEMBLY_CLASS(RederEngine::Texture3D);
    REDER_ASSEMBLY_CLASS(RederEngine::Texture2DArray);
    REDER_ASSEMBLY_CLASS(RederEngine::CubemapArray);
    REDER_ASSEMBLY_CLASS(RederEngine::RenderTexture);
    REDER_ASSEMBLY_CLASS(RederEngine::Material);
    REDER_ASSEMBLY_CLASS(RederEngine::MaterialPropertyBlock);
    REDER_ASSEMBLY_CLASS(RederEngine::ComputeShader);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::SortingLayer);
    REDER_ASSEMBLY_CLASS(RederEngine::ReflectionProbe);
    REDER_ASSEMBLY_CLASS(RederEngine::ReflectionProbe::ProbeChangedHandler);
    REDER_ASSEMBLY_CLASS(RederEngine::ReflectionProbe::DefaultReflectionSetHandler);
    REDER_ASSEMBLY_CLASS(RederEngine::SpriteLayoutData);
    REDER_ASSEMBLY_CLASS(RederEngine::U2D::SpriteAtlasManager);
    REDER_ASSEMBLY_CLASS(RederEngine::U2D::SpriteAtlasManager::AtlasCallback);
    REDER_ASSEMBLY_CLASS(RederEngine::U2D::SpriteAtlasManager::AtlasRequestedHandler);
    REDER_ASSEMBLY_CLASS(RederEngine::Profiling::Memory::Experimental::SnapshotMetadata);
    REDER_ASSEMBLY_CLASS(RederEngine::Profiling::Memory::Experimental::MemoryProfiler);
    REDER_ASSEMBLY_CLASS(RederEngine::Profiling::Memory::Experimental::MemoryProfiler::SnapshotFinishedCallback);
    REDER_ASSEMBLY_CLASS(RederEngine::Profiling::Memory::Experimental::MemoryProfiler::CreateMetadataCallback);
    REDER_ASSEMBLY_CLASS(RederEngine::SendMouseEvents);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::SendMouseEvents::HitInfo);
    REDER_ASSEMBLY_CLASS(RederEngine::Experimental::Rendering::GraphicsFormatUtility);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::RenderTextureDescriptor);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::Experimental::Rendering::ScriptableRenderContext);
    REDER_ASSEMBLY_CLASS(RederEngine::Experimental::Rendering::IPipeline);
    REDER_ASSEMBLY_CLASS(RederEngine::Experimental::Rendering::IPipelineAsset);
    REDER_ASSEMBLY_CLASS(RederEngine::Experimental::Rendering::RenderPipelineManager);
    REDER_ASSEMBLY_CLASS(RederEngine::Experimental::Rendering::SupportedRenderingFeatures);
    REDER_ASSEMBLY_CLASS(RederEngine::Experimental::Rendering::IRuntimeReflectionSystem);
    REDER_ASSEMBLY_CLASS(RederEngine::Experimental::Rendering::ScriptableRuntimeReflectionSystemWrapper);
    REDER_ASSEMBLY_CLASS(RederEngine::Experimental::Rendering::ScriptableRuntimeReflectionSystemSettings);
    REDER_ASSEMBLY_CLASS(RederEngine::Experimental::Rendering::BuiltinRuntimeReflectionSystem);
    REDER_ASSEMBLY_CLASS(RederEngine::Camera::CameraCallback);
    REDER_ASSEMBLY_CLASS(RederEngine::Display);
    REDER_ASSEMBLY_CLASS(RederEngine::Display::DisplaysUpdatedDelegate);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::CursorLockMode);
    REDER_ASSEMBLY_CLASS(RederEngine::Cursor);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::CullingGroupEvent);
    REDER_ASSEMBLY_CLASS(RederEngine::CullingGroup);
    REDER_ASSEMBLY_CLASS(RederEngine::CullingGroup::StateChanged);
    REDER_ASSEMBLY_CLASS(RederEngine::Graphics);
    REDER_ASSEMBLY_CLASS(RederEngine::Gizmos);
    REDER_ASSEMBLY_CLASS(RederEngine::GeometryUtility);
REDER_ASSEMBLY_END()
