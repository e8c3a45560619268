#include "engine/gfx/gles/TransformFeedbackSkinningGLES.h"
#include <algorithm>
#include <map>
#include "engine/core/logging/LogAssert.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/gles/ApiGLES.h"
#include "engine/gfx/gles/DataBufferGLES.h"
#include "engine/gfx/gles/DeviceStateGLES.h"
#include "engine/gfx/gles/GfxDeviceGLES.h"
#include "engine/gfx/gles/GraphicsCapsGLES.h"

namespace
{
constexpr uint32_t kSkinFloatsPerBone = 12;
constexpr uint32_t kSkinBoneTextureFormat = 52;   // R32G32B32A32 float: one row of a bone per texel

bool IsESLevelForSkinning()
{
    const uint32_t level = GetGraphicsCapsGLES().contextLevel;
    return level >= 1 && level <= 4;
}

class UniformTFMethod final : public TFMethod
{
public:
    UniformTFMethod() : TFMethod(0) {}
    float* Map(ApiGLESImpl&, uint32_t floatCount) override
    {
        if (floats.size() != floatCount)
            floats.resize(floatCount);
        return floats.data();
    }
    void Commit(ApiGLESImpl&) override {}
    void Bind(ApiGLESImpl& api, int32_t location) override { api.gl.glUniform4fv(location, GLsizei(floats.size() / 4), floats.data()); }
    void Unbind(ApiGLESImpl&) override {}
    bool CanHandle(uint32_t boneCount) const override { return UniformTFMethodUsable(boneCount); }

private:
    std::vector<float> floats;
};

class UniformBufferTFMethod final : public TFMethod
{
public:
    UniformBufferTFMethod() : TFMethod(1) {}
    ~UniformBufferTFMethod() override
    {
        if (buffer != nullptr)
            buffer->Release();
    }
    float* Map(ApiGLESImpl&, uint32_t floatCount) override
    {
        const uint64_t bytes = uint64_t(floatCount) * 4;
        // A buffer queued work may still read goes back to the pool; an idle one of the size is kept.
        if (buffer != nullptr && (buffer->IsInFlight() || buffer->size != bytes))
        {
            buffer->Release();
            buffer = nullptr;
        }
        if (buffer == nullptr)
            buffer = DataBufferPoolGLES::Get().Acquire(bytes, kDataBufferUniform, false);
        return static_cast<float*>(buffer->Map(0, bytes, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT));
    }
    void Commit(ApiGLESImpl&) override { buffer->Unmap(); }
    void Bind(ApiGLESImpl& api, int32_t) override { api.BindUniformBuffer(0, buffer->name); }
    void Unbind(ApiGLESImpl&) override { buffer->MarkUsed(); }
    bool CanHandle(uint32_t boneCount) const override { return IsUniformBufferTFMethodUsable(boneCount); }

private:
    DataBufferGLES* buffer = nullptr;
};

// Three textures in turn, one per flush, so a texture is not rewritten while earlier draws read it.
class TextureTFMethod final : public TFMethod
{
public:
    explicit TextureTFMethod(ApiGLESImpl& api) : TFMethod(2)
    {
        for (uint32_t& texture : textures)
            texture = api.GenTexture();
    }
    ~TextureTFMethod() override
    {
        if (gGL != nullptr)
            for (uint32_t& texture : textures)
                gGL->DeleteTexture(texture);
    }
    float* Map(ApiGLESImpl&, uint32_t floatCount) override
    {
        rows = int32_t(floatCount / kSkinFloatsPerBone);
        if (floats.size() < floatCount)
            floats.resize(floatCount);
        return floats.data();
    }
    void Commit(ApiGLESImpl& api) override
    {
        if (allocatedRows[current] < uint64_t(rows))
        {
            api.DeleteTexture(textures[current]);
            textures[current] = api.CreateTexture(GL_TEXTURE_2D, kSkinBoneTextureFormat, 1, 1, 3, rows, 1);
            // Float textures are not filterable on ES: sampled as they are stored.
            api.BindTexture(textures[current], GL_TEXTURE_2D);
            api.gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            api.gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            allocatedRows[current] = uint64_t(rows);
        }
        api.UploadTextureRegion(textures[current], GL_TEXTURE_2D, kSkinBoneTextureFormat, 0, 0, 0, 0, 3, rows, 1, rows * 48, floats.data());
    }
    void Bind(ApiGLESImpl& api, int32_t) override { api.BindTextureOnUnit(0, textures[current], GL_TEXTURE_2D); }
    void Unbind(ApiGLESImpl& api) override
    {
        api.BindTextureOnUnit(0, 0, GL_TEXTURE_2D);
        current = (current + 1) % 3;
    }
    bool CanHandle(uint32_t boneCount) const override { return uint32_t(GetGraphicsCaps().maxTextureSize) >= boneCount; }

private:
    std::vector<float> floats;
    uint32_t textures[3] = {};
    int32_t current = 0;
    int32_t rows = 0;
    uint64_t allocatedRows[3] = {};
};

struct SkinProgramGLES
{
    uint32_t program = 0;
    uint32_t vertexShader = 0;
    int32_t bonesLocation = -1;   // the "MtxBlock" block index for the uniform-buffer method
};

struct SkinJobGLES
{
    SkinRequestGLES request;
    const SkinProgramGLES* program;
};

// Process-wide, touched only by the thread that owns the GL device.
std::map<uint64_t, SkinProgramGLES>& TFProgramCache()
{
    static std::map<uint64_t, SkinProgramGLES> s_Programs;
    return s_Programs;
}
std::multimap<int32_t, SkinJobGLES>& TFSkinningQueue()
{
    static std::multimap<int32_t, SkinJobGLES> s_Jobs;
    return s_Jobs;
}
uint32_t s_SkinFragmentShader = 0;

const char* SkinVersionLine()
{
    return IsESLevelForSkinning() ? "#version 300 es\n" : "#version 150\n";
}

const SkinProgramGLES* FindOrBuildSkinProgram(ApiGLESImpl& api, DeviceStateGLES& state, const SkinRequestGLES& request)
{
    const int kind = request.poses->method->kind;
    const uint64_t key = uint64_t(request.flags) + (uint64_t(request.bonesPerVertex) << 16) + (uint64_t(kind) << 19) +
                         (uint64_t(request.poses->boneCount) << 25);
    std::map<uint64_t, SkinProgramGLES>& cache = TFProgramCache();
    const auto found = cache.find(key);
    if (found != cache.end())
        return &found->second;

    if (s_SkinFragmentShader == 0)
    {
        std::string text = std::string(SkinVersionLine()) + "\n";
        if (IsESLevelForSkinning())
            text += "precision lowp float;\n";
        text += "out vec4 outcol;\nvoid main(void) { outcol = vec4(1.0, 1.0, 1.0, 1.0); }\n";
        s_SkinFragmentShader = api.CompileShader(kShaderStageFragmentGLES, text.c_str());
    }
    GLint compiled = 0;
    api.gl.glGetShaderiv(s_SkinFragmentShader, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE)
    {
        PrintConsole("ERROR: Unable to compile Transform Feedback fragment shader!\n");
        return nullptr;
    }
    const std::string vertexText =
        SkinVertexShaderTextGLES(int(GetGraphicsCapsGLES().contextLevel), request.flags, request.bonesPerVertex, kind, request.poses->boneCount);
    SkinProgramGLES built;
    built.vertexShader = api.CompileShader(kShaderStageVertexGLES, vertexText.c_str());
    api.gl.glGetShaderiv(built.vertexShader, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE)
    {
        PrintConsole("ERROR: Unable to compile Transform Feedback vertex shader!\n");
        api.DeleteShader(built.vertexShader);
        return nullptr;
    }
    built.program = api.CreateProgram(built.vertexShader, 0, 0, 0, s_SkinFragmentShader);
    std::vector<const char*> varyings;
    if (request.flags & kSkinPositions)
        varyings.push_back("out_pos");
    if (request.flags & kSkinNormals)
        varyings.push_back("out_normal");
    if (request.flags & kSkinTangents)
        varyings.push_back("out_tangent");
    api.gl.glTransformFeedbackVaryings(built.program, GLsizei(varyings.size()), varyings.data(), GL_INTERLEAVED_ATTRIBS);
    api.LinkProgram(built.program);
    if (api.GetProgramInteger(built.program, GL_LINK_STATUS) != GL_TRUE)
    {
        PrintConsole("ERROR: Unable to link Transform Feedback shader!\n");
        api.DeleteProgram(built.program);
        api.DeleteShader(built.vertexShader);
        return nullptr;
    }
    if (kind == 1)
    {
        built.bonesLocation = int32_t(api.gl.glGetUniformBlockIndex(built.program, "MtxBlock"));
        api.gl.glUniformBlockBinding(built.program, GLuint(built.bonesLocation), 0);
    }
    else
    {
        built.bonesLocation = api.gl.glGetUniformLocation(built.program, "bones");
        if (kind == 2)
        {
            UseProgram(state, built.program, false, 0, 0);
            api.gl.glUniform1i(built.bonesLocation, 0);
        }
    }
    return &cache.emplace(key, built).first->second;
}

// The template's input locations: position, normal, bone indices and weights, then tangent.
void BindSkinAttributes(ApiGLESImpl& api, const SkinRequestGLES& request)
{
    struct Input
    {
        int channel;
        bool wanted;
    };
    const bool normals = (request.flags & kSkinNormals) != 0;
    const bool weights = request.bonesPerVertex > 1;
    const Input inputs[] = {{0, true}, {1, normals}, {13, true}, {12, weights}, {2, (request.flags & kSkinTangents) != 0}};
    uint32_t location = 0;
    for (const Input& input : inputs)
    {
        if (!input.wanted)
            continue;
        const ChannelInfo& channel = request.channels.channels[input.channel];
        const VertexStreamSource* stream = channel.stream < request.streamCount ? &request.streams[channel.stream] : nullptr;
        const uint32_t buffer = stream != nullptr && stream->buffer != nullptr ? GetBufferNameGLES(stream->buffer) : 0;
        if (buffer != 0 && channel.IsPresent())
            api.SetVertexAttrib(location, buffer, channel.format, channel.dimension & 0xF, stream->stride, channel.offset);
        else
            api.DisableVertexAttrib(location);
        ++location;
    }
    for (uint32_t unused = location; unused < uint32_t(std::min(GetGraphicsCapsGLES().maxVertexAttribs, 15)); ++unused)
        api.DisableVertexAttrib(unused);
}

void FlushSkinJobs(ApiGLESImpl& api, DeviceStateGLES& state, SkinOutputStorageGLES storage)
{
    std::multimap<int32_t, SkinJobGLES>& jobs = TFSkinningQueue();
    api.Enable(kGLRasterizerDiscard);
    for (auto& entry : jobs)
    {
        const SkinJobGLES& job = entry.second;
        DataBufferGLES& output = storage(*job.request.output);
        api.BindTransformFeedbackBuffer(0, output.name);
        UseProgram(state, job.program->program, false, 0, 0);
        TFMethod& method = *job.request.poses->method;
        method.Bind(api, job.program->bonesLocation);
        BindSkinAttributes(api, job.request);
        api.DrawTransformFeedback(5, int(job.request.vertexCount));
        method.Unbind(api);
        output.MarkModified();
        output.MarkUsed();
        for (uint32_t i = 0; i < job.request.streamCount; ++i)
            MarkBufferUsedGLES(job.request.streams[i].buffer);
    }
    jobs.clear();
    api.Disable(kGLRasterizerDiscard);
    if (GetGraphicsCapsGLES().maxUniformBufferBindings > 0)
        api.BindUniformBuffer(0, 0);
    api.BindTransformFeedbackBuffer(0, 0);
}
} // namespace

