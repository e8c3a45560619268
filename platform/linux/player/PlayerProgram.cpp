#include "platform/linux/player/PlayerProgram.h"
#include "platform/linux/crunch/CrunchKit.h"
#include <iterator>
#include <vector>
#include "api/assetbundle/AssetBundle.h"
#include "api/core/CoreModule.h"
#include "api/jsonserialize/JsonUtility.h"
#include "api/physics2d/Physics2DModule.h"
#include "engine/audio/AudioClip.h"
#include "api/physics3d/PhysicsModule.h"
#include "api/audio/AudioModule.h"
#include "engine/audio/AudioManager.h"
#include "engine/audio/banks/bindings/SoundEngineBindings.h"
#include "engine/audio/AudioModule.h"
#include "api/ui/UIModule.h"
#include "api/web/WebRequestModule.h"
#include "api/animation/AnimationModule.h"
#include "api/director/DirectorModule.h"
#include "engine/animation/clips/AnimationClip.h"
#include "engine/animation/components/Animation.h"
#include "engine/animation/components/Animator.h"
#include "engine/animation/components/AnimatorController.h"
#include "engine/animation/components/AnimatorOverrideController.h"
#include "engine/animation/components/AvatarMask.h"
#include "engine/animation/components/ParticleSystemAnimationBinding.h"
#include "engine/animation/components/RectTransformAnimationBinding.h"
#include "engine/animation/components/bindings/AnimationBindings.h"
#include "engine/animation/director/PlayableDirector.h"
#include "engine/animation/director/bindings/DirectorBindings.h"
#include "api/imgui/IMGUIModule.h"
#include "engine/ui/imgui/bindings/IMGUIBindings.h"
#include "engine/ui/imgui/IMGUIModule.h"
#include "engine/animation/constraints/ConstraintManager.h"
#include "engine/animation/playables/PlayableGraphManager.h"
#include "engine/core/modules/ModuleRegistration.h"
#include "engine/gfx/PlayerSurfaces.h"
#include "platform/ios/app/RenderingApi.h"
#include "engine/gfx/metal/GfxDeviceMetal.h"
#include "engine/materials/ComputeShader.h"
#include "engine/materials/GrabPassPool.h"
#include "engine/materials/Material.h"
#include "engine/bundles/AssetBundle.h"
#include "engine/bundles/AssetBundleBindings.h"
#include "engine/bundles/AssetBundleManager.h"
#include "engine/bundles/AssetBundleManifest.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/FixedJoint2D.h"
#include "engine/physics2d/HingeJoint2D.h"
#include "engine/physics2d/Physics2DSettings.h"
#include "engine/physics2d/PhysicsMaterial2D.h"
#include "engine/physics2d/PolygonCollider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics2d/SliderJoint2D.h"
#include "engine/physics2d/SpringJoint2D.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/PhysicsManager.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/player/PlayerClasses.h"
#include "engine/player/PlayerStartup.h"
#include "engine/textures/CustomRenderTextureManager.h"
#include "engine/textures/TextureStreaming.h"
#include "engine/player/QualitySettings.h"
#include "engine/player/scenes/PreloadData.h"
#include "engine/player/scenes/RuntimeInitializeOnLoadManager.h"
#include "engine/physics2d/bindings/Physics2DBindings.h"
#include "engine/physics3d/bindings/Physics3DBindings.h"
#include "engine/audio/bindings/AudioBindings.h"
#include "api/video/VideoModule.h"
#include "api/social/GameCenterModule.h"
#include "engine/social/GameCenterBridge.h"
#include "engine/social/bindings/GameCenterBindings.h"
#include "engine/video/VideoClip.h"
#include "engine/video/VideoManager.h"
#include "engine/video/VideoPlayer.h"
#include "engine/video/bindings/VideoBindings.h"
#include "engine/player/scenes/SceneManagerBindings.h"
#include "engine/render/mesh/MeshBindings.h"
#include "engine/render/renderer/RendererBindings.h"
#include "engine/render/sprites/SpriteBindings.h"
#include "engine/render/batching/ShaderVariantCollection.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/camera/CameraModule.h"
#include "engine/render/camera/CameraBindings.h"
#include "engine/render/bindings/GraphicsBindings.h"
#include "engine/render/bindings/ScreenBindings.h"
#include "platform/ios/display/DisplayBindings.h"
#include "engine/render/gi/EnlightenRuntimeManager.h"
#include "engine/animation/renderer/RendererAnimationBindings.h"
#include "engine/render/flares/Flare.h"
#include "engine/render/flares/FlareLayer.h"
#include "engine/render/layers/GUIElement.h"
#include "engine/render/layers/GUILayer.h"
#include "engine/render/renderer/RendererTextureStreaming.h"
#include "engine/render/scenelighting/LightProbes.h"
#include "engine/render/scenelighting/LightProbesBindings.h"
#include "engine/render/scenelighting/LightmapSettings.h"
#include "engine/render/scenelighting/RenderSettings.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/bindings/UIBindings.h"
#include "engine/web/bindings/WebRequestBindings.h"
#include "engine/web/bindings/WebRequestModules.h"
#include "engine/web/bindings/TlsModule.h"
#include "engine/analytics/AnalyticsModule.h"
#include "engine/analytics/ConnectSettingsManager.h"
#include "engine/analytics/bindings/AnalyticsBindings.h"
#include "api/analytics/AnalyticsScriptModule.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/render/modules/TerrainTreeVFXRegistrations.h"
#include "engine/render/probes/ReflectionProbeScriptEvents.h"
#include "engine/render/camera/CameraScriptEvents.h"
#include "engine/render/targets/CustomRenderTexture.h"
#include "engine/render/wind/TreeWindRegistry.h"
#include "engine/render/wind/WindManager.h"
#include "engine/render/mesh/MeshFilter.h"
#include "engine/render/probes/ReflectionProbe.h"
#include "engine/render/renderer/LineRenderer.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/particles/ParticlesModule.h"
#include "engine/render/renderer/MeshRenderer.h"
#include "engine/render/renderer/Renderer.h"
#include "engine/render/renderer/SpriteRenderer.h"
#include "engine/render/renderer/TrailRenderer.h"
#include "engine/render/skinning/SkinnedMeshRenderer.h"
#include "engine/render/sprites/Sprite.h"
#include "engine/render/sprites/SpriteAtlas.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/behaviours/MonoBehaviourBindings.h"
#include "engine/scripting/behaviours/MonoScript.h"
#include "engine/scripting/behaviours/TextAsset.h"
#include "engine/scripting/bindings/BootConfigDataBindings.h"
#include "engine/scripting/bindings/DebugLogHandlerBindings.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/bindings/core/CoreBindings.h"
#include "engine/scripting/bindings/NativeClassRegistration.h"
#include "engine/scripting/bindings/PlayerPrefs.h"
#include "engine/scripting/json/JsonUtilityBindings.h"
#include "engine/scripting/services/RequiredComponentList.h"
#include "engine/shaders/ScriptMapper.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/textures/Cubemap.h"
#include "engine/textures/AsyncGPUReadback.h"
#include "engine/textures/CubemapArray.h"
#include "engine/textures/ImageConversion.h"
#include "engine/textures/RenderTexture.h"
#include "engine/textures/ScreenCapture.h"
#include "engine/textures/Texture2DArray.h"
#include "engine/textures/Texture3D.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TexturesModule.h"
#include "engine/web/RederWebRequest.h"
#include "engine/web/TransportStartup.h"
#include "platform/linux/player/PlayerGame.h"
#include "engine/render/bindings/TextureBindings.h"
#include "engine/render/bindings/MaterialBindings.h"
#include "engine/render/camera/ScriptableRenderContextBindings.h"
#if REDER_HAS_GLES
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/gles/GfxDeviceGLES.h"
#include "engine/gfx/gles/PlayerSurfacesGLES.h"
#include "engine/gfx/gles/HostGLES.h"
#include "platform/ios/display/DisplaySurfaceGLES.h"
#include "engine/ui/text/Font.h"
#include "engine/ui/text/GUIText.h"
#include "engine/ui/text/TextMesh.h"
#include "engine/ui/bindings/TextBindings.h"
#include "api/text/TextRenderingModule.h"
#include "api/particles/ParticleSystemModule.h"
#include "engine/particles/bindings/ParticleSystemBindings.h"
#include "packages/timeline/TimelineAssembly.h"
#include "packages/ui-toolkit/core/UIToolkit.h"
#endif

