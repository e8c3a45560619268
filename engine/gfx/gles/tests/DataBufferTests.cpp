#include <cstring>
#include "engine/gfx/gles/ConstantBufferManagerGLES.h"
#include "engine/gfx/gles/DataBufferGLES.h"
#include "engine/gfx/gles/testing/GLCallRecorder.h"
#include "engine/gfx/gles/tests/GLESTestSupport.h"

class DataBufferOnFakeGL : public testing::Test
{
protected:
    void SetUp() override
    {
        ResetGraphicsCaps();
        InitOnFakeGL(api, 2);
        GetGLCallLog().Clear();
    }
    // A buffer of the pool's that the GPU last used in the pool's current frame, released.
    DataBufferGLES* UseAndRelease(uint64_t size, uint32_t usage)
    {
        DataBufferGLES* buffer = pool.Acquire(size, usage, false);
        buffer->MarkUsed();
        buffer->Release();
        return buffer;
    }
    void AdvanceTo(uint32_t frame)
    {
        while (pool.frame < frame)
            pool.AdvanceFrame();
    }
    ScopedFakeGL fake;
    ApiGLESImpl api;
    GraphicsCapsGLES& gles = GetGraphicsCapsGLES();
    DataBufferPoolGLES pool;
};

TEST_F(DataBufferOnFakeGL, AcquireReusesFreeBuffersWithinTheSizeAllowance)
{
    struct Case { uint64_t freeSize; uint32_t usage; uint64_t request; bool reused; uint64_t newSize; };
    const Case cases[] = {
        {128, kDataBufferStaticVertex, 100, true, 0},
        {200, kDataBufferStaticVertex, 100, false, 100},   // more than 1.5 times the request
        {64, kDataBufferStaticVertex, 10, true, 0},
        {0, kDataBufferStaticVertex, 10, false, 64},       // the smallest buffer made is 64 bytes
        {0, kDataBufferDynamicVertex, 10, false, 10},      // dynamic data is sized exactly
        {11, kDataBufferDynamicVertex, 10, false, 10},
        {10, kDataBufferDynamicVertex, 10, true, 0},
        {128, kDataBufferStaticIndex, 100, true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "free " << c.freeSize << " usage " << c.usage << " request " << c.request);
        DataBufferGLES* held = nullptr;
        if (c.freeSize != 0)
        {
            held = new DataBufferGLES(pool, c.freeSize, c.usage, false);
            pool.Release(held);
        }
        DataBufferGLES* got = pool.Acquire(c.request, c.usage, false);
        EXPECT_EQ(got == held, c.reused);
        if (!c.reused)
        {
            EXPECT_EQ(got->size, c.newSize);
        }
        delete got;
        pool.Clear();
    }
}

TEST_F(DataBufferOnFakeGL, WithoutFencesReleasedBuffersWaitFourFrames)
{
    gles.isES3OrDesktop = false;
    AdvanceTo(10);
    UseAndRelease(256, kDataBufferStaticVertex);
    EXPECT_EQ(pool.PendingCount(), 1u);
    AdvanceTo(13);
    EXPECT_EQ(pool.PendingCount(), 1u);
    pool.AdvanceFrame();
    EXPECT_EQ(pool.frame, 14u);
    EXPECT_EQ(pool.finishedFrame, 10u);
    EXPECT_EQ(pool.PendingCount(), 0u);
    EXPECT_EQ(pool.FreeCount(kDataBufferStaticVertex), 1u);
    EXPECT_EQ(GetGLCallLog().Count("glFenceSync"), 0u);
}

TEST_F(DataBufferOnFakeGL, UnusedBuffersAreEvictedByAgeAndSize)
{
    gles.isES3OrDesktop = false;
    AdvanceTo(20);
    UseAndRelease(6000000, kDataBufferStaticVertex);
    UseAndRelease(600, kDataBufferStaticIndex);
    AdvanceTo(29);
    EXPECT_EQ(pool.FreeCount(kDataBufferStaticVertex), 1u);
    pool.AdvanceFrame();
    EXPECT_EQ(pool.FreeCount(kDataBufferStaticVertex), 0u);
    AdvanceTo(79);
    EXPECT_EQ(pool.FreeCount(kDataBufferStaticIndex), 1u);
    pool.AdvanceFrame();
    EXPECT_EQ(pool.FreeCount(kDataBufferStaticIndex), 0u);
}

