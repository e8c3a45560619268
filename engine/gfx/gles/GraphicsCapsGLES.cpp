#include "engine/gfx/gles/GraphicsCapsGLES.h"
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include "engine/core/color/ColorUtility.h"
#include "engine/core/commandline/CommandLine.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/system/HostFacts.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/gles/ApiGLES.h"
#include "engine/gfx/gles/GLExtensions.h"

namespace
{
GraphicsCapsGLES s_GraphicsCapsGLES;

bool CapsExt(GLExtension extension) { return HasGLExtension(extension); }
bool CapsWebExt(WebGLExtension extension) { return HasWebGLExtension(extension); }

bool RendererContains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

bool HasFramebufferInvalidateFor(int level, bool clamped)
{
    if (level == 1)
        return !clamped && (CapsExt(kGL_ARB_invalidate_subdata) || CapsExt(kGL_EXT_discard_framebuffer));
    return level >= 2 && level <= 4;
}

bool HasMultisampledRenderToTextureFor(bool clamped)
{
    return !clamped && (CapsExt(kGL_EXT_multisampled_render_to_texture) || CapsExt(kGL_IMG_multisampled_render_to_texture));
}

bool HasTextureStorageFor(int level, bool clamped, int glesVersionNumber)
{
    if (level >= 9)
        return true;
    if ((level >= 2 && level <= 4) || clamped)
        return level >= 2 && level <= 4;
    if (CapsExt(kGL_ARB_texture_storage))
        return true;
    if (CapsExt(kGL_EXT_texture_storage))
        return level == 1 && !CapsExt(kGL_APPLE_texture_max_level) ? glesVersionNumber > 2 : true;
    return false;
}

bool HasMRTFor(int level)
{
    if (level >= 2)
        return true;
    return level == 1 && (CapsWebExt(kWEBGL_draw_buffers) || (CapsExt(kGL_NV_draw_buffers) && CapsExt(kGL_NV_fbo_color_attachments)));
}

bool HasDisjointTimerQueryFor(const GraphicsCapsGLES& gles, bool clamped)
{
    if (gles.vendorNVIDIA || gles.vendorTegra || gles.vendorAdreno || clamped)
        return false;
    return CapsExt(kGL_EXT_disjoint_timer_query);
}

uint32_t RoundUpToPowerOfTwo(uint64_t value)
{
    uint64_t power = 1;
    while (power < value)
        power <<= 1;
    return uint32_t(power);
}

// Splits at blanks into at most four parts; the fourth keeps the rest of the text.
std::vector<std::string> SplitVersionText(const std::string& text)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start < text.size() && parts.size() < 3)
    {
        const size_t blank = text.find(' ', start);
        if (blank == std::string::npos)
            break;
        parts.push_back(text.substr(start, blank - start));
        start = blank + 1;
    }
    if (start < text.size() || !parts.empty())
        parts.push_back(text.substr(start));
    return parts;
}

int LevelCeiling(int requested, int major, int minor)
{
    if (requested <= 4)
    {
        if (major == 2)
            return 1;
        if (major == 3 && minor == 0)
            return 2;
        return 12;
    }
    if (major == 4)
        return minor + 7;
    if (major == 3)
        return minor >= 3 ? 6 : 5;
    return 12;
}
} // namespace

GraphicsCapsGLES& GetGraphicsCapsGLES()
{
    return s_GraphicsCapsGLES;
}

