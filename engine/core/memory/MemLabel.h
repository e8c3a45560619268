// Memory labels: every native allocation names one, every free names the same one.
// The identifiers and display names below are fixed; stored reports and tools use them.
#pragma once
#include <cstdint>

// X(identifier, display name) for the 151 built-in labels, in identifier order.
#define REDER_BUILTIN_MEM_LABELS(X) \
    X(TempLabels, "TempLabels") \
    X(TempAlloc, "TempAlloc") \
    X(TempJobAlloc, "TempJobAlloc") \
    X(TempOverflow, "TempOverflow") \
    X(TempBackgroundJobAlloc, "TempBackgroundJobAlloc") \
    X(RegularLabels, "RegularLabels") \
    X(Default, "Default") \
    X(Permanent, "Permanent") \
    X(Log, "Log") \
    X(NewDelete, "NewDelete") \
    X(MallocFree, "MallocFree") \
    X(Thread, "Thread") \
    X(PVS, "PVS") \
    X(Manager, "Manager") \
    X(DynamicGeometry, "DynamicGeometry") \
    X(VertexData, "VertexData") \
    X(ImmediateGeometry, "ImmediateGeometry") \
    X(Geometry, "Geometry") \
    X(BatchedGeometry, "BatchedGeometry") \
    X(Particles, "Particles") \
    X(VFX, "VFX") \
    X(Texture, "Texture") \
    X(Shader, "Shader") \
    X(Material, "Material") \
    X(TextureCache, "TextureCache") \
    X(GfxDevice, "GfxDevice") \
    X(GfxThread, "GfxThread") \
    X(Animation, "Animation") \
    X(Audio, "Audio") \
    X(AudioData, "AudioData") \
    X(AudioProcessing, "AudioProcessing") \
    X(AudioTemp, "AudioTemp") \
    X(FMOD, "FMOD") \
    X(FMODStream, "FMODStream") \
    X(FMODSample, "FMODSample") \
    X(FMODExtraDSP, "FMODExtraDSP") \
    X(Font, "Font") \
    X(FontEngine, "FontEngine") \
    X(Physics, "Physics") \
    X(Physics2D, "Physics2D") \
    X(Serialization, "Serialization") \
    X(Input, "Input") \
    X(IO, "IO") \
    X(IO2, "IO2") \
    X(ThreadStack, "ThreadStack") \
    X(JobScheduler, "JobScheduler") \
    X(TextAsset, "TextAsset") \
    X(GarbageCollector, "GarbageCollector") \
    X(GLib, "GLib") \
    X(GLibImage, "GLibImage") \
    X(Mono, "Mono") \
    X(MonoCode, "MonoCode") \
    X(ScriptingNativeRuntime, "ScriptingNativeRuntime") \
    X(BaseObject, "BaseObject") \
    X(Resource, "Resource") \
    X(Renderer, "Renderer") \
    X(Transform, "Transform") \
    X(File, "File") \
    X(Network, "Network") \
    X(WebCam, "WebCam") \
    X(Profiler, "Profiler") \
    X(MemoryProfiler, "MemoryProfiler") \
    X(MemoryProfilerString, "MemoryProfilerString") \
    X(Culling, "Culling") \
    X(Skinning, "Skinning") \
    X(Terrain, "Terrain") \
    X(TerrainPhysics, "TerrainPhysics") \
    X(Wind, "Wind") \
    X(Shadow, "Shadow") \
    X(STL, "STL") \
    X(String, "String") \
    X(StaticString, "StaticString") \
    X(DynamicArray, "DynamicArray") \
    X(HashMap, "HashMap") \
    X(Pair, "Pair") \
    X(UTF16String, "UTF16String") \
    X(Utility, "Utility") \
    X(Curl, "Curl") \
    X(PoolAlloc, "PoolAlloc") \
    X(AI, "AI") \
    X(TypeTree, "TypeTree") \
    X(ScriptManager, "ScriptManager") \
    X(Sprites, "Sprites") \
    X(SpriteAtlas, "SpriteAtlas") \
    X(GI, "GI") \
    X(Vovu, "Vovu") \
    X(ClusterRenderer, "ClusterRenderer") \
    X(ClusterInput, "ClusterInput") \
    X(Director, "Director") \
    X(GPUMemory, "GPUMemory") \
    X(CloudService, "CloudService") \
    X(WebRequest, "WebRequest") \
    X(VR, "VR") \
    X(AR, "AR") \
    X(SceneManager, "SceneManager") \
    X(Video, "Video") \
    X(LazyScriptCache, "LazyScriptCache") \
    X(Tilemap, "Tilemap") \
    X(Speech, "Speech") \
    X(SceneLoad, "SceneLoad") \
    X(ManagedAttributeManager, "ManagedAttributeManager") \
    X(TextureStreaming, "TextureStreaming") \
    X(iOSReplayKit, "iOSReplayKit") \
    X(NativeArray, "NativeArray") \
    X(ScreenCapture, "ScreenCapture") \
    X(Camera, "Camera") \
    X(Secure, "Secure") \
    X(Yoga, "Yoga") \
    X(Image, "Image") \
    X(CrashReporter, "CrashReporter") \
    X(Test, "Test") \
    X(EditorGui, "EditorGui") \
    X(EditorUtility, "EditorUtility") \
    X(VersionControl, "VersionControl") \
    X(UndoBuffer, "UndoBuffer") \
    X(Undo, "Undo") \
    X(AssetDatabase, "AssetDatabase") \
    X(AssetUsage, "AssetUsage") \
    X(StreamingManager, "StreamingManager") \
    X(PreviewImage, "PreviewImage") \
    X(AssetImporter, "AssetImporter") \
    X(RestService, "RestService") \
    X(FBXImporter, "FBXImporter") \
    X(EditorGi, "EditorGi") \
    X(ProgressiveLightmapper, "ProgressiveLightmapper") \
    X(Yaml, "Yaml") \
    X(License, "License") \
    X(RederConnect, "RederConnect") \
    X(WebViewCallback, "WebViewCallback") \
    X(Collab, "Collab") \
    X(Upm, "Upm") \
    X(DrivenProperties, "DrivenProperties") \
    X(HubClient, "HubClient") \
    X(WebSocketClient, "WebSocketClient") \
    X(LocalIPC, "LocalIPC") \
    X(ProfilerEditor, "ProfilerEditor") \
    X(Bootstrap, "Bootstrap") \
    X(PS4ShaderUcode, "PS4ShaderUcode") \
    X(TLS, "TLS") \
    X(XboxOneGpuOnionMemory, "XboxOneGpuOnionMemory") \
    X(XboxOneGpuGarlicMemory, "XboxOneGpuGarlicMemory") \
    X(InvalidAlloc, "InvalidAlloc") \
    X(SketchUp, "SketchUp") \
    X(SpatialMapping, "SpatialMapping") \
    X(GestureRecognition, "GestureRecognition") \
    X(HolographicPersistence, "HolographicPersistence") \
    X(HolographicSharing, "HolographicSharing") \
    X(HolographicAnchors, "HolographicAnchors") \
    X(Licensing, "Licensing") \
    X(AssetReference, "AssetReference") \
    X(CachingManager, "CachingManager") \

enum MemLabelIdentifier : int32_t
{
#define REDER_MEM_LABEL_ENUM(name, text) kMem##name##Id,
    REDER_BUILTIN_MEM_LABELS(REDER_MEM_LABEL_ENUM)
#undef REDER_MEM_LABEL_ENUM
    kMemLabelCount
};
static_assert(kMemLabelCount == 151, "151 built-in labels");
static_assert(kMemBootstrapId == 136 && kMemStringId == 70 && kMemBaseObjectId == 53, "label numbering");

struct MemLabelId
{
    int32_t identifier;
    constexpr bool operator==(const MemLabelId& o) const { return identifier == o.identifier; }
};

#define REDER_MEM_LABEL_CONST(name, text) inline constexpr MemLabelId kMem##name{kMem##name##Id};
REDER_BUILTIN_MEM_LABELS(REDER_MEM_LABEL_CONST)
#undef REDER_MEM_LABEL_CONST

// Display name of a label for reports: the built-in name, or "Custom" above 150.
const char* GetMemLabelName(MemLabelId label);
