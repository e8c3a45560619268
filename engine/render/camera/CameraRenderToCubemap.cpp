// A camera renders the six faces of a cube texture from its position: into a readable Cubemap
// (the faces are read back into its pixels, reduced from a supersampled render when asked) or
// into a cube render texture (the faces are copied on the GPU). The camera's own settings are
// changed for the duration and put back afterwards.
#include <algorithm>
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/image/TextureFormat.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/Transform.h"
#include "engine/player/PlayerLoop.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/camera/ScriptableRenderContext.h"
#include "engine/render/culling/CullResults.h"
#include "engine/render/culling/IntermediateRendererLists.h"
#include "engine/render/loops/CameraStack.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/textures/CopyTexture.h"
#include "engine/textures/Cubemap.h"
#include "engine/textures/RenderBufferManager.h"
#include "engine/textures/RenderTexture.h"

namespace
{
// Rows of the world-to-camera rotation per face (+X, -X, +Y, -Y, +Z, -Z). The vertical flip in
// them is undone by inverting back-face culling while the faces render.
const float kCubeFaceRows[6][3][3] = {
    {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}},
    {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}},
    {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
    {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
    {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}},
    {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
};

// Render-texture formats: ARGB32, ARGBHalf, ARGBFloat.
constexpr int32_t kRTFormatARGB32 = 0;
constexpr int32_t kRTFormatARGBHalf = 2;
constexpr int32_t kRTFormatARGBFloat = 11;

// The render-texture format a cubemap of this texture format is captured with; -1 when the
// capture cannot read it back.
int32_t CubemapCaptureFormat(int32_t textureFormat)
{
    switch (textureFormat)
    {
        case kTexFormatRGBA32:
        case kTexFormatARGB32:
        case kTexFormatRGB24:
            return kRTFormatARGB32;
        case kTexFormatRGBAHalf:
            return kRTFormatARGBHalf;
        case kTexFormatRGBAFloat:
            return kRTFormatARGBFloat;
        default:
            return -1;
    }
}

Matrix4x4f CubeFaceWorldToCamera(int face, const Vector3f& position)
{
    Matrix4x4f rotation;
    rotation.SetIdentity();
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            rotation.Get(row, column) = kCubeFaceRows[face][row][column];
    Matrix4x4f translation;
    translation.SetTranslate(-position);
    return rotation * translation;
}

// The active target's pixels (square, size·factor) averaged in factor × factor blocks into one
// face of the cubemap.
// False when the reduced copy could not be made; the face is then left as it was.
bool ReadReducedFace(Cubemap& cubemap, int face, int size, int factor, bool flip)
{
    const int large = size * factor;
    Texture2D* scratch = NewObject<Texture2D>();
    scratch->SetHideFlags(61);
    if (!scratch->InitStorage(large, large, kTexFormatRGBAFloat, 0, 1, 1))
    {
        DestroyObject(scratch);
        return false;
    }
    scratch->ReadPixels(0, 0, 0, large, large, 0, 0, flip ? 1u : 0u);
    dynamic_array<ColorRGBAf> source(size_t(large) * size_t(large), ColorRGBAf(), kMemTempAlloc);
    dynamic_array<ColorRGBAf> reduced(size_t(size) * size_t(size), ColorRGBAf(), kMemTempAlloc);
    if (scratch->GetPixels(0, 0, large, large, 0, source.data(), 0))
    {
        const float weight = 1.0f / float(factor * factor);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                ColorRGBAf sum(0.0f, 0.0f, 0.0f, 0.0f);
                for (int dy = 0; dy < factor; ++dy)
                    for (int dx = 0; dx < factor; ++dx)
                        sum = sum + source[size_t(y * factor + dy) * size_t(large) + size_t(x * factor + dx)];
                reduced[size_t(y) * size_t(size) + size_t(x)] = sum * weight;
            }
        cubemap.SetPixels(0, 0, size, size, int64_t(reduced.size()), reduced.data(), 0, face);
    }
    DestroyObject(scratch);
    return true;
}
} // namespace