namespace
{
// The scripting manager, script components, scene loading, 2D physics, shaders, textures, cameras,
// renderers and meshes; the object model's and the player's own classes are registered by the
// engine itself.
const NativeClassEntry kNativeClasses[] = {
    {&MonoManager::RegisterClass, "Core"},
    {&TextAsset::RegisterClass, "Core"},
    {&MonoScript::RegisterClass, "Core"},
    {&MonoBehaviour::RegisterClass, "Core"},
    {&PreloadData::RegisterClass, "Core"},
    {&RuntimeInitializeOnLoadManager::RegisterClass, "Core"},
    {&Shader::RegisterClass, "Core"},
    {&ScriptMapper::RegisterClass, "Core"},
    {&Material::RegisterClass, "Core"},
    {&ComputeShader::RegisterClass, "Core"},
    {&ShaderVariantCollection::RegisterClass, "Core"},
    {&AssetBundle::RegisterClass, "AssetBundle"},
    {&AssetBundleManifest::RegisterClass, "AssetBundle"},
    {&ConnectSettingsManager::RegisterClass, "RederConnect"},
    {&AudioManager::RegisterClass, "Audio"},
    {&SampleClip::RegisterClass, "Audio"},
    {&AudioClip::RegisterClass, "Audio"},
    {&AudioBehaviour::RegisterClass, "Audio"},
    {&AudioSource::RegisterClass, "Audio"},
    {&AudioListener::RegisterClass, "Audio"},
    {&Physics2DSettings::RegisterClass, "Physics2D"},
    {&PhysicsMaterial2D::RegisterClass, "Physics2D"},
    {&Rigidbody2D::RegisterClass, "Physics2D"},
    {&Collider2D::RegisterClass, "Physics2D"},
    {&BoxCollider2D::RegisterClass, "Physics2D"},
    {&CircleCollider2D::RegisterClass, "Physics2D"},
    {&PolygonCollider2D::RegisterClass, "Physics2D"},
    {&Joint2D::RegisterClass, "Physics2D"},
    {&AnchoredJoint2D::RegisterClass, "Physics2D"},
    {&HingeJoint2D::RegisterClass, "Physics2D"},
    {&SpringJoint2D::RegisterClass, "Physics2D"},
    {&FixedJoint2D::RegisterClass, "Physics2D"},
    {&SliderJoint2D::RegisterClass, "Physics2D"},
    {&PhysicsManager::RegisterClass, "Physics"},
    {&Rigidbody::RegisterClass, "Physics"},
    {&Collider::RegisterClass, "Physics"},
    {&BoxCollider::RegisterClass, "Physics"},
    {&SphereCollider::RegisterClass, "Physics"},
    {&Texture::RegisterClass, "Core"},
    {&Texture2D::RegisterClass, "Core"},
    {&RenderTexture::RegisterClass, "Core"},
    {&CustomRenderTexture::RegisterClass, "Core"},
    {&LowerResBlitTexture::RegisterClass, "Core"},
    {&Cubemap::RegisterClass, "Core"},
    {&LayeredTexture::RegisterClass, "Core"},
    {&Texture3D::RegisterClass, "Core"},
    {&Texture2DArray::RegisterClass, "Core"},
    {&CubemapArray::RegisterClass, "Core"},
    {&Camera::RegisterClass, "Core"},
    {&Renderer::RegisterClass, "Core"},
    {&MeshRenderer::RegisterClass, "Core"},
    {&SpriteRenderer::RegisterClass, "Core"},
    {&Mesh::RegisterClass, "Core"},
    {&MeshFilter::RegisterClass, "Core"},
    {&Sprite::RegisterClass, "Core"},
    {&SpriteAtlas::RegisterClass, "Core"},
    {&SkinnedMeshRenderer::RegisterClass, "Core"},
    {&LineRenderer::RegisterClass, "Core"},
    {&ParticleSystem::RegisterClass, "ParticleSystem"},
    {&ParticleSystemRenderer::RegisterClass, "ParticleSystem"},
    {&TrailRenderer::RegisterClass, "Core"},
    {&FlareLayer::RegisterClass, "Core"},
    {&Flare::RegisterClass, "Core"},
    {&ReflectionProbe::RegisterClass, "Core"},
    {&GUIElement::RegisterClass, "Core"},
    {&GUILayer::RegisterClass, "Core"},
    {&RenderSettings::RegisterClass, "Core"},
    {&LightmapSettings::RegisterClass, "Core"},
    {&LightProbes::RegisterClass, "Core"},
    {&UI::Canvas::RegisterClass, "UI"},
    {&UI::CanvasRenderer::RegisterClass, "UI"},
    {&UI::CanvasGroup::RegisterClass, "UI"},
    {&TextRendering::Font::RegisterClass, "TextRendering"},
    {&Motion::RegisterClass, "Animation"},
    {&AnimationClip::RegisterClass, "Animation"},
    {&Animation::RegisterClass, "Animation"},
    {&AvatarMask::RegisterClass, "Animation"},
    {&RuntimeAnimatorController::RegisterClass, "Animation"},
    {&AnimatorOverrideController::RegisterClass, "Animation"},
    {&AnimatorController::RegisterClass, "Animation"},
    {&Animator::RegisterClass, "Animation"},
    {&PlayableDirector::RegisterClass, "Director"},
    {&TextRendering::TextMesh::RegisterClass, "TextRendering"},
    {&TextRendering::GUIText::RegisterClass, "TextRendering"},
    {&VideoClip::RegisterClass, "Video"},
    {&VideoPlayer::RegisterClass, "Video"},
};

const InternalCallClassEntry kInternalCallClasses[] = {
    {"RederEngine.BootConfigData", &RegisterBootConfigDataInternalCalls},
    {"RederEngine.DebugLogHandler", &RegisterDebugLogHandlerInternalCalls},
    {"RederEngine.MonoBehaviour", &RegisterMonoBehaviourInternalCalls},
    {"RederEngine.AssetBundle", &RegisterAssetBundleInternalCalls},
    {"RederEngine.AsyncOperation", &RegisterAsyncOperationInternalCalls},
    {"RederEngine.SceneManagement.SceneManager", &RegisterSceneManagerInternalCalls},
    {"RederEngine.ImageConversion", &RegisterImageConversionInternalCalls},
    {"RederEngine.ScreenCapture", &RegisterScreenCaptureInternalCalls},
    kJsonUtilityBindingClass,
    {"RederEngine.Mesh", &RegisterMeshInternalCalls},
    {"RederEngine.MeshFilter", &RegisterMeshFilterInternalCalls},
    {"RederEngine.Renderer", &RegisterRendererInternalCalls},
    {"RederEngine.SkinnedMeshRenderer", &RegisterSkinnedMeshRendererInternalCalls},
    {"RederEngine.LineRenderer", &RegisterLineRendererInternalCalls},
    {"RederEngine.TrailRenderer", &RegisterTrailRendererInternalCalls},
    {"RederEngine.SpriteRenderer", &RegisterSpriteRendererInternalCalls},
    {"RederEngine.SortingLayer", &RegisterSortingLayerInternalCalls},
    {"RederEngine.Experimental.Rendering.BuiltinRuntimeReflectionSystem", &RegisterBuiltinRuntimeReflectionSystemInternalCalls},
    {"RederEngine.Sprite", &RegisterSpriteInternalCalls},
    {"RederEngine.Camera", &RegisterCameraInternalCalls},
    {"RederEngine.LightmapSettings", &RegisterLightmapSettingsInternalCalls},
    {"RederEngine.LightProbes", &RegisterLightProbesInternalCalls},
    {"RederEngine.GeometryUtility", &RegisterGeometryUtilityInternalCalls},
    {"RederEngine.GUILayer", &RegisterGUILayerInternalCalls},
    {"RederEngine.Screen", &RegisterScreenInternalCalls},
    {"RederEngine.Cursor", &RegisterCursorInternalCalls},
    {"RederEngine.Display", &RegisterDisplayInternalCalls},
    {"RederEngine.Graphics", &RegisterGraphicsInternalCalls},
    {"RederEngine.Texture", &RegisterTextureInternalCalls},
    {"RederEngine.Texture2D", &RegisterTexture2DInternalCalls},
    {"RederEngine.Cubemap", &RegisterCubemapInternalCalls},
    {"RederEngine.Texture3D", &RegisterTexture3DInternalCalls},
    {"RederEngine.Texture2DArray", &RegisterTexture2DArrayInternalCalls},
    {"RederEngine.CubemapArray", &RegisterCubemapArrayInternalCalls},
    {"RederEngine.RenderTexture", &RegisterRenderTextureInternalCalls},
    {"RederEngine.Experimental.Rendering.GraphicsFormatUtility", &RegisterGraphicsFormatUtilityInternalCalls},
    {"RederEngine.U2D.SpriteAtlasManager", &RegisterSpriteAtlasManagerInternalCalls},
    {"RederEngine.U2D.SpriteAtlas", &RegisterSpriteAtlasInternalCalls},
    {"RederEngine.Material", &RegisterMaterialInternalCalls},
    {"RederEngine.MaterialPropertyBlock", &RegisterMaterialPropertyBlockInternalCalls},
    {"RederEngine.Shader", &RegisterShaderInternalCalls},
    {"RederEngine.ComputeShader", &RegisterComputeShaderInternalCalls},
    {"RederEngine.CullingGroup", &RegisterCullingGroupInternalCalls},
    {"RederEngine.Experimental.Rendering.ScriptableRenderContext", &RegisterScriptableRenderContextInternalCalls},
    {"RederEngine.Experimental.Rendering.ScriptableRuntimeReflectionSystemSettings", &RegisterScriptableRuntimeReflectionSystemSettingsInternalCalls},
};

// The core bindings' classes, the 2D physics module's, then those of the modules above.
const std::vector<InternalCallClassEntry>& AllInternalCallClasses()
{
    static const std::vector<InternalCallClassEntry> classes = [] {
        std::vector<InternalCallClassEntry> all(kCoreBindingClasses, kCoreBindingClasses + kCoreBindingClassCount);
        all.insert(all.end(), kPhysics2DBindingClasses, kPhysics2DBindingClasses + kPhysics2DBindingClassCount);
        all.insert(all.end(), kPhysics3DBindingClasses, kPhysics3DBindingClasses + kPhysics3DBindingClassCount);
        all.insert(all.end(), kUIBindingClasses, kUIBindingClasses + kUIBindingClassCount);
        all.insert(all.end(), kWebRequestBindingClasses, kWebRequestBindingClasses + kWebRequestBindingClassCount);
        all.insert(all.end(), kAnalyticsBindingClasses, kAnalyticsBindingClasses + kAnalyticsBindingClassCount);
        all.insert(all.end(), kAnimationBindingClasses, kAnimationBindingClasses + kAnimationBindingClassCount);
        all.insert(all.end(), kDirectorBindingClasses, kDirectorBindingClasses + kDirectorBindingClassCount);
        all.insert(all.end(), kIMGUIBindingClasses, kIMGUIBindingClasses + kIMGUIBindingClassCount);
        all.insert(all.end(), kTextBindingClasses, kTextBindingClasses + kTextBindingClassCount);
        all.insert(all.end(), kSoundEngineBindingClasses, kSoundEngineBindingClasses + kSoundEngineBindingClassCount);
        all.insert(all.end(), kParticleSystemBindingClasses, kParticleSystemBindingClasses + kParticleSystemBindingClassCount);
        all.insert(all.end(), kAudioBindingClasses, kAudioBindingClasses + kAudioBindingClassCount);
        all.insert(all.end(), kVideoBindingClasses, kVideoBindingClasses + kVideoBindingClassCount);
        all.insert(all.end(), kGameCenterBindingClasses, kGameCenterBindingClasses + kGameCenterBindingClassCount);
        all.insert(all.end(), std::begin(kInternalCallClasses), std::end(kInternalCallClasses));
        return all;
    }();
    return classes;
}

// The engine's assemblies, then the game's scripts.
const ManagedAssemblyEntry kAssemblies[] = {
    kRederEngineAssemblies[0],
    kRederEngineAssemblies[1],
    kAssetBundleModuleAssembly,
    kJSONSerializeModuleAssembly,
    kPhysics2DModuleAssembly,
    kPhysicsModuleAssembly,
    kUIModuleAssembly,
    kWebRequestModuleAssembly,
    kWebRequestAssetBundleModuleAssembly,
    kWebRequestWWWModuleAssembly,
    kAnalyticsModuleAssembly,
    kAnimationModuleAssembly,
    kDirectorModuleAssembly,
    kIMGUIModuleAssembly,
    kTextRenderingModuleAssembly,
    kParticleSystemModuleAssembly,
    kUIToolkitAssembly,
    kTimelineAssembly,
    kAudioModuleAssembly,
    kVideoModuleAssembly,
    kGameCenterModuleAssembly,
    {"Assembly-CSharp.dll", &RegisterPlayerGameAssembly},
};
// Engine modules are type 2, game script assemblies type 1.
const int32_t kAssemblyTypes[] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1};
static_assert(std::size(kAssemblyTypes) == std::size(kAssemblies));

