// The project's player settings: the product's names, screen and orientation defaults, the splash
// screen, rendering and input switches, and the settings of the other target platforms that the
// build tool writes into the same record (read, kept and written back unchanged). Loaded first of
// the global managers and only read afterwards; the code that uses a setting reads its member.
#pragma once
#include <cstdint>
#include "engine/core/color/ColorUtility.h"
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/string/CoreString.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/PPtr.h"
#include "engine/objects/Serialize.h"
#include "engine/objects/SplashScreenSettings.h"
#include "engine/player/StoredGUID.h"

class Texture2D;

// Aspect code: 0 others, 1 4:3, 2 5:4, 3 16:10, 4 16:9.
struct AspectRatios
{
    bool allowed[5] = {true, true, true, true, true};

    static const char* GetTypeString() { return "AspectRatios"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(allowed[1], "4:3");
        transfer.Transfer(allowed[2], "5:4");
        transfer.Transfer(allowed[3], "16:10");
        transfer.Transfer(allowed[4], "16:9");
        transfer.Transfer(allowed[0], "Others");
        transfer.Align();
    }
};

// Settings of head-mounted devices: kept, not used by the player.
struct VRSettings
{
    struct DeviceNone
    {
        static const char* GetTypeString() { return "DeviceNone"; }
        template<class TransferFunction>
        void Transfer(TransferFunction&)
        {
        }
    };
    struct Cardboard
    {
        int32_t depthFormat = 0;
        bool enableTransitionView = false;

        static const char* GetTypeString() { return "Google"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(depthFormat, "depthFormat", kMetaAlign);
            transfer.Transfer(enableTransitionView, "enableTransitionView");
        }
    };
    struct Daydream
    {
        int32_t depthFormat = 0;
        bool useSustainedPerformanceMode = false;
        bool enableVideoLayer = false;
        bool useProtectedVideoMemory = false;
        int32_t minimumSupportedHeadTracking = 0;
        int32_t maximumSupportedHeadTracking = 1;

        static const char* GetTypeString() { return "Google"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(depthFormat, "depthFormat");
            transfer.Transfer(useSustainedPerformanceMode, "useSustainedPerformanceMode");
            transfer.Transfer(enableVideoLayer, "enableVideoLayer");
            transfer.Transfer(useProtectedVideoMemory, "useProtectedVideoMemory", kMetaAlign);
            transfer.Transfer(minimumSupportedHeadTracking, "minimumSupportedHeadTracking");
            transfer.Transfer(maximumSupportedHeadTracking, "maximumSupportedHeadTracking");
        }
    };
    struct HoloLens
    {
        int32_t depthFormat = 1;
        bool depthBufferSharingEnabled = true;

        static const char* GetTypeString() { return "HoloLens"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(depthFormat, "depthFormat");
            transfer.Transfer(depthBufferSharingEnabled, "depthBufferSharingEnabled");
        }
    };
    struct Oculus
    {
        bool sharedDepthBuffer = true;
        bool dashSupport = true;
        bool lowOverheadMode = false;
        bool protectedContext = false;
        bool v2Signing = false;

        static const char* GetTypeString() { return "Oculus"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(sharedDepthBuffer, "sharedDepthBuffer");
            transfer.Transfer(dashSupport, "dashSupport");
            transfer.Transfer(lowOverheadMode, "lowOverheadMode");
            transfer.Transfer(protectedContext, "protectedContext");
            transfer.Transfer(v2Signing, "v2Signing", kMetaAlign);
        }
    };

    DeviceNone none;
    Cardboard cardboard;
    Daydream daydream;
    HoloLens hololens;
    bool enable360StereoCapture = false;
    Oculus oculus;

    static const char* GetTypeString() { return "VRSettings"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(none, "none", kMetaAlign);
        transfer.Transfer(cardboard, "cardboard", kMetaAlign);
        transfer.Transfer(daydream, "daydream", kMetaAlign);
        transfer.Transfer(hololens, "hololens", kMetaAlign);
        transfer.Transfer(oculus, "oculus", kMetaAlign);
        transfer.Transfer(enable360StereoCapture, "enable360StereoCapture", kMetaAlign);
    }
};

inline constexpr int32_t kPlayerSettingsStackTraceTypeCount = 6;

class PlayerSettings : public GlobalGameManager
{
    REDER_DECLARE_CLASS(PlayerSettings, GlobalGameManager)
    REDER_DECLARE_TRANSFER()
public:
    explicit PlayerSettings(MemLabelId label);

    // Stack-trace modes per log type; modes 1 and 2 would also apply the default cursor, which
    // needs the graphics device.
    void AwakeAfterLoad(AwakeMode mode) override;
    // Clamps out-of-range values without a message.
    void CheckConsistency() override;
    // Hands "defaultCursor" and "cursorHotspot" to the cursor state; no texture sets nothing.
    void ApplyDefaultCursor();
    // Every field to its default; the product's names and identities keep their values.
    void ResetToDefaults() override;

    // Index 0-3: portrait, portrait upside down, landscape right, landscape left. Any other index
    // is logged as an error and answers false.
    bool GetAutorotationAllowed(int32_t index) const;
    // The screen manager's orientation mask: bits 1, 2, 8 and 4 for indices 0-3 above.
    uint32_t GetAutorotationMask() const;
    // The orientation requested at start-up: 1, 2, 4 or 3 for the settings 0-3, 5 (auto-rotation)
    // for 4, 0 (nothing) for any other value.
    int32_t GetStartupOrientationRequest() const;

