// The cloud kit stand-in's records on disk: one file per container, written to a temporary
// sibling and renamed over the old one. A file that cannot be read is reported and counts as
// empty; nothing in it is trusted beyond the bytes it holds.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "platform/linux/cloudkit/CloudKit.h"

std::vector<uint8_t> WriteCloudKitRecords(const std::vector<CKRecord>& records);
// False with a reason for bytes that are not a whole record file.
bool ReadCloudKitRecords(const uint8_t* data, size_t size, std::vector<CKRecord>& records, std::string& error);
// The whole file; false when it cannot be read (a missing file among them).
bool CloudKitReadFile(const std::string& path, std::vector<uint8_t>& bytes);
// Writes a temporary sibling, flushes it and renames it over the file; makes the folder.
bool CloudKitWriteFileReplacing(const std::string& path, const std::vector<uint8_t>& bytes);
// The file of a container inside the folder: its identifier hex-encoded, so any text is a plain name.
std::string CloudKitContainerFile(const std::string& folder, const std::string& containerIdentifier);
