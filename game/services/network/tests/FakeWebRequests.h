// The engine's web request calls, answered in process. A managed wrapper resolves each internal call
// once per process, so every test of one program must share one set of fakes: the tests change what
// they answer through FakeWeb(), never by entering calls of their own.
#pragma once
#include <cstdint>
#include <string>

struct FakeWebState
{
    int64_t responseCode = 200;
    bool networkError = false;
    std::string body;
    bool sent = false; // a new request starts unsent; sending makes it done
};

FakeWebState& FakeWeb();
// Enters the fakes (once) and resets the answer to a 200 with an empty body.
void InstallFakeWebRequests();
