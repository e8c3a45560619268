// The view kit's current device, for the one thing the host asks of it: whether it posts the
// device's orientation changes. The scripted input's device turns reach the controller only while
// it does. Main thread.
#pragma once

class UIDevice
{
public:
    static UIDevice& currentDevice();
    bool isGeneratingDeviceOrientationNotifications() const { return m_Generating; }
    void beginGeneratingDeviceOrientationNotifications() { m_Generating = true; }
    void endGeneratingDeviceOrientationNotifications() { m_Generating = false; }

private:
    bool m_Generating = false;
};
