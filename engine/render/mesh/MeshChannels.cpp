// Reading and writing a mesh's vertex channels, skin weights, bind poses and bounds, and changing
// its channel set and vertex count. Every writer unshares first, so readers keep the old bytes.
#include <cstring>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/render/mesh/MeshVertexFormat.h"

namespace
{
void LogCountError(int channel)
{
    ErrorString(FormatString("Mesh.%s is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.",
                             GetMeshChannelName(channel))
                    .c_str());
}

// Converts one channel of every vertex into a caller array of the given format.
void CopyChannelOut(const VertexData& source, int channel, VertexChannelFormat format, void* out)
{
    if (!source.HasChannel(channel) || source.GetData() == nullptr || out == nullptr)
        return;
    VertexData destination;
    destination.SetSingleChannel(source.GetVertexCount(), ShaderChannel(channel), format);
    ConvertVertexChannels(source.GetVertexCount(), 1u << channel, source.GetStreams(), source.GetChannels(), source.GetData(),
                          destination.GetStreams(), destination.GetChannels(), static_cast<uint8_t*>(out));
}

void WriteChannel(const VertexData& data, int channel, const void* values, size_t elementSize, size_t count)
{
    uint32_t stride;
    uint8_t* p = data.GetChannelData(ShaderChannel(channel), 0, stride);
    if (p == nullptr)
        return;
    const uint8_t* source = static_cast<const uint8_t*>(values);
    for (size_t i = 0; i < count; ++i, p += stride, source += elementSize)
        std::memcpy(p, source, elementSize);
}

bool HasFormat(const VertexData& data, int channel, VertexChannelFormat format)
{
    const ChannelInfo& info = data.GetChannel(channel);
    return data.HasChannel(channel) && info.format == format.format && info.GetComponents() == format.dimension && data.GetData() != nullptr;
}
} // namespace

VertexChannelOrder Mesh::GetStreamOrder(uint32_t channelMaskAfter) const
{
    if ((channelMaskAfter & (1u << kMeshChannelBoneIndices)) == 0 && !HasBlendShapes())
        return m_SharedData->m_VertexData.GetChannelOrder();
    // Skinned and blend-shape meshes: what the skinning writes in stream 0, the rest behind it, the
    // skin alone in the last stream.
    VertexChannelOrder order{};
    const int colorStream = (channelMaskAfter & 0xFF8) != 0 ? 1 : 0;
    const int skinStream = colorStream + 1;
    for (int c = 0; c < kMeshChannelCount; ++c)
    {
        const int stream = c <= kMeshChannelTangent ? 0 : c <= kMeshChannelUV7 ? colorStream : skinStream;
        order[c] = uint8_t((stream << 4) | c);
    }
    return order;
}

void Mesh::AddChannels(uint32_t mask)
{
    VertexData& data = m_SharedData->m_VertexData;
    data.Resize(data.GetVertexCount(), mask, 0, GetStreamOrder(data.GetChannelMask() | mask), kDefaultVertexChannelFormats);
}

void Mesh::SetChannelFormat(int channel, uint8_t format, uint8_t dimension)
{
    VertexData& data = m_SharedData->m_VertexData;
    VertexChannelFormats formats = kDefaultVertexChannelFormats;
    formats[channel] = {format, dimension};
    data.Resize(data.GetVertexCount(), 1u << channel, 0, GetStreamOrder(data.GetChannelMask() | (1u << channel)), formats);
}

void Mesh::RemoveChannels(uint32_t mask)
{
    VertexData& data = m_SharedData->m_VertexData;
    if ((data.GetChannelMask() & mask) == 0)
        return;
    data.Resize(data.GetVertexCount(), 0, mask, GetStreamOrder(data.GetChannelMask() & ~mask), kDefaultVertexChannelFormats);
}

void Mesh::SetVertexCountAndChannels(uint32_t count, uint32_t mask, uint32_t extraAddMask, const VertexChannelFormats& formats,
                                     const VertexChannelOrder& order)
{
    const uint32_t current = GetChannelMask();
    if (count == GetVertexCount() && extraAddMask == 0 && mask == current)
        return;
    UnshareMeshData();
    m_SharedData->m_VertexData.Resize(count, extraAddMask | (mask & ~current), current & ~mask, order, formats);
    m_StateBits |= kVerticesChanged;
}

void Mesh::ResizeVertices(uint32_t count, uint32_t mask)
{
    SetVertexCountAndChannels(count, mask, 0, kDefaultVertexChannelFormats, GetStreamOrder(mask));
}

void Mesh::ResizeVerticesWithFormats(uint32_t count, uint32_t mask, uint32_t addMask, const VertexChannelFormats& formats)
{
    SetVertexCountAndChannels(count, mask, addMask, formats, GetStreamOrder(mask | addMask));
}

void Mesh::MarkChannelsChanged(uint32_t mask, bool indicesChanged)
{
    if (mask != 0)
        m_StateBits |= kVerticesChanged;
    if (indicesChanged)
        m_StateBits |= kIndicesChanged;
    if (indicesChanged || (mask & (1u << kMeshChannelPosition)) != 0)
    {
        m_CollisionMeshes.MarkDirty();
        m_CachedBoneBounds.clear();
    }
    NotifyObjectUsers(kOnDidModifyMesh);
}

