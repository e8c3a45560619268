// What the graphics device can do: identity strings, limits, feature flags, one usage bit set per
// graphics format and the default formats. Built with conservative defaults, filled by the back end
// while the device is created, checked and finalised at graphics start-up, then only read (from any
// thread, without locks) apart from the active tier.
#pragma once
#include <cstdint>
#include <string>

inline constexpr int kGraphicsFormatCount = 147;

// Usage bits of a format's mask (bit n = usage n).
enum FormatUsage : int32_t
{
    kUsageSample = 0,
    kUsageLinear = 1,
    kUsageRender = 3,
    kUsageBlend = 4,
    kUsageRandomWrite = 8,
};

// OpenGL ES device level: 1 ES 2.0, 2 ES 3.0, 3 ES 3.1, 4 ES 3.1 with the extension pack, 5 and up
// desktop levels.
using GfxDeviceLevelGL = int32_t;

struct GraphicsCaps
{
    std::string rendererString;
    std::string vendorString;
    std::string driverVersionString;
    std::string fixedVersionString;
    std::string driverLibraryString;

    int32_t vendorID = 0;
    int32_t rendererID = 0;
    uint32_t shaderCaps = 1;
    int32_t activeTier = 2;
    float videoMemoryMB = 16.0f;
    bool usesOpenGLTextureCoords = false;
    bool usesReverseZ = false;
    int32_t maxAnisoLevel = 1;
    int32_t maxTexUnits = 8;
    int32_t maxConstantBufferSize = 0;
    int32_t maxTextureSize = 256;
    int32_t maxCubeMapSize = 64;
    int32_t maxRenderTextureSize = 128;
    int32_t max3DTextureSize = 0;
    int32_t maxTextureArraySlices = 1;
    int32_t maxMRTs = 1;
    int32_t maxRandomWriteTargets = 0;

    bool hasAnisoFilter = false;
    bool hasMipLevelBias = true;
    bool hasMipMaxLevel = false;
    bool hasMultiSample = false;
    bool hasMemorylessRenderTargets = false;
    bool hasMemorylessMSAA = false;
    bool hasSeparateMRTBlend = false;
    bool hasBlendMinMax = true;
    bool hasBlendLogicOps = false;          // blend operations 5 to 20
    bool hasBlendAdvanced = false;          // blend operations 21 to 35, colour and alpha alike
    bool hasBlendAdvancedCoherent = false;  // no blend barrier needed between advanced-blend draws
    bool has32BitIndexBuffer = true;
    bool hasAutoMipMapGeneration = true;
    bool hasNativeQuads = false;
    // GPU timer and occlusion queries answer later: graphics start-up makes the query manager.
    bool hasTimerQuery = false;
    bool has3DTexture = false;
    bool hasNativeCubeShadowMap = false;
    // Without native cube shadow maps, point-light shadows encode depth in 8-bit RGBA.
    bool usePointShadowRGBAEncoding = false;
    int32_t npot = 0;
    // Compressed textures must be power-of-two sized unless npot is full.
    bool requiresPOTCompressedTextures = false;
    bool hasMirrorOnce = true;
    int32_t npotRT = 0;
    bool hasSRGBReadWrite = false;
    bool hasWideColor = false;   // extended-range display surfaces
    bool hasRenderToCubemap = true;
    bool hasInstancedStereo = false;
    bool hasNativeShadowMap = true;
    int32_t gpuSkinningCaps = 0;
    // Vertex input the device reads: per vertex format code of a mesh channel, bit d - 1 for dimension d.
    uint8_t vertexFormatDimensions[16] = {15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15};
    // Bit 0: a vertex stream may have stride 0, so one default vertex serves every vertex.
    int32_t vertexDataCaps = 0;
    bool hasDynamicResolution = false;
    bool hasRenderPass = false;
    bool hasDeferredLighting = false;
    bool hasDeferredShading = false;
    int32_t singlePassStereo = 0;   // the single-pass stereo kind offered to the double-wide path
    int32_t copyTextureSupport = 0;
    // Render targets and texture kinds beyond 2D, as the textures subsystem asks for them.
    bool hasNativeDepthTexture = true;
    bool hasMipMapsOnRenderTextures = true;
    // The device can draw into textures at all (every back end here can).
    bool hasRenderToTexture = true;
    bool hasRenderTo3D = false;
    bool hasMultiSampleTexture2DArray = false;
    bool hasImplicitMSResolve = false;
    bool hasImplicitMSResolve2DArray = false;
    bool hasSampleableDepthOfColorRT = false;
    int32_t attenuationTextureFormat = -1;   // a TextureFormat; -1 picks one by format support
    // Clears: whether a clear may be limited by the scissor rectangle, and whether clears must be
    // drawn as quads instead.
    bool hasScissoredClear = true;
    bool drawClears = false;
    // GPU fences between queues; no back end of ours has them.
    bool hasGPUFences = false;
    // Mip streaming of textures: whether the device allows it (the GLES and Metal devices do).
    bool hasMipStreaming = false;
    // Fonts and cube maps update through the texture object's memory copy instead of a direct
    // device upload; no back end of ours asks for it.
    bool updatesTexturesThroughMemoryCopy = false;
    // A projection with an infinite far plane uses epsilon = this x 0.000001 (the sky does).
    float infiniteProjectionEpsilonScale = 1.0f;

