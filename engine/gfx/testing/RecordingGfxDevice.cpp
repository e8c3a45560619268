#include "engine/gfx/testing/RecordingGfxDevice.h"
#include <cstring>
#include <type_traits>
#include "engine/core/gles/VertexAttributesGLES.h"
#include "engine/core/text/StringFormat.h"
#include "engine/gfx/DynamicVBO.h"

namespace
{
std::string Number(double value)
{
    return FormatString("%g", value).c_str();
}

void Format(RecordingGfxDevice&, std::string& out, const Matrix4x4f& m)
{
    out += "[";
    for (int i = 0; i < 16; ++i)
        out += (i == 0 ? "" : ",") + Number(m[i]);
    out += "]";
}

void Format(RecordingGfxDevice&, std::string& out, const RectInt& r)
{
    out += FormatString("(%d,%d,%d,%d)", r.x, r.y, r.width, r.height).c_str();
}

void Format(RecordingGfxDevice&, std::string& out, const GfxBufferDesc& d)
{
    out += FormatString("{size %llu target %u stride %u usage %d}", static_cast<unsigned long long>(d.size), d.target, d.stride, d.usage).c_str();
}

void Format(RecordingGfxDevice&, std::string& out, const VertexChannelsInfo& info)
{
    out += "{";
    for (int i = 0; i < 14; ++i)
    {
        const VertexChannelsInfo::Channel& c = info.channels[i];
        if (c.dimension != 0)
            out += FormatString("%d:%d+%d ", i, c.dimension, c.offset).c_str();
    }
    out += "}";
}

void Format(RecordingGfxDevice& device, std::string& out, const GfxRenderTargetSetup& s)
{
    out += "{colors";
    for (int i = 0; i < s.colorCount && i < 8; ++i)
        out += FormatString(" #%d(load %d store %d)", device.PointerNumber(s.color[i]), s.colorLoadAction[i], s.colorStoreAction[i]).c_str();
    out += FormatString(" depth #%d(load %d store %d) mip %d face %d slice %d flags %d}", device.PointerNumber(s.depth), s.depthLoadAction,
                        s.depthStoreAction, s.mipLevel, s.cubemapFace, s.depthSlice, s.flags)
               .c_str();
}

void Format(RecordingGfxDevice&, std::string& out, const RenderPassSetup& s)
{
    out += FormatString("{attachments %d subpasses %d depth %d}", int(s.attachments.size()), int(s.subPasses.size()), s.depthAttachment).c_str();
}

void Format(RecordingGfxDevice&, std::string& out, const GfxDeviceState& s)
{
    out += FormatString("{mask %d invert %d cull %d}", s.stereoEyeMask, int(s.invertProjection), s.forcedCullMode).c_str();
}

void Format(RecordingGfxDevice& device, std::string& out, const GfxDevice& other)
{
    out += "#" + std::to_string(device.PointerNumber(&other));
}

void Format(RecordingGfxDevice&, std::string& out, const Vector4f& v)
{
    out += FormatString("(%g,%g,%g,%g)", v.x, v.y, v.z, v.w).c_str();
}

void Format(RecordingGfxDevice& device, std::string& out, const ConstantBufferHandle& handle)
{
    out += "#" + std::to_string(device.PointerNumber(handle.object));
}

void Format(RecordingGfxDevice& device, std::string& out, const ComputeProgramHandle& handle)
{
    out += "#" + std::to_string(device.PointerNumber(handle.object));
}

template<class T>
concept RecordingFormattable = requires(RecordingGfxDevice& device, std::string& out, const T& value) { Format(device, out, value); };

template<class T>
void FormatArgument(RecordingGfxDevice& device, std::string& out, const T& value)
{
    using Plain = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<Plain, bool>)
        out += value ? "true" : "false";
    else if constexpr (std::is_integral_v<Plain> || std::is_enum_v<Plain>)
        out += std::to_string((long long)value);
    else if constexpr (std::is_floating_point_v<Plain>)
        out += Number(value);
    else if constexpr (std::is_pointer_v<Plain>)
    {
        using Pointee = std::remove_cv_t<std::remove_pointer_t<Plain>>;
        if constexpr (std::is_function_v<Pointee>)
            out += value != nullptr ? "fn" : "null";
        else if constexpr (std::is_same_v<Pointee, DrawBuffersRange>)
        {
            if (value == nullptr)
                out += "null";
            else
                out += FormatString("{topology %d first %u indices %u base %d firstVertex %u vertices %u}", value->topology, value->firstIndexByte,
                                    value->indexCount, value->baseVertex, value->firstVertex, value->vertexCount)
                           .c_str();
        }
        else if constexpr (std::is_same_v<Pointee, VertexStreamSource>)
            // The first stream only: the count is the next argument.
            out += value != nullptr ? FormatString("{#%d stride %u}", device.PointerNumber(value->buffer), value->stride).c_str() : "null";
        else if constexpr (std::is_same_v<Pointee, AsyncUploadSettings>)
            out += value != nullptr ? FormatString("{%d MB%s}", value->bufferSizeMB, value->persistentBuffer ? " persistent" : "").c_str() : "null";
        else if constexpr (std::is_same_v<Pointee, int>)
            out += value != nullptr ? "&" + std::to_string(*value) : "null";
        else if constexpr (std::is_same_v<Pointee, ColorRGBAf>)
            out += value != nullptr ? FormatString("(%g,%g,%g,%g)", value->r, value->g, value->b, value->a).c_str() : "null";
        else if constexpr (std::is_same_v<Pointee, char>)
            out += value != nullptr ? "\"" + std::string(value) + "\"" : "null";
        else
            out += value != nullptr ? "#" + std::to_string(device.PointerNumber(static_cast<const void*>(value))) : "null";
    }
    else if constexpr (RecordingFormattable<Plain>)
        Format(device, out, value);
    else
        // A record the trace does not spell out: numbered by its address like a pointer.
        out += "#" + std::to_string(device.PointerNumber(static_cast<const void*>(&value)));
}
} // namespace

