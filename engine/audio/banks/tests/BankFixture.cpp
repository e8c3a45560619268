#include "engine/audio/banks/tests/BankFixture.h"
#include <cstdio>
#include <cstring>
#include <filesystem>

void BankFixture::SetUp()
{
    AK::ResetStandIn();
    std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : test)
        c = c == '/' ? '_' : c;
    folder = testing::TempDir() + "banks-" + test;
    std::filesystem::create_directories(folder);
    AK::StandInStreamManager().baseFolder = folder;
    ASSERT_EQ(manager.Initialise(), AK::ResultSuccess);
}

void BankFixture::TearDown()
{
    manager.Terminate();
    std::filesystem::remove_all(folder);
}

const uint8_t* BankFixture::Place(const std::vector<uint8_t>& bytes, size_t alignment)
{
    m_Blocks.emplace_back(new uint8_t[bytes.size() + 4 * alignment]);
    uintptr_t base = reinterpret_cast<uintptr_t>(m_Blocks.back().get());
    uintptr_t aligned = (base + 2 * alignment - 1) / (2 * alignment) * (2 * alignment) + alignment;
    uint8_t* out = reinterpret_cast<uint8_t*>(aligned);
    std::memcpy(out, bytes.data(), bytes.size());
    return out;
}

AK::AKRESULT BankFixture::LoadCopied(const std::vector<uint8_t>& bytes, uint32_t* bankID)
{
    return manager.LoadBankFromMemory(Place(bytes), static_cast<uint32_t>(bytes.size()), false, bankID);
}

AK::AKRESULT BankFixture::LoadInPlace(const std::vector<uint8_t>& bytes, uint32_t* bankID)
{
    return manager.LoadBankFromMemory(Place(bytes), static_cast<uint32_t>(bytes.size()), true, bankID);
}

void BankFixture::WriteFile(const std::string& name, const std::vector<uint8_t>& bytes)
{
    FILE* file = std::fopen((folder + "/" + name).c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

AK::AKRESULT BankFixture::LoadFile(const std::string& name, const std::vector<uint8_t>& bytes)
{
    WriteFile(name, bytes);
    return manager.LoadBank(name.c_str(), nullptr);
}

soundbank::BankWriter CurrentBank(uint32_t bankID)
{
    soundbank::BankWriter writer;
    writer.Header(135, bankID);
    return writer;
}