TEST_F(DataBufferOnFakeGL, FencesMarkFramesFinishedOnlyWhenSignalled)
{
    static GLenum s_WaitAnswer = GL_TIMEOUT_EXPIRED;
    fake.driver.extraFunctions["glClientWaitSync"] = reinterpret_cast<void*>(+[](GLsync, GLbitfield, GLuint64) -> GLenum { return s_WaitAnswer; });
    fake.driver.extraFunctions["glFenceSync"] = reinterpret_cast<void*>(+[](GLenum, GLbitfield) { return reinterpret_cast<GLsync>(uintptr_t(0x51)); });
    InitOnFakeGL(api, 2);
    ASSERT_TRUE(gles.isES3OrDesktop);
    UseAndRelease(256, kDataBufferStaticVertex);
    for (int i = 0; i < 8; ++i)
        pool.AdvanceFrame();
    EXPECT_EQ(pool.finishedFrame, 0u);
    EXPECT_EQ(pool.PendingCount(), 1u);
    s_WaitAnswer = GL_ALREADY_SIGNALED;
    pool.AdvanceFrame();
    EXPECT_EQ(pool.finishedFrame, 11u);   // every fence signalled: the last one was set in frame 11
    EXPECT_EQ(pool.PendingCount(), 0u);
    s_WaitAnswer = GL_TIMEOUT_EXPIRED;
}

TEST_F(DataBufferOnFakeGL, DeletingABufferUnbindsItFromIndexedBindingsFirst)
{
    uint32_t name = api.CreateBuffer(kArrayBuffer, 64, nullptr, GL_DYNAMIC_DRAW);
    api.BindUniformBuffer(5, name);
    GetGLCallLog().Clear();
    api.DeleteBuffer(name);
    EXPECT_EQ(name, 0xFFFFFFFFu);
    const std::vector<GLCall>& calls = GetGLCallLog().calls;
    ASSERT_GE(calls.size(), 2u);
    const GLCall& unbind = calls[calls.size() - 2];
    EXPECT_EQ(unbind.name, "glBindBufferBase");
    EXPECT_EQ(unbind.args, (std::vector<int64_t>{GL_UNIFORM_BUFFER, 5, 0}));
    EXPECT_EQ(calls.back().name, "glDeleteBuffers");
    // The cache forgot the name: binding it again reaches GL.
    EXPECT_EQ(api.bufferBindings[kArrayBuffer], 0u);
}

// With untyped buffer targets every buffer binds through the default kind, but attribute binds set
// the array-buffer entry directly: a deleted name there would stop a new buffer that GL gives the
// same name from being bound for its attributes.
TEST_F(DataBufferOnFakeGL, ADeletedVertexBufferNameIsNotKeptForAttributes)
{
    InitOnFakeGL(api, 2);
    ASSERT_FALSE(gles.typedBufferTargets);
    uint32_t name = api.CreateBuffer(kArrayBuffer, 64, nullptr, GL_DYNAMIC_DRAW);
    const uint32_t glName = name;
    api.SetVertexAttrib(0, glName, 0, 4, 16, 0);
    ASSERT_EQ(api.bufferBindings[kArrayBuffer], glName);
    api.DeleteBuffer(name);
    EXPECT_EQ(api.bufferBindings[kArrayBuffer], 0u);

    GetGLCallLog().Clear();
    api.SetVertexAttrib(0, glName, 0, 4, 16, 0);   // the same name, given again to a new buffer
    bool bound = false, pointed = false;
    for (const GLCall& call : GetGLCallLog().calls)
    {
        bound = bound || (call.name == "glBindBuffer" && call.args == std::vector<int64_t>{GL_ARRAY_BUFFER, int64_t(glName)});
        pointed = pointed || call.name == "glVertexAttribPointer";
    }
    EXPECT_TRUE(bound);
    EXPECT_TRUE(pointed);
}

