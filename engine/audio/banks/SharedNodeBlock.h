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

struct ParameterCurveList
{
    std::vector<AK::ParameterCurve> curves;

    bool Read(BankCursor& cursor);   // false for a list the payload cannot hold
};
// The list read whole (else 7), each curve then handed to add; its first failure ends the list.
AK::AKRESULT ReadParameterCurveList(BankCursor& cursor, const std::function<AK::AKRESULT(const AK::ParameterCurve&)>& add);

// A kept curve: an end point below and above every finite x, each at its neighbour's value, so
// evaluation never runs off either end. Empty stays empty.
std::vector<AK::CurvePoint> WithEndPoints(std::vector<AK::CurvePoint> points);

// The blocks of the shared node block that buses and effects carry too, each read whole (false:
// the payload cannot hold it) and then applied to the node.
struct AutomationPathBlock
{
    uint8_t mode = 0;
    int32_t transitionTime = 0;
    std::vector<AK::PathVertex> vertices;
    std::vector<std::pair<uint32_t, uint32_t>> paths; // first vertex, vertex count
    std::vector<float> ranges;                         // x, y, z per path

    bool Read(BankCursor& cursor);
    AK::AKRESULT ApplyTo(AK::Node& node) const;   // a path past the vertices: 2
};

struct PositioningBlock
{
    uint8_t bits = 0;
    uint8_t bits3D = 0;
    bool hasPath = false;
    AutomationPathBlock path;

    bool Read(BankCursor& cursor);
    AK::AKRESULT ApplyTo(AK::Node& node) const;
};

struct AuxSendBlock
{
    uint8_t bits = 0;
    uint32_t sends[4] = {};   // with bit 3
    uint32_t earlyReflectionsBus = 0;

    bool Read(BankCursor& cursor);
    void ApplyTo(AK::Node& node) const;
};

struct StateGroupBlock
{
    std::vector<AK::StateProperty> properties;
    std::vector<AK::StateGroupEntry> groups;

    bool Read(BankCursor& cursor);
    AK::AKRESULT ApplyTo(AK::Node& node) const;   // the kit's refusal of a state
};

// Read and applied; 7 for a block the payload cannot hold.
AK::AKRESULT ReadPositioningBlock(AK::Node& node, BankCursor& cursor);
AK::AKRESULT ReadAuxSendBlock(AK::Node& node, BankCursor& cursor);
AK::AKRESULT ReadStateGroupBlock(AK::Node& node, BankCursor& cursor);
AK::AKRESULT ReadNodeCurves(AK::Node& node, BankCursor& cursor);

// Update mode (a loaded sound read again) refreshes only the effect slots' rendered flags.
AK::AKRESULT ReadSharedNodeBlock(AK::Node& node, BankCursor& cursor, bool update);
