#include "engine/player/PlayerSettings.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/logging/LogSystem.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/player/CursorState.h"
#include "engine/player/PlayerStartup.h"
#include "engine/serialize/FieldRenameRegistry.h"

class Sprite;
// Textures and sprites are not linked into the player's settings; their references are stored
// under these names.
template<>
const char* ReferenceTypeName<Texture2D>()
{
    return "PPtr<Texture2D>";
}
template<>
const char* ReferenceTypeName<Sprite>()
{
    return "PPtr<Sprite>";
}

#include "engine/serialize/TransferImplement.h"

template<class TransferFunction>
void PlayerSettings::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(18);
    TransferGUID(transfer, productGUID, "productGUID");
    transfer.Transfer(androidProfiler, "AndroidProfiler");
    transfer.Transfer(androidFilterTouchesWhenObscured, "AndroidFilterTouchesWhenObscured");
    transfer.Transfer(androidEnableSustainedPerformanceMode, "AndroidEnableSustainedPerformanceMode", kMetaAlign);
    transfer.Transfer(defaultScreenOrientation, "defaultScreenOrientation");
    transfer.Transfer(targetDevice, "targetDevice");
    transfer.Transfer(useOnDemandResources, "useOnDemandResources", kMetaAlign);
    transfer.Transfer(accelerometerFrequency, "accelerometerFrequency", kMetaAlign);
    TransferString(transfer, companyName, "companyName");
    TransferString(transfer, productName, "productName");
    transfer.Transfer(defaultCursor, "defaultCursor");
    transfer.Transfer(cursorHotspot, "cursorHotspot");
    splashScreen.Transfer(transfer);
    transfer.Transfer(m_HolographicTrackingLossScreen, "m_HolographicTrackingLossScreen");
    transfer.Transfer(defaultScreenWidth, "defaultScreenWidth");
    transfer.Transfer(defaultScreenHeight, "defaultScreenHeight");
    transfer.Transfer(defaultScreenWidthWeb, "defaultScreenWidthWeb");
    transfer.Transfer(defaultScreenHeightWeb, "defaultScreenHeightWeb");
    transfer.Transfer(stereoRenderingPath, "m_StereoRenderingPath");
    transfer.Transfer(activeColorSpace, "m_ActiveColorSpace");
    // Readers take one more byte before the padding: older records kept mobileMTRenderingBaked
    // there. Writers leave it out, so it reads back false.
    if constexpr (TransferFunction::kIsReading)
    {
        transfer.Transfer(mtRendering, "m_MTRendering");
        transfer.Transfer(mobileMTRenderingBaked, "mobileMTRenderingBaked");
        transfer.Align();
    }
    else
    {
        transfer.Transfer(mtRendering, "m_MTRendering", kMetaAlign);
    }
    TransferArray(transfer, m_StackTraceTypes, "m_StackTraceTypes", sizeof(int32_t));
    transfer.Transfer(iosShowActivityIndicatorOnLoading, "iosShowActivityIndicatorOnLoading");
    transfer.Transfer(androidShowActivityIndicatorOnLoading, "androidShowActivityIndicatorOnLoading");
    transfer.Transfer(displayResolutionDialog, "displayResolutionDialog");
    transfer.Transfer(iosUseCustomAppBackgroundBehavior, "iosUseCustomAppBackgroundBehavior");
    transfer.Transfer(iosAllowHTTPDownload, "iosAllowHTTPDownload");
    transfer.Transfer(allowedAutorotateToPortrait, "allowedAutorotateToPortrait");
    transfer.Transfer(allowedAutorotateToPortraitUpsideDown, "allowedAutorotateToPortraitUpsideDown");
    transfer.Transfer(allowedAutorotateToLandscapeRight, "allowedAutorotateToLandscapeRight");
    transfer.Transfer(allowedAutorotateToLandscapeLeft, "allowedAutorotateToLandscapeLeft");
    transfer.Transfer(useOSAutorotation, "useOSAutorotation");
    transfer.Transfer(use32BitDisplayBuffer, "use32BitDisplayBuffer");
    transfer.Transfer(preserveFramebufferAlpha, "preserveFramebufferAlpha");
    transfer.Transfer(disableDepthAndStencilBuffers, "disableDepthAndStencilBuffers");
    transfer.Transfer(androidStartInFullscreen, "androidStartInFullscreen");
    transfer.Transfer(androidRenderOutsideSafeArea, "androidRenderOutsideSafeArea", kMetaAlign);
    transfer.Transfer(androidBlitType, "androidBlitType", kMetaAlign);
    transfer.Transfer(defaultIsNativeResolution, "defaultIsNativeResolution");
    transfer.Transfer(macRetinaSupport, "macRetinaSupport");
    transfer.Transfer(runInBackground, "runInBackground");
    transfer.Transfer(captureSingleScreen, "captureSingleScreen");
    transfer.Transfer(muteOtherAudioSources, "muteOtherAudioSources");
    transfer.Transfer(prepareIOSForRecording, "Prepare IOS For Recording");
    transfer.Transfer(forceIOSSpeakersWhenRecording, "Force IOS Speakers When Recording", kMetaAlign);
    transfer.Transfer(deferSystemGesturesMode, "deferSystemGesturesMode");
    transfer.Transfer(hideHomeButton, "hideHomeButton");
    transfer.Transfer(submitAnalytics, "submitAnalytics");
    transfer.Transfer(usePlayerLog, "usePlayerLog");
    transfer.Transfer(bakeCollisionMeshes, "bakeCollisionMeshes");
    transfer.Transfer(forceSingleInstance, "forceSingleInstance");
    transfer.Transfer(resizableWindow, "resizableWindow");
    transfer.Transfer(reservedFlag, "reservedFlag", kMetaAlign);
    TransferString(transfer, macAppStoreCategory, "macAppStoreCategory");
    transfer.Transfer(gpuSkinning, "gpuSkinning");
    transfer.Transfer(graphicsJobs, "graphicsJobs");
    transfer.Transfer(xboxPIXTextureCapture, "xboxPIXTextureCapture");
    transfer.Transfer(xboxEnableAvatar, "xboxEnableAvatar");
    transfer.Transfer(xboxEnableKinect, "xboxEnableKinect");
    transfer.Transfer(xboxEnableKinectAutoTracking, "xboxEnableKinectAutoTracking");
    transfer.Transfer(xboxEnableFitness, "xboxEnableFitness");
    transfer.Transfer(visibleInBackground, "visibleInBackground");
    transfer.Transfer(allowFullscreenSwitch, "allowFullscreenSwitch", kMetaAlign);
    transfer.Transfer(graphicsJobMode, "graphicsJobMode");
    transfer.Transfer(fullscreenMode, "fullscreenMode", kMetaAlign);
    transfer.Transfer(xboxSpeechDB, "xboxSpeechDB");
    transfer.Transfer(xboxEnableHeadOrientation, "xboxEnableHeadOrientation", kMetaAlign);
    transfer.Transfer(xboxEnableGuest, "xboxEnableGuest", kMetaAlign);
    transfer.Transfer(xboxEnablePIXSampling, "xboxEnablePIXSampling", kMetaAlign);
    transfer.Transfer(metalFramebufferOnly, "metalFramebufferOnly", kMetaAlign);
    transfer.Transfer(xboxOneResolution, "xboxOneResolution");
    transfer.Transfer(xboxOneSResolution, "xboxOneSResolution");
    transfer.Transfer(xboxOneXResolution, "xboxOneXResolution");
    transfer.Transfer(xboxOneMonoLoggingLevel, "xboxOneMonoLoggingLevel");
    transfer.Transfer(xboxOneLoggingLevel, "xboxOneLoggingLevel");
    transfer.Transfer(xboxOneDisableEsram, "xboxOneDisableEsram", kMetaAlign);
    transfer.Transfer(xboxOneEnableTypeOptimization, "xboxOneEnableTypeOptimization", kMetaAlign);
    transfer.Transfer(xboxOnePresentImmediateThreshold, "xboxOnePresentImmediateThreshold");
    transfer.Transfer(switchQueueCommandMemory, "switchQueueCommandMemory");
    transfer.Transfer(switchQueueControlMemory, "switchQueueControlMemory");
    transfer.Transfer(switchQueueComputeMemory, "switchQueueComputeMemory");
    transfer.Transfer(switchNVNShaderPoolsGranularity, "switchNVNShaderPoolsGranularity");
    transfer.Transfer(switchNVNDefaultPoolsGranularity, "switchNVNDefaultPoolsGranularity");
    transfer.Transfer(switchNVNOtherPoolsGranularity, "switchNVNOtherPoolsGranularity");
    transfer.Transfer(switchNVNMaxPublicTextureIDCount, "switchNVNMaxPublicTextureIDCount");
    transfer.Transfer(switchNVNMaxPublicSamplerIDCount, "switchNVNMaxPublicSamplerIDCount", kMetaAlign);
    transfer.Transfer(vulkanEnableSetSRGBWrite, "vulkanEnableSetSRGBWrite", kMetaAlign);
    transfer.Transfer(m_SupportedAspectRatios, "m_SupportedAspectRatios");
    TransferString(transfer, bundleVersion, "bundleVersion");
    TransferArray(transfer, preloadedAssets, "preloadedAssets", sizeof(int32_t) + sizeof(int64_t));
    transfer.Transfer(metroInputSource, "metroInputSource");
    transfer.Transfer(wsaTransparentSwapchain, "wsaTransparentSwapchain", kMetaAlign);
    transfer.Transfer(holographicPauseOnTrackingLoss, "m_HolographicPauseOnTrackingLoss");
    transfer.Transfer(xboxOneDisableKinectGpuReservation, "xboxOneDisableKinectGpuReservation");
    transfer.Transfer(xboxOneEnable7thCore, "xboxOneEnable7thCore", kMetaAlign);
    transfer.Transfer(isWsaHolographicRemotingEnabled, "isWsaHolographicRemotingEnabled", kMetaAlign);
    transfer.Transfer(vrSettings, "vrSettings", kMetaAlign);
    transfer.Transfer(protectGraphicsMemory, "protectGraphicsMemory");
    transfer.Transfer(enableFrameTimingStats, "enableFrameTimingStats", kMetaAlign);
    transfer.Transfer(useHDRDisplay, "useHDRDisplay", kMetaAlign);
    TransferArray(transfer, m_ColorGamuts, "m_ColorGamuts", sizeof(int32_t));
    transfer.Transfer(targetPixelDensity, "targetPixelDensity");
    transfer.Transfer(resolutionScalingMode, "resolutionScalingMode");
    transfer.Transfer(androidSupportedAspectRatio, "androidSupportedAspectRatio");
    transfer.Transfer(androidMaxAspectRatio, "androidMaxAspectRatio", kMetaAlign);
    TransferString(transfer, cloudProjectId, "cloudProjectId");
    transfer.Transfer(framebufferDepthMemorylessMode, "framebufferDepthMemorylessMode");
    TransferString(transfer, projectName, "projectName");
    TransferString(transfer, organizationId, "organizationId");
    transfer.Transfer(cloudEnabled, "cloudEnabled");
    transfer.Transfer(enableNativePlatformBackendsForNewInputSystem, "enableNativePlatformBackendsForNewInputSystem");
    transfer.Transfer(disableOldInputManagerSupport, "disableOldInputManagerSupport");
    transfer.Transfer(legacyClampBlendShapeWeights, "legacyClampBlendShapeWeights");
}

