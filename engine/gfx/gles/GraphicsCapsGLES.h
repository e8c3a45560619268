// What an OpenGL ES or desktop GL context offers, as the GL layer reads it: the level in effect,
// limits, maker flags and feature bytes. Filled once per GL-layer start by InitGLESGraphicsCaps
// together with the engine-wide GraphicsCaps, read afterwards from the device thread.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct GraphicsCaps;
class ApiGLESImpl;

struct GraphicsCapsGLES
{
    uint32_t contextLevel = 0;
    bool forceClamped = false;
    int32_t maxVertexAttribs = 0;
    int32_t maxSamples = 1;
    uint32_t hasVertexTextures = 0;
    int32_t maxUniformBufferBindings = 0;
    int32_t maxTransformFeedbackBuffers = 0;
    int32_t maxShaderStorageBufferBindings = 0;
    int32_t maxAtomicCounterBufferBindings = 0;
    int32_t maxUniformBlockSize = 0;
    int32_t maxVertexUniformComponents = 0;
    uint32_t bufferAlignment = 0;
    uint32_t maxInstancingBatch = 0;
    uint32_t defaultInstancingSize = 0;
    int32_t glesVersionNumber = 0;
    int32_t supportedProgramTypes[10] = {};
    int32_t supportedProgramTypeCount = 0;
    uint32_t defaultBufferKind = 1;

    bool vendorVideoCore = false, vendorPowerVR = false, vendorMali = false, vendorAdreno = false, vendorTegra = false;
    bool vendorIntel = false, vendorNVIDIA = false, vendorAMD = false, vendorAMDVega = false, vendorVivante = false;
    bool lowEndES2Gpu = false;
    bool invalidateWorkaround = false, invalidateWorkaroundOff = false;
    bool hasSRGBDecode = false;
    bool hasFramebufferSRGBControl = false;
    bool hasTextureView = false;
    bool hasES3Compatibility = false, hasES31Compatibility = false;
    bool hasUniformBuffers = false;
    bool useKHRDebug = false, useKHRDebugMarkers = false;
    bool hasDebugLabel = false;
    bool hasBlitFramebuffer = false;
    bool hasMultisampleResolve = false;
    uint32_t defaultFramebufferTarget = 0;
    bool hasScaledMultisampleBlit = false;
    bool hasFramebufferInvalidate = false;
    bool hasMRT = false;
    bool desktopWithoutES2Compat = false;
    bool hasDepth24 = false;
    bool hasTextureSwizzle = false;
    bool hasTextureStorage = false;
    bool hasTextureBuffer = false;
    bool isEmbeddedLevel = false;
    bool hasRGTextures = false;
    bool hasES3TextureFeatures = false;
    bool hasDirectStateAccess = false;
    bool isDesktopContext = false;
    bool hasTextureStorageES2 = false;
    bool hasSamplerObjects = false;
    bool hasMapBuffer = false, hasMapBufferRange = false, hasCopyBuffer = false;
    bool mapDynamicBuffers = false;
    bool hasVertexAttribBinding = false;
    bool hasDrawIndirect = false;
    bool hasBaseVertex = false;
    bool hasPackedDepthStencil = false;
    bool isES3OrDesktop = false;
    bool isDesktopLevelGLES = false;
    bool hasMultiview = false;
    bool hasClipDistance = false;
    bool hasDepthClamp = false;
    bool hasES31OrDesktop = false;
    bool hasES31OrGL43 = false;
    bool hasFragmentHighp = false;
    bool hasShaderTextureLod = false;
    bool uniformBuffersOff = false;
    bool vendorVivanteCopy = false;
    bool hasTextureMaxLevelGLES = false;
    bool adrenoES2Workaround = false;
    bool typedBufferTargets = false;
    bool hasPolygonMode = false;
    bool hasES2Compatibility = false;
    bool hasDisjointTimerQuery = false;
    bool hasShaderPrecisionQuery = false;
    bool hasInternalFormatQuery = false;
    bool hasNVDepthNonlinear = false;
    bool hasNVCoverageSample = false;
    bool hasRenderToMipmap = false;
    int32_t glMajorVersion = 0, glMinorVersion = 0;
    // A driver workaround this fill never turns on: program binds are repeated.
    bool rebindSameProgram = false;
    // Another it never turns on: a zero colour write mask is drawn as a Zero/One blend instead.
    bool emulateZeroColorWriteMask = false;
    // How a framebuffer's don't-care loads are honoured on tiled GPUs (invalidate, or a full clear
    // when no clear follows) and what attachments are invalidated alone; desktop Mesa wants none.
    bool invalidateOnLoad = false;
    bool clearOnLoad = false;
    bool separateStencilInvalidate = false;
    // Driver workarounds, off on Mesa: the back buffer is cleared to black before each present;
    // the first texture upload of a frame waits for the GPU; targets without sRGB surfaces are
    // never written with sRGB conversion.
    bool clearBeforePresent = false;
    // Tiled GPUs: the default framebuffer's depth and stencil are dropped at each frame end.
    bool discardAtFrameEnd = false;
    bool finishBeforeFirstUpload = false;
    bool noSRGBWriteToLinearTargets = false;
    // Desktop GL refuses a depth-only framebuffer whose draw buffer names a missing colour.
    bool drawBufferNoneOnDepthOnly = false;
    // Drivers that cannot take the stencil of a depth-stencil texture as the stencil attachment.
    bool noStencilFromDepthTexture = false;

    // Capabilities of the fill that only the GL layer reads; the ones the engine reads go straight
    // into the shared GraphicsCaps.
    bool hasAnisotropicFiltering = false;
    bool hasSeamlessCubeMap = false;
    bool hasTextureMaxLevel = false;
    bool hasQuadBufferStereo = false;
    bool hasMultisampledRenderToTexture = false;
    bool hasMultisampledTextures = false;
    bool hasMultiviewMSAA = false;
    bool hasES31Level = false;
    bool isOpenGLES = false;
    bool has2DArrayTextures = false;
    bool hasShadowSamplers = false, hasShadowSamplersAlt = false;
    bool hasViewportLayerSelect = false;
    bool hasDepthTextures = false, hasDepthStencilTextures = false;
    bool hasTiledGPU = false, hasTiledGPUStrict = false;
    bool hasDynamicIndexing = false;
    bool isDesktopLevel = false;
    bool isES2 = false;
    bool patchGLSLVersion = false;
    bool formatMasksReady = false;
    bool clipDepthMinusOneToOne = false;
    uint32_t stereoInstancingMode = 0;
    uint32_t hasSparseTextures = 0;
    int32_t max3DTextureSize = 0;
    uint32_t defaultDepthFormat = 0;
};

// Where the fill's default colour formats sit in GraphicsCaps::defaultFormats.
enum DefaultFormatSlotGLES
{
    kDefaultColorFormat = 0,
    kDefaultColorFormatAlt = 1,
    kDefaultHDRFormat = 2,
};

// The record the GL layer reads; set by InitGLESGraphicsCaps.
GraphicsCapsGLES& GetGraphicsCapsGLES();

// Decides the level in effect (written back), fills the shared caps and the GLES record, prints
// the driver identification and fills the per-format usage masks.
void InitGLESGraphicsCaps(ApiGLESImpl& api, GraphicsCaps& caps, int& level, const std::vector<std::string_view>& extensions);
// The per-format usage masks, from the level, the clamped switch and the extension bits.
void InitGLESFormatMasks(GraphicsCaps& caps, const GraphicsCapsGLES& gles);
