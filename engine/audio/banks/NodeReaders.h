// The bank reads of the playable nodes: sounds, random/sequence, switch, actor-mixer and layer
// containers. Each checks the node's kind (91 after the kit's duplicate-ID notice), reads the
// shared node block and its own fields after the ID, and answers a result code.
#pragma once
#include "engine/audio/banks/AkSoundKit.h"
#include "engine/audio/banks/BankCursor.h"

// The weight of a play-list entry that changes nothing.
constexpr int32_t kNeutralPlayListWeight = 50000;

// False, after the kit's duplicate-ID notice, for a node of another kind than expected.
bool NodeKindIs(AK::Node& node, AK::ObjectKind expected);
// What a sound (or music track) plays; a plug-in type past 2, or a codec stream type past 2, is 2.
AK::AKRESULT ReadSourceDescriptor(BankCursor& cursor, AK::SoundSource& source);
// A container's child list; children not loaded yet join later through their parent ID.
AK::AKRESULT ReadChildList(AK::Node& node, BankCursor& cursor);

// update: a sound read again by a later bank takes its source and its effects' rendered flags.
AK::AKRESULT ReadSoundItem(AK::Node& node, BankCursor& cursor, bool update);
AK::AKRESULT ReadRanSeqContainerItem(AK::Node& node, BankCursor& cursor);
AK::AKRESULT ReadSwitchContainerItem(AK::Node& node, BankCursor& cursor);
AK::AKRESULT ReadActorMixerItem(AK::Node& node, BankCursor& cursor);
AK::AKRESULT ReadLayerContainerItem(AK::Node& node, BankCursor& cursor);
