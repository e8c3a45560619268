#include <cstring>
#include "engine/gfx/gles/ApiGLES.h"

uint32_t ApiGLESImpl::CreateBuffer(BufferTarget kind, int64_t size, const void* data, GLenum usage)
{
    GLuint name = 0;
    gl.glGenBuffers(1, &name);
    const GLenum target = BindBuffer(name, kind);
    gl.glBufferData(target, GLsizeiptr(size), data, usage);
    return name;
}

void ApiGLESImpl::BufferData(uint32_t name, BufferTarget kind, int64_t size, const void* data, GLenum usage)
{
    gl.glBufferData(BindBuffer(name, kind), GLsizeiptr(size), data, usage);
}

void ApiGLESImpl::BufferSubData(uint32_t name, BufferTarget kind, int64_t offset, int64_t size, const void* data)
{
    gl.glBufferSubData(BindBuffer(name, kind), GLintptr(offset), GLsizeiptr(size), data);
}

void* ApiGLESImpl::MapBuffer(uint32_t name, BufferTarget kind, int64_t offset, int64_t length, GLbitfield access)
{
    return gl.glMapBufferRange(BindBuffer(name, kind), GLintptr(offset), GLsizeiptr(length), access);
}

void ApiGLESImpl::UnmapBuffer(uint32_t name, BufferTarget kind)
{
    gl.glUnmapBuffer(BindBuffer(name, kind));
}

void ApiGLESImpl::FlushMappedBuffer(uint32_t name, BufferTarget kind, int64_t offset, int64_t length)
{
    gl.glFlushMappedBufferRange(BindBuffer(name, kind), GLintptr(offset), GLsizeiptr(length));
}

void ApiGLESImpl::CopyBuffer(uint32_t source, uint32_t destination, int64_t readOffset, int64_t writeOffset, int64_t size)
{
    BindBuffer(destination, kCopyWriteBuffer);
    if (!cacheValid || bufferBindings[kCopyReadBuffer] != source)
    {
        bufferBindings[kCopyReadBuffer] = source;
        gl.glBindBuffer(GL_COPY_READ_BUFFER, source);
    }
    gl.glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, GLintptr(readOffset), GLintptr(writeOffset), GLsizeiptr(size));
}

void ApiGLESImpl::ClearBuffer(uint32_t name, BufferTarget kind, int64_t offset, int64_t length)
{
    void* mapped = MapBuffer(name, kind, offset, length, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
    // A refused mapping (lost context, out of memory) leaves the contents as they are.
    if (mapped != nullptr)
        std::memset(mapped, 0, size_t(length));
    UnmapBuffer(name, kind);
}
