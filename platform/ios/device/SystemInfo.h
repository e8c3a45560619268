// The platform's answers about the system that the engine builds from the host's device facts:
// operating-system text and version number, system language, graphics-memory estimate, the
// iPhone test and the font fallback list. Each reads its host fact once and keeps the answer.
#pragma once
#include <cstdint>
#include <string>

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

// The rules behind the answers, for any input.
int32_t SystemLanguageOfTag(const char* tag);
int32_t OSVersionNumberOfText(const char* version);
int32_t GraphicsMemoryMBOfPhysical(int64_t physicalMB);

// The reachability value of the platform's flags for the address 0.0.0.0 (answered by
// GetInternetReachability, HostServices.h): 0 when they could not be read, the address is not
// reachable, or a connection must first be set up over a local network; else 1 over the carrier's
// wide-area network, 2 over a local one.
int32_t InternetReachabilityOfFlags(bool flagsRead, uint32_t flags);

// Eighteen system font names and a null entry; the first four follow the system language.
const char** HostFontFallbackList();
// The list for a language tag, without caching.
void FillFontFallbackList(const char* languageTag, const char* (&list)[19]);
