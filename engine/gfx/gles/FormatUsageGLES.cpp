#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/gles/GLExtensions.h"
#include "engine/gfx/gles/GraphicsCapsGLES.h"
#include "engine/image/GraphicsFormat.h"

namespace
{
bool E(GLExtension extension) { return HasGLExtension(extension); }
bool W(WebGLExtension extension) { return HasWebGLExtension(extension); }
uint32_t Bit(bool on, uint32_t bits) { return on ? bits : 0u; }
} // namespace

void InitGLESFormatMasks(GraphicsCaps& caps, const GraphicsCapsGLES& gles)
{
    const int L = int(gles.contextLevel);
    const bool desktop = L >= 5;
    const bool es = !desktop;
    const bool es3x = L >= 2 && L <= 4;
    const bool open = !gles.forceClamped;
    const bool compute = (caps.shaderCaps & 0x4000) != 0;
    const uint32_t RW = Bit(desktop && compute, 0x100);
    const uint32_t RWany = Bit(compute, 0x100);
    const bool swizzle = gles.hasTextureSwizzle;

    const bool sRGB8 = L >= 2 || E(kGL_EXT_sRGB);
    const bool RG = L >= 2 || (open && E(kGL_EXT_texture_rg));
    const bool halfTex = L != 1 || (open && E(kGL_OES_texture_half_float));
    const bool floatTex = L != 1 || (open && E(kGL_OES_texture_float));
    const bool packedTex = L != 1 || (open && (E(kGL_APPLE_texture_packed_float) || E(kGL_NV_packed_float)));
    const uint32_t halfLinear = Bit(desktop || es3x || (L == 1 && E(kGL_OES_texture_half_float_linear)), 0x2);
    const uint32_t floatLinear = Bit(desktop || E(kGL_OES_texture_float_linear), 0x2);
    const bool norm16 = desktop || (es3x && E(kGL_EXT_texture_norm16));
    const bool norm16Render = desktop || E(kGL_EXT_texture_norm16);
    const bool snormRender = desktop || E(kGL_EXT_render_snorm);
    const bool floatBlend = desktop || E(kGL_EXT_float_blend);
    const bool floatRender = desktop || (open && E(kGL_EXT_color_buffer_float));
    const bool floatRenderAny = desktop || (open && (W(kWEBGL_color_buffer_float) || E(kGL_EXT_color_buffer_float)));
    bool halfRender = desktop;
    if (!desktop && open)
    {
        if (E(kGL_EXT_color_buffer_float))
            halfRender = !(L == 1 && gles.vendorAdreno && caps.rendererString.find("Adreno (TM) 3") != std::string::npos);
        else if (E(kGL_EXT_color_buffer_half_float))
            halfRender = es3x || (E(kGL_EXT_texture_rg) && E(kGL_OES_texture_half_float));
    }
    const bool halfOrFloatRender = desktop || (open && (E(kGL_EXT_color_buffer_float) || E(kGL_EXT_color_buffer_half_float)));
    bool packedRender = desktop || L == 4;
    if (!packedRender && open)
    {
        if (L == 2 || L == 3)
            packedRender = E(kGL_EXT_color_buffer_float) || E(kGL_APPLE_color_buffer_packed_float);
        else if (L == 1)
            packedRender = (E(kGL_APPLE_texture_packed_float) && E(kGL_APPLE_color_buffer_packed_float)) || E(kGL_NV_packed_float);
    }
    const bool sharedExpRender = open && (es3x || E(kGL_APPLE_texture_packed_float)) && E(kGL_APPLE_color_buffer_packed_float);
    const bool rgb10a2 = L != 1 || E(kGL_EXT_texture_type_2_10_10_10_REV);
    const bool bgra = desktop || swizzle || E(kGL_APPLE_texture_format_BGRA8888) || E(kGL_EXT_texture_format_BGRA8888) || E(kGL_IMG_texture_format_BGRA8888);
    const bool s3tc = desktop || (open && (E(kGL_EXT_texture_compression_s3tc) || W(kWEBGL_compressed_texture_s3tc) || W(kWEBKIT_WEBGL_compressed_texture_s3tc)));
    const bool s3tcSRGB = desktop || (open && (E(kGL_EXT_sRGB) || E(kGL_NV_sRGB_formats) || gles.vendorIntel || W(kWEBGL_compressed_texture_s3tc_srgb)));
    const bool rgtc = desktop || (open && (E(kGL_ARB_texture_compression_rgtc) || E(kGL_EXT_texture_compression_rgtc)));
    const bool bptc = L >= 9 || (open && E(kGL_ARB_texture_compression_bptc));
    const bool pvrtc = open && (E(kGL_IMG_texture_compression_pvrtc) || W(kWEBGL_compressed_texture_pvrtc));
    const bool pvrtcSRGB = open && E(kGL_EXT_pvrtc_sRGB);
    const bool etc2 = !gles.vendorAMD && (L >= 10 || es3x || (open && (E(kGL_ARB_ES3_compatibility) || W(kWEBGL_compressed_texture_es3))));
    const bool etc1 = etc2 || (open && (E(kGL_OES_compressed_ETC1_RGB8_texture) || W(kWEBGL_compressed_texture_etc1)));
    const bool astc = L == 4 || (open && (E(kGL_KHR_texture_compression_astc_ldr) || W(kWEBGL_compressed_texture_astc_ldr)));
    const uint32_t I8 = Bit(L != 1, 0x19);
    const uint32_t notL1 = Bit(L != 1, 0x1);
    const uint32_t desktopFilter = Bit(desktop, 0x2);

    uint32_t* m = caps.formatCaps;
    m[0] = 0x2;
    m[1] = Bit(E(kGL_EXT_texture_sRGB_R8), 0x1) | 0x2;
    m[2] = Bit(E(kGL_EXT_texture_sRGB_RG8), 0x1) | 0x2;
    m[3] = m[4] = sRGB8 ? 0x1B : 0x2;
    m[5] = Bit(es, 0x1) | Bit(RG, 0x1) | (RG ? 0x1A : 0x2) | RW;
    m[6] = (RG ? 0x1B : 0x2) | RW;
    m[7] = 0x1B;
    m[8] = 0x1B | RWany;
    m[9] = m[10] = notL1 | Bit(snormRender, 0x18) | RW | 0x2;
    m[11] = notL1 | Bit(desktop, 0x18) | 0x2;
    m[12] = notL1 | Bit(snormRender, 0x18) | RWany | 0x2;
    for (int f : {13, 14, 17, 18, 29, 30, 33, 34, 38, 42})
        m[f] = I8 | RW | 0x2;
    for (int f : {15, 19, 31, 35, 39, 43})
        m[f] = I8 | 0x2;
    for (int f : {16, 20, 32, 36, 37, 41, 40, 44})
        m[f] = I8 | RWany | 0x2;
    for (int f : {21, 22, 24, 25, 26, 28})
        m[f] = Bit(norm16, 0x1) | Bit(f <= 24 ? norm16Render : snormRender, 0x18) | RW | 0x2;
    m[23] = m[27] = Bit(norm16, 0x1) | (desktop ? 0x1A : 0x2);
    m[45] = m[46] = Bit(halfTex && RG, 0x1) | Bit(halfRender, 0x18) | RW | halfLinear;
    m[47] = Bit(halfTex, 0x1) | Bit(desktop, 0x18) | halfLinear;
    m[48] = Bit(halfTex, 0x1) | Bit(halfOrFloatRender, 0x18) | RWany | halfLinear;
    m[49] = Bit(floatTex && RG, 0x1) | Bit(floatRender, 0x8) | Bit(floatRender && floatBlend, 0x10) | RWany | floatLinear;
    m[50] = Bit(floatTex && RG, 0x1) | Bit(floatRender, 0x8) | Bit(floatRender && floatBlend, 0x10) | RW | floatLinear;
    m[51] = Bit(floatTex, 0x1) | Bit(desktop, 0x18) | floatLinear;
    m[52] = Bit(floatTex, 0x1) | Bit(floatRenderAny, 0x8) | Bit(floatRenderAny && floatBlend, 0x10) | RWany | floatLinear;
    m[53] = Bit(L == 1, 0x1) | 0x2;
    m[54] = Bit(L == 1 || (RG && swizzle), 0x1) | 0x2;
    m[55] = Bit(norm16 && swizzle, 0x1) | 0x2;
    m[56] = m[58] = Bit(swizzle, 0x1) | 0x2;
    m[57] = m[59] = Bit(bgra, 0x1) | 0x2;
    for (int f = 60; f <= 65; ++f)
        m[f] = notL1 | 0x2;
    m[66] = 0xB;
    m[67] = 0xA;
    m[68] = Bit(desktop, 0x1) | 0xA;
    m[69] = 0xB;
    m[70] = Bit(es, 0x1) | 0xA;
    m[71] = 0xB;
    m[72] = Bit(desktop, 0x9) | 0x2;
    m[73] = Bit(packedTex, 0x1) | Bit(sharedExpRender, 0x18) | 0x2;
    m[74] = Bit(packedTex, 0x1) | Bit(packedRender, 0x18) | RW | 0x2;
    m[75] = m[76] = (rgb10a2 ? 0x1B : 0x2) | RW;
    m[77] = 0x2;
    m[78] = m[79] = notL1 | 0x2;
    for (int f = 80; f <= 89; ++f)
        m[f] = 0x2;
    m[90] = 0x19 | desktopFilter;
    m[91] = Bit(gles.hasDepth24, 0x19) | desktopFilter;
    m[92] = 0x8 | Bit(gles.hasPackedDepthStencil, 0x11) | desktopFilter;
    m[93] = m[94] = I8 | desktopFilter;
    m[95] = I8 | 0x2;
    for (int f : {96, 98, 100})
        m[f] = Bit(s3tcSRGB, 0x1) | 0x2;
    for (int f : {97, 99, 101})
        m[f] = Bit(s3tc, 0x1) | 0x2;
    for (int f = 102; f <= 105; ++f)
        m[f] = Bit(rgtc, 0x1) | 0x2;
    for (int f = 106; f <= 109; ++f)
        m[f] = Bit(bptc, 0x1) | 0x2;
    for (int f : {110, 112, 114, 116})
        m[f] = Bit(pvrtcSRGB, 0x1) | 0x2;
    for (int f : {111, 113, 115, 117})
        m[f] = Bit(pvrtc, 0x1) | 0x2;
    m[118] = Bit(etc1, 0x1) | 0x2;
    for (int f = 119; f <= 128; ++f)
        m[f] = Bit(etc2, 0x1) | 0x2;
    for (int f = 129; f <= 140; ++f)
        m[f] = Bit(astc, 0x1) | 0x2;
    m[141] = 0x2;
    m[142] = m[143] = 0x1A;
    m[144] = desktopFilter | Bit(gles.hasDepthTextures, 0x8);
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
