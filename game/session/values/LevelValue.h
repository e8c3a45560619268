// The ids of the level values: what a run reports into the level's goal counters at its end, what
// a goal counts and a result shows, and the slot of the value definition that says how the value
// compares and reads. The gems have no definition: the director builds their result from the map's
// progress record.
#pragma once
#include <cstdint>

namespace LevelValue
{
enum Id : int32_t
{
    Finished = 0,        // the map finished
    Tally = 1,           // one per tally the run counted
    Secrets = 2,         // the secrets found, as a bit set of their slots
    FinishedSubMaps = 3, // the sub-maps finished on the way
    Time = 4,            // the run's time in seconds
    Attempts = 5,        // the runs it took
    Gems = 6,            // the collectibles gathered, against the map's collect threshold
};
} // namespace LevelValue
