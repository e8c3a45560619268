// The bank reads of the playable nodes: sounds, random/sequence, switch, actor-mixer and layer
// containers. Each checks the node's kind (91 after the kit's duplicate-ID notice), reads the
// shared node block and its own fields after the ID, and answers a result code.
#pragma once
#include "engine/audio/banks/AkSoundKit.h"
#include "engine/audio/banks/BankCursor.h"

// update: a sound read again by a later bank takes its source and its effects' rendered flags.
AK::AKRESULT ReadSoundItem(AK::Node& node, BankCursor& cursor, bool update);
AK::AKRESULT ReadRanSeqContainerItem(AK::Node& node, BankCursor& cursor);
AK::AKRESULT ReadSwitchContainerItem(AK::Node& node, BankCursor& cursor);
AK::AKRESULT ReadActorMixerItem(AK::Node& node, BankCursor& cursor);
AK::AKRESULT ReadLayerContainerItem(AK::Node& node, BankCursor& cursor);
