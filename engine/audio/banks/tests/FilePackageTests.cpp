// File packages: header checks, the language map, lookups by ID and language, and banks loaded
// from inside a package through the file location layer.
#include <cstring>
#include "engine/audio/banks/PackageFileLocation.h"
#include "engine/audio/banks/tests/BankFixture.h"
#include "tools/soundbank/PackageWriter.h"

using AK::FilePackage;

class FilePackageTest : public BankFixture
{
protected:
    // Writes the package into the folder and loads it through a fresh file location layer.
    AK::AKRESULT Load(const std::vector<uint8_t>& bytes, const char* language = "English(US)")
    {
        WriteFile("Sounds.pck", bytes);
        location = std::make_unique<AK::PackageFileLocation>(&AK::StandInStreamManager());
        location->SetLanguage(language);
        return location->LoadPackage("Sounds.pck", &packageID);
    }
    // What an open finds: the bytes of the file, or "" when nothing opens.
    std::string Read(uint32_t id, bool languageSpecific, uint32_t codec = 0)
    {
        AK::FileOpenFlags flags;
        flags.codecID = codec;
        flags.languageSpecific = languageSpecific;
        AK::FileStream* stream = nullptr;
        if (location->Open(id, flags, &stream) != AK::ResultSuccess || stream == nullptr)
            return "";
        std::string bytes(size_t(stream->FileSize()), '\0');
        uint32_t got = 0;
        stream->Read(bytes.data(), uint32_t(bytes.size()), true, 0, 0.0f, &got);
        stream->Destroy();
        return bytes.substr(0, got);
    }

    std::unique_ptr<AK::PackageFileLocation> location;
    uint32_t packageID = 0;
};

namespace
{
std::vector<uint8_t> Text(const char* text)
{
    return std::vector<uint8_t>(text, text + std::strlen(text));
}

soundbank::PackageWriter TwoLanguages()
{
    soundbank::PackageWriter writer;
    writer.Language("English(US)", 1).Language("French", 2);
    writer.Bank(77, 1, Text("english bank")).Bank(77, 2, Text("french bank")).Bank(77, 0, Text("shared bank"));
    writer.File(77, 0, Text("media 77")).File(90, 1, Text("english media"));
    return writer;
}
} // namespace

TEST_F(FilePackageTest, OpensFindTheCurrentLanguageOrTheSharedFile)
{
    ASSERT_EQ(Load(TwoLanguages().Write()), AK::ResultSuccess);
    EXPECT_EQ(packageID, FilePackage::IdOfName("Sounds.pck"));
    EXPECT_EQ(Read(77, true), "english bank");
    EXPECT_EQ(Read(77, false), "shared bank");
    EXPECT_EQ(Read(77, true, 3), "") << "media opens never search the bank table (77 has no English media)";
    EXPECT_EQ(Read(77, false, 3), "media 77");
    EXPECT_EQ(location->SetLanguage("FRENCH"), AK::ResultSuccess) << "names compare lower-cased";
    EXPECT_EQ(Read(77, true), "french bank");
    EXPECT_EQ(Read(90, true, 3), "");
    EXPECT_EQ(location->SetLanguage("German"), FilePackage::ResultInvalidLanguage);
    EXPECT_EQ(Read(77, true), "shared bank") << "an unknown language leaves language 0";
}

TEST_F(FilePackageTest, PackagesFollowTheKitsLanguage)
{
    AK::SetCurrentLanguage("French");
    location = std::make_unique<AK::PackageFileLocation>(&AK::StandInStreamManager());
    WriteFile("Sounds.pck", TwoLanguages().Write());
    ASSERT_EQ(location->LoadPackage("Sounds.pck", &packageID), AK::ResultSuccess);
    EXPECT_EQ(Read(77, true), "french bank") << "a new package takes the kit's language";
    AK::SetCurrentLanguage("English(US)");
    EXPECT_EQ(Read(77, true), "english bank");
}

TEST_F(FilePackageTest, AOneLanguageMapAcceptsAnyNameAndExternalSourcesGoByTheirNamesHash)
{
    soundbank::PackageWriter writer;
    writer.Language("English(US)", 1).File(5, 0, Text("five"));
    writer.External(FilePackage::ExternalIdOfName("1234.WEM"), 0, Text("external"));
    ASSERT_EQ(Load(writer.Write(), "Klingon"), AK::ResultSuccess);
    EXPECT_EQ(location->SetLanguage("Elvish"), AK::ResultSuccess);
    EXPECT_EQ(Read(5, true, 3), "five");
    AK::FileOpenFlags external;
    external.companyID = 1;
    AK::FileStream* stream = nullptr;
    ASSERT_EQ(location->Open(1234u, external, &stream), AK::ResultSuccess);
    EXPECT_EQ(stream->FileSize(), 8u);
    stream->Destroy();
    EXPECT_EQ(FilePackage::ExternalIdOfName(""), 14695981039346656037ull);
    EXPECT_EQ(FilePackage::IdOfName(nullptr), 0u);
    EXPECT_EQ(FilePackage::IdOfName("Level.bnk"), BankManager::BankIDFromName("level"));
}

TEST_F(FilePackageTest, BrokenHeadersAreRefusedAndNothingIsLoaded)
{
    const std::vector<uint8_t> good = TwoLanguages().Write();
    auto with = [&good](size_t offset, uint32_t value) {
        std::vector<uint8_t> bytes = good;
        std::memcpy(bytes.data() + offset, &value, 4);
        return bytes;
    };
    uint32_t headerSize;
    std::memcpy(&headerSize, good.data() + 4, 4);
    const std::vector<uint8_t> cases[] = {
        with(0, 0x4B504B42),                        // signature
        with(4, 0),                                 // header size 0
        with(8, 0),                                 // the word that must not be 0
        with(16, headerSize),                       // sections past the header
        with(28, 0x10000000),                       // a language count past its map
        std::vector<uint8_t>(good.begin(), good.begin() + 20), // a short file
    };
    for (const std::vector<uint8_t>& bytes : cases)
    {
        EXPECT_EQ(Load(bytes), AK::ResultFail);
        EXPECT_EQ(location->PackageCount(), 0u);
    }
    EXPECT_EQ(location->LoadPackage("Missing.pck", nullptr), AK::ResultFail);
}

TEST_F(FilePackageTest, BanksLoadFromInsideAPackageAndOthersFromLooseFiles)
{
    const uint32_t levelID = BankManager::BankIDFromName("Level.bnk");
    soundbank::PackageWriter writer(2048);
    writer.Bank(levelID, 0, CurrentBank(levelID).Bytes());
    ASSERT_EQ(Load(writer.Write()), AK::ResultSuccess);
    WriteFile("Loose.bnk", CurrentBank(BankManager::BankIDFromName("Loose")).Bytes());
    AK::SetStreamManager(location.get());
    uint32_t loaded = 0;
    EXPECT_EQ(manager.LoadBank("Level.bnk", &loaded), AK::ResultSuccess);
    EXPECT_EQ(loaded, levelID);
    EXPECT_EQ(manager.LoadBank("Loose.bnk", nullptr), AK::ResultSuccess);
    EXPECT_EQ(location->UnloadPackage(packageID), AK::ResultSuccess);
    EXPECT_EQ(location->UnloadPackage(packageID), AK::ResultIdNotFound);
    AK::SetStreamManager(&AK::StandInStreamManager());
}
