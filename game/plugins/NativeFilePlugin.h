// The maker's native plug-in entries for files and the device, on POSIX. Texts cross as UTF-8;
// texts coming back are fresh copies that the caller frees with NativeFilePlugin_Free.
#pragma once

char* NativeFilePlugin_VendorIdentifier();
// Prints the text and a line break to standard output; a copy of the text.
char* NativeFilePlugin_Echo(const char* text);
// The system error goes to standard error on failure.
bool NativeFilePlugin_CreateSymlink(const char* linkPath, const char* targetPath);
// Deletes the directory's entries one by one; entries that cannot go (subdirectories) are logged
// and skipped (to standard error). False when the directory cannot be listed. Links are removed, not followed.
bool NativeFilePlugin_ClearDirectory(const char* directoryPath);
void NativeFilePlugin_Free(char* text);
