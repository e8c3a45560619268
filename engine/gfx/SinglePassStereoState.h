// The single-pass stereo state every device embeds: per-eye matrices, viewports and scissor
// rectangles, mirrored into the "RederStereoGlobals" constant buffers that stereo shaders read,
// and how a draw is issued for the two eyes. Back ends implement ISinglePassStereoImpl; a device
// without stereo support keeps the default implementation, which does nothing.
#pragma once
#include <cstdint>
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Vector4.h"
#include "engine/gfx/GfxDeviceTypes.h"

class GfxDevice;

// The draw a back end wants issued per eye; opaque to the stereo state.
struct StereoDrawArgs;

class ISinglePassStereoImpl
{
public:
    virtual ~ISinglePassStereoImpl() = default;
    virtual void SetViewport(const RectInt& rect) = 0;
    // Scissoring is turned on for the stereo rectangles.
    virtual void InvalidateState() = 0;
    virtual void SetScissorRect(const RectInt& rect) = 0;
    // The current eye (0, 1; 2 both) and whether it just changed.
    virtual void UploadConstantBuffers(int eye, int flag) = 0;
    virtual void SetupConstantBuffer(int index, int bindPoint, int size, const void* data) = 0;
    virtual void SetMatrixBlock(int index, const void* data) = 0;
    virtual void SetMatrix(int index, int byteOffset, const void* data) = 0;
    virtual void SetVector(int index, int byteOffset, const void* data) = 0;
    virtual void Draw(const StereoDrawArgs* args, bool instanced) = 0;

    // Set by a back end whose shaders take both eye indices in one buffer.
    bool takesEyeIndexArray = false;
};

class DefaultGfxDeviceImpl final : public ISinglePassStereoImpl
{
public:
    void SetViewport(const RectInt&) override {}
    void InvalidateState() override {}
    void SetScissorRect(const RectInt&) override {}
    void UploadConstantBuffers(int, int) override {}
    void SetupConstantBuffer(int, int, int, const void*) override {}
    void SetMatrixBlock(int, const void*) override {}
    void SetMatrix(int, int, const void*) override {}
    void SetVector(int, int, const void*) override {}
    void Draw(const StereoDrawArgs*, bool) override {}
    static DefaultGfxDeviceImpl& Get();
};

// Layout of one "RederStereoGlobals" block: per eye e, 64-byte matrices at the offsets below plus
// 64e, then the camera position and the texture scale-and-offset at 1024 and 1056 plus 16e.
struct StereoGlobalsBlock
{
    Matrix4x4f projection[2];
    Matrix4x4f view[2];
    Matrix4x4f inverseView[2];
    Matrix4x4f viewProjection[2];
    Matrix4x4f cameraProjection[2];
    Matrix4x4f cameraInverseProjection[2];
    Matrix4x4f worldToCamera[2];
    Matrix4x4f cameraToWorld[2];
    Vector4f cameraPosition[2];
    Vector4f scaleOffset[2];
};
static_assert(sizeof(StereoGlobalsBlock) == 1088, "the shaders read this exact layout");

// Stereo matrix kinds.
enum StereoMatrixKind : int
{
    kStereoProjection = 0,
    kStereoView = 1,
    kStereoViewProjection = 3,
    kStereoWorldToCamera = 4,
    kStereoCameraToWorld = 5,
    kStereoCameraProjection = 16,
    kStereoCameraInverseProjection = 17,
};

class SinglePassStereoState
{
public:
    explicit SinglePassStereoState(GfxDevice* device = nullptr);

    // Device start-up: takes the back end's implementation (null keeps the current one), sets the
    // blocks' scale-and-offset entries and creates the two constant buffers and the eye indices.
    void Init(ISinglePassStereoImpl* impl, GfxDevice* device);
    ISinglePassStereoImpl& GetImpl() const { return *m_Impl; }

    void SetStereoMatrix(int eye, int kind, const Matrix4x4f& matrix);
    Matrix4x4f GetStereoMatrix(int eye, int kind) const;
    void UpdateStereoViewProjection(int eye, bool deviceCopyOnly = false);
    void SetStereoViewport(int eye, const RectInt& rect);
    void SetStereoScissorRects(const RectInt (&rects)[2]);
    // Each eye's texture scale-and-offset into the per-eye block (double-wide targets sample halves).
    void SetStereoTextureScaleOffsets(const Vector4f (&scaleOffsets)[2]);
    int GetStereoActiveEye() const { return m_CurrentEye; }
    void SetStereoTargetEyeMask(int mask);
    void SaveStereoConstants();
    void RestoreStereoConstants();
    // Mode 0 off, 1 double-wide, 2 instancing, 3 multiview.
    void SetSinglePassStereo(int mode);
    int GetSinglePassStereo() const { return m_Mode; }
    int GetStereoTargetEyeMask() const { return m_EyeMask; }
    void SetStereoFollowsMatrices(bool follow) { m_FollowMatrices = follow; }
    bool GetStereoFollowsMatrices() const { return m_FollowMatrices; }

    // The back end's ordinary matrices into the left-eye slots of the single-view block.
    void MirrorViewMatrices(const Matrix4x4f& projection, const Matrix4x4f& viewProjection);
    void MirrorViewMatrices(const Matrix4x4f& view, const Matrix4x4f& inverseView, const Matrix4x4f& viewProjection);
    void MirrorViewMatrix(int kind, const Matrix4x4f& matrix);
    void BeforeDraw();
    // Undoes a one-eye draw's set-up: the eye's own matrices, instancing and eye 0's viewport return.
    void AfterDraw();
    // Issues the back end's draw once or once per eye, by the mode and the eye mask.
    void Draw(const StereoDrawArgs* args);

    const StereoGlobalsBlock& GetBlock(int index) const { return m_Blocks[index]; }
    const RectInt& GetEyeViewport(int eye) const { return m_Viewports[eye]; }
    bool IsInstancedDraw() const { return m_InstancedDraw; }

private:
    struct EyeMatrices
    {
        Matrix4x4f deviceProjection, view, viewProjection, cameraProjection, cameraInverseProjection, worldToCamera, cameraToWorld, projection;
    };

    Matrix4x4f DeviceProjection(const Matrix4x4f& projection) const;
    void UploadMatrix(int block, int offset, const Matrix4x4f& matrix);
    void UploadVector(int block, int offset, const Vector4f& vector);
    void PassEyeViewportAndScissor(int eye);

    StereoGlobalsBlock m_Blocks[2];
    StereoGlobalsBlock m_SavedBlock;
    EyeMatrices m_Eyes[2];
    RectInt m_Viewports[2] = {};
    RectInt m_Scissors[2] = {};
    int32_t m_CurrentEye = 2;
    int32_t m_Mode = 0;
    int32_t m_EyeMask = 3;
    bool m_ScissorOn = false;
    ISinglePassStereoImpl* m_Impl;
    GfxDevice* m_Device = nullptr;
    bool m_FollowMatrices = false;
    bool m_ConstantsSaved = false;
    bool m_InstancedDraw = true;
};
