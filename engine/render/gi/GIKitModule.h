// The GI kit's place in the engine: its allocator and its error reports.
#pragma once

// Installs a Geo::AnsiAllocator as the kit's allocator and routes the kit's errors to the log.
void InstallGIKit();
void RemoveGIKit();