namespace
{
int32_t ActiveColorSpaceFromPlayerSettings()
{
    PlayerSettings* settings = FindPlayerSettings();
    return settings != nullptr ? settings->activeColorSpace : -1;
}

// Type trees stored under older layouts name these fields differently. The core answers the active
// colour space from these settings once the class exists.
void InitializePlayerSettingsClass()
{
    const char* const kRenames[][2] = {
        {"defaultWebScreenWidth", "defaultScreenWidthWeb"},
        {"defaultWebScreenHeight", "defaultScreenHeightWeb"},
        {"iPhoneBundleVersion", "bundleVersion"},
        {"enableHWStatistics", "submitAnalytics"},
        {"preloadShaders", "keepLoadedShadersAlive"},
        {"Override IPod Music", "muteOtherAudioSources"},
        {"singlePassStereoRendering", "m_StereoRenderingPath"},
    };
    for (const auto& rename : kRenames)
        RegisterFieldRename("PlayerSettings", rename[0], rename[1]);
    SetActiveColorSpaceQuery(ActiveColorSpaceFromPlayerSettings);
}

// Graphics start-up: the loaded settings' default cursor, when they are loaded.
void PostInitializePlayerSettingsClass()
{
    if (PlayerSettings* settings = FindPlayerSettings())
        settings->ApplyDefaultCursor();
}

int32_t ClampInt(int32_t value, int32_t low, int32_t high)
{
    return value < low ? low : (value > high ? high : value);
}

// Entries beyond the old size become 1 (scripts' stack traces).
void ResizeStackTraceTypes(dynamic_array<int32_t>& types)
{
    types.resize_initialized(kPlayerSettingsStackTraceTypeCount, 1);
}
} // namespace

