// The bank reads of the playable nodes: sounds, random/sequence, switch, actor-mixer and layer
// containers. Each checks the node's kind (91 after the kit's duplicate-ID notice), reads the
// shared node block and its own fields after the ID, and answers a result code.
#pragma once
#include <vector>
#include "engine/audio/banks/AkSoundKit.h"
#include "engine/audio/banks/BankCursor.h"

// The weight of a play-list entry that changes nothing.
constexpr int32_t kNeutralPlayListWeight = 50000;

// False, after the kit's duplicate-ID notice, for a node of another kind than expected.
bool NodeKindIs(AK::Node& node, AK::HierarchyObjectType expected);
// What a sound (or music track) plays, as its bank item carries it.
struct SourceDescriptor
{
    uint32_t pluginID = 0;  // low 4 bits: the plug-in type, 0 none, 1 codec, 2 source plug-in
    uint8_t streamType = 0; // 0 in a bank, 1 prefetched in a bank and streamed, 2 streamed
    uint32_t sourceID = 0;
    uint32_t mediaSize = 0;
    uint8_t sourceBits = 0; // bit 0 language-specific, bit 3 kept for the kit

    uint32_t PluginType() const { return pluginID & 0xF; }
    // A source plug-in's parameter block is skipped. A plug-in type past 2, or a codec stream type
    // past 2, is 2.
    AK::AKRESULT Read(BankCursor& cursor);
    // What the descriptor becomes on its object.
    AK::MediaSourceInfo ToMediaSourceInfo() const;
};

// A container's children, as its item lists them.
struct ChildList
{
    std::vector<uint32_t> childIDs;

    bool Read(BankCursor& cursor);   // false for a list the payload cannot hold
    AK::AKRESULT AddTo(AK::Node& node) const;
};
// Reads the list and adds its children; children not loaded yet join later through their parent ID.
AK::AKRESULT ReadChildList(AK::Node& node, BankCursor& cursor);

// update: a sound read again by a later bank takes its source and its effects' rendered flags.
AK::AKRESULT ReadSoundItem(AK::Node& node, BankCursor& cursor, bool update);
AK::AKRESULT ReadRanSeqContainerItem(AK::Node& node, BankCursor& cursor);
AK::AKRESULT ReadSwitchContainerItem(AK::Node& node, BankCursor& cursor);
AK::AKRESULT ReadActorMixerItem(AK::Node& node, BankCursor& cursor);
AK::AKRESULT ReadLayerContainerItem(AK::Node& node, BankCursor& cursor);
