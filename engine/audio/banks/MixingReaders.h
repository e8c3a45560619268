// The bank reads of the mixing side and of value objects: audio and auxiliary buses, effects
// (share-sets, custom effects, audio devices), attenuations, states and modulators. Each fills its
// kit object from the payload after the ID and answers a result code.
#pragma once
#include "engine/audio/banks/AkSoundKit.h"
#include "engine/audio/banks/BankCursor.h"

// A parent bus not loaded gives 2.
AK::AKRESULT ReadBusItem(AK::Bus& bus, BankCursor& cursor);
AK::AKRESULT ReadEffectItem(AK::EffectObject& effect, BankCursor& cursor);
// No curves gives 2, a curve without points 31, a curve index (other than 0xFF, none) past the
// curves 7.
AK::AKRESULT ReadAttenuationItem(AK::Attenuation& attenuation, BankCursor& cursor);
AK::AKRESULT ReadStateItem(AK::StateObject& state, BankCursor& cursor);
AK::AKRESULT ReadModulatorItem(AK::Modulator& modulator, BankCursor& cursor);