void RegisterAssetBundleModuleStatic()
{
    RegisterAssetBundleModule(GetModuleRegistrationCallbacks());
}

void RegisterParticleSystemModuleStatic()
{
    RegisterParticleSystemModule(GetModuleRegistrationCallbacks());
}

void RegisterIMGUIModuleStatic()
{
    RegisterIMGUIModule(GetModuleRegistrationCallbacks());
}

void RegisterWebRequestModuleStatic()
{
    RegisterWebRequestModule(GetModuleRegistrationCallbacks());
    RegisterWebRequestAudioModule(GetModuleRegistrationCallbacks());
    RegisterWebRequestWWWModule(GetModuleRegistrationCallbacks());
}

void RegisterTlsModuleStatic()
{
    RegisterTlsModule(GetModuleRegistrationCallbacks());
}

void RegisterGameCenterModuleStatic()
{
    RegisterGameCenterModule(GetModuleRegistrationCallbacks());
}

void RegisterAnalyticsModuleStatic()
{
    RegisterAnalyticsModule(GetModuleRegistrationCallbacks());
}

// The Metal back end (on the Linux stand-in) sits above the graphics layer too.
void RegisterMetalBackEndStatic()
{
    SetMetalDeviceCreator([](int) { return CreateGfxDeviceMetal(); });
    SetPlayerSurfaceApiSource(&RederSelectedRenderingAPI);
}

