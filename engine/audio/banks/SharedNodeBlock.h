// The block of parameters every node of the sound hierarchy carries: effects, output bus and
// parent, properties, positioning, auxiliary sends, limits, state groups and parameter curves.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>
#include "engine/audio/banks/AkSoundKit.h"
#include "engine/audio/banks/BankCursor.h"

// A property list copied into its block; a list cut short leaves the cursor failed.
AK::PropertyList ReadPropertyList(BankCursor& cursor);
AK::RangedPropertyList ReadRangedPropertyList(BankCursor& cursor);

// A parameter curve list, each curve handed to add; its first failure ends the list.
AK::AKRESULT ReadParameterCurveList(BankCursor& cursor, const std::function<AK::AKRESULT(const AK::ParameterCurve&)>& add);

// A kept curve: an end point below and above every finite x, each at its neighbour's value, so
// evaluation never runs off either end. Empty stays empty.
std::vector<AK::CurvePoint> WithEndPoints(std::vector<AK::CurvePoint> points);

// The blocks of the shared node block that buses and effects carry too.
AK::AKRESULT ReadPositioningBlock(AK::Node& node, BankCursor& cursor);
AK::AKRESULT ReadAuxSendBlock(AK::Node& node, BankCursor& cursor);
AK::AKRESULT ReadStateGroupBlock(AK::Node& node, BankCursor& cursor);
AK::AKRESULT ReadNodeCurves(AK::Node& node, BankCursor& cursor);

// Update mode (a loaded sound read again) refreshes only the effect slots' rendered flags.
AK::AKRESULT ReadSharedNodeBlock(AK::Node& node, BankCursor& cursor, bool update);
