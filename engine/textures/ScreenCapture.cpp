#include "engine/textures/ScreenCapture.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>
#include "engine/core/callbacks/PlayerLoopStepTable.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/modules/ModuleRegistration.h"
#include "engine/core/paths/PathUtilities.h"
#include "engine/core/system/CoreFileSystem.h"
#include "engine/core/text/StringFormat.h"
#include "engine/core/threads/Thread.h"
#include "engine/files/FileAccessor.h"
#include "engine/files/HostFolders.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/image/ImageReference.h"
#include "engine/image/TextureFormat.h"
#include "engine/objects/ComponentRequirements.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/player/PlayerLoop.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "engine/textures/GLTextureSettings.h"
#include "engine/textures/ImageConversion.h"
#include "engine/textures/ScreenManager.h"
#include "engine/textures/Texture.h"
#include "engine/textures/TextureRenderServices.h"

namespace
{
// The largest capture image: its bytes must fit a signed 32-bit size.
constexpr uint64_t kMaxCaptureImageBytes = 0x7FFFFFFFull;

struct PendingScreenshot
{
    core::string path;   // empty: nothing pending
    int superSize = 0;
    int stereoMode = 0;
};
PendingScreenshot s_Pending;

struct ScreenshotWriteRequest
{
    core::string path;
    ImageBuffer* image;
};

CaptureScreenshotImplementation* s_Implementation = nullptr;
Thread* s_Writer = nullptr;

void* WriteScreenshotOnThread(void* userData)
{
    ScreenshotWriteRequest* request = static_cast<ScreenshotWriteRequest*>(userData);
    WriteScreenshotFile(request->path, *request->image);
    delete request->image;
    delete request;
    return nullptr;
}

void UpdateCaptureScreenshot()
{
    GfxDevice* device = GetGfxDevice();
    if (s_Implementation != nullptr && IsNormalFrameUpdate() && device != nullptr && device->GetRenderer() == kGfxRendererMetal)
        s_Implementation->CaptureNow();
}

void InstallCaptureStep(PlayerLoopStepTable::NativeStepFunction function)
{
    for (int step = 0; step < kPlayerLoopStepCount; ++step)
        if (std::strcmp(GetPlayerLoopStepName(step), "PostLateUpdate/UpdateCaptureScreenshot") == 0)
            GetPlayerLoopStepTable().nativeSteps[step] = function;
}

bool WriteBytesToFile(const void* bytes, uint64_t size, const char* path)
{
    FileAccessor file;
    if (!file.Open(path, kFileWrite, 0))
        return false;
    uint64_t written = 0;
    const bool wrote = file.Write(size, bytes, written) && written == size;
    return file.Close() && wrote;
}

bool ReadScreen(ImageReference& image, int width, int height)
{
    GfxDevice* device = GetGfxDevice();
    return device != nullptr && device->ReadPixels(image, 0, 0, width, height, 0, 0);
}

struct KeptCamera
{
    int32_t instanceID;
    CameraProjectionState state;
};

struct KeptTexture
{
    int32_t instanceID;
    float mipBias;
};

// Puts the kept projection back, then shifts it by the tile's sub-pixel offset.
void ShiftCameraForTile(const TextureRenderServices& services, const KeptCamera& camera, int superSize, int column, int row)
{
    services.restoreCameraProjection(camera.instanceID, camera.state);
    Matrix4x4f projection;
    float pixelWidth = 0, pixelHeight = 0;
    bool orthographic = false;
    if (!services.getCameraProjection(camera.instanceID, projection, pixelWidth, pixelHeight, orthographic))
        return;
    const float dx = (float(column) / float(superSize) - 0.5f) / (pixelWidth / 2.0f);
    const float dy = (float(row) / float(superSize) - 0.5f) / (pixelHeight / 2.0f);
    if (orthographic)
    {
        projection.Get(0, 3) -= dx;
        projection.Get(1, 3) -= dy;
    }
    else
    {
        projection.Get(0, 2) += dx;
        projection.Get(1, 2) += dy;
    }
    services.setCameraProjection(camera.instanceID, projection);
}

bool CamerasAvailable(const TextureRenderServices& services)
{
    return services.getScreenCameras != nullptr && services.getCameraState != nullptr && services.restoreCameraProjection != nullptr &&
           services.setCameraViewport != nullptr && services.getCameraProjection != nullptr && services.setCameraProjection != nullptr;
}

ImageBuffer* CaptureSuperSized(int superSize, int width, int height)
{
    const uint64_t resultWidth = uint64_t(width) * uint64_t(superSize);
    const uint64_t resultHeight = uint64_t(height) * uint64_t(superSize);
    if (resultWidth * resultHeight * 4 > kMaxCaptureImageBytes)
        return nullptr;
    ImageBuffer* result = new ImageBuffer(int(resultWidth), int(resultHeight), kTexFormatRGBA32);
    ImageBuffer tile(width, height, kTexFormatRGBA32);
    const TextureRenderServices& services = GetTextureRenderServices();

    std::vector<KeptCamera> cameras;
    if (CamerasAvailable(services))
    {
        dynamic_array<int32_t> ids(kMemTempAlloc);
        services.getScreenCameras(ids);
        for (int32_t id : ids)
        {
            KeptCamera kept{id, {}};
            if (services.getCameraState(id, kept.state))
                cameras.push_back(kept);
        }
    }
    std::vector<KeptTexture> textures;
    {
        dynamic_array<Object*> found(kMemTempAlloc);
        CollectObjectsOfType(TypeOf<Texture>(), found, false);
        const float extraBias = -1.0f - std::log2(float(superSize));
        for (Object* object : found)
        {
            Texture* texture = static_cast<Texture*>(object);
            textures.push_back({texture->GetInstanceID(), texture->GetSettings().m_MipBias});
            if (texture->GetMipLevelCount() > 1 && texture->GetDimension() == 2)
                texture->GetSettings().m_MipBias += extraBias;
            texture->ApplySamplerSettings();
        }
    }
    int minAniso = 1, maxAniso = 1;
    GetGlobalAnisoLimits(minAniso, maxAniso);
    SetGlobalAnisoLimits(16, 16);

    bool readAll = true;
    for (int row = 0; row < superSize && readAll; ++row)
    {
        for (int column = 0; column < superSize && readAll; ++column)
        {
            CameraProjectionState current;
            for (const KeptCamera& camera : cameras)
                if (services.getCameraState(camera.instanceID, current))
                    ShiftCameraForTile(services, camera, superSize, column, row);
            if (services.renderFrame != nullptr)
                services.renderFrame();
            readAll = ReadScreen(tile, width, height);
            for (int y = 0; y < height && readAll; ++y)
            {
                const uint32_t* from = reinterpret_cast<const uint32_t*>(tile.GetRowPtr(y));
                uint32_t* to = reinterpret_cast<uint32_t*>(result->GetRowPtr(y * superSize + row));
                for (int x = 0; x < width; ++x)
                    to[x * superSize + column] = from[x];
            }
        }
    }

    SetGlobalAnisoLimits(minAniso, maxAniso);
    for (const KeptTexture& kept : textures)
    {
        Texture* texture = dynamic_cast<Texture*>(ResolveInstanceID(kept.instanceID));
        if (texture == nullptr)
            continue;
        texture->GetSettings().m_MipBias = kept.mipBias;
        texture->ApplySamplerSettings();
    }
    CameraProjectionState current;
    for (const KeptCamera& camera : cameras)
    {
        if (!services.getCameraState(camera.instanceID, current))
            continue;
        services.setCameraViewport(camera.instanceID, camera.state.viewport);
        services.restoreCameraProjection(camera.instanceID, camera.state);
    }
    if (!readAll)
    {
        delete result;
        return nullptr;
    }
    return result;
}
} // namespace