#if REDER_HAS_GLES
// The OpenGL ES back end sits above the graphics layer: the program hands its creator down.
void RegisterGLESBackEndStatic()
{
    SetGLESDeviceCreator(&CreateGfxDeviceGLES);
    SetSelectedRenderingApiSource(&RederSelectedRenderingAPI);
    RegisterPlayerSurfacesGLES();
    InstallGLESContextHooks();
}
#endif

// The quality level a script stored for the next start.
int32_t ReadQualityPreference(const char* key, int32_t defaultValue)
{
    return PlayerPrefs::GetInt(key, defaultValue);
}

void RegisterTexturesModuleStatic()
{
    RegisterTexturesModule();
    SetCrunchDecoder(&GetCrunchKitDecoder());
    InstallTextureStreaming();
    InstallRendererTextureStreaming();
    InstallCustomRenderTextures();
    InstallCustomRenderTextureUpdates();
    RegisterImageConversionModule(GetModuleRegistrationCallbacks());
    RegisterScreenCaptureModule(GetModuleRegistrationCallbacks());
    AsyncGPUReadbackManager::Create();
    InstallPooledGrabPassEnvironment();
    SetQualityPreferenceQuery(&ReadQualityPreference);
}

// The readback manager goes with the engine: pending requests finish, nodes and manager are freed.
RuntimeInitializeAndCleanup s_AsyncReadbackCleanUp(nullptr, [](void*) { AsyncGPUReadbackManager::Destroy(); });

