// Fixed-size records for contact pairs: blocks of 255 records with a free list in each, freed
// only with the pool. Reports use a temporary pool of their own for message copies.
#pragma once
#include <cstdint>
#include "engine/core/memory/MemLabel.h"

struct ContactPair2D;

class ContactPairPool2D
{
public:
    static constexpr int32_t kRecordsPerBlock = 255;

    explicit ContactPairPool2D(MemLabelId label) : m_Label(label) {}
    ~ContactPairPool2D();
    ContactPairPool2D(const ContactPairPool2D&) = delete;
    ContactPairPool2D& operator=(const ContactPairPool2D&) = delete;

    // An uninitialised record.
    ContactPair2D* Allocate();
    void Free(ContactPair2D* record);
    int32_t GetBlockCount() const;

private:
    struct Block;
    Block* NewBlock();

    MemLabelId m_Label;
    Block* m_First = nullptr;
    Block* m_Current = nullptr;
};