template<class... Args>
void RecordingGfxDevice::Record(const char* operation, const Args&... args)
{
    if (!m_Recording)
        return;
    std::lock_guard<std::mutex> lock(m_TraceMutex);
    std::string line = operation;
    line += "(";
    bool first = true;
    ((line += first ? "" : ", ", first = false, FormatArgument(*this, line, args)), ...);
    line += ")";
    m_Trace.push_back(std::move(line));
}

RecordingGfxDevice::~RecordingGfxDevice()
{
    m_Recording = false;
    // Thread scratch buffers are found by device address: a later device must not get these.
    ReleaseAllScratchBuffers(*this);
}

int RecordingGfxDevice::PointerNumber(const void* pointer)
{
    if (pointer == nullptr)
        return 0;
    auto found = m_Pointers.find(pointer);
    if (found != m_Pointers.end())
        return found->second;
    const int number = int(m_Pointers.size()) + 1;
    m_Pointers.emplace(pointer, number);
    return number;
}

std::vector<std::string> RecordingGfxDevice::TraceOf(std::initializer_list<const char*> operations) const
{
    std::vector<std::string> lines;
    for (const std::string& line : m_Trace)
    {
        for (const char* operation : operations)
        {
            const size_t length = std::strlen(operation);
            if (line.compare(0, length, operation) == 0 && line.size() > length && line[length] == '(')
                lines.push_back(line);
        }
    }
    return lines;
}

// Every operation: its trace line, then the null device's behaviour.
#define GFX_RECORD_DEFINE(result, name, params, args, kind) \
    result RecordingGfxDevice::name params \
    { \
        Record(#name GFX_RECORD_ARGS args); \
        return GfxDeviceNull::name args; \
    }
#define GFX_RECORD_ARGS(...) __VA_OPT__(, ) __VA_ARGS__
GFX_DEVICE_OPERATIONS(GFX_RECORD_DEFINE)
#undef GFX_RECORD_ARGS
#undef GFX_RECORD_DEFINE
