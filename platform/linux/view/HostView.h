// The screen and the main view of the Linux host, in place of the phone's: the device profile's
// screen in points with its scale, turned to the interface orientation the host shows (landscape
// swaps the sides), and the safe-area insets of that orientation. The physical orientation of the
// device is kept apart: the scripted input turns the device, the host decides whether the
// interface follows.
#pragma once
#include <cstdint>
#include "platform/linux/device/DeviceProfile.h"

class HostView
{
public:
    explicit HostView(const DeviceProfile& profile) : m_Profile(profile) {}

    // Interface orientation codes 1-4; others are taken as portrait.
    void SetInterfaceOrientation(int32_t code) { m_InterfaceOrientation = code >= 1 && code <= 4 ? code : 1; }
    int32_t GetInterfaceOrientation() const { return m_InterfaceOrientation; }
    void SetDeviceOrientation(int32_t code) { m_DeviceOrientation = code; }
    int32_t GetDeviceOrientation() const { return m_DeviceOrientation; }

    // The bounds in points.
    double GetWidth() const { return IsLandscape() ? m_Profile.heightPoints : m_Profile.widthPoints; }
    double GetHeight() const { return IsLandscape() ? m_Profile.widthPoints : m_Profile.heightPoints; }
    // Pixels per point the view shows: the device's scale unless its host shows fewer (a window
    // smaller than the phone's screen).
    double GetScale() const { return m_ContentScale; }
    void SetContentScale(double scale) { m_ContentScale = scale > 0.0 ? scale : m_Profile.scale; }
    double GetNativeScale() const { return m_Profile.scale; }
    const EdgeInsets& GetSafeAreaInsets() const { return m_Profile.insets[m_InterfaceOrientation - 1]; }
    const DeviceProfile& GetProfile() const { return m_Profile; }

    // The idle timer (screen sleep).
    bool IsIdleTimerDisabled() const { return m_IdleTimerDisabled; }
    void SetIdleTimerDisabled(bool disabled) { m_IdleTimerDisabled = disabled; }

private:
    bool IsLandscape() const { return m_InterfaceOrientation == 3 || m_InterfaceOrientation == 4; }

    const DeviceProfile& m_Profile;
    double m_ContentScale = m_Profile.scale;
    int32_t m_InterfaceOrientation = 1;
    int32_t m_DeviceOrientation = 1;
    bool m_IdleTimerDisabled = false;
};