    uint32_t formatCaps[kGraphicsFormatCount];
    int32_t defaultFormats[6] = {4, 8, 48, 92, 90, 141};

    // OpenGL ES block: the device level and the GL version.
    struct GLES
    {
        GfxDeviceLevelGL deviceLevel = 0;
        int32_t glMajorVersion = 0;
        int32_t glMinorVersion = 0;
        // The GLSL program types the device compiles.
        int32_t glslProgramTypes[10] = {};
        int32_t glslProgramTypeCount = 0;
    } gles;
    // Metal block: the feature-set flags that outside code reads.
    struct Metal
    {
        bool hasFamily2v1 = false;   // MTLFeatureSet_iOS_GPUFamily2_v1 (feature set 1)
        bool hasMemorylessRenderTargets = false;
        bool hasDeferredStoreActions = false;
        bool lacksFamily3 = false;
        bool hasDepthResolve = false;
        bool hasIndirectDraw = false;
        bool hasComputePipelineDescriptors = false;
        bool hasTessellation = false;
        bool stencilFacesFollowWinding = false;
        bool hasBufferOffsetRebind = false;
        bool hasTextureViews = false;
        bool hasObjectLabels = false;
        bool isOS10 = false;
        bool hasHeaps = false;
        bool isAMD = false;
        bool isApple = false;
        bool isIntel = false;
        bool isNVIDIA = false;
        bool splitCommandBufferCommits = false;
        bool hasWideColor = false;
        bool sharedIsOS10 = false;
        bool sharedMemorylessOS10 = false;
    } metal;

    GraphicsCaps();

    // Back ends that know support by legacy format: every mask becomes baseUsage | 0x112, then
    // sampling is added per texture format (66 bytes) and rendering per render-texture format
    // (29 bytes), to the sRGB twins as well.
    void InitFormatCapsFromLegacySupport(uint32_t baseUsage, const uint8_t* textureSupport, const uint8_t* renderTextureSupport);
    // Search mode 1 also accepts a format of the format's alternative chain.
    bool IsFormatSupported(int format, int usage, int searchMode) const;
    // The first format of the chain that has the usage, or 0.
    int FindSupportedFormatInChain(int format, int usage) const;
    // Empty when the device can run the player; else why not.
    std::string CheckGPUSupported(int32_t renderer, int activeColorSpace) const;
    // Derived flags after device creation; physical memory in MB (0: not reported).
    void FinalizeCaps(int32_t renderer, int64_t physicalMemoryMB);
    void ReleaseStrings();
};

GraphicsCaps& GetGraphicsCaps();
// Back to the constructed defaults (device destruction and tests).
void ResetGraphicsCaps();