void Camera::RenderScriptablePipeline(ShaderPassContext& state, uint32_t flags, void (*callback)(void*), void* userData)
{
    if (!IsValidToRender())
        return;
    if (m_IsRendering)
    {
        WarningStringObject(FormatString("Attempting to render from camera '%s' that is current being used for rendering. Create a copy of the "
                                         "camera (Camera.CopyFrom) if you wish to do this.", GetName()).c_str(),
                            GetInstanceID());
        return;
    }
    GfxDevice* device = GetGfxDevice();
    if (device != nullptr && !device->IsInsideFrame())
        device->BeginFrame();
    m_IsRendering = true;
    if (!IsValidToRender())
    {
        WarningStringObject(FormatString("After executing OnPreRender callback, camera '%s' is no longer valid to use for rendering.", GetName()).c_str(),
                            GetInstanceID());
        m_IsRendering = false;
        return;
    }
    PrepareFrameRender();
    dynamic_array<Camera*> cameras(kMemTempAlloc);
    cameras.push_back(this);
    ScriptableRenderContext context;
    context.ExecuteRenderLoop(cameras, callback, userData);
    if (!m_KeepTargetAfterRender)
        m_CurrentTargetTexture = GetTargetTexture();
    m_IsRendering = false;
    // The pipeline drew the scene; the GUI layer and the last command buffers follow it, as after a built-in render.
    RenderGUILayer(state, flags);
    ShaderPassContext* const previousContext = m_EventPassContext;
    m_EventPassContext = &state;
    InvokeCameraEvent(20);
    m_EventPassContext = previousContext;
}

