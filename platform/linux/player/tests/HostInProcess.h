// The player host started in this process, for tests that read the host's own state: a bundle of
// the sample description, and a run in a child process (the engine starts once in a process).
#pragma once
#include <functional>
#include <string>

// The sample bundle, with EXTRA lines added to its description, made by the bundle tool into
// ROOT/bundle; false when the tool failed (its output is in ROOT/make.out).
bool MakeSampleBundle(const std::string& root, const std::string& extra = "");

// Runs BODY in a child process; its failures print as they happen and fail the calling test.
void InChildProcess(const std::function<void()>& body);

std::string ReadText(const std::string& path);