    GUID productGUID;
    core::string cloudProjectId;
    bool cloudEnabled{};
    core::string projectName;
    core::string organizationId;
    core::string companyName;
    core::string productName;
    SplashScreenSettings splashScreen;
    PPtr<Texture2D> m_HolographicTrackingLossScreen;
    PPtr<Texture2D> defaultCursor;
    Vector2f cursorHotspot{};
    bool androidProfiler{};
    int32_t defaultScreenOrientation{};
    int32_t targetDevice{};
    bool androidFilterTouchesWhenObscured{};
    bool androidEnableSustainedPerformanceMode{};
    bool useOnDemandResources{};
    int32_t accelerometerFrequency{};
    int32_t defaultScreenWidth{};
    int32_t defaultScreenHeight{};
    int32_t defaultScreenWidthWeb{};
    int32_t defaultScreenHeightWeb{};
    int32_t displayResolutionDialog{};
    AspectRatios m_SupportedAspectRatios;
    int32_t stereoRenderingPath{};
    int32_t activeColorSpace{};
    bool mtRendering{};
    bool mobileMTRenderingBaked{};
    dynamic_array<int32_t> m_StackTraceTypes;
    int32_t androidShowActivityIndicatorOnLoading{};
    int32_t iosShowActivityIndicatorOnLoading{};
    int32_t androidBlitType{};
    bool iosUseCustomAppBackgroundBehavior{};
    bool iosAllowHTTPDownload{};
    bool allowedAutorotateToPortrait{};
    bool allowedAutorotateToPortraitUpsideDown{};
    bool allowedAutorotateToLandscapeRight{};
    bool allowedAutorotateToLandscapeLeft{};
    bool useOSAutorotation{};
    bool use32BitDisplayBuffer{};
    bool disableDepthAndStencilBuffers{};
    bool preserveFramebufferAlpha{};
    bool defaultIsNativeResolution{};
    bool macRetinaSupport{};
    bool runInBackground{};
    bool captureSingleScreen{};
    bool muteOtherAudioSources{};
    bool prepareIOSForRecording{};
    bool forceIOSSpeakersWhenRecording{};
    bool hideHomeButton{};
    int32_t deferSystemGesturesMode{};
    bool submitAnalytics{};
    bool usePlayerLog{};
    bool bakeCollisionMeshes{};
    bool visibleInBackground{};
    bool allowFullscreenSwitch{};
    int32_t fullscreenMode{};
    bool forceSingleInstance{};
    bool resizableWindow{};
    bool gpuSkinning{};
    bool graphicsJobs{};
    int32_t graphicsJobMode{};
    bool xboxPIXTextureCapture{};
    bool xboxEnableAvatar{};
    bool xboxEnableKinect{};
    bool xboxEnableKinectAutoTracking{};
    uint32_t xboxSpeechDB{};
    bool xboxEnableFitness{};
    bool xboxEnableHeadOrientation{};
    bool xboxEnableGuest{};
    bool xboxEnablePIXSampling{};
    bool metalFramebufferOnly{};
    bool vulkanEnableSetSRGBWrite{};
    bool reservedFlag{};
    core::string macAppStoreCategory;
    int32_t xboxOneResolution{};
    int32_t xboxOneSResolution{};
    int32_t xboxOneXResolution{};
    int32_t xboxOneMonoLoggingLevel{};
    int32_t xboxOneLoggingLevel{};
    bool xboxOneDisableEsram{};
    bool xboxOneEnableTypeOptimization{};
    uint32_t xboxOnePresentImmediateThreshold{};
    int32_t switchQueueCommandMemory{};
    int32_t switchQueueControlMemory{};
    int32_t switchQueueComputeMemory{};
    int32_t switchNVNShaderPoolsGranularity{};
    int32_t switchNVNDefaultPoolsGranularity{};
    int32_t switchNVNOtherPoolsGranularity{};
    int32_t switchNVNMaxPublicTextureIDCount{};
    int32_t switchNVNMaxPublicSamplerIDCount{};
    core::string bundleVersion;
    dynamic_array<PPtr<Object>> preloadedAssets;
    int32_t metroInputSource{};
    bool wsaTransparentSwapchain{};
    bool holographicPauseOnTrackingLoss{};
    bool xboxOneDisableKinectGpuReservation{};
    bool xboxOneEnable7thCore{};
    bool isWsaHolographicRemotingEnabled{};
    VRSettings vrSettings;
    bool protectGraphicsMemory{};
    bool enableFrameTimingStats{};
    bool useHDRDisplay{};
    dynamic_array<int32_t> m_ColorGamuts;
    bool enableNativePlatformBackendsForNewInputSystem{};
    bool disableOldInputManagerSupport{};
    int32_t targetPixelDensity{};
    int32_t resolutionScalingMode{};
    int32_t androidSupportedAspectRatio{};
    float androidMaxAspectRatio{};
    bool androidStartInFullscreen{};
    bool androidRenderOutsideSafeArea{};
    int32_t framebufferDepthMemorylessMode{};
    bool legacyClampBlendShapeWeights{};
};

// The settings of manager slot 0; Get where they must be loaded, Find where they may be absent.
PlayerSettings& GetPlayerSettings();
PlayerSettings* FindPlayerSettings();
const core::string& GetProductName();
const core::string& GetCloudProjectId();
// 0 gamma, 1 linear.
int32_t GetColorSpace();
// GetActiveColorSpace (engine/core/color/ColorUtility.h) answers from the loaded player settings,
// -1 when none are loaded.
