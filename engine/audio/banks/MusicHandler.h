// The interactive-music objects of banks: segments, tracks, music switch and random/sequence
// containers. The music engine registers this handler with the bank manager; the hierarchy reader
// hands it every item type it does not read itself.
#pragma once
#include "engine/audio/banks/BankCursor.h"
#include "engine/audio/banks/BankManager.h"

class MusicHandler final : public HierarchyExtensionHandler
{
public:
    // Types 10 to 13; 3 for any other, which the reader then skips.
    AK::AKRESULT ReadItem(BankManager& manager, const HierarchyItemHead& head, LoadedBank& bank, uint32_t bankID) override;
};

// The reads of each kind, from the payload after the ID. A kind clash answers 91.
AK::AKRESULT ReadMusicSegmentItem(AK::Node& node, BankCursor& cursor);
AK::AKRESULT ReadMusicTrackItem(AK::Node& node, BankCursor& cursor, bool reread);
AK::AKRESULT ReadMusicSwitchItem(AK::Node& node, BankCursor& cursor);
AK::AKRESULT ReadMusicRanSeqItem(AK::Node& node, BankCursor& cursor);
