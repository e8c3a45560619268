// The device the Linux host pretends to be (--device MODEL): the model text, the screen in
// points with its scale and safe-area insets per orientation, the system name and version and
// the display's maximum frame rate. The host's device answers read the current profile.
#pragma once
#include <cstdint>
#include <string_view>

struct EdgeInsets
{
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
};

struct DeviceProfile
{
    const char* model;         // "hw.machine", e.g. "iPhone10,3"
    const char* deviceName;    // the user-visible name
    double widthPoints;        // the screen in portrait
    double heightPoints;
    double scale;              // pixels per point
    EdgeInsets insets[4];      // safe-area insets for interface orientations 1-4
    const char* systemName;
    const char* systemVersion;
    int32_t maxFramesPerSecond;
};

inline constexpr const char* kDefaultDeviceModel = "iPhone10,3";

// Null for a model without a profile.
const DeviceProfile* FindDeviceProfile(const char* model);
// The models with a profile, for the help text: "iPhone10,3, iPhone10,6, ...".
const char* GetDeviceProfileNames();
const DeviceProfile& GetHostDeviceProfile();
// Null goes back to the default profile.
void SetHostDeviceProfile(const DeviceProfile* profile);

// The system language as a language tag: "en_GB.UTF-8" is "en-GB"; "C", "POSIX" and an empty
// text have none (null is answered as an empty text).
std::string_view LanguageTagOfLocale(const char* locale, char (&buffer)[64]);
// The tag the host reports (HostSystemLanguage); empty goes back to the one of LANG.
void SetHostSystemLanguage(const char* tag);
