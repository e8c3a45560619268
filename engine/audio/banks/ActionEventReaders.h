// The bank reads of actions, events and dialogue events: each fills its kit object from the
// item's payload (after the ID) and answers a result code.
#pragma once
#include "engine/audio/banks/AkSoundKit.h"
#include "engine/audio/banks/BankCursor.h"

// Whole 12-byte nodes, and every inner node's children after it and inside the tree: the kit
// searches child ranges without checking them.
bool DecisionTreeIsWhole(const uint8_t* tree, uint32_t size, uint32_t depth);

// An action read over an existing one of another type changes nothing and succeeds. Delays
// (property 15, milliseconds) become sample frames at the output rate.
AK::AKRESULT ReadActionItem(AK::Action& action, BankCursor& cursor);
// The actions must be loaded already: ID 0 gives 14, an action not in the index 2.
AK::AKRESULT ReadEventItem(AK::Event& event, BankCursor& cursor);
// The decision tree must be whole 12-byte nodes whose child ranges lie inside the tree (else 7).
AK::AKRESULT ReadDialogueEventItem(AK::DialogueEvent& event, BankCursor& cursor);