void InitGLESGraphicsCaps(ApiGLESImpl& api, GraphicsCaps& caps, int& level, const std::vector<std::string_view>& extensions)
{
    GraphicsCapsGLES& g = s_GraphicsCapsGLES;
    g = GraphicsCapsGLES{};

    // Level.
    if (level == 1)
    {
        g.glMajorVersion = 2;
        g.glMinorVersion = 0;
    }
    else
    {
        g.glMajorVersion = api.GetInteger(GL_MAJOR_VERSION);
        g.glMinorVersion = api.GetInteger(GL_MINOR_VERSION);
    }
    level = std::min(level, LevelCeiling(level, g.glMajorVersion, g.glMinorVersion));
    g.contextLevel = uint32_t(level);
    caps.gles.deviceLevel = level;
    caps.gles.glMajorVersion = g.glMajorVersion;
    caps.gles.glMinorVersion = g.glMinorVersion;
    caps.shaderCaps = GetContextLevelInfo(level)->featureMask;
    caps.vendorID = 0;
    caps.rendererID = 0;

    const bool desktop = level >= 5;
    const bool es = !desktop;
    const bool es3x = level >= 2 && level <= 4;

    // Texts.
    auto text = [&](int which) { const char* s = api.GetDriverString(which); return std::string(s != nullptr ? s : ""); };
    caps.vendorString = text(0);
    caps.rendererString = text(1);
    caps.driverVersionString = text(2);
    g.forceClamped = HasCommandLineSwitch("force-clamped");
    const bool clamped = g.forceClamped;
    const bool open = !clamped;
    caps.driverLibraryString = "n/a";
    const std::vector<std::string> parts = SplitVersionText(caps.driverVersionString);
    if (parts.size() >= 3 && parts[0] == "OpenGL" && parts[1] == "ES")
        g.glesVersionNumber = std::atoi(parts[2].c_str());
    if (parts.size() == 4)
        caps.driverLibraryString = parts[3];
    caps.fixedVersionString = !parts.empty() && parts[0] == "OpenGL" ? caps.driverVersionString : "OpenGL " + caps.driverVersionString;
    g.clipDepthMinusOneToOne = true;
    // Projections keep GL's -1..1 clip depth (no remap to 0..1) and textures start at the bottom row.
    caps.usesOpenGLTextureCoords = true;
    caps.hasMipStreaming = true;

    // GPU maker.
    const std::string& renderer = caps.rendererString;
    g.vendorVideoCore = RendererContains(renderer, "VideoCore");
    g.vendorPowerVR = RendererContains(renderer, "PowerVR");
    g.vendorMali = RendererContains(renderer, "Mali");
    g.vendorAdreno = RendererContains(renderer, "Adreno");
    g.vendorTegra = RendererContains(renderer, "Tegra");
    g.vendorIntel = RendererContains(renderer, "Intel");
    g.vendorNVIDIA = RendererContains(renderer, "NVIDIA");
    g.vendorAMD = RendererContains(renderer, "AMD") || RendererContains(renderer, "ATI");
    std::string lower = renderer;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    g.vendorAMDVega = RendererContains(lower, "vega");
    g.vendorVivante = RendererContains(caps.vendorString, "Vivante");
    if (level == 1)
        for (const char* old : {"Mali-200", "Mali-300", "Mali-400", "Mali-450", "Mali-470", "PowerVR SGX", "Adreno (TM) 2", "Tegra 3",
                                "Tegra 4", "Vivante GC1000", "GC1000 core", "VideoCore IV", "Bluestacks"})
            g.lowEndES2Gpu = g.lowEndES2Gpu || RendererContains(renderer, old);
    g.hasDynamicIndexing = level == 1 ? !(g.vendorVivante || g.vendorTegra) : true;
    // Every GPU the phone runs on is a tiled one, whatever the renderer name says.
    g.vendorPowerVR = true;
    g.hasTiledGPU = true;
    g.hasTiledGPUStrict = true;

    // Framebuffer invalidation.
    g.invalidateWorkaround = false;
    g.invalidateWorkaroundOff = true;
    g.hasFramebufferInvalidate = HasFramebufferInvalidateFor(level, clamped);

    // Limits and flags.
    g.hasRenderToMipmap = level == 1 ? CapsExt(kGL_OES_fbo_render_mipmap) : true;
    const int64_t memory = HostPhysicalMemoryMB();
    caps.videoMemoryMB = float(RoundUpToPowerOfTwo(uint64_t(std::max<int64_t>(memory, 1))) / 4);
    g.hasQuadBufferStereo = desktop && api.GetInteger(GL_STEREO) == 1;
    g.useKHRDebug = false;
    g.useKHRDebugMarkers = false;
    g.hasDebugLabel = CapsExt(kGL_EXT_debug_label);
    g.hasNVDepthNonlinear = open && CapsExt(kGL_NV_depth_nonlinear);
    g.hasNVCoverageSample = open && CapsExt(kGL_NV_coverage_sample);
    if (level >= 10 || level == 3 || level == 4 ||
        (open && CapsExt(kGL_ARB_compute_shader) && CapsExt(kGL_ARB_shader_image_load_store) && CapsExt(kGL_ARB_shader_storage_buffer_object)))
        caps.shaderCaps |= kFeatureCompute;
    if (caps.shaderCaps & kFeatureCompute)
    {
        g.maxShaderStorageBufferBindings = std::min(api.GetInteger(GL_MAX_SHADER_STORAGE_BUFFER_BINDINGS), 24);
        g.maxAtomicCounterBufferBindings = std::min(api.GetInteger(GL_MAX_ATOMIC_COUNTER_BUFFER_BINDINGS), 8);
        caps.maxRandomWriteTargets = std::min(api.GetInteger(GL_MAX_IMAGE_UNITS), g.maxShaderStorageBufferBindings);
        if (caps.maxRandomWriteTargets >= 1)
            caps.shaderCaps |= 0x8000;
        else
            caps.shaderCaps &= ~0x8000u;
    }
    else
    {
        caps.maxRandomWriteTargets = 0;
    }
    g.hasDrawIndirect = level >= 7 || level == 3 || level == 4 || (open && CapsExt(kGL_ARB_draw_indirect));
    g.hasBaseVertex = desktop || (open && (CapsExt(kGL_EXT_draw_elements_base_vertex) || CapsExt(kGL_OES_draw_elements_base_vertex) || CapsExt(kGL_ARB_draw_elements_base_vertex)));
    g.defaultBufferKind = desktop || es3x || (open && CapsExt(kGL_ARB_copy_buffer)) ? 2 : 1;
    g.hasMultisampledRenderToTexture = HasMultisampledRenderToTextureFor(clamped);
    caps.hasMultiSample = level >= 2 ||
                          (g.hasMultisampledRenderToTexture ||
                           (open && (CapsExt(kGL_ARB_framebuffer_object) || CapsExt(kGL_APPLE_framebuffer_multisample) || (CapsExt(kGL_NV_framebuffer_multisample) && CapsExt(kGL_NV_framebuffer_blit)))));
    g.maxSamples = 1;
    if (caps.hasMultiSample || g.hasMultisampledRenderToTexture)
    {
        const int samples = api.GetInteger(CapsExt(kGL_IMG_multisampled_render_to_texture) ? GL_MAX_SAMPLES_IMG : GL_MAX_SAMPLES);
        if (samples == 0)
        {
            caps.hasMultiSample = false;
            g.hasMultisampledRenderToTexture = false;
        }
        else
        {
            g.maxSamples = samples;
        }
    }
    g.hasSRGBDecode = level == 4 || (open && CapsExt(kGL_EXT_texture_sRGB_decode));
    g.hasFramebufferSRGBControl = false;
    caps.hasSRGBReadWrite = level != 1 || (CapsExt(kGL_EXT_sRGB) && CapsExt(kGL_EXT_pvrtc_sRGB));
    g.hasTextureView = level >= 10 || (open && (CapsExt(kGL_ARB_texture_view) || CapsExt(kGL_OES_texture_view) || CapsExt(kGL_EXT_texture_view)));
    g.hasSeamlessCubeMap = desktop;
    g.hasTextureMaxLevel = g.hasTextureMaxLevelGLES = level != 1 || (open && CapsExt(kGL_APPLE_texture_max_level));
    // With a max level a texture may carry fewer levels than its whole chain.
    caps.hasMipMaxLevel = g.hasTextureMaxLevel;
    g.hasES3TextureFeatures = level != 1;
    if (level != 1)
        caps.npot = 2;
    else
        caps.npot = open && !g.vendorVideoCore && CapsExt(kGL_OES_texture_npot) ? 2 : 1;
    caps.hasMirrorOnce = level >= 11 ||
                          (open && (CapsExt(kGL_EXT_texture_mirror_clamp_to_edge) || CapsExt(kGL_ARB_texture_mirror_clamp_to_edge) || CapsExt(kGL_EXT_texture_mirror_clamp) || CapsExt(kGL_ATI_texture_mirror_once)));
    g.hasTextureStorage = HasTextureStorageFor(level, clamped, g.glesVersionNumber);
    g.hasSparseTextures = open && (CapsExt(kGL_ARB_sparse_texture) || CapsExt(kGL_EXT_sparse_texture)) ? 1 : 0;
    g.hasTextureBuffer = level >= 10 || level == 4 || (level == 3 && open && CapsExt(kGL_EXT_texture_buffer));
    g.hasTextureStorageES2 = level == 1 && HasTextureStorageFor(1, clamped, g.glesVersionNumber);
    if (RendererContains(renderer, "Radeon HD 2") || RendererContains(renderer, "Radeon HD 3") || RendererContains(renderer, "Radeon HD 4"))
        g.hasTextureSwizzle = false;
    else
        g.hasTextureSwizzle = level >= 6 || es3x || (open && (CapsExt(kGL_ARB_texture_swizzle) || CapsExt(kGL_EXT_texture_swizzle)));
    g.isEmbeddedLevel = es;
    g.hasRGTextures = level >= 2 || (open && CapsExt(kGL_EXT_texture_rg));
    caps.has3DTexture = level == 1 ? CapsExt(kGL_OES_texture_3D) : true;
    g.has2DArrayTextures = level != 1;
    if (level != 1 && !g.vendorVivante)
        caps.shaderCaps |= 0x400;
    if (level == 4 || level >= 7 ||
        (open && level != 1 && (CapsExt(kGL_ARB_texture_cube_map_array) || CapsExt(kGL_OES_texture_cube_map_array) || CapsExt(kGL_EXT_texture_cube_map_array))))
        caps.shaderCaps |= 0x2000;
    g.hasDirectStateAccess = level == 12 || (open && (CapsExt(kGL_EXT_direct_state_access) || CapsExt(kGL_ARB_direct_state_access)));
    caps.copyTextureSupport = level >= 10 || level == 4 || (open && (CapsExt(kGL_ARB_copy_image) || CapsExt(kGL_OES_copy_image) || CapsExt(kGL_EXT_copy_image))) ? 31 : 0;
    g.isDesktopContext = desktop || HasCommandLineSwitch("force-desktop-glcontext");
    g.drawBufferNoneOnDepthOnly = desktop;
    g.hasSamplerObjects = level >= 6 || es3x || ((level == 1 || level == 5) && open && CapsExt(kGL_ARB_sampler_objects));
    g.hasInternalFormatQuery = level >= 10 || (open && CapsExt(kGL_ARB_internalformat_query2));
    caps.maxTexUnits = std::min(api.GetInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS), 32);
    g.hasVertexTextures = api.GetInteger(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS) > 0 ? 1 : 0;
    caps.maxTextureSize = api.GetInteger(GL_MAX_TEXTURE_SIZE);
    caps.maxCubeMapSize = api.GetInteger(GL_MAX_CUBE_MAP_TEXTURE_SIZE);
    g.max3DTextureSize = (caps.shaderCaps & 0x400) ? api.GetInteger(GL_MAX_3D_TEXTURE_SIZE) : 1;
    caps.maxTextureArraySlices = (caps.shaderCaps & 0x400) ? api.GetInteger(GL_MAX_ARRAY_TEXTURE_LAYERS) : 1;
    caps.maxAnisoLevel = open && (CapsExt(kGL_EXT_texture_filter_anisotropic) || CapsWebExt(kWEBKIT_EXT_texture_filter_anisotropic)) ? api.GetInteger(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT) : 1;
    g.hasAnisotropicFiltering = caps.maxAnisoLevel > 1;
    caps.hasRenderTo3D = caps.has3DTexture && (caps.shaderCaps & 0x400) != 0;
    g.adrenoES2Workaround = level == 1 && g.vendorAdreno && g.lowEndES2Gpu;
    if (level == 1 && !CapsExt(kGL_OES_depth_texture) && !CapsExt(kGL_GOOGLE_depth_texture) && !CapsWebExt(kWEBGL_depth_texture) && !CapsExt(kGL_WEBGL_depth_texture))
        g.hasDepthTextures = CapsExt(kGL_ARB_depth_texture);
    else
        g.hasDepthTextures = true;
    caps.hasNativeDepthTexture = g.hasDepthTextures;
    g.hasPackedDepthStencil = level >= 2 || CapsExt(kGL_OES_packed_depth_stencil) || CapsExt(kGL_EXT_packed_depth_stencil);
    g.hasDepthStencilTextures = g.hasDepthTextures && g.hasPackedDepthStencil && !g.adrenoES2Workaround;
    if (desktop || es3x || (open && CapsExt(kGL_NV_framebuffer_blit) && CapsExt(kGL_NV_read_buffer)))
    {
        g.hasBlitFramebuffer = g.hasMultisampleResolve = true;
    }
    else
    {
        g.hasBlitFramebuffer = open && CapsExt(kGL_ARB_framebuffer_blit);
        g.hasMultisampleResolve = g.hasBlitFramebuffer || CapsExt(kGL_APPLE_framebuffer_multisample);
    }
    g.hasScaledMultisampleBlit = open && CapsExt(kGL_EXT_framebuffer_multisample_blit_scaled);
    g.desktopWithoutES2Compat = desktop && (!CapsExt(kGL_ARB_ES2_compatibility) || g.vendorIntel || g.vendorAMD);
    g.hasMRT = HasMRTFor(level);
    g.hasDepth24 = level == 1 ? CapsExt(kGL_OES_depth24) : true;
    const int drawBuffers = g.hasMRT ? api.GetInteger(GL_MAX_DRAW_BUFFERS) : 0;
    caps.maxMRTs = !g.hasMRT || drawBuffers < 1 ? 1 : std::min(drawBuffers, 8);
    if (caps.maxMRTs >= 4)
        caps.shaderCaps |= 0x8;
    if (caps.maxMRTs >= 8)
        caps.shaderCaps |= 0x10;
    caps.npotRT = caps.npot;
    g.isES2 = level == 1;
    g.isDesktopLevel = desktop;
    if (es)
        g.hasShaderPrecisionQuery = true;
    else if (level >= 8 || (open && CapsExt(kGL_ARB_ES2_compatibility)))
        g.hasShaderPrecisionQuery = !g.vendorIntel;
    g.defaultFramebufferTarget = g.hasMultisampleResolve && g.vendorVivante ? GL_DRAW_FRAMEBUFFER : GL_FRAMEBUFFER;
    g.hasES2Compatibility = level >= 8 || es || (open && CapsExt(kGL_ARB_ES2_compatibility));
    caps.maxRenderTextureSize = api.GetInteger(GL_MAX_RENDERBUFFER_SIZE);
    // OpenGL ES 3 and desktop GL compare depth in core; drivers list the extension only for ES 2.
    g.hasShadowSamplers = g.hasShadowSamplersAlt = desktop || es3x || CapsExt(kGL_EXT_shadow_samplers);
    const uint32_t halfMask = desktop || es3x || (open && CapsExt(kGL_OES_vertex_half_float)) ? 10 : 0;
    // Per vertex component format, in the mesh channel format order (float, half, colour, ...).
    const uint8_t vertexMasks[13] = {15, uint8_t(halfMask), 15, 8, 8, 10, 10, 8, 8, 10, 10, 15, 15};
    std::copy(std::begin(vertexMasks), std::end(vertexMasks), caps.vertexFormatDimensions);
    caps.has32BitIndexBuffer = level >= 2 || (open && CapsExt(kGL_OES_element_index_uint));
    g.hasMapBuffer = desktop || (open && (CapsExt(kGL_OES_mapbuffer) || CapsExt(kGL_ARB_vertex_buffer_object)));
    g.hasMapBufferRange = desktop || es3x || (open && (CapsExt(kGL_EXT_map_buffer_range) || CapsExt(kGL_ARB_map_buffer_range)));
    g.hasCopyBuffer = desktop || es3x || (open && CapsExt(kGL_ARB_copy_buffer));
    g.hasVertexAttribBinding = desktop || level == 3 || level == 4;
    g.mapDynamicBuffers = false;
    caps.activeTier = HostDeviceGeneration() > 17 ? 1 : 0;
    g.hasES3Compatibility = desktop && CapsExt(kGL_ARB_ES3_compatibility);
    g.hasES31Compatibility = desktop && CapsExt(kGL_ARB_ES3_1_compatibility);
    if (level == 1)
    {
        GLint range[2] = {0, 0};
        GLint precision = 0;
        if (api.gl.glGetShaderPrecisionFormat != nullptr)
            api.gl.glGetShaderPrecisionFormat(GL_FRAGMENT_SHADER, GL_HIGH_FLOAT, range, &precision);
        g.hasFragmentHighp = range[0] != 0 || range[1] != 0 || precision != 0;
    }
    else
    {
        g.hasFragmentHighp = true;
    }
    g.isOpenGLES = es;
    g.hasShaderTextureLod = level == 1 ? CapsExt(kGL_EXT_shader_texture_lod) : true;
    g.isES3OrDesktop = desktop || es3x;
    // ES 3 and desktop GL render a colour target's depth into a texture the deferred lights sample.
    caps.hasSampleableDepthOfColorRT = g.isES3OrDesktop && g.hasDepthTextures;
    // ES 3 renders depth cube maps and compares them through cube shadow samplers: point-light maps.
    caps.hasNativeCubeShadowMap = g.isES3OrDesktop && g.hasDepthTextures;
    g.hasViewportLayerSelect = CapsExt(kGL_NV_viewport_array2) || CapsExt(kGL_AMD_vertex_shader_layer) || CapsExt(kGL_ARB_shader_viewport_layer_array);
    if (es3x && open)
    {
        g.hasMultiview = CapsExt(kGL_OVR_multiview);
        g.hasMultiviewMSAA = CapsExt(kGL_OVR_multiview_multisampled_render_to_texture);
    }
    g.hasMultisampledTextures = level >= 4 || g.hasMultiviewMSAA;
    g.vendorVivanteCopy = g.vendorVivante;
    g.maxInstancingBatch = g.vendorAdreno ? 128 : 0xFFFFFFFF;
    g.defaultInstancingSize = g.vendorAdreno ? 128 : 2;

    auto addProgramType = [&](int type) { g.supportedProgramTypes[g.supportedProgramTypeCount++] = type; };
    if (desktop)
    {
        addProgramType(6);
        if (level >= 8)
            addProgramType(7);
        if (level >= 10)
            addProgramType(8);
    }
    else if (level == 1)
    {
        addProgramType(5);
    }
    else
    {
        addProgramType(4);
        if (level >= 3)
            addProgramType(3);
        if (level == 4)
            addProgramType(2);
    }
    // The shader system asks the device-wide caps which program types it may load.
    std::copy(g.supportedProgramTypes, g.supportedProgramTypes + g.supportedProgramTypeCount, caps.gles.glslProgramTypes);
    caps.gles.glslProgramTypeCount = g.supportedProgramTypeCount;

    const bool level34 = level == 3 || level == 4;
    if (level >= 4 || ((level34 || open) && (CapsExt(kGL_ARB_geometry_shader4) || CapsExt(kGL_OES_geometry_shader) || CapsExt(kGL_EXT_geometry_shader))))
        caps.shaderCaps |= 0x1000;
    g.isDesktopLevelGLES = desktop;
    if (level == 4 || level >= 7 || ((level34 || open) && (CapsExt(kGL_ARB_tessellation_shader) || CapsExt(kGL_OES_tessellation_shader) || CapsExt(kGL_EXT_tessellation_shader))))
        caps.shaderCaps |= 0x30000;
    if (level == 1)
        g.maxTransformFeedbackBuffers = 0;
    else if (level >= 7 || (level <= 6 && open && CapsExt(kGL_ARB_transform_feedback3)))
        g.maxTransformFeedbackBuffers = std::min(api.GetInteger(GL_MAX_TRANSFORM_FEEDBACK_BUFFERS), 4);
    else
        g.maxTransformFeedbackBuffers = desktop || es3x ? 1 : 0;
    g.bufferAlignment = 64;
    g.maxVertexUniformComponents = level == 1 ? 4 * api.GetInteger(GL_MAX_VERTEX_UNIFORM_VECTORS) : api.GetInteger(GL_MAX_VERTEX_UNIFORM_COMPONENTS);
    g.hasUniformBuffers = !g.uniformBuffersOff && (desktop || es3x || (open && CapsExt(kGL_ARB_uniform_buffer_object)));
    if (g.hasUniformBuffers)
    {
        g.maxUniformBlockSize = api.GetInteger(GL_MAX_UNIFORM_BLOCK_SIZE);
        g.maxUniformBufferBindings = std::min(api.GetInteger(GL_MAX_UNIFORM_BUFFER_BINDINGS), 64);
    }
    caps.maxConstantBufferSize = g.maxUniformBlockSize;
    if (g.hasUniformBuffers &&
        (desktop || es3x || (open && (CapsExt(kGL_NV_draw_instanced) || CapsExt(kGL_EXT_draw_instanced) || CapsExt(kGL_ARB_draw_instanced) || CapsWebExt(kANGLE_instanced_arrays)))))
        caps.shaderCaps |= kFeatureInstancing;
    else
        caps.shaderCaps &= ~kFeatureInstancing;
    g.maxVertexAttribs = std::min(api.GetInteger(GL_MAX_VERTEX_ATTRIBS), 15);
    g.typedBufferTargets = g.vendorMali;
    caps.hasSeparateMRTBlend = level >= 7 || (desktop && CapsExt(kGL_ARB_draw_buffers_blend));
    caps.hasBlendMinMax = level == 1 ? CapsExt(kGL_EXT_blend_minmax) : true;
    caps.hasBlendAdvanced = level == 4 || (open && (CapsExt(kGL_KHR_blend_equation_advanced) || CapsExt(kGL_NV_blend_equation_advanced)));
    caps.hasBlendAdvancedCoherent = open && (CapsExt(kGL_KHR_blend_equation_advanced_coherent) || CapsExt(kGL_NV_blend_equation_advanced_coherent));
    g.hasPolygonMode = desktop;
    caps.hasTimerQuery = level >= 6 || (open && (CapsExt(kGL_ARB_timer_query) || CapsExt(kGL_NV_timer_query) || HasDisjointTimerQueryFor(g, false)));
    g.hasDisjointTimerQuery = HasDisjointTimerQueryFor(g, clamped);
    g.hasClipDistance = desktop || (open && CapsExt(kGL_EXT_clip_cull_distance));
    g.hasDepthClamp = desktop || (open && CapsExt(kGL_ARB_depth_clamp));
    g.hasES31OrDesktop = g.hasES31Level = desktop || level34;
    if (level >= 3)
        caps.shaderCaps |= 0x100000;
    g.hasES31OrGL43 = level >= 10 || level34;

    // Log.
    PrintConsole("Renderer: %s\n", caps.rendererString.c_str());
    PrintConsole("Vendor:   %s\n", caps.vendorString.c_str());
    PrintConsole("Version:  %s\n", caps.driverVersionString.c_str());
    PrintConsole("GLES:     %d\n", g.glesVersionNumber);
    const std::string joined = JoinExtensionNames(extensions);
    PrintConsole("%s\n", joined.empty() ? "glGetString(GL_EXTENSIONS) - failure" : joined.c_str());

    // Formats.
    InitGLESFormatMasks(caps, g);
    g.formatMasksReady = true;

    // Default formats.
    bool rgb565 = false;
    if (es)
        rgb565 = api.GetInteger(GL_RED_BITS) == 5 && api.GetInteger(GL_GREEN_BITS) == 6 && api.GetInteger(GL_BLUE_BITS) == 5;
    caps.defaultFormats[kDefaultColorFormat] = rgb565 ? 71 : GetActiveColorSpace() == 1 ? 4 : 8;
    caps.defaultFormats[kDefaultColorFormatAlt] = rgb565 ? 71 : 8;
    caps.defaultFormats[kDefaultHDRFormat] = caps.IsFormatSupported(48, kUsageRender, 0) ? 48 : caps.defaultFormats[kDefaultColorFormat];
    g.defaultDepthFormat = caps.IsFormatSupported(21, kUsageSample, 0) ? 9 : caps.IsFormatSupported(45, kUsageSample, 0) ? 15 : 63;

    g.patchGLSLVersion = level >= 9 || level34;
    if (desktop)
        g.stereoInstancingMode = 1;
    else
        g.stereoInstancingMode = g.hasMultiview ? 3 : g.hasViewportLayerSelect ? 2 : 0;
}