bool UniformTFMethodUsable(uint32_t boneCount)
{
    const int32_t limit = (GetGraphicsCapsGLES().maxVertexUniformComponents / 4 - 10) / 3;
    return int64_t(boneCount) < int64_t(limit);
}

bool IsUniformBufferTFMethodUsable(uint32_t boneCount)
{
    const GraphicsCapsGLES& caps = GetGraphicsCapsGLES();
    return caps.hasUniformBuffers && uint32_t(caps.maxUniformBlockSize) / 48u >= boneCount;
}

void TransformFeedbackSkinPoseBuffer::Update(ApiGLESImpl& api, const float* matrices, uint32_t count)
{
    if (matrices == nullptr || count == 0)
        return;
    const uint32_t rounded = (count + 7) & ~7u;
    if (rounded != boneCount && method != nullptr && !method->CanHandle(rounded))
        method.reset();
    boneCount = rounded;
    if (method == nullptr)
    {
        if (UniformTFMethodUsable(rounded))
            method = std::make_unique<UniformTFMethod>();
        else if (IsUniformBufferTFMethodUsable(rounded))
            method = std::make_unique<UniformBufferTFMethod>();
        else
            method = std::make_unique<TextureTFMethod>(api);
    }
    float* out = method->Map(api, rounded * kSkinFloatsPerBone);
    if (out == nullptr)
        return;
    // The first three rows of each bone, row by row.
    for (uint32_t bone = 0; bone < count; ++bone)
    {
        const float* m = matrices + size_t(bone) * 16;
        float* row = out + size_t(bone) * kSkinFloatsPerBone;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                row[r * 4 + c] = m[c * 4 + r];
    }
    method->Commit(api);
}