bool Camera::RenderToCubemap(Texture* texture, uint32_t faceMask, void* pipelineCallback, void* userData, int supersampling, int stereoEye)
{
    const char* name = GetName();
    Cubemap* cubemap = ObjectCast<Cubemap>(texture);
    RenderTexture* cubeTarget = cubemap == nullptr ? ObjectCast<RenderTexture>(texture) : nullptr;
    int32_t format = 0;
    if (cubemap != nullptr)
    {
        if (!cubemap->IsReadable())
        {
            ErrorStringObject(FormatString("Unable to render to cubemap for camera with name '%s'. Make sure it's marked as 'Readable'.", name).c_str(),
                              GetInstanceID());
            return false;
        }
        format = CubemapCaptureFormat(cubemap->GetTextureFormat());
        if (format < 0)
        {
            ErrorStringObject(FormatString("Unsupported texture format while rendering to cubemap for camera with name '%s'. Needs to be "
                                           "RGBA32, ARGB32, RGB24, RGBAFloat or RGBAHalf.", name).c_str(),
                              GetInstanceID());
            return false;
        }
    }
    else if (cubeTarget != nullptr)
    {
        if (cubeTarget->GetDimension() != kTexDimCube)
        {
            ErrorStringObject(FormatString("Render texture must be a cubemap for camera with name '%s'", name).c_str(), GetInstanceID());
            return false;
        }
        format = cubeTarget->GetRenderTextureDesc().colorFormat;
    }
    else
    {
        ErrorStringObject(FormatString("A valid cubemap texture or render texture must be provided for camera with name '%s'.", name).c_str(),
                          GetInstanceID());
        return false;
    }
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr || !GetGraphicsCaps().hasRenderToCubemap)
        return false;

    bool beganFrame = false;
    if (!device->IsInsideFrame())
    {
        device->BeginFrame();
        beganFrame = true;
        if (!device->IsValidState())
        {
            device->EndFrame();
            return false;
        }
    }
    PrepareFrameRender();

    const int size = texture->GetDataWidth();
    const int factor = cubemap != nullptr ? std::max(supersampling, 1) : 1;
    const int samples = cubeTarget != nullptr ? std::max(cubeTarget->GetRenderTextureDesc().antiAliasing, 1) : 1;
    RenderTexture* temporary = GetRenderBufferManager().GetTextures().GetTemporary(size * factor, size * factor, 2, format, 0, 0, samples, 0);
    if (temporary == nullptr)
    {
        ErrorStringObject(FormatString("Error while rendering to cubemap for camera with name '%s'. Failed to get temporary render texture.", name).c_str(),
                          GetInstanceID());
        if (beganFrame)
            device->EndFrame();
        return false;
    }

    DeviceStateSnapshot snapshot;
    snapshot.Save();
    // By ID: the camera's own resolve may not know the texture, the registry does.
    const InstanceID previousTargetID = m_TargetTexture.m_InstanceID;
    RenderTexture* previousTarget = ObjectCast<RenderTexture>(ResolveInstanceID(previousTargetID));
    SetTargetTexture(temporary);
    // The faces render as a stack of their own: its built-in temporaries go back after them, and
    // the previous camera and stack are current again.
    CameraStackRenderingStateScope stack(*this);

    const int32_t savedPath = m_RenderingPath;
    const float savedFieldOfView = m_FieldOfView;
    const float savedSavedFieldOfView = m_SavedFieldOfView;
    const float savedAspect = m_Aspect;
    const bool savedImplicitAspect = m_ImplicitAspect;
    const int32_t savedCameraType = m_CameraType;
    const bool savedKeepTarget = m_KeepTargetAfterRender;
    // Faces render forward when the path in use is vertex-lit or legacy deferred, whatever is stored.
    if (const int32_t used = GetRenderingPath(); used == 0 || used == 2)
        m_RenderingPath = 1;
    m_FieldOfView = 90.0f;
    m_SavedFieldOfView = 0.0f;
    m_Aspect = 1.0f;
    m_ImplicitAspect = false;
    MarkProjectionDirty();

    const bool savedBackface = device->GetUserBackfaceMode();
    device->SetUserBackfaceMode(true);
    if (cubeTarget != nullptr && !cubeTarget->IsCreated())
        cubeTarget->Create();
    const bool stereo = IsStereoEnabled();
    if (stereo)
    {
        m_CameraType = 1;
        m_KeepTargetAfterRender = false;
    }

    ShaderPassContext* global = GetGlobalShaderPassContext();
    static ShaderPassContext s_LocalState;
    ShaderPassContext& state = global != nullptr ? *global : s_LocalState;
    const Vector3f position = GetTransformPosition();
    const bool scriptablePipeline = IsScriptableRenderPipelineActive();
    for (int face = 0; face < 6; ++face)
    {
        if ((faceMask & (1u << face)) == 0)
            continue;
        m_CurrentTargetTexture = temporary;
        const bool omnidirectional = stereoEye == kCameraEyeLeft || stereoEye == kCameraEyeRight;
        if (omnidirectional)
        {
            state.firstWord |= int32_t(0x80000000u);
            device->SetStereoActiveEye(stereoEye, stereoEye);
        }
        Matrix4x4f worldToCamera = CubeFaceWorldToCamera(face, position);
        if (omnidirectional)
        {
            Matrix4x4f cameraToWorld = GetCameraToWorldMatrix(), inverse;
            Matrix4x4f::Invert(cameraToWorld, inverse);
            Matrix4x4f rotation = CubeFaceWorldToCamera(face, Vector3f(0.0f, 0.0f, 0.0f));
            worldToCamera = rotation * inverse;
        }
        SetWorldToCameraMatrix(worldToCamera);

        // Asked for explicitly: the hidden camera of a probe is disabled yet renders each face whole.
        const uint32_t faceFlags = kRenderFlagExplicitlyRequested | kRenderFlagSetRenderTarget;
        if (scriptablePipeline)
        {
            UpdateVelocity();
            RenderScriptablePipeline(state, faceFlags, reinterpret_cast<void (*)(void*)>(pipelineCallback), userData);
        }
        else
        {
            CullResults results;
            CullWithReplacement(nullptr, core::string(), results);
            UpdateVelocity();
            Render(results, state, faceFlags, DefaultPerformRenderFunction(), nullptr);
            ClearCameraIntermediateRenderers(GetInstanceID());
        }
        if (stereoEye != kCameraEyeNone)
        {
            // An eye of an omnidirectional stereo capture: the canvases follow it, as for a camera
            // rendered on its own.
            if (m_CameraType != 4)
            {
                CallUpdateCanvasesHooks();
                GetGlobalCallbacks().cameraRendersAlone.InvokeCallbacks(*this);
            }
            state.firstWord &= ~int32_t(0x80000000u);
        }

        if (cubemap != nullptr)
        {
            RenderTexture::SetActive(temporary);
            const bool flip = device->GetInvertProjection();
            if (factor < 2)
                cubemap->ReadPixels(face, 0, 0, size, size, 0, 0, flip ? 1u : 0u);
            else if (!ReadReducedFace(*cubemap, face, size, factor, flip))
                ErrorStringObject(
                    FormatString("Error while rendering to cubemap for camera with name '%s'. Failed to get temporary render texture.", name).c_str(),
                    GetInstanceID());
        }
        else
        {
            CopyTexture(temporary, 0, 0, cubeTarget, face, 0);
        }
    }

    if (stereo)
    {
        m_CameraType = savedCameraType;
        m_KeepTargetAfterRender = savedKeepTarget;
    }
    m_RenderingPath = savedPath;
    ResetWorldToCameraMatrix();
    m_FieldOfView = savedFieldOfView;
    m_SavedFieldOfView = savedSavedFieldOfView;
    m_Aspect = savedAspect;
    m_ImplicitAspect = savedImplicitAspect;
    MarkProjectionDirty();
    SetTargetTexture(previousTarget);
    m_TargetTexture.m_InstanceID = previousTargetID;
    snapshot.Restore();
    device->SetUserBackfaceMode(savedBackface);
    GetRenderBufferManager().GetTextures().Release(temporary);
    if (cubemap != nullptr)
    {
        cubemap->SetColorSpace(1);
        cubemap->UploadImages();
    }
    if (beganFrame)
        device->EndFrame();
    return true;
}
