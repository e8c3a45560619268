// Stored crash reports of the last run: the input is the pending report's bytes, loaded as the
// reporting service's record. Damaged reports must be refused, never crash or read out of bounds.
#include <fcntl.h>
#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <string>
#include "engine/core/logging/LogCapture.h"
#include "engine/web/crash/CrashReport.h"
#include "fuzz/FuzzSupport.h"
#include "platform/ios/app/CrashReporting.h"
#include "platform/linux/paths/HostPaths.h"
#include "platform/linux/plcrashreporter/CrashFieldWriter.h"

namespace
{
std::string s_Caches;
std::string s_Path;

void WriteSeeds()
{
    // A report as the kit and the crash callback write it: signal, thread, image, exception, log.
    const std::string path = FuzzScratchPath("seed.plcrash");
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    {
        CrashFieldWriter w(fd);
        w.Record(0x0A, [](CrashFieldWriter& f) { f.String(0x0A, "SIGTRAP", 7); f.String(0x12, "1", 1); f.Number(0x18, 42); });
        w.Record(0x12, [](CrashFieldWriter& f) {
            f.Number(0x10, 1);
            f.Record(0x1A, [](CrashFieldWriter& frame) { frame.Number(0x08, 0x100010); });
        });
        w.Record(0x1A, [](CrashFieldWriter& f) { f.String(0x0A, "main", 4); f.Number(0x18, 0x100000); f.Number(0x20, 0x1000); });
        w.Record(0x52, [](CrashFieldWriter& f) { f.String(0x0A, "E", 1); f.String(0x12, "m", 1); f.String(0x1A, "s", 1); });
        w.Record(0x5A, [](CrashFieldWriter& f) { f.String(0x0A, "log", 3); f.Number(0x10, 5); f.Number(0x18, 2); f.Number(0x20, 3); });
        w.Record(0x62, [](CrashFieldWriter& f) { f.String(0x0A, "k", 1); f.String(0x12, "v", 1); });
    }
    ::close(fd);
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    WriteFuzzSeed("report", bytes.data(), bytes.size());
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzProcess();
    if (FuzzSeedFolder() != nullptr)
    {
        WriteSeeds();
        std::exit(0);
    }
    s_Caches = FuzzScratchPath("caches");
    SetHostCachesPath(s_Caches.c_str());
    std::filesystem::create_directories(CrashReportsDirectory());
    s_Path = CrashReportsDirectory() + "/crash-pending.plcrash";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteFuzzFile(s_Path, data, size);
    LogCapture quiet;
    CrashReport report;
    LoadPendingCrashReport(report);
    return 0;
}