// A buffer given back before anything was written has no GL storage; asked for again cleared, it
// gets its storage before the zeroing.
TEST_F(DataBufferOnFakeGL, AClearedReuseOfAStoragelessBufferMakesItsStorageFirst)
{
    DataBufferGLES* first = pool.Acquire(256, kDataBufferStaticVertex, false);
    ASSERT_FALSE(first->allocated);
    first->Release();
    GetGLCallLog().Clear();
    DataBufferGLES* again = pool.Acquire(256, kDataBufferStaticVertex, true);
    ASSERT_EQ(again, first);
    EXPECT_TRUE(again->allocated);
    EXPECT_NE(again->name, 0u);
    std::vector<std::string> names;
    for (const GLCall& call : GetGLCallLog().calls)
        if (call.name == "glBufferData" || call.name == "glMapBufferRange")
            names.push_back(call.name);
    EXPECT_EQ(names, (std::vector<std::string>{"glBufferData", "glMapBufferRange"}));
    again->Release();
}

TEST_F(DataBufferOnFakeGL, WholeUploadIntoAStoragelessBufferIsOneBufferData)
{
    const uint8_t bytes[64] = {1, 2, 3};
    DataBufferGLES whole(pool, 64, kDataBufferDynamicVertex, false);
    whole.Upload(0, 64, bytes);
    EXPECT_EQ(GetGLCallLog().Count("glBufferData"), 1u);
    EXPECT_EQ(GetGLCallLog().Of("glBufferData")[0].args[2], int64_t(reinterpret_cast<uintptr_t>(bytes)));
    EXPECT_EQ(GetGLCallLog().Count("glBufferSubData"), 0u);

    GetGLCallLog().Clear();
    DataBufferGLES part(pool, 64, kDataBufferDynamicVertex, false);
    part.Upload(16, 32, bytes);
    EXPECT_EQ(GetGLCallLog().Count("glBufferData"), 1u);
    EXPECT_EQ(GetGLCallLog().Of("glBufferData")[0].args[2], 0);
    EXPECT_EQ(GetGLCallLog().Count("glBufferSubData"), 1u);
    EXPECT_EQ(part.modifiedFrame, pool.frame);
}

TEST_F(DataBufferOnFakeGL, AnInvalidUsageIsReportedAndBindsAsDynamicVertexData)
{
    LogCapture log;
    DataBufferGLES* buffer = pool.Acquire(32, 11, false);
    EXPECT_NE(log.ConsoleText().find("ERROR: Invalid DataBufferGLES usage: 11"), std::string::npos);
    EXPECT_EQ(buffer->glUsage, GLenum(GL_DYNAMIC_DRAW));
    EXPECT_EQ(buffer->Kind(), DataBufferKindGLES(kDataBufferDynamicVertex));
    const uint8_t bytes[32] = {};
    buffer->Upload(0, 32, bytes);
    EXPECT_EQ(GetGLCallLog().Count("glBufferData"), 1u);
    buffer->Release();
    EXPECT_EQ(pool.PendingCount(), 0u);
}

