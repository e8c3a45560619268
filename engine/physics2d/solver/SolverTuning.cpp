#include "engine/physics2d/solver/SolverTuning.h"

p2SolverTuning& GetSolverTuning()
{
    static p2SolverTuning tuning;
    return tuning;
}