uint32_t SkinChannelMaskGLES(uint32_t flags, int bonesPerVertex)
{
    return (flags & (kSkinNormals | kSkinTangents)) | (bonesPerVertex > 1 ? 97u : 33u);
}

std::string SkinVertexShaderTextGLES(int contextLevel, uint32_t flags, int bonesPerVertex, int methodKind, uint32_t boneCount)
{
    const bool es = contextLevel >= 1 && contextLevel <= 4;
    const bool normals = (flags & kSkinNormals) != 0;
    const bool tangents = (flags & kSkinTangents) != 0;
    const char* precision = es ? " highp " : " ";
    std::string text = std::string("#version ") + (es ? "300 es\n" : "150\n") + "\n";
    if (!es)
        text += "#extension GL_ARB_explicit_attrib_location : enable\n";
    text += "const int max_bone_count = " + std::to_string(boneCount) + ";\nconst" + precision +
            "float max_bone_count_inv = 1.0 / float(max_bone_count); \nconst" + precision +
            "float half_texel = 0.5 * max_bone_count_inv; \nlayout(location=0) in vec3 in_vertex;\n";
    if (normals)
        text += "layout(location=1) in vec3 in_normal;\n";
    const int l = normals ? 2 : 1;
    int tangentLocation = l + 1;
    if (bonesPerVertex == 2 || bonesPerVertex == 4)
    {
        const char* vector = bonesPerVertex == 2 ? "vec2" : "vec4";
        text += "layout(location=" + std::to_string(l) + ") in " + vector + " in_boneIndices;\n";
        text += "layout(location=" + std::to_string(l + 1) + ") in " + vector + " in_boneWeights;\n";
        tangentLocation = l + 2;
    }
    else
        text += "layout(location=" + std::to_string(l) + ") in " + (es ? "highp float" : "float") + " in_boneIndices;\n";
    if (tangents)
        text += "layout(location=" + std::to_string(tangentLocation) + ") in vec4 in_tangent;\n";
    text += "out vec3 out_pos;\n";
    if (normals)
        text += "out vec3 out_normal;\n";
    if (tangents)
        text += "out vec4 out_tangent;\n";
    text += "\n";
    if (methodKind == 0)
        text += "uniform vec4 bones[max_bone_count*3];\n";
    else if (methodKind == 1)
        text += "uniform MtxBlock { vec4 bones[max_bone_count*3]; } Matrices;\n";
    else
        text += "uniform sampler2D bones;\n";
    text += "#define GET_MATRIX(idx) ";
    if (methodKind == 0)
        text += "mat4( bones[int(idx)*3 + 0], bones[int(idx)*3 + 1], bones[int(idx)*3 + 2]";
    else if (methodKind == 1)
        text += "mat4( Matrices.bones[int(idx)*3 + 0], Matrices.bones[int(idx)*3 + 1], Matrices.bones[int(idx)*3 + 2]";
    else
        text += "mat4(textureLod(bones, vec2(0.166, (float(idx) * max_bone_count_inv) + half_texel), 0.0), "
                "textureLod(bones, vec2(0.5, (float(idx) * max_bone_count_inv) + half_texel), 0.0), "
                "textureLod(bones, vec2(0.833, (float(idx) * max_bone_count_inv) + half_texel), 0.0) ";
    text += ", vec4(0.0, 0.0, 0.0, 1.0))\n\nvoid main(void)\n{\n\tvec4 inpos = vec4(in_vertex.xyz, 1.0);\n";
    if (bonesPerVertex == 2)
        text += " vec2 normWeights = in_boneWeights / (in_boneWeights.x + in_boneWeights.y);\n"
                " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices.x) * normWeights.x;\n"
                "\tif(normWeights.y > 0.0)\n"
                "\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.y) * normWeights.y;\n";
    else if (bonesPerVertex == 4)
    {
        text += " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices.x) * in_boneWeights.x;\n";
        for (const char* component : {"y", "z", "w"})
            text += std::string("\tif(in_boneWeights.") + component + " > 0.0)\n\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices." + component +
                    ") * in_boneWeights." + component + ";\n";
    }
    else
        text += " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices);\n";
    text += "\tout_pos = (inpos * localToWorldMatrix).xyz;\n\tgl_Position = vec4(out_pos.xyz, 1.0);\n";
    if (normals)
        text += "\tout_normal = ( vec4(in_normal.xyz, 0.0) * localToWorldMatrix).xyz;\n";
    if (tangents)
        text += "\tout_tangent = vec4( ( vec4(in_tangent.xyz, 0.0) * localToWorldMatrix).xyz, in_tangent.w);\n";
    text += "}\n";
    return text;
}

void SkinWithTransformFeedback(ApiGLESImpl& api, DeviceStateGLES& state, const SkinRequestGLES& request, bool flush, SkinOutputStorageGLES storage)
{
    if (request.poses != nullptr && request.poses->method != nullptr && request.output != nullptr && request.vertexCount > 0)
    {
        if (const SkinProgramGLES* program = FindOrBuildSkinProgram(api, state, request))
            TFSkinningQueue().emplace(int32_t(program->program), SkinJobGLES{request, program});
    }
    if (flush && !TFSkinningQueue().empty())
        FlushSkinJobs(api, state, storage);
}

size_t TransformFeedbackProgramCount()
{
    return TFProgramCache().size();
}

size_t PendingSkinRequestCount()
{
    return TFSkinningQueue().size();
}

void ReleaseTransformFeedbackPrograms(ApiGLESImpl& api)
{
    if (s_SkinFragmentShader != 0)
        api.DeleteShader(s_SkinFragmentShader);
    s_SkinFragmentShader = 0;
    for (auto& entry : TFProgramCache())
    {
        api.DeleteProgram(entry.second.program);
        api.DeleteShader(entry.second.vertexShader);
    }
    TFProgramCache().clear();
    TFSkinningQueue().clear();
}
