// Writes the bank reader's built-in Vorbis setup headers: those our writer makes, keyed by their
// CRC-32. A header as long as an earlier one is stored as a patch of it. Run once; the output is
// platform/linux/fmod/FsbVorbisKnownSetups.inc.
#include <cstdio>
#include <string>
#include <vector>
#include "engine/core/hash/Crc32.h"
#include "tools/audio/VorbisWriter.h"

namespace
{
void PrintBytes(FILE* out, const std::string& name, const uint8_t* bytes, size_t size)
{
    fprintf(out, "const uint8_t %s[%zu] = {", name.c_str(), size);
    for (size_t i = 0; i < size; ++i)
        fprintf(out, "%s%u,", i % 32 == 0 ? "\n    " : "", bytes[i]);
    fprintf(out, "\n};\n");
}
} // namespace

int main(int argc, char** argv)
{
    FILE* out = argc > 1 ? fopen(argv[1], "w") : stdout;
    if (out == nullptr)
        return 1;
    const int formats[][2] = {{1, 44100}, {2, 44100}, {1, 48000}, {2, 48000}};
    std::vector<std::vector<uint8_t>> headers;
    std::vector<std::string> entries;
    fprintf(out, "// Built-in Vorbis setup headers: the ones our Vorbis writer makes (quality %.1f), written by\n// tools/audio/make_vorbis_setups.\n",
            double(kVorbisWriterQuality));
    for (const auto& format : formats)
    {
        std::vector<uint8_t> header = VorbisSetupHeaderFor(format[0], format[1]);
        uint32_t key = ComputeCrc32(header.data(), header.size());
        bool known = false;
        for (const auto& earlier : headers)
            known = known || earlier == header;
        if (header.empty() || known)
            continue;
        std::string name = "kSetup" + std::to_string(format[0]) + "ch" + std::to_string(format[1]);
        size_t base = headers.size();
        for (size_t i = 0; i < headers.size(); ++i)
            if (headers[i].size() == header.size())
                base = i;
        char entry[256];
        if (base < headers.size())
        {
            size_t first = 0, last = header.size();
            while (headers[base][first] == header[first])
                ++first;
            while (headers[base][last - 1] == header[last - 1])
                --last;
            PrintBytes(out, name, header.data() + first, last - first);
            snprintf(entry, sizeof(entry), "    {%s, %zu, 0x%08Xu, kSetup%zu, %zu, %zu},", name.c_str(), header.size(), key, base, first, last - first);
        }
        else
        {
            PrintBytes(out, name, header.data(), header.size());
            snprintf(entry, sizeof(entry), "    {%s, %zu, 0x%08Xu, nullptr, 0, 0},", name.c_str(), header.size(), key);
        }
        fprintf(out, "const uint8_t* const kSetup%zu = %s;\n", headers.size(), name.c_str());
        headers.push_back(header);
        entries.push_back(entry);
    }
    fprintf(out, "const FsbVorbisKnownSetup kKnownSetups[] = {\n");
    for (const std::string& entry : entries)
        fprintf(out, "%s\n", entry.c_str());
    fprintf(out, "};\n");
    if (out != stdout)
        fclose(out);
    return 0;
}
