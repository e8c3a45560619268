// What the fuzz harnesses share: the engine's start for a harness, a scratch file per process for
// parsers that read from a path, and the seed corpus that our own writers produce.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Memory, start-up registrations and the stored-value converters, once per process.
void StartFuzzProcess();
// The object model with the core module's classes and, when given, more classes; then its
// message handler and class callbacks, as the engine's start does.
void StartFuzzObjectModel(void (*registerMoreClasses)() = nullptr);

// A file of this process for the input (in /dev/shm when it exists).
std::string FuzzScratchPath(const char* name);
void WriteFuzzFile(const std::string& path, const void* data, size_t size);

// With REDER_FUZZ_WRITE_SEEDS=FOLDER in the environment a harness writes its seed corpus into
// FOLDER from our own writers, then exits (scripts/fuzz does this before each run).
const char* FuzzSeedFolder();
void WriteFuzzSeed(const char* name, const void* data, size_t size);