void Mesh::CopyPositionsTo(Vector3f* out) const
{
    CopyChannelOut(m_SharedData->m_VertexData, kMeshChannelPosition, {kVertexFmtFloat32, 3}, out);
}

void Mesh::CopyColorsTo32(ColorRGBA32* out) const
{
    CopyChannelOut(m_SharedData->m_VertexData, kMeshChannelColor, {kVertexFmtColor8, 4}, out);
}

void Mesh::CopyColorsToFloat(ColorRGBAf* out) const
{
    CopyChannelOut(m_SharedData->m_VertexData, kMeshChannelColor, {kVertexFmtFloat32, 4}, out);
}

void Mesh::CopyUvTo(int uvIndex, float* out, int dimension) const
{
    if (uvIndex >= 0 && uvIndex < 8)
        CopyChannelToFloats(kMeshChannelUV0 + uvIndex, out, dimension);
}

void Mesh::CopyChannelToFloats(int channel, float* out, int dimension) const
{
    if (dimension >= 1 && dimension <= 4)
        CopyChannelOut(m_SharedData->m_VertexData, channel, {kVertexFmtFloat32, uint8_t(dimension)}, out);
}

bool Mesh::SetPositions(const Vector3f* values, size_t count)
{
    const uint32_t vertexCount = GetVertexCount();
    if (count < vertexCount && !IndicesFitVertexCount(uint32_t(count)))
    {
        ErrorStringObject("Mesh.vertices is too small. The supplied vertex array has less vertices than are referenced by the triangles array.",
                          GetInstanceID());
        return false;
    }
    if (count > 0xFFFFFFFFull || (values == nullptr && count != 0))
    {
        ErrorStringObject("Mesh.vertices: the supplied vertex array is invalid.", GetInstanceID());
        return false;
    }
    UnshareMeshData();
    VertexData& data = m_SharedData->m_VertexData;
    const bool countChanged = count != vertexCount;
    if (countChanged)
    {
        const uint32_t mask = GetChannelMask() | (1u << kMeshChannelPosition);
        SetVertexCountAndChannels(uint32_t(count), mask, 0, kDefaultVertexChannelFormats, GetStreamOrder(mask));
        const uint32_t others = GetChannelMask() & ~(1u << kMeshChannelPosition);
        if (vertexCount != 0 && count > vertexCount && others != 0)
            data.FillDefaults(vertexCount, uint32_t(count) - vertexCount, others);
    }
    if (!HasFormat(data, kMeshChannelPosition, kDefaultVertexChannelFormats[kMeshChannelPosition]))
        AddChannels(1u << kMeshChannelPosition);
    WriteChannel(data, kMeshChannelPosition, values, sizeof(Vector3f), std::min<size_t>(count, GetVertexCount()));
    m_StateBits |= kVerticesChanged;
    m_CollisionMeshes.MarkDirty();
    m_CachedBoneBounds.clear();
    NotifyObjectUsers(kOnDidModifyMesh);
    if (countChanged)
        RecalculateBoundsAndNotify();
    return true;
}

namespace
{
struct ChannelWrite
{
    int channel;
    VertexChannelFormat format;
    size_t elementSize;
};
} // namespace

static bool SetFloatChannel(Mesh& mesh, const ChannelWrite& write, const void* values, size_t count, bool viaFormat)
{
    if (values == nullptr || count == 0)
    {
        mesh.UnshareMeshData();
        mesh.RemoveChannels(1u << write.channel);
        return true;
    }
    if (count != mesh.GetVertexCount())
    {
        LogCountError(write.channel);
        return false;
    }
    mesh.UnshareMeshData();
    if (!HasFormat(mesh.GetSharedMeshData().m_VertexData, write.channel, write.format))
    {
        if (viaFormat)
            mesh.SetChannelFormat(write.channel, write.format.format, write.format.dimension);
        else
            mesh.AddChannels(1u << write.channel);
    }
    WriteChannel(mesh.GetSharedMeshData().m_VertexData, write.channel, values, write.elementSize, count);
    return true;
}

bool Mesh::SetNormals(const Vector3f* values, size_t count)
{
    if (!SetFloatChannel(*this, {kMeshChannelNormal, {kVertexFmtFloat32, 3}, sizeof(Vector3f)}, values, count, false))
        return false;
    m_StateBits |= kVerticesChanged;
    NotifyObjectUsers(kOnDidModifyMesh);
    return true;
}

bool Mesh::SetTangents(const Vector4f* values, size_t count)
{
    if (!SetFloatChannel(*this, {kMeshChannelTangent, {kVertexFmtFloat32, 4}, sizeof(Vector4f)}, values, count, false))
        return false;
    m_StateBits |= kVerticesChanged;
    NotifyObjectUsers(kOnDidModifyMesh);
    return true;
}

