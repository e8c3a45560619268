// The platform's answers about the system that the engine builds from the host's device facts:
// operating-system text and version number, system language, graphics-memory estimate, the
// iPhone test and the font fallback list. Each reads its host fact once and keeps the answer.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace systeminfo
{
// "iOS 14.4".
std::string GetOperatingSystem();
// The engine's system-language value, 42 when unknown.
int32_t GetSystemLanguage();
} // namespace systeminfo

// major * 10000 + minor * 100 + patch of the host's system version.
int32_t GetOSVersionNumber();
// The next power of two not below the physical memory, divided by 4.
int32_t GetGraphicsMemoryMB();
bool IsIPhoneModel();
// The local architecture's name ("x86_64"), "UNKNOWN" when the system gives none.
std::string GetProcessorTypeName();
// 0: this platform reports no processor frequency.
int32_t GetProcessorFrequency();
// 1: a capability every device of this platform has (the analytics' sensor bit 7).
int HasCapabilityTrue();
// 1 when an image loaded into the process, other than the program itself, has "ARKit" in its path.
int IsARKitLoaded();

// The rules behind the answers, for any input.
int32_t SystemLanguageOfTag(const char* tag);
int32_t OSVersionNumberOfText(const char* version);
int32_t GraphicsMemoryMBOfPhysical(int64_t physicalMB);
std::string ProcessorTypeNameOf(const char* architecture);
// The program's own image comes first and is not looked at.
bool HasARKitImage(const std::vector<std::string>& imagePaths);

// The reachability value of the platform's flags for the address 0.0.0.0 (answered by
// GetInternetReachability, HostServices.h): 0 when they could not be read, the address is not
// reachable, or a connection must first be set up over a local network; else 1 over the carrier's
// wide-area network, 2 over a local one.
int32_t InternetReachabilityOfFlags(bool flagsRead, uint32_t flags);

// Eighteen system font names and a null entry; the first four follow the system language.
const char** HostFontFallbackList();
// The names of HostFontFallbackList up to its null entry, for the engine's dynamic fonts.
std::vector<std::string> GetFontFallbackList();
// The list for a language tag, without caching.
void FillFontFallbackList(const char* languageTag, const char* (&list)[19]);
