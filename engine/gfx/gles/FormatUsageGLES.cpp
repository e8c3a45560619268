#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/gles/GLExtensions.h"
#include "engine/gfx/gles/GraphicsCapsGLES.h"
#include "engine/image/GraphicsFormat.h"

namespace
{
bool MaskExt(GLExtension extension) { return HasGLExtension(extension); }
bool MaskWebExt(WebGLExtension extension) { return HasWebGLExtension(extension); }
uint32_t MaskBit(bool on, uint32_t bits) { return on ? bits : 0u; }
} // namespace

void InitGLESFormatMasks(GraphicsCaps& caps, const GraphicsCapsGLES& gles)
{
    const int L = int(gles.contextLevel);
    const bool desktop = L >= 5;
    const bool es = !desktop;
    const bool es3x = L >= 2 && L <= 4;
    const bool open = !gles.forceClamped;
    const bool compute = (caps.shaderCaps & 0x4000) != 0;
    const uint32_t RW = MaskBit(desktop && compute, 0x100);
    const uint32_t RWany = MaskBit(compute, 0x100);
    const bool swizzle = gles.hasTextureSwizzle;

    const bool sRGB8 = L >= 2 || MaskExt(kGL_EXT_sRGB);
    const bool RG = L >= 2 || (open && MaskExt(kGL_EXT_texture_rg));
    const bool halfTex = L != 1 || (open && MaskExt(kGL_OES_texture_half_float));
    const bool floatTex = L != 1 || (open && MaskExt(kGL_OES_texture_float));
    const bool packedTex = L != 1 || (open && (MaskExt(kGL_APPLE_texture_packed_float) || MaskExt(kGL_NV_packed_float)));
    const uint32_t halfLinear = MaskBit(desktop || es3x || (L == 1 && MaskExt(kGL_OES_texture_half_float_linear)), 0x2);
    const uint32_t floatLinear = MaskBit(desktop || MaskExt(kGL_OES_texture_float_linear), 0x2);
    const bool norm16 = desktop || (es3x && MaskExt(kGL_EXT_texture_norm16));
    const bool norm16Render = desktop || MaskExt(kGL_EXT_texture_norm16);
    const bool snormRender = desktop || MaskExt(kGL_EXT_render_snorm);
    const bool floatBlend = desktop || MaskExt(kGL_EXT_float_blend);
    const bool floatRender = desktop || (open && MaskExt(kGL_EXT_color_buffer_float));
    const bool floatRenderAny = desktop || (open && (MaskWebExt(kWEBGL_color_buffer_float) || MaskExt(kGL_EXT_color_buffer_float)));
    bool halfRender = desktop;
    if (!desktop && open)
    {
        if (MaskExt(kGL_EXT_color_buffer_float))
            halfRender = !(L == 1 && gles.vendorAdreno && caps.rendererString.find("Adreno (TM) 3") != std::string::npos);
        else if (MaskExt(kGL_EXT_color_buffer_half_float))
            halfRender = es3x || (MaskExt(kGL_EXT_texture_rg) && MaskExt(kGL_OES_texture_half_float));
    }
    const bool halfOrFloatRender = desktop || (open && (MaskExt(kGL_EXT_color_buffer_float) || MaskExt(kGL_EXT_color_buffer_half_float)));
    bool packedRender = desktop || L == 4;
    if (!packedRender && open)
    {
        if (L == 2 || L == 3)
            packedRender = MaskExt(kGL_EXT_color_buffer_float) || MaskExt(kGL_APPLE_color_buffer_packed_float);
        else if (L == 1)
            packedRender = (MaskExt(kGL_APPLE_texture_packed_float) && MaskExt(kGL_APPLE_color_buffer_packed_float)) || MaskExt(kGL_NV_packed_float);
    }
    const bool sharedExpRender = open && (es3x || MaskExt(kGL_APPLE_texture_packed_float)) && MaskExt(kGL_APPLE_color_buffer_packed_float);
    const bool rgb10a2 = L != 1 || MaskExt(kGL_EXT_texture_type_2_10_10_10_REV);
    const bool bgra = desktop || swizzle || MaskExt(kGL_APPLE_texture_format_BGRA8888) || MaskExt(kGL_EXT_texture_format_BGRA8888) || MaskExt(kGL_IMG_texture_format_BGRA8888);
    const bool s3tc = desktop || (open && (MaskExt(kGL_EXT_texture_compression_s3tc) || MaskWebExt(kWEBGL_compressed_texture_s3tc) || MaskWebExt(kWEBKIT_WEBGL_compressed_texture_s3tc)));
    const bool s3tcSRGB = desktop || (open && (MaskExt(kGL_EXT_sRGB) || MaskExt(kGL_NV_sRGB_formats) || gles.vendorIntel || MaskWebExt(kWEBGL_compressed_texture_s3tc_srgb)));
    const bool rgtc = desktop || (open && (MaskExt(kGL_ARB_texture_compression_rgtc) || MaskExt(kGL_EXT_texture_compression_rgtc)));
    const bool bptc = L >= 9 || (open && MaskExt(kGL_ARB_texture_compression_bptc));
    const bool pvrtc = open && (MaskExt(kGL_IMG_texture_compression_pvrtc) || MaskWebExt(kWEBGL_compressed_texture_pvrtc));
    const bool pvrtcSRGB = open && MaskExt(kGL_EXT_pvrtc_sRGB);
    const bool etc2 = !gles.vendorAMD && (L >= 10 || es3x || (open && (MaskExt(kGL_ARB_ES3_compatibility) || MaskWebExt(kWEBGL_compressed_texture_es3))));
    const bool etc1 = etc2 || (open && (MaskExt(kGL_OES_compressed_ETC1_RGB8_texture) || MaskWebExt(kWEBGL_compressed_texture_etc1)));
    const bool astc = L == 4 || (open && (MaskExt(kGL_KHR_texture_compression_astc_ldr) || MaskWebExt(kWEBGL_compressed_texture_astc_ldr)));
    const uint32_t I8 = MaskBit(L != 1, 0x19);
    const uint32_t notL1 = MaskBit(L != 1, 0x1);
    const uint32_t desktopFilter = MaskBit(desktop, 0x2);

    uint32_t* m = caps.formatCaps;
    m[0] = 0x2;
    m[1] = MaskBit(MaskExt(kGL_EXT_texture_sRGB_R8), 0x1) | 0x2;
    m[2] = MaskBit(MaskExt(kGL_EXT_texture_sRGB_RG8), 0x1) | 0x2;
    m[3] = m[4] = sRGB8 ? 0x1B : 0x2;
    m[5] = MaskBit(es, 0x1) | MaskBit(RG, 0x1) | (RG ? 0x1A : 0x2) | RW;
    m[6] = (RG ? 0x1B : 0x2) | RW;
    m[7] = 0x1B;
    m[8] = 0x1B | RWany;
    m[9] = m[10] = notL1 | MaskBit(snormRender, 0x18) | RW | 0x2;
    m[11] = notL1 | MaskBit(desktop, 0x18) | 0x2;
    m[12] = notL1 | MaskBit(snormRender, 0x18) | RWany | 0x2;
    for (int f : {13, 14, 17, 18, 29, 30, 33, 34, 38, 42})
        m[f] = I8 | RW | 0x2;
    for (int f : {15, 19, 31, 35, 39, 43})
        m[f] = I8 | 0x2;
    for (int f : {16, 20, 32, 36, 37, 41, 40, 44})
        m[f] = I8 | RWany | 0x2;
    for (int f : {21, 22, 24, 25, 26, 28})
        m[f] = MaskBit(norm16, 0x1) | MaskBit(f <= 24 ? norm16Render : snormRender, 0x18) | RW | 0x2;
    m[23] = m[27] = MaskBit(norm16, 0x1) | (desktop ? 0x1A : 0x2);
    m[45] = m[46] = MaskBit(halfTex && RG, 0x1) | MaskBit(halfRender, 0x18) | RW | halfLinear;
    m[47] = MaskBit(halfTex, 0x1) | MaskBit(desktop, 0x18) | halfLinear;
    m[48] = MaskBit(halfTex, 0x1) | MaskBit(halfOrFloatRender, 0x18) | RWany | halfLinear;
    m[49] = MaskBit(floatTex && RG, 0x1) | MaskBit(floatRender, 0x8) | MaskBit(floatRender && floatBlend, 0x10) | RWany | floatLinear;
    m[50] = MaskBit(floatTex && RG, 0x1) | MaskBit(floatRender, 0x8) | MaskBit(floatRender && floatBlend, 0x10) | RW | floatLinear;
    m[51] = MaskBit(floatTex, 0x1) | MaskBit(desktop, 0x18) | floatLinear;
    m[52] = MaskBit(floatTex, 0x1) | MaskBit(floatRenderAny, 0x8) | MaskBit(floatRenderAny && floatBlend, 0x10) | RWany | floatLinear;
    m[53] = MaskBit(L == 1, 0x1) | 0x2;
    m[54] = MaskBit(L == 1 || (RG && swizzle), 0x1) | 0x2;
    m[55] = MaskBit(norm16 && swizzle, 0x1) | 0x2;
    m[56] = m[58] = MaskBit(swizzle, 0x1) | 0x2;
    m[57] = m[59] = MaskBit(bgra, 0x1) | 0x2;
    for (int f = 60; f <= 65; ++f)
        m[f] = notL1 | 0x2;
    m[66] = 0xB;
    m[67] = 0xA;
    m[68] = MaskBit(desktop, 0x1) | 0xA;
    m[69] = 0xB;
    m[70] = MaskBit(es, 0x1) | 0xA;
    m[71] = 0xB;
    m[72] = MaskBit(desktop, 0x9) | 0x2;
    m[73] = MaskBit(packedTex, 0x1) | MaskBit(sharedExpRender, 0x18) | 0x2;
    m[74] = MaskBit(packedTex, 0x1) | MaskBit(packedRender, 0x18) | RW | 0x2;
    m[75] = m[76] = (rgb10a2 ? 0x1B : 0x2) | RW;
    m[77] = 0x2;
    m[78] = m[79] = notL1 | 0x2;
    for (int f = 80; f <= 89; ++f)
        m[f] = 0x2;
    m[90] = 0x19 | desktopFilter;
    m[91] = MaskBit(gles.hasDepth24, 0x19) | desktopFilter;
    m[92] = 0x8 | MaskBit(gles.hasPackedDepthStencil, 0x11) | desktopFilter;
    m[93] = m[94] = I8 | desktopFilter;
    m[95] = I8 | 0x2;
    for (int f : {96, 98, 100})
        m[f] = MaskBit(s3tcSRGB, 0x1) | 0x2;
    for (int f : {97, 99, 101})
        m[f] = MaskBit(s3tc, 0x1) | 0x2;
    for (int f = 102; f <= 105; ++f)
        m[f] = MaskBit(rgtc, 0x1) | 0x2;
    for (int f = 106; f <= 109; ++f)
        m[f] = MaskBit(bptc, 0x1) | 0x2;
    for (int f : {110, 112, 114, 116})
        m[f] = MaskBit(pvrtcSRGB, 0x1) | 0x2;
    for (int f : {111, 113, 115, 117})
        m[f] = MaskBit(pvrtc, 0x1) | 0x2;
    m[118] = MaskBit(etc1, 0x1) | 0x2;
    for (int f = 119; f <= 128; ++f)
        m[f] = MaskBit(etc2, 0x1) | 0x2;
    for (int f = 129; f <= 140; ++f)
        m[f] = MaskBit(astc, 0x1) | 0x2;
    m[141] = 0x2;
    m[142] = m[143] = 0x1A;
    m[144] = desktopFilter | MaskBit(gles.hasDepthTextures, 0x8);
    m[145] = gles.hasShadowSamplers ? 0xA : 0x2;
    m[146] = 0x2;

    for (uint32_t f = 0; f < uint32_t(kGraphicsFormatCount); ++f)
        if (m[f] & 0x8)
        {
            m[f] |= 0x1E00;
            if (HasFormatFlag(f, kFormatBlendable))
                m[f] |= 0x80;
        }
}