REDER_IMPLEMENT_CLASS_WITH_CALLBACKS(PlayerSettings, "PlayerSettings", "", 129, kTypeConcrete, InitializePlayerSettingsClass,
                                    PostInitializePlayerSettingsClass, nullptr)
REDER_IMPLEMENT_TRANSFER(PlayerSettings)

PlayerSettings::PlayerSettings(MemLabelId label)
    : GlobalGameManager(label), cloudProjectId(kMemString), projectName(kMemString), organizationId(kMemString), companyName(kMemString),
      productName(kMemString), splashScreen(this), m_StackTraceTypes(kMemDynamicArray), macAppStoreCategory(kMemString), bundleVersion(kMemString),
      preloadedAssets(kMemDynamicArray), m_ColorGamuts(kMemDynamicArray)
{
}

void PlayerSettings::AwakeAfterLoad(AwakeMode mode)
{
    Super::AwakeAfterLoad(mode);
    if ((mode & kAwakeAfterLoad) != 0 && IsEngineGraphicsInitialized())
        ApplyDefaultCursor();
    for (int32_t logType = 0; logType < kPlayerSettingsStackTraceTypeCount && size_t(logType) < m_StackTraceTypes.size(); ++logType)
        SetStackTraceLogTypeFromSettings(logType, m_StackTraceTypes[size_t(logType)]);
}

