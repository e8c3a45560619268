// The software decoders against Mesa's: random blocks uploaded as compressed GL textures, drawn
// with nearest sampling into an RGBA8 target of the texture's size and read back, must equal
// DecompressTextureData's RGBA32 output byte for byte.
#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>
#include "engine/gfx/gles/GLExtensions.h"
#include "engine/gfx/gles/tests/GLESTestSupport.h"
#include "engine/image/TextureDecompression.h"
#include "engine/image/TextureFormat.h"

namespace
{
// One triangle over the whole target; each fragment samples the texel under its centre.
const char* const kCompressedDrawVertex = R"(#version 300 es
void main()
{
    vec2 corner = vec2(float((gl_VertexID & 1) << 2), float((gl_VertexID & 2) << 1));
    gl_Position = vec4(corner - 1.0, 0.0, 1.0);
}
)";
const char* const kCompressedDrawFragment = R"(#version 300 es
precision highp float;
uniform highp sampler2D _MainTex;
out highp vec4 fragColor;
void main()
{
    fragColor = texture(_MainTex, gl_FragCoord.xy / vec2(textureSize(_MainTex, 0)));
}
)";

GLuint CompileCompressedDrawShader(ApiGLESImpl& api, GLenum stage, const char* text)
{
    GLuint shader = api.gl.glCreateShader(stage);
    api.gl.glShaderSource(shader, 1, &text, nullptr);
    api.gl.glCompileShader(shader);
    GLint compiled = 0;
    api.gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == 0)
    {
        char log[1024] = {};
        api.gl.glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        ADD_FAILURE() << "shader did not compile: " << log;
    }
    return shader;
}

// Draws the compressed image and reads the RGBA8 target back, row 0 first (texture row 0 lands on
// window row 0, so the read-back has the decoder's layout).
std::vector<uint8_t> DrawCompressedTexture(ApiGLESImpl& api, GLenum glFormat, int width, int height,
                                           const std::vector<uint8_t>& blocks)
{
    GLuint program = api.gl.glCreateProgram();
    GLuint vertex = CompileCompressedDrawShader(api, GL_VERTEX_SHADER, kCompressedDrawVertex);
    GLuint fragment = CompileCompressedDrawShader(api, GL_FRAGMENT_SHADER, kCompressedDrawFragment);
    api.gl.glAttachShader(program, vertex);
    api.gl.glAttachShader(program, fragment);
    api.gl.glLinkProgram(program);
    GLint linked = 0;
    api.gl.glGetProgramiv(program, GL_LINK_STATUS, &linked);
    EXPECT_NE(linked, 0);

    GLuint textures[2] = {};
    api.gl.glGenTextures(2, textures);
    api.gl.glActiveTexture(GL_TEXTURE0);
    api.gl.glBindTexture(GL_TEXTURE_2D, textures[0]);
    api.gl.glCompressedTexImage2D(GL_TEXTURE_2D, 0, glFormat, width, height, 0, GLsizei(blocks.size()), blocks.data());
    api.gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    api.gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    api.gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    EXPECT_EQ(api.gl.glGetError(), GLenum(GL_NO_ERROR)) << "compressed upload of 0x" << std::hex << glFormat;

    api.gl.glBindTexture(GL_TEXTURE_2D, textures[1]);
    api.gl.glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, width, height);
    GLuint framebuffer = 0, vertexArray = 0;
    api.gl.glGenFramebuffers(1, &framebuffer);
    api.gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    api.gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textures[1], 0);
    EXPECT_EQ(api.gl.glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    api.gl.glGenVertexArrays(1, &vertexArray);
    api.gl.glBindVertexArray(vertexArray);

    api.gl.glBindTexture(GL_TEXTURE_2D, textures[0]);
    api.gl.glUseProgram(program);
    api.gl.glUniform1i(api.gl.glGetUniformLocation(program, "_MainTex"), 0);
    api.gl.glViewport(0, 0, width, height);
    api.gl.glDrawArrays(GL_TRIANGLES, 0, 3);

    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    api.gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    api.gl.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    EXPECT_EQ(api.gl.glGetError(), GLenum(GL_NO_ERROR));

    api.gl.glBindVertexArray(0);
    api.gl.glDeleteVertexArrays(1, &vertexArray);
    api.gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    api.gl.glDeleteFramebuffers(1, &framebuffer);
    api.gl.glDeleteTextures(2, textures);
    api.gl.glUseProgram(0);
    api.gl.glDeleteProgram(program);
    api.gl.glDeleteShader(vertex);
    api.gl.glDeleteShader(fragment);
    return pixels;
}

std::string CompressedBlockHex(const std::vector<uint8_t>& blocks, size_t offset, size_t size)
{
    std::string text;
    char byte[3];
    for (size_t i = 0; i < size; ++i)
    {
        std::snprintf(byte, sizeof(byte), "%02x", blocks[offset + i]);
        text += byte;
    }
    return text;
}

