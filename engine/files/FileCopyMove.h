// Copying and moving files and folder trees between any two handlers: a plain move inside one
// handler when it can, else a copy followed by deleting the source, with an optional backup of
// the destination that is put back when the move fails. Failures answer false; the entries'
// error codes (kFileErrorDifferentDevice: different handlers) and the log say why.
#pragma once
#include <cstdint>

class FileEntry;

enum FileCopyMoveFlags : uint32_t
{
    kCopyDeleteDestinationFirst = 1,   // delete the destination (recursively) before copying
    kMoveKeepBackup = 2,               // without bit 0: keep a ".bak" of the destination while moving
    kCopyNoOverwrite = 4,              // a file whose destination exists is left and counts as copied
};

// Folders are copied item by item; an item whose name is not one plain path component is
// refused, so a listing cannot place files outside the destination.
bool CopyFileOrDirectory(FileEntry& source, FileEntry& destination, uint32_t flags);
// Copies, then deletes the source; a failed copy is cleaned up again and a source folder that
// cannot be deleted is repaired from the copy.
bool MoveByCopying(FileEntry& source, FileEntry& destination, uint32_t flags);
bool MoveFileOrDirectory(FileEntry& source, FileEntry& destination, uint32_t flags);
