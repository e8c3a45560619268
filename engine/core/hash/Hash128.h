// A 128-bit hash held as sixteen bytes, ordered by its first 64-bit word, then its second, both
// unsigned. Stored as sixteen "UInt8" fields "bytes[0]" ... "bytes[15]".
#pragma once
#include <cstdint>
#include <cstring>

struct Hash128
{
    uint8_t bytes[16] = {};

    uint64_t Word(int index) const
    {
        uint64_t word;
        std::memcpy(&word, bytes + 8 * index, sizeof(word));
        return word;
    }
    bool IsZero() const { return Word(0) == 0 && Word(1) == 0; }
    friend bool operator==(const Hash128& a, const Hash128& b) { return std::memcmp(a.bytes, b.bytes, sizeof(a.bytes)) == 0; }
    friend bool operator<(const Hash128& a, const Hash128& b)
    {
        return a.Word(0) != b.Word(0) ? a.Word(0) < b.Word(0) : a.Word(1) < b.Word(1);
    }

    static const char* GetTypeString() { return "Hash128"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[16] = {"bytes[0]", "bytes[1]", "bytes[2]",  "bytes[3]",  "bytes[4]",  "bytes[5]",  "bytes[6]",  "bytes[7]",
                                               "bytes[8]", "bytes[9]", "bytes[10]", "bytes[11]", "bytes[12]", "bytes[13]", "bytes[14]", "bytes[15]"};
        for (int i = 0; i < 16; ++i)
            transfer.Transfer(bytes[i], kNames[i]);
    }
};