uint32_t ReadCompressedBlockBits(const uint8_t* block, int first, int count)
{
    uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value |= uint32_t((block[(first + i) >> 3] >> ((first + i) & 7)) & 1) << i;
    return value;
}

// True when an ASTC block asks for HDR endpoints (or is an HDR void extent). Mesa gives those
// blocks colours; the engine's decoder gives them the error colour, as the LDR profile asks, so the
// draw cannot check them. Illegal blocks answer false: both sides give the error colour.
bool ASTCBlockUsesHDREndpoints(const uint8_t* block, int blockWidth, int blockHeight)
{
    const uint32_t mode = ReadCompressedBlockBits(block, 0, 11);
    if ((mode & 0x1FF) == 0x1FC)
        return (mode & 0x200) != 0;
    const int a = int(mode >> 5) & 3, b = int(mode >> 7) & 3;
    int width, height, range;
    bool dual = (mode & 0x400) != 0, high = (mode & 0x200) != 0;
    if ((mode & 3) != 0)
    {
        range = int(mode >> 4 & 1) | int(mode & 3) << 1;
        const int layout = int(mode >> 2) & 3;
        width = layout == 0 ? b + 4 : layout == 1 ? b + 8 : layout == 2 ? a + 2 : (mode & 0x100) ? (b & 1) + 2 : a + 2;
        height = layout < 2 ? a + 2 : layout == 2 ? b + 8 : (mode & 0x100) ? a + 2 : (b & 1) + 6;
    }
    else
    {
        range = int(mode >> 4 & 1) | int(mode >> 2 & 3) << 1;
        if (range < 2 || (b == 3 && a > 1))
            return false;
        width = b == 0 ? 12 : b == 1 ? a + 2 : b == 2 ? a + 6 : a == 0 ? 6 : 10;
        height = b == 0 ? a + 2 : b == 1 ? 12 : b == 2 ? int(mode >> 9 & 3) + 6 : a == 0 ? 10 : 6;
        if (b == 2)
            dual = high = false;
    }
    // Weight levels as (bits, trit, quint) of the integer sequence encoding.
    static const int kLevels[2][6][3] = {{{1, 0, 0}, {0, 1, 0}, {2, 0, 0}, {0, 0, 1}, {1, 1, 0}, {3, 0, 0}},
                                         {{1, 0, 1}, {2, 1, 0}, {4, 0, 0}, {2, 0, 1}, {3, 1, 0}, {5, 0, 0}}};
    const int* levels = kLevels[high][range - 2];
    const int count = width * height * (dual ? 2 : 1);
    const int weightBits = levels[0] * count + (levels[1] ? (8 * count + 4) / 5 : 0) + (levels[2] ? (7 * count + 2) / 3 : 0);
    const int partitions = int(ReadCompressedBlockBits(block, 11, 2)) + 1;
    if (count > 64 || weightBits < 24 || weightBits > 96 || width > blockWidth || height > blockHeight ||
        (dual && partitions == 4))
        return false;

    int modes[4];
    const uint32_t selector = ReadCompressedBlockBits(block, 23, 2);
    if (partitions == 1 || selector == 0)
    {
        modes[0] = int(ReadCompressedBlockBits(block, partitions == 1 ? 13 : 25, 4));
        for (int p = 1; p < partitions; ++p)
            modes[p] = modes[0];
    }
    else
    {
        // Class offsets, then two mode bits per partition; what 4 bits cannot hold sits below the weights.
        const int extra = 3 * partitions - 4;
        const uint32_t field = ReadCompressedBlockBits(block, 25, 4) | ReadCompressedBlockBits(block, 128 - weightBits - extra, extra) << 4;
        for (int p = 0; p < partitions; ++p)
            modes[p] = int(selector - 1 + (field >> p & 1)) << 2 | int(field >> (partitions + 2 * p) & 3);
    }
    for (int p = 0; p < partitions; ++p)
        if (modes[p] == 2 || modes[p] == 3 || modes[p] == 7 || modes[p] == 11 || modes[p] >= 14)
            return true;
    return false;
}

struct CompressedDrawCase
{
    const char* name;
    int32_t textureFormat;
    GLenum glFormat;
    int blockWidth;
    int blockHeight;
    int blockBytes;
    bool astc;
};

