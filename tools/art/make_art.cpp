// reder-make-art OUTDIR: draws, synthesises and encodes the sample game's content into OUTDIR
// (docs/sample-art.md describes the layout). The folder is built beside it as OUTDIR.partial and
// moved into place only when everything was written; the same bytes come out on every run.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include "tools/art/ArtFolder.h"
#include "tools/art/CutsceneClip.h"
#include "tools/art/GameTexts.h"
#include "tools/art/InterfacePictures.h"
#include "tools/art/LevelPictures.h"
#include "tools/art/PoseCharacters.h"
#include "tools/art/SampleSounds.h"

namespace
{
// A folder the tool may replace: none, an empty one, or one it wrote (art.txt holds its header).
// Anything else is somebody's folder and stays.
bool Replaceable(const std::string& path)
{
    std::error_code failure;
    if (!std::filesystem::exists(path, failure))
        return true;
    if (std::filesystem::is_directory(path, failure) && std::filesystem::is_empty(path, failure))
        return true;
    std::ifstream art(path + "/art.txt");
    std::string first;
    std::getline(art, first);
    return first.rfind(art::kDescriptionHeader, 0) == 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || argv[1][0] == '-')
    {
        std::fprintf(stderr, "usage: reder-make-art OUTDIR\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const std::string target = argv[1];
    const std::string partial = target + ".partial";
    for (const std::string& path : {target, partial})
        if (!Replaceable(path))
        {
            std::fprintf(stderr, "reder-make-art: %s exists and was not written by reder-make-art; it is left as it is\n", path.c_str());
            return 1;
        }
    std::error_code failure;
    std::filesystem::remove_all(partial, failure);
    art::ArtFolder folder(partial);
    const bool written = art::WritePoseCharacters(folder) && art::WriteLevelElements(folder) && art::WriteTerrain(folder) &&
                         art::WriteInterface(folder) && art::WriteSounds(folder) && art::WriteCutscene(folder) && art::WriteGameTexts(folder) &&
                         art::WriteFonts(folder) && folder.WriteDescription();
    if (!written)
    {
        std::fprintf(stderr, "reder-make-art: %s\n", folder.Error().c_str());
        return 1;
    }
    std::filesystem::remove_all(target, failure);
    std::filesystem::rename(partial, target, failure);
    if (failure)
    {
        std::fprintf(stderr, "reder-make-art: cannot move %s into place: %s\n", partial.c_str(), failure.message().c_str());
        return 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("reder-make-art: %zu files, %zu sprites in %s (%.2f s)\n", folder.FileCount(), folder.SpriteCount(), target.c_str(), seconds);
    return 0;
}
