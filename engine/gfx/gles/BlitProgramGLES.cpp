#include "engine/gfx/gles/BlitProgramGLES.h"
#include "engine/core/text/StringFormat.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/gles/ApiGLES.h"
#include "engine/gfx/gles/DeviceStateGLES.h"
#include "engine/gfx/gles/GraphicsCapsGLES.h"
#include "engine/gfx/gles/RenderSurfaceGLES.h"

namespace
{
// {x, y, u, v}: one triangle over the viewport whose uvs run 0 to 1 across it.
constexpr float kBlitTriangleVertices[12] = {-1, 3, 0, 2, -1, -1, 0, 0, 3, -1, 2, 0};
constexpr uint16_t kBlitTriangleIndices[3] = {0, 1, 2};

const char* BlitVersionLine(int level)
{
    if (level >= 2 && level <= 4)
        return "#version 300 es";
    return level == 1 ? "" : "#version 150";
}

const char* BlitDefinitions(int level)
{
    if (level == 1)
        return "#define ATTRIBUTE_IN attribute\n#define VARYING_IN varying\n#define VARYING_OUT varying\n#define FRAG_COLOR gl_FragColor\n"
               "#define SAMPLE_TEXTURE_2D texture2D\n";
    return "#define ATTRIBUTE_IN in\n#define VARYING_IN in\n#define VARYING_OUT out\n#define DECLARE_FRAG_COLOR out vec4 fragColor\n"
           "#define FRAG_COLOR fragColor\n#define SAMPLE_TEXTURE_2D texture\n";
}
} // namespace

std::string BlitVertexTextGLES(int contextLevel)
{
    return FormatString("%s\n%s\nprecision highp float;\n"
                        "ATTRIBUTE_IN vec4 vertex;\n"
                        "uniform vec4 uvOffsetAndScale;\n"
                        "VARYING_OUT vec2 texCoord;\n"
                        "void main()\n"
                        "{\n"
                        "    gl_Position = vec4(vertex.xy, 0.0, 1.0);\n"
                        "    texCoord = vertex.zw * uvOffsetAndScale.zw + uvOffsetAndScale.xy;\n"
                        "}\n",
                        BlitVersionLine(contextLevel), BlitDefinitions(contextLevel))
        .c_str();
}

std::string BlitFragmentTextGLES(int contextLevel, uint32_t alphaMode, bool shaderConverts)
{
    static const char* const kOutputs[2][2] = {{"vec4(c.rgb, 1.0)", "c"}, {"vec4(LinearToSRGB(c.rgb), 1.0)", "vec4(LinearToSRGB(c.rgb), c.a)"}};
    const char* conversion = shaderConverts ? "vec3 LinearToSRGB(vec3 c)\n"
                                              "{\n"
                                              "    return mix(c * 12.92, pow(c, vec3(0.41666)) * 1.055 - vec3(0.055), step(vec3(0.003130), c));\n"
                                              "}\n"
                                            : "";
    return FormatString("%s\n%s\nprecision mediump float;\n"
                        "VARYING_IN vec2 texCoord;\n"
                        "#ifdef DECLARE_FRAG_COLOR\n"
                        "    DECLARE_FRAG_COLOR;\n"
                        "#endif\n"
                        "uniform sampler2D tex;\n"
                        "%svoid main()\n"
                        "{\n"
                        "    vec4 c = SAMPLE_TEXTURE_2D(tex, texCoord);\n"
                        "    FRAG_COLOR = %s;\n"
                        "}\n",
                        BlitVersionLine(contextLevel), BlitDefinitions(contextLevel), conversion,
                        kOutputs[shaderConverts ? 1 : 0][alphaMode == 1 ? 1 : 0])
        .c_str();
}