TEST_F(DataBufferOnFakeGL, ConstantBuffersUploadOnlyChangedBytesAndBindTheirSlot)
{
    ConstantBufferManagerGLES buffers;
    const uint64_t key = (uint64_t(16) << 32) | 7;
    const float first[4] = {1, 2, 3, 4};
    const uint32_t index = buffers.FindOrCreate(key, first, 16);
    EXPECT_EQ(buffers.FindOrCreate(key, nullptr, 0), index);
    EXPECT_EQ(buffers.Find(key + 1), ConstantBufferManagerGLES::kNotFound);
    buffers.SetBindingSlot(int32_t(index), 3);
    buffers.UploadAndBind(2, false);
    EXPECT_FALSE(buffers.IsDirty(index));

    GetGLCallLog().Clear();
    buffers.SetData(index, 0, first, 16);
    EXPECT_FALSE(buffers.IsDirty(index));
    buffers.UploadAndBind(2, false);
    EXPECT_EQ(GetGLCallLog().Count("glBufferData") + GetGLCallLog().Count("glBufferSubData"), 0u);

    const float changed = 9;
    buffers.SetData(index, 12, &changed, 4);
    EXPECT_TRUE(buffers.IsDirty(index));
    buffers.SetData(index, 14, &changed, 4);   // past the end: ignored
    buffers.SetData(5, 0, &changed, 4);        // no such buffer: ignored
    float stored[4];
    std::memcpy(stored, buffers.Data(index), 16);
    EXPECT_EQ(stored[3], 9.0f);
    buffers.Clear();
    DataBufferPoolGLES::Destroy();
}

TEST_F(DataBufferOnFakeGL, StereoVariantsSupplyTheDataAtTheEntrysSlot)
{
    ConstantBufferManagerGLES buffers;
    const uint64_t size = uint64_t(16) << 32;
    const uint32_t left = buffers.FindOrCreate(size | 1, nullptr, 0);
    const uint32_t right = buffers.FindOrCreate(size | 2, nullptr, 0);
    const uint32_t main = buffers.FindOrCreate(size | 3, nullptr, 0);
    const uint32_t plain = buffers.FindOrCreate(size | 4, nullptr, 0);
    buffers.SetStereoVariants(1, 99, 3, 16);   // a missing variant: nothing set
    buffers.SetBindingSlot(int32_t(main), 2);
    buffers.SetBindingSlot(int32_t(plain), 6);
    buffers.UploadAndBind(1, true);
    EXPECT_EQ(GetGLCallLog().Count("glBindBufferBase"), 0u);

    buffers.SetStereoVariants(1, 2, 3, 16);
    GetGLCallLog().Clear();
    buffers.UploadAndBind(1, true);
    const std::vector<GLCall> binds = GetGLCallLog().Of("glBindBufferBase");
    ASSERT_EQ(binds.size(), 1u);
    EXPECT_EQ(binds[0].args, (std::vector<int64_t>{GL_UNIFORM_BUFFER, 2, buffers.Buffer(right)->name}));
    EXPECT_FALSE(buffers.IsDirty(right));
    EXPECT_TRUE(buffers.IsDirty(left));
    EXPECT_TRUE(buffers.IsDirty(main));
    buffers.Clear();
    DataBufferPoolGLES::Destroy();
}

TEST(DataBufferOnMesa, UploadedBytesReadBackAndFencesFinishFrames)
{
    MesaContext context(4);
    REQUIRE_MESA_CONTEXT(context);
    ResetGraphicsCaps();
    ApiGLESImpl api;
    InitOnFakeGL(api, 4);
    {
        DataBufferPoolGLES pool;
        DataBufferGLES* buffer = pool.Acquire(64, kDataBufferDynamicVertex, true);
        const uint32_t words[4] = {1, 2, 3, 4};
        buffer->Upload(16, 16, words);
        const uint32_t* mapped = static_cast<const uint32_t*>(buffer->Map(0, 64, GL_MAP_READ_BIT));
        ASSERT_NE(mapped, nullptr);
        EXPECT_EQ(mapped[0], 0u);
        EXPECT_EQ(mapped[4], 1u);
        EXPECT_EQ(mapped[7], 4u);
        buffer->Unmap();
        buffer->MarkUsed();
        buffer->Release();
        EXPECT_EQ(pool.PendingCount(), 1u);
        pool.AdvanceFrame();
        api.Submit(1);
        pool.AdvanceFrame();
        EXPECT_EQ(pool.finishedFrame, 4u);   // the fence of the frame that used it
        EXPECT_EQ(pool.PendingCount(), 0u);
    }
    EXPECT_TRUE(api.CheckErrors(nullptr, "", 0));
}
