// reder-make-bundle's description text: statements, words, field values and references. Include
// files are served from the input itself: an "include" reads the same text again (a cycle).
#include <cstring>
#include <string>
#include "fuzz/FuzzSupport.h"
#include "tools/bundle/BundleDescription.h"

namespace
{
void WriteSeeds()
{
    const char* const seeds[][2] = {
        {"keywords", "company Reder\nproduct Sample\nscene A\nobject World\nobject Hero parent World at -3 0 0\n"
                     "camera on Hero solid 0 0 1 1 orthographic 5\nmesh-filter on Hero quad 8 1\nrigidbody2d on Hero static\n"},
        {"generic", "scene A\nobject Box at 0 5 0 layer=Default tag=Player\n"
                    "component BoxCollider2D on Box m_Size=(1, 2) m_Offset.x=0.5 \"orthographic size\"=3\n"
                    "script DropWatcher on Box assembly Assembly-CSharp.dll frames=180 list=[1, [2, 3], \"x\"] ref=@Box/Transform\n"},
        {"templates", "layer 9 Crates\ntag Crate\ntemplate Crate\nobject Crate\ncomponent Rigidbody2D on Crate\nend\nscene S\n"
                      "object World\ninstance Crate as C1 at 1 2 3 parent World Crate/Rigidbody2D.m_Mass=4 C1/Rigidbody2D.x=@asset:T\n"},
        {"assets", "mesh Q quad 1 1\nmaterial M shader S _Color=(1, 0, 0, 1) _Tex=@asset:Q\nsprite S from T rect 0 0 4 4 pivot 0.5 0.5 ppu 100\n"
                   "include fuzz.txt\n"},
        {"wires", "scene S\nobject A\nobject B\nscript P on A\nscript Q on B connections.connections=[[@A/P, 1, 0]]\n"
                  "wire A/P 2 -> @B/Q 4\nwire B/Q 0 -> A/P 1\n"},
    };
    for (const auto& seed : seeds)
        WriteFuzzSeed(seed[0], seed[1], std::strlen(seed[1]));
}

std::string s_Folder;
std::string s_Text;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzProcess();
    if (FuzzSeedFolder() != nullptr)
    {
        WriteSeeds();
        std::exit(0);
    }
    const std::string file = FuzzScratchPath("fuzz.txt");
    s_Folder = file.substr(0, file.rfind('/'));
    FILE* out = std::fopen(file.c_str(), "w");
    if (out != nullptr)
        std::fclose(out);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    s_Text.assign(reinterpret_cast<const char*>(data), size);
    BundleDescription description;
    std::string error;
    auto reader = [](const std::string&, std::string& text) {
        text = s_Text;
        return true;
    };
    ParseBundleDescription(s_Text, "fuzz.txt", s_Folder, description, error, reader);
    return 0;
}
