// Screenshots asked for by scripts: the request is only recorded; at the end of the frame the
// back buffer is read (a super-size factor renders the frame once per sub-pixel shift and
// interleaves the tiles into one larger image) and a writer thread encodes it as PNG into the
// Documents folder.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/string/CoreString.h"
#include "engine/gfx/ICaptureScreenshot.h"

class ImageBuffer;
struct ManagedStringRef;

class CaptureScreenshotImplementation : public ICaptureScreenshot
{
public:
    bool IsCapturePending() override;
    void CaptureNow() override;
};

// Joins the file name below the Documents folder; a pending request is replaced. Super-size is
// held to 0...16.
void RequestScreenshot(const char* fileName, int superSize, int stereoMode);
// The pending path (empty when nothing waits) and super-size.
core::string GetPendingScreenshotPath();
int GetPendingScreenshotSuperSize();

// The screen as an RGBA32 image of the screen's size times the super-size (when 2 or more);
// null when the device refuses the read or the image would be too large.
ImageBuffer* CaptureScreenImage(int superSize, int stereoMode);

// Encodes the image as RGB PNG and writes it to the path, which must lie inside the Documents
// folder; false (logged "Failed to store screen shot (%s)") otherwise. The writer thread's work.
bool WriteScreenshotFile(const core::string& path, ImageBuffer& image);

// The path with "." and ".." resolved lexically and repeated '/' folded.
core::string NormalizeScreenshotPath(const core::string& path);

struct ModuleRegistrationCallbacks;
// The module's entry and callbacks: initialisation runs InitializeScreenCaptureModule, clean-up
// CleanupScreenCaptureModule.
void RegisterScreenCaptureModule(ModuleRegistrationCallbacks& registry);

// Module life: creates and publishes the implementation and installs the player-loop step.
void InitializeScreenCaptureModule();
// Joins the writer and unpublishes the implementation.
void CleanupScreenCaptureModule();
// Waits until the file being written (if any) is on disk.
void WaitForScreenshotWriter();

// The internal call "RederEngine.ScreenCapture::CaptureScreenshot".
void ScreenCapture_CaptureScreenshot(ManagedStringRef fileName, int32_t superSize, int32_t stereoMode);
void RegisterScreenCaptureInternalCalls();