bool Mesh::SetColors32(const ColorRGBA32* values, size_t count)
{
    if (!SetFloatChannel(*this, {kMeshChannelColor, {kVertexFmtColor8, 4}, sizeof(ColorRGBA32)}, values, count, false))
        return false;
    m_StateBits |= kVerticesChanged;
    NotifyObjectUsers(kOnDidModifyMesh);
    return true;
}

bool Mesh::SetColorsFloat(const ColorRGBAf* values, size_t count)
{
    if (!SetFloatChannel(*this, {kMeshChannelColor, {kVertexFmtFloat32, 4}, sizeof(ColorRGBAf)}, values, count, true))
        return false;
    m_StateBits |= kVerticesChanged;
    NotifyObjectUsers(kOnDidModifyMesh);
    return true;
}

bool Mesh::SetUvChannel(int uvIndex, const float* values, int dimension, size_t count)
{
    if (uvIndex < 0 || uvIndex > 7 || dimension < 1 || dimension > 4)
        return false;
    const int channel = kMeshChannelUV0 + uvIndex;
    if (!SetFloatChannel(*this, {channel, {kVertexFmtFloat32, uint8_t(dimension)}, sizeof(float) * size_t(dimension)}, values, count, true))
        return false;
    MarkChannelsChanged(1u << channel, false);
    return true;
}

bool Mesh::SetBoneWeights(const BoneWeights4* values, size_t count)
{
    if (count != 0 && count != GetVertexCount())
    {
        ErrorStringObject("Mesh.boneWeights is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.",
                          GetInstanceID());
        return false;
    }
    AssignBoneWeights(values, count);
    m_StateBits |= kVerticesChanged;
    NotifyObjectUsers(kOnDidModifyMesh);
    return true;
}

void Mesh::AssignBoneWeights(const BoneWeights4* values, size_t count)
{
    UnshareMeshData();
    ClearSkinCaches();
    DeleteSkinBuffers();
    if (values == nullptr || count == 0)
    {
        RemoveChannels(kMeshSkinChannels);
        return;
    }
    AddChannels(kMeshSkinChannels);
    const VertexData& data = m_SharedData->m_VertexData;
    const StreamInfo& stream = data.GetStream(data.GetChannel(kMeshChannelBoneWeights).stream);
    if (data.GetData() != nullptr && stream.stride == sizeof(BoneWeights4) && stream.channelMask == kMeshSkinChannels)
        std::memcpy(data.GetData() + stream.offset, values, std::min<size_t>(count, data.GetVertexCount()) * sizeof(BoneWeights4));
}

const BoneWeights4* Mesh::GetBoneWeights(size_t& count) const
{
    const BoneWeights4* weights = static_cast<const BoneWeights4*>(m_SharedData->GetSkinWeights(4));
    count = weights != nullptr ? GetVertexCount() : 0;
    return weights;
}

void Mesh::SetBindPoses(const Matrix4x4f* matrices, size_t count)
{
    UnshareMeshData();
    m_SharedData->m_BindPoses.assign(matrices, matrices + count);
}

void Mesh::SetLocalBounds(const AABB& bounds)
{
    m_LocalAABB = bounds;
    NotifyBoundsChanged();
}

bool Mesh::SetArrayForChannel(int channel, int format, int dimension, const void* values, size_t count)
{
    switch (channel)
    {
    case kMeshChannelPosition: return SetPositions(static_cast<const Vector3f*>(values), count);
    case kMeshChannelNormal: return SetNormals(static_cast<const Vector3f*>(values), count);
    case kMeshChannelTangent: return SetTangents(static_cast<const Vector4f*>(values), count);
    case kMeshChannelColor:
        return format != 0 ? SetColors32(static_cast<const ColorRGBA32*>(values), count) : SetColorsFloat(static_cast<const ColorRGBAf*>(values), count);
    default: break;
    }
    if (channel >= kMeshChannelUV0 && channel <= kMeshChannelUV7)
        return dimension >= 2 && dimension <= 4 && SetUvChannel(channel - kMeshChannelUV0, static_cast<const float*>(values), dimension, count);
    ErrorString("Mesh component setting not implemented");
    return false;
}

bool Mesh::GetArrayFromChannel(int channel, int format, int dimension, dynamic_array<float>& floats, dynamic_array<ColorRGBA32>& colors) const
{
    const size_t n = GetVertexCount();
    if (channel == kMeshChannelColor)
    {
        if (format != 0)
        {
            colors.resize_initialized(n);
            CopyColorsTo32(colors.data());
        }
        else
        {
            floats.resize_initialized(n * 4);
            CopyColorsToFloat(reinterpret_cast<ColorRGBAf*>(floats.data()));
        }
        return true;
    }
    if (channel < 0 || channel >= kMeshChannelCount || dimension < 2 || dimension > 4)
        return false;
    floats.resize_initialized(n * size_t(dimension));
    CopyChannelToFloats(channel, floats.data(), dimension);
    return true;
}

void Mesh::PrintErrorCantAccessChannel(int channel) const
{
    ErrorString(FormatString("Not allowed to access %s on mesh '%s' (isReadable is false; Read/Write must be enabled in import settings)",
                             GetMeshChannelName(channel), GetName())
                    .c_str());
}
