// reder-net-test-server --root DIR [--tls]: a loopback server for trying the player's web requests
// by hand. Prints "listening 127.0.0.1 PORT" (and "ca FILE" with --tls), then serves until its
// standard input closes.
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include "tests/support/NetTestServer.h"

int main(int argc, char** argv)
{
    NetTestServer::Options options;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--root") == 0 && i + 1 < argc)
            options.root = argv[++i];
        else if (std::strcmp(argv[i], "--tls") == 0)
            options.tls = true;
        else
        {
            std::fprintf(stderr, "usage: reder-net-test-server --root DIR [--tls]\n");
            return 1;
        }
    }
    if (options.root.empty())
    {
        std::fprintf(stderr, "usage: reder-net-test-server --root DIR [--tls]\n");
        return 1;
    }
    NetTestServer server;
    if (!server.Start(options))
    {
        std::fprintf(stderr, "reder-net-test-server: cannot start\n");
        return 1;
    }
    std::printf("listening 127.0.0.1 %u\n", unsigned(server.GetPort()));
    if (options.tls)
        std::printf("ca %s\n", server.WriteCaFile(options.root).c_str());
    std::fflush(stdout);
    char buffer[256];
    while (::read(0, buffer, sizeof(buffer)) > 0)
    {
    }
    server.Stop();
    return 0;
}
