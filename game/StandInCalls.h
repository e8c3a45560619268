// The record of calls that the stand-ins of other subsystems receive, in order, so the game's
// own flow can be followed until those subsystems arrive. Main thread only.
#pragma once
#include <string>
#include <vector>

namespace StandInCalls
{
void Note(std::string call);
// The calls noted so far; the record starts over.
std::vector<std::string> Take();
} // namespace StandInCalls
