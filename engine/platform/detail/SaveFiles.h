// What the store asks of the file system about its save file: whether it exists,
// whether it may be written, how SQLite must be given its name, and moving a damaged
// one aside. Private to engine/platform (PlayerPrefs.cpp).
#pragma once
#include <string>

namespace engine::detail {

bool SaveExists(const std::string& path);

// Whether the save must not be written: the system refuses it (a read-only mount, a
// folder of another user), or the write bits were taken off the file or its folder,
// which root would otherwise write through. `why` says which, for the log.
bool SaveWriteProtected(const std::string& path, std::string& why);

// The file name as the path of an SQLite URI ("file:<this>?mode=ro").
std::string SaveUriPath(const std::string& path);

// Renames the damaged file (and its write-ahead log, which belongs to it and would
// otherwise be replayed into a fresh store) to "<path>.corrupt-<unix time>", setting
// `moved`; false, with the reason in `error`, when the rename fails.
bool MoveSaveAside(const std::string& path, std::string& moved, std::string& error);

// After a change reached the data folder. Where that folder is a copy in memory
// of persistent storage (a browser's IndexedDB) this schedules writing it back;
// on a real file system the change is already on disk and this does nothing.
void SaveWritten();

}  // namespace engine::detail
