// Hierarchy item payloads of actions, events and dialogue events.
#pragma once
#include <cstdint>
#include <vector>
#include "tools/soundbank/NodeBlockWriter.h"

namespace soundbank
{
struct ActionItem
{
    uint32_t id = 0;
    uint16_t type = 0x0403;
    uint32_t target = 0;
    uint8_t targetIsBus = 0;
    PropertyValues properties;
    PropertyRanges ranges;
    std::vector<uint8_t> kindPart; // the fields of the action's kind, as written
};
std::vector<uint8_t> ActionPayload(const ActionItem& item);
// The kind part of a play action: fade curve and the bank holding the target.
std::vector<uint8_t> PlayKindPart(uint32_t bankID, uint8_t fadeCurve = 4);

std::vector<uint8_t> EventPayload(uint32_t id, const std::vector<uint32_t>& actions);

struct DialogueEventItem
{
    uint32_t id = 0;
    uint8_t probability = 100;
    std::vector<std::pair<uint32_t, uint8_t>> arguments; // group ID, group type
    uint8_t mode = 0;
    std::vector<uint8_t> tree;
    PropertyValues properties;
    PropertyRanges ranges;
};
std::vector<uint8_t> DialogueEventPayload(const DialogueEventItem& item);
// One 12-byte decision tree node; inner nodes pass first child and count as the audio node ID.
void WriteTreeNode(ByteWriter& out, uint32_t key, uint32_t audioNodeOrChildren, uint16_t weight = 50, uint16_t probability = 100);
} // namespace soundbank
