// The subtitle reader of full-screen videos: any text parses into entries (lines that fit no block
// are skipped), and walking the track through time consumes them without failing. Every failure
// must be a managed exception; nothing else.
#include <cstdlib>
#include <string>
#include "api/assetbundle/AssetBundle.h"
#include "api/core/CoreModule.h"
#include "api/physics2d/Physics2DModule.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "fuzz/FuzzSupport.h"
#include "game/assembly/GameAssembly.h"
#include "game/world/video/SubtitleDisplay.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzProcess();
    static const ManagedAssemblyEntry kAssemblies[] = {kRederEngineAssemblies[0], kRederEngineAssemblies[1], kAssetBundleModuleAssembly,
                                                       kPhysics2DModuleAssembly, kGameAssembly};
    RuntimeSetAssemblyList(kAssemblies, std::size(kAssemblies));
    RuntimeInitialize("Reder Root Domain");
    if (FuzzSeedFolder() != nullptr)
    {
        const std::string two = "1\r\n00:00:01,000 --> 00:00:02,500\r\nFirst\r\n\r\n2\n00:00:03.000 --> 00:00:04,000\nSecond\nline";
        WriteFuzzSeed("two-entries", two.data(), two.size());
        const std::string odd = "\xEF\xBB\xBFnote\n3\n-->\n1:2:3 --> 99:59:59.9999999\n\n4\n00:00:05,000\n";
        WriteFuzzSeed("odd-lines", odd.data(), odd.size());
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try
    {
        Ref<SubtitleTrack> track = SubtitleTrack::ParseText(System::String::FromUtf8(reinterpret_cast<const char*>(data), static_cast<int32_t>(size)));
        for (float seconds = 0.0f; track->At(seconds).Get() != nullptr && seconds < 1e6f; seconds = seconds * 2.0f + 0.5f)
        {
        }
    }
    catch (const ThrownException&)
    {
    }
    return 0;
}
