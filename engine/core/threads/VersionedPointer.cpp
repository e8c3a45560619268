#include "engine/core/threads/VersionedPointer.h"
#include <cstdint>

// The __sync builtins compile to lock cmpxchg16b with -mcx16 (see this folder's CMakeLists.txt).
typedef unsigned __int128 Word;

static Word Pack(void* pointer, uint64_t version)
{
    return static_cast<Word>(reinterpret_cast<uintptr_t>(pointer)) | (static_cast<Word>(version) << 64);
}

static void* PointerOf(Word word)
{
    return reinterpret_cast<void*>(static_cast<uintptr_t>(static_cast<uint64_t>(word)));
}

static uint64_t VersionOf(Word word)
{
    return static_cast<uint64_t>(word >> 64);
}

// A compare-and-swap that changes nothing reads the whole word in one step.
static Word LoadWord(const Word& word)
{
    return __sync_val_compare_and_swap(const_cast<Word*>(&word), Word(0), Word(0));
}

static bool SwapWord(const Word& word, Word& expected, Word desired)
{
    Word seen = __sync_val_compare_and_swap(const_cast<Word*>(&word), expected, desired);
    if (seen == expected)
        return true;
    expected = seen;
    return false;
}

// Half-word loads would not order against the whole-word swaps for every tool and reader (a fence
// seen complete must make the completed jobs' writes visible), so these read the whole word too.
uint64_t VersionedPointer::LoadVersion() const
{
    return VersionOf(LoadWord(m_Word));
}

void* VersionedPointer::LoadPointer() const
{
    return PointerOf(LoadWord(m_Word));
}

void* VersionedPointer::Load(uint64_t& version) const
{
    Word word = LoadWord(m_Word);
    version = VersionOf(word);
    return PointerOf(word);
}

void VersionedPointer::Store(void* pointer, uint64_t version)
{
    Word expected = LoadWord(m_Word);
    while (!SwapWord(m_Word, expected, Pack(pointer, version)))
    {
    }
}

void* VersionedPointer::TakeAndSetVersion(uint64_t version)
{
    Word expected = LoadWord(m_Word);
    while (!SwapWord(m_Word, expected, Pack(nullptr, version)))
    {
    }
    return PointerOf(expected);
}

void* VersionedPointer::TakeIfMatch(void* pointer, uint64_t version)
{
    Word expected = Pack(pointer, version);
    return SwapWord(m_Word, expected, Pack(nullptr, version + 1)) ? pointer : nullptr;
}

bool VersionedPointer::ReplacePointerIfVersion(void* newPointer, void** oldOut, uint64_t version)
{
    Word expected = LoadWord(m_Word);
    for (;;)
    {
        if (VersionOf(expected) != version)
            return false;
        __atomic_store_n(oldOut, PointerOf(expected), __ATOMIC_RELAXED);
        if (SwapWord(m_Word, expected, Pack(newPointer, version)))
            return true;
    }
}

bool VersionedPointer::CompareExchange(void*& expectedPointer, uint64_t& expectedVersion, void* newPointer, uint64_t newVersion)
{
    Word expected = Pack(expectedPointer, expectedVersion);
    if (SwapWord(m_Word, expected, Pack(newPointer, newVersion)))
        return true;
    expectedPointer = PointerOf(expected);
    expectedVersion = VersionOf(expected);
    return false;
}
