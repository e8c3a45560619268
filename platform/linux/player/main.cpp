// reder-player [options] BUNDLE [-- engine arguments]: the game of BUNDLE/Data, headless by default.
#include "platform/linux/player/PlayerHost.h"
#include "platform/linux/player/PlayerProgram.h"

int main(int argc, char** argv)
{
    return RunPlayerProgram(argc, argv, GetPlayerProgramLists());
}