const CompressedDrawCase kETC2DrawCases[] = {
    {"ETC2 RGB", kTexFormatETC2_RGB, GL_COMPRESSED_RGB8_ETC2, 4, 4, 8, false},
    {"ETC2 punch-through", kTexFormatETC2_RGBA1, GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2, 4, 4, 8, false},
    {"ETC2 RGBA8", kTexFormatETC2_RGBA8, GL_COMPRESSED_RGBA8_ETC2_EAC, 4, 4, 16, false},
};
const CompressedDrawCase kASTCDrawCases[] = {
    {"ASTC 4x4", kTexFormatASTC_RGBA_4x4, GL_COMPRESSED_RGBA_ASTC_4x4_KHR, 4, 4, 16, true},
    {"ASTC 8x8", kTexFormatASTC_RGBA_4x4 + 3, GL_COMPRESSED_RGBA_ASTC_8x8_KHR, 8, 8, 16, true},
};

// Random blocks over a 256x256 image, drawn by the GL and decoded on the CPU; every differing
// pixel is counted and the first few are named with their block's bytes. Enough legal blocks must
// have been compared for the check to mean anything.
void ExpectDrawMatchesDecoder(ApiGLESImpl& api, const CompressedDrawCase& format, std::mt19937& random)
{
    SCOPED_TRACE(format.name);
    const int size = 256;
    const int blocksPerRow = size / format.blockWidth;
    std::vector<uint8_t> blocks(size_t(blocksPerRow) * (size / format.blockHeight) * format.blockBytes);
    for (uint8_t& b : blocks)
        b = uint8_t(random());
    // Few random ASTC blocks are legal: every other block is drawn again until the CPU decoder
    // gives it a colour (a block it takes wrongly for legal then shows the GL's error colour).
    const uint8_t kErrorColour[4] = {255, 0, 255, 255};
    std::vector<uint8_t> texels(size_t(format.blockWidth) * format.blockHeight * 4);
    for (size_t at = format.blockBytes; format.astc && at < blocks.size(); at += 2 * format.blockBytes)
        for (int attempt = 0; attempt < 256; ++attempt)
        {
            DecompressTextureData(format.textureFormat, kTexFormatRGBA32, format.blockWidth, format.blockHeight,
                                  &blocks[at], format.blockWidth, format.blockHeight, texels.data());
            if (!std::equal(kErrorColour, kErrorColour + 4, texels.data()))
                break;
            for (int i = 0; i < format.blockBytes; ++i)
                blocks[at + i] = uint8_t(random());
        }

    std::vector<uint8_t> decoded(size_t(size) * size * 4, 0xCD);
    ASSERT_TRUE(DecompressTextureData(format.textureFormat, kTexFormatRGBA32, size, size, blocks.data(), size, size,
                                      decoded.data()));
    std::vector<uint8_t> drawn = DrawCompressedTexture(api, format.glFormat, size, size, blocks);

    int mismatches = 0, coloured = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const int block = (y / format.blockHeight) * blocksPerRow + x / format.blockWidth;
            if (format.astc && ASTCBlockUsesHDREndpoints(&blocks[size_t(block) * format.blockBytes], format.blockWidth,
                                                         format.blockHeight))
                continue;
            const size_t at = (size_t(y) * size + x) * 4;
            coloured += !std::equal(&decoded[at], &decoded[at] + 4, kErrorColour);
            if (std::equal(&drawn[at], &drawn[at] + 4, &decoded[at]))
                continue;
            if (++mismatches <= 8)
            {
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") GL " << int(drawn[at]) << "," << int(drawn[at + 1])
                              << "," << int(drawn[at + 2]) << "," << int(drawn[at + 3]) << " CPU " << int(decoded[at])
                              << "," << int(decoded[at + 1]) << "," << int(decoded[at + 2]) << "," << int(decoded[at + 3])
                              << " block " << CompressedBlockHex(blocks, size_t(block) * format.blockBytes, format.blockBytes);
            }
        }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(coloured, size * size / 3) << coloured;
}

TEST(CompressedTextureDrawOnMesa, ETC2BlocksSampleAsTheDecoderWrites)
{
    MesaContext context(2);
    REQUIRE_MESA_CONTEXT(context);
    ResetGraphicsCaps();
    ApiGLESImpl api;
    InitOnFakeGL(api, 2);
    std::mt19937 random(59);
    for (const CompressedDrawCase& format : kETC2DrawCases)
        ExpectDrawMatchesDecoder(api, format, random);
}

TEST(CompressedTextureDrawOnMesa, ASTCBlocksSampleAsTheDecoderWrites)
{
    MesaContext context(2);
    REQUIRE_MESA_CONTEXT(context);
    ResetGraphicsCaps();
    ApiGLESImpl api;
    InitOnFakeGL(api, 2);
    if (!HasGLExtension(kGL_KHR_texture_compression_astc_ldr))
        GTEST_SKIP() << "the GL does not report GL_KHR_texture_compression_astc_ldr";
    std::mt19937 random(5959);
    for (const CompressedDrawCase& format : kASTCDrawCases)
        ExpectDrawMatchesDecoder(api, format, random);
}
} // namespace