bool CaptureScreenshotImplementation::IsCapturePending()
{
    return !s_Pending.path.empty();
}

void CaptureScreenshotImplementation::CaptureNow()
{
    if (s_Pending.path.empty())
        return;
    ImageBuffer* image = CaptureScreenImage(s_Pending.superSize, s_Pending.stereoMode);
    if (image != nullptr)
    {
        ScreenshotWriteRequest* request = new ScreenshotWriteRequest{s_Pending.path, image};
        // One write at a time, in request order.
        s_Writer->WaitForExit(false);
        if (s_Writer->Run(WriteScreenshotOnThread, request) != 0)
            WriteScreenshotOnThread(request);
    }
    else
        ErrorString("Failed to capture screen shot");
    s_Pending.path.clear();
}

void RequestScreenshot(const char* fileName, int superSize, int stereoMode)
{
    s_Pending.path = JoinPathNames(HostDocumentsPath(), fileName != nullptr ? fileName : "");
    s_Pending.superSize = std::clamp(superSize, 0, 16);
    s_Pending.stereoMode = stereoMode;
}

core::string GetPendingScreenshotPath()
{
    return s_Pending.path;
}

int GetPendingScreenshotSuperSize()
{
    return s_Pending.superSize;
}

ImageBuffer* CaptureScreenImage(int superSize, int stereoMode)
{
    (void)stereoMode;   // only a VR device would use it
    ScreenManager* screen = GetScreenManagerPtr();
    if (screen == nullptr)
        return nullptr;
    const int width = int(std::floor(float(screen->GetWidth()) + 0.5f));
    const int height = int(std::floor(float(screen->GetHeight()) + 0.5f));
    if (width <= 0 || height <= 0)
        return nullptr;
    if (superSize >= 2)
        return CaptureSuperSized(superSize, width, height);
    if (uint64_t(width) * uint64_t(height) * 4 > kMaxCaptureImageBytes)
        return nullptr;
    ImageBuffer* image = new ImageBuffer(width, height, kTexFormatRGBA32);
    if (!ReadScreen(*image, width, height))
    {
        delete image;
        return nullptr;
    }
    return image;
}