void PlayerSettings::ApplyDefaultCursor()
{
    // A missing texture leaves the cursor as it is.
    if (Object* texture = ResolveInstanceID(defaultCursor.GetInstanceID()))
        SetDefaultCursor(texture, cursorHotspot.x, cursorHotspot.y);
}

void PlayerSettings::CheckConsistency()
{
    Super::CheckConsistency();
    activeColorSpace = ClampInt(activeColorSpace, 0, 1);
    targetPixelDensity = ClampInt(targetPixelDensity, 30, 1000);
    if (m_StackTraceTypes.size() != size_t(kPlayerSettingsStackTraceTypeCount))
        ResizeStackTraceTypes(m_StackTraceTypes);
    if (xboxOnePresentImmediateThreshold > 100)
        xboxOnePresentImmediateThreshold = 100;
}

void PlayerSettings::ResetToDefaults()
{
    Super::ResetToDefaults();
    androidProfiler = false;
    androidFilterTouchesWhenObscured = false;
    androidEnableSustainedPerformanceMode = false;
    defaultScreenOrientation = 4;
    targetDevice = 2;
    useOnDemandResources = false;
    accelerometerFrequency = 60;
    defaultCursor = PPtr<Texture2D>();
    cursorHotspot = Vector2f(0.0f, 0.0f);
    splashScreen.ResetToDefaults();
    m_HolographicTrackingLossScreen = PPtr<Texture2D>();
    defaultScreenWidth = 1024;
    defaultScreenHeight = 768;
    defaultScreenWidthWeb = 960;
    defaultScreenHeightWeb = 600;
    stereoRenderingPath = 0;
    activeColorSpace = 0;
    mtRendering = true;
    mobileMTRenderingBaked = false;
    ResizeStackTraceTypes(m_StackTraceTypes);
    iosShowActivityIndicatorOnLoading = -1;
    androidShowActivityIndicatorOnLoading = -1;
    displayResolutionDialog = 1;
    iosUseCustomAppBackgroundBehavior = false;
    iosAllowHTTPDownload = true;
    allowedAutorotateToPortrait = true;
    allowedAutorotateToPortraitUpsideDown = true;
    allowedAutorotateToLandscapeRight = true;
    allowedAutorotateToLandscapeLeft = true;
    useOSAutorotation = true;
    use32BitDisplayBuffer = true;
    preserveFramebufferAlpha = false;
    disableDepthAndStencilBuffers = false;
    androidStartInFullscreen = true;
    androidRenderOutsideSafeArea = false;
    androidBlitType = 0;
    defaultIsNativeResolution = true;
    macRetinaSupport = true;
    runInBackground = false;
    captureSingleScreen = false;
    muteOtherAudioSources = false;
    prepareIOSForRecording = false;
    forceIOSSpeakersWhenRecording = false;
    deferSystemGesturesMode = 0;
    hideHomeButton = false;
    submitAnalytics = true;
    usePlayerLog = true;
    bakeCollisionMeshes = false;
    forceSingleInstance = false;
    resizableWindow = false;
    reservedFlag = false;
    macAppStoreCategory = "public.app-category.games";
    gpuSkinning = false;
    graphicsJobs = false;
    xboxPIXTextureCapture = false;
    xboxEnableAvatar = false;
    xboxEnableKinect = false;
    xboxEnableKinectAutoTracking = false;
    xboxEnableFitness = false;
    visibleInBackground = true;
    allowFullscreenSwitch = true;
    graphicsJobMode = 0;
    fullscreenMode = 1;
    xboxSpeechDB = 0;
    xboxEnableHeadOrientation = false;
    xboxEnableGuest = false;
    xboxEnablePIXSampling = false;
    metalFramebufferOnly = false;
    xboxOneResolution = 0;
    xboxOneSResolution = 0;
    xboxOneXResolution = 3;
    xboxOneMonoLoggingLevel = 0;
    xboxOneLoggingLevel = 1;
    xboxOneDisableEsram = false;
    xboxOneEnableTypeOptimization = false;
    xboxOnePresentImmediateThreshold = 0;
    switchQueueCommandMemory = 1048576;
    switchQueueControlMemory = 16384;
    switchQueueComputeMemory = 262144;
    switchNVNShaderPoolsGranularity = 33554432;
    switchNVNDefaultPoolsGranularity = 16777216;
    switchNVNOtherPoolsGranularity = 16777216;
    switchNVNMaxPublicTextureIDCount = 0;
    switchNVNMaxPublicSamplerIDCount = 0;
    vulkanEnableSetSRGBWrite = false;
    m_SupportedAspectRatios = AspectRatios();
    bundleVersion = "1.0";
    preloadedAssets.clear();
    metroInputSource = 0;
    wsaTransparentSwapchain = false;
    holographicPauseOnTrackingLoss = true;
    xboxOneDisableKinectGpuReservation = false;
    xboxOneEnable7thCore = true;
    isWsaHolographicRemotingEnabled = false;
    vrSettings = VRSettings();
    protectGraphicsMemory = false;
    enableFrameTimingStats = false;
    useHDRDisplay = false;
    m_ColorGamuts.clear();
    m_ColorGamuts.push_back(0);
    targetPixelDensity = 0;
    resolutionScalingMode = 0;
    androidSupportedAspectRatio = 1;
    androidMaxAspectRatio = 2.1f;
    framebufferDepthMemorylessMode = 0;
    cloudEnabled = false;
    enableNativePlatformBackendsForNewInputSystem = false;
    disableOldInputManagerSupport = false;
    legacyClampBlendShapeWeights = false;
}

