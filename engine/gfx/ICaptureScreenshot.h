// The screen capture module as the host reaches it through the module interface registry
// (GetCaptureScreenshotInterface): null while the module is not initialised.
#pragma once

class ICaptureScreenshot
{
public:
    virtual ~ICaptureScreenshot() {}
    // A screenshot was asked for and waits for the end of the frame.
    virtual bool IsCapturePending() = 0;
    // Captures the frame now (the host has bound the frame for reading) and hands it to the writer.
    virtual void CaptureNow() = 0;
};