core::string NormalizeScreenshotPath(const core::string& path)
{
    std::vector<std::string_view> parts;
    std::string_view rest(path.c_str(), path.size());
    while (!rest.empty())
    {
        const size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (part.empty() || part == ".")
            continue;
        if (part == "..")
        {
            if (!parts.empty())
                parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    core::string normalized;
    for (std::string_view part : parts)
    {
        normalized += "/";
        normalized.append(part.data(), part.size());
    }
    return normalized.empty() ? core::string("/") : normalized;
}

bool WriteScreenshotFile(const core::string& path, ImageBuffer& image)
{
    // A file name from a script must not climb out of the Documents folder.
    const core::string documents = NormalizeScreenshotPath(HostDocumentsPath());
    const core::string target = NormalizeScreenshotPath(path);
    const bool inside = target.size() > documents.size() + 1 && std::strncmp(target.c_str(), documents.c_str(), documents.size()) == 0 &&
                        (documents == "/" || target[documents.size()] == '/');
    bool stored = false;
    if (inside)
    {
        if (image.GetFormat() != kTexFormatRGB24)
            image.Reshape(image.GetWidth(), image.GetHeight(), kTexFormatRGB24, CopyMode::Copy);
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        stored = EncodeImageToPNG(image, bytes) && WriteBytesToFile(bytes.data(), bytes.size(), path.c_str());
    }
    if (!stored)
        ErrorString(FormatString("Failed to store screen shot (%s)", path.c_str()).c_str());
    return stored;
}

void RegisterScreenCaptureModule(ModuleRegistrationCallbacks& registry)
{
    static const RequiredComponentList kScreenCaptureModule = {nullptr, 0};
    registry.modules.push_back(&kScreenCaptureModule);
    registry.initialize.RegisterCallback([](void*) { InitializeScreenCaptureModule(); });
    registry.secondStage.RegisterCallback([](void*) {});
    registry.cleanup.RegisterCallback([](void*) { CleanupScreenCaptureModule(); });
}

void InitializeScreenCaptureModule()
{
    if (s_Implementation != nullptr)
        return;
    s_Implementation = new CaptureScreenshotImplementation();
    s_Writer = new Thread();
    SetCaptureScreenshotInterface(s_Implementation);
    InstallCaptureStep(UpdateCaptureScreenshot);
}

void WaitForScreenshotWriter()
{
    if (s_Writer != nullptr)
        s_Writer->WaitForExit(false);
}

void CleanupScreenCaptureModule()
{
    InstallCaptureStep(nullptr);
    SetCaptureScreenshotInterface(nullptr);
    delete s_Implementation;
    s_Implementation = nullptr;
    WaitForScreenshotWriter();
    delete s_Writer;
    s_Writer = nullptr;
    s_Pending = PendingScreenshot();
}

void ScreenCapture_CaptureScreenshot(ManagedStringRef fileName, int32_t superSize, int32_t stereoMode)
{
    const core::string name = fileName.ToCoreString();
    RequestScreenshot(name.c_str(), superSize, stereoMode);
}

void RegisterScreenCaptureInternalCalls()
{
    RegisterInternalCall("RederEngine.ScreenCapture::CaptureScreenshot", &ScreenCapture_CaptureScreenshot);
}
