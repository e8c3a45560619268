// A bank manager over a fresh stand-in kit, with banks written by the bank writer and loaded from
// memory (kept alive and aligned as asked) or from files in a folder of the test's own.
#pragma once
#include <gtest/gtest.h>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "engine/audio/banks/BankManager.h"
#include "platform/linux/wwise/AkStandIn.h"
#include "tools/soundbank/BankWriter.h"

class BankFixture : public ::testing::Test
{
protected:
    explicit BankFixture(BankManager::Variant variant = BankManager::Variant::Direct) : manager(variant) {}
    void SetUp() override;
    void TearDown() override;

    // A copy of the bytes at an address that is a multiple of `alignment` but not of 2 x alignment.
    const uint8_t* Place(const std::vector<uint8_t>& bytes, size_t alignment = 64);
    AK::AKRESULT LoadCopied(const std::vector<uint8_t>& bytes, uint32_t* bankID = nullptr);
    AK::AKRESULT LoadInPlace(const std::vector<uint8_t>& bytes, uint32_t* bankID = nullptr);
    // Writes the bank as NAME into the stream manager's folder and loads it by name.
    AK::AKRESULT LoadFile(const std::string& name, const std::vector<uint8_t>& bytes);
    void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes);

    BankManager manager;
    std::string folder;

private:
    std::vector<std::unique_ptr<uint8_t[]>> m_Blocks;
};

// A bank of the current version with the given ID, ready for more chunks.
soundbank::BankWriter CurrentBank(uint32_t bankID = 1000);