// Wind, tree wind and the terrain, tree and effect registrations: made once the property-name,
// keyword and tag tables exist; the run-time clean-up walk releases them.
void RegisterWindAndTerrainStatic()
{
    CreateWindManager();
    CreateTreeWindRegistry();
    CreateTerrainTreeVFXRegistrations();
}
RuntimeInitializeAndCleanup s_WindAndTerrainCleanUp(nullptr, [](void*) {
    DestroyTerrainTreeVFXRegistrations();
    DestroyTreeWindRegistry();
    DestroyWindManager();
});

// The animation modules go at engine clean-up, after every object: the legacy manager with its
// loop steps, the module interface and the binding cache.
RuntimeInitializeAndCleanup s_AnimationModuleCleanUp(nullptr, [](void*) { CleanupAnimationModule(); });

void CreateGlobalShaderStateStatic()
{
    CreateGlobalShaderState();
}
RuntimeInitializeAndCleanup s_GlobalShaderStateCleanUp(nullptr, [](void*) { DestroyGlobalShaderState(); });

void (*const kStaticModules[])() = {
    // Shader globals (the GUI clip texture, the GUI and canvas passes' global values): without them
    // every draw that takes its pass context from the global state is skipped.
    &CreateGlobalShaderStateStatic,
    &RegisterModuleRequiredComponentsStatic,
    &RegisterShadersModuleStatic,
    &RegisterAssetBundleModuleStatic,
    &RegisterParticleSystemModuleStatic,
    &RegisterAudioModule,
    &RegisterTexturesModuleStatic,
    &RegisterCameraModule,
    &InstallReflectionProbeScriptEvents,
    &InstallCameraScriptEvents,
    // Real-time GI: its manager is published before any scene loads; it goes at engine clean-up.
    &InitializeEnlightenModule,
    &RegisterMetalBackEndStatic,
#if REDER_HAS_GLES
    &RegisterGLESBackEndStatic,
#endif
    &RegisterWindAndTerrainStatic,
    &InstallCanvasWillRenderEvent,
    &RegisterTextRenderingModuleStatic,
    &InitializeDirectorModule,
    &InitializeConstraintModule,
    &RegisterAnimationModule,
    // Renderer bindings go to the animation module once it is published.
    &RegisterRendererAnimationBindings,
    &RegisterParticleSystemAnimationBinding,
    &RegisterRectTransformAnimationBinding,
    &RegisterNetworkTransportModule,
    &RegisterWebRequestModuleStatic,
    &RegisterTlsModuleStatic,
    &RegisterAnalyticsModuleStatic,
    &InstallAnalyticsScriptNotifications,
    &InstallManagedRedirectResolver,
    &RegisterIMGUIModuleStatic,
    &InitializeVideoModule,
    &InstallGameTouchUiTest,
    &RegisterGameCenterModuleStatic,
};

PlayerProgramLists MakeLists()
{
    PlayerProgramLists lists;
    lists.internalCallClasses = AllInternalCallClasses().data();
    lists.internalCallClassCount = AllInternalCallClasses().size();
    lists.nativeClasses = kNativeClasses;
    lists.nativeClassCount = std::size(kNativeClasses);
    lists.staticModules = kStaticModules;
    lists.staticModuleCount = std::size(kStaticModules);
    lists.assemblies = kAssemblies;
    lists.assemblyCount = std::size(kAssemblies);
    lists.assemblyTypes = kAssemblyTypes;
    return lists;
}
} // namespace

const PlayerProgramLists& GetPlayerProgramLists()
{
    static const PlayerProgramLists s_Lists = MakeLists();
    return s_Lists;
}

void RegisterPlayerProgramClasses()
{
    SetNativeClassList(kNativeClasses, std::size(kNativeClasses));
    RegisterAllNativeClasses();
    RegisterPlayerClasses();
}