bool BlitProgramGLES::Prepare(ApiGLESImpl& api, uint32_t alphaMode, bool convertToSRGB)
{
    if (program != 0)
        return true;
    const GraphicsCapsGLES& caps = GetGraphicsCapsGLES();
    const int level = int(caps.contextLevel);
    const bool shaderConverts = convertToSRGB && !caps.hasSRGBDecode;
    // The sampler hands the stored sRGB values through undecoded, so they land unchanged.
    if (convertToSRGB && !shaderConverts && sampler == 0)
        sampler = api.CreateSampler(GL_TEXTURE_2D, 1, 1, 1, 1, 0, false);

    const std::string vertexText = BlitVertexTextGLES(level);
    const std::string fragmentText = BlitFragmentTextGLES(level, alphaMode, shaderConverts);
    uint32_t vertex = api.CompileShader(kShaderStageVertexGLES, vertexText.c_str());
    uint32_t fragment = api.CompileShader(kShaderStageFragmentGLES, fragmentText.c_str());
    program = api.CreateProgram(vertex, 0, 0, 0, fragment);
    api.gl.glBindAttribLocation(program, 0, "vertex");
    api.LinkProgram(program);
    api.DeleteShader(vertex);
    api.DeleteShader(fragment);
    texLocation = api.gl.glGetUniformLocation(program, "tex");
    uvLocation = api.gl.glGetUniformLocation(program, "uvOffsetAndScale");
    if (program != 0)
    {
        vertexBuffer = api.CreateBuffer(kArrayBuffer, sizeof(kBlitTriangleVertices), kBlitTriangleVertices, GL_STATIC_DRAW);
        indexBuffer = api.CreateBuffer(kElementArrayBuffer, sizeof(kBlitTriangleIndices), kBlitTriangleIndices, GL_STATIC_DRAW);
    }

    StateObjectCachesGLES& states = api.deviceState->stateObjects;
    GfxDepthState depth;
    depth.depthWrite = 0;
    depth.depthFunc = 0;
    depthState = states.Depth(depth);
    stencilState = states.Stencil(GfxStencilState{});
    blendState = states.Blend(GfxBlendState{});
    GfxRasterState raster;
    raster.cullMode = 0;
    rasterState = states.Raster(raster);
    return program != 0;
}

void BlitProgramGLES::Release(ApiGLESImpl& api)
{
    if (program != 0)
        api.DeleteProgram(program);
    if (vertexBuffer != 0)
        api.DeleteBuffer(vertexBuffer);
    if (indexBuffer != 0)
        api.DeleteBuffer(indexBuffer);
    if (sampler != 0)
        api.DeleteSampler(sampler);
    *this = BlitProgramGLES{};
}

void BlitProgramGLES::Blit(ApiGLESImpl& api, GfxDevice& device, TextureID texture, const float (&uv)[4])
{
    const TextureGLES* record = FindTextureGLES(texture);
    if (program == 0 || record == nullptr || record->name == 0)
        return;
    DeviceStateGLES& state = *api.deviceState;
    UseProgram(state, program, false, 0, 0);
    api.SetVertexAttrib(0, vertexBuffer, 0, 4, 16, 0);
    api.BindElementArrayBuffer(indexBuffer);
    SetTexture(state, record->name, record->target, 0, 0xFFFFFFFF);
    if (sampler != 0)
        api.BindSampler(0, sampler);
    api.gl.glUniform1i(texLocation, 0);
    api.gl.glUniform4fv(uvLocation, 1, uv);
    device.SetBlendState(blendState);
    device.SetDepthState(depthState);
    device.SetStencilState(stencilState, 0);
    device.SetRasterState(rasterState);
    api.DrawElements(0, 0, 3, 0, 1, 2);
    api.BindElementArrayBuffer(0);
    if (sampler != 0)
        api.BindSampler(0, 0);
}

void BlitProgramGLES::BlitWhole(ApiGLESImpl& api, GfxDevice& device, TextureID texture)
{
    const float whole[4] = {0, 0, 1, 1};
    Blit(api, device, texture, whole);
}

void BlitProgramGLES::BlitRegion(ApiGLESImpl& api, GfxDevice& device, int textureWidth, int textureHeight, TextureID texture, const RectInt& source,
                                 const RectInt& destination)
{
    const float inverseWidth = 1.0f / float(textureWidth);
    const float inverseHeight = 1.0f / float(textureHeight);
    const float uv[4] = {float(source.x) * inverseWidth, float(source.y) * inverseHeight, float(source.width) * inverseWidth,
                         float(source.height) * inverseHeight};
    const bool scissored = device.IsScissorEnabled();
    const RectInt scissor = device.GetScissorRect();
    const RectInt viewport = device.GetViewport();
    device.SetViewport(destination);
    device.DisableScissor();
    Blit(api, device, texture, uv);
    device.SetViewport(viewport);
    if (scissored)
        device.SetScissorRect(scissor);
}