bool PlayerSettings::GetAutorotationAllowed(int32_t index) const
{
    switch (index)
    {
    case 0:
        return allowedAutorotateToPortrait;
    case 1:
        return allowedAutorotateToPortraitUpsideDown;
    case 2:
        return allowedAutorotateToLandscapeRight;
    case 3:
        return allowedAutorotateToLandscapeLeft;
    default:
        ErrorString("orientation out of range");
        return false;
    }
}

uint32_t PlayerSettings::GetAutorotationMask() const
{
    const uint32_t kBits[4] = {1, 2, 8, 4};
    uint32_t mask = 0;
    for (int32_t index = 0; index < 4; ++index)
        if (GetAutorotationAllowed(index))
            mask |= kBits[index];
    return mask;
}

int32_t PlayerSettings::GetStartupOrientationRequest() const
{
    const int32_t kRequests[5] = {1, 2, 4, 3, 5};
    return defaultScreenOrientation >= 0 && defaultScreenOrientation < 5 ? kRequests[defaultScreenOrientation] : 0;
}

PlayerSettings& GetPlayerSettings()
{
    return *static_cast<PlayerSettings*>(GetGameManagerByIndex(kManagerPlayerSettings));
}

PlayerSettings* FindPlayerSettings()
{
    return static_cast<PlayerSettings*>(FindGameManagerByIndex(kManagerPlayerSettings));
}

const core::string& GetProductName()
{
    return GetPlayerSettings().productName;
}

const core::string& GetCloudProjectId()
{
    return GetPlayerSettings().cloudProjectId;
}

int32_t GetColorSpace()
{
    return GetPlayerSettings().activeColorSpace;
}
