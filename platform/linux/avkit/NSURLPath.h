// The file-system path of a "file://" URL, as the platform's URL class answers it, shared by the
// video kits' stand-ins and the video plug-in.
#pragma once
#include <string>

// The path with its percent escapes decoded; empty for any other URL.
std::string NSURLFileSystemPath(const std::string& url);
