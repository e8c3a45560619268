#include "game/StandInCalls.h"

#include <utility>

namespace StandInCalls
{
namespace
{
std::vector<std::string>& StandInCallRecord()
{
    static std::vector<std::string> calls;
    return calls;
}
} // namespace

void Note(std::string call)
{
    StandInCallRecord().push_back(std::move(call));
}

std::vector<std::string> Take()
{
    return std::exchange(StandInCallRecord(), {});
}
} // namespace StandInCalls
