// The thin, system-specific side of the store: where the folder is, and
// reading, replacing, moving and locking files in it the way the system
// makes safe. One implementation is linked: POSIX or Windows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Why a file could not be had, in the game's own words and language: the
// system's words would be in the system's language, whatever the game's.
enum class FileFault {
    Denied, ReadOnly, NoSpace, Missing, Exists, NotFolder, IsFolder, NotPlain, Link, TooLarge, InputOutput,
    TooManyOpen, InUse, OtherUsers, Other
};
// The words, with the system's own number for a fault it has no words for.
std::string faultWords(FileFault fault, long code);

// The folder the game keeps its files in, from the environment; false with
// the reason when there is none to be had (no home folder at all).
bool storeFolderPath(std::string& folder, std::string& problem);
// Makes the folder, private to the user, with the parents it lacks; false
// with the reason when it cannot, or when it is there but not the user's.
bool makeStoreFolder(const std::string& folder, std::string& problem);
// A file's path in the folder.
std::string pathIn(const std::string& folder, const std::string& name);
bool fileExists(const std::string& path);
// Whether files can be made in the folder; false with the reason.
bool folderWritable(const std::string& folder, std::string& problem);
// The names of the plain files in the folder, in no order; none when the
// folder is not there.
bool filesIn(const std::string& folder, std::vector<std::string>& names, std::string& problem);

enum class ReadResult { Read, Missing, Failed };
// The whole file, up to the size the store ever writes; anything that is
// not a plain file, or larger, fails with the reason.
ReadResult readWholeFile(const std::string& path, std::string& bytes, std::string& problem);

// Puts the bytes in place of the file so that a crash or a power cut at
// any moment leaves either the old file whole or the new one whole: a new
// file beside it, written and flushed, renamed over it, and the folder
// flushed. Only the user can read or write it. The caller holds the lock
// that guards the file, so one new file at a time is written beside it.
bool replaceFile(const std::string& path, const std::string& bytes, std::string& problem);
// Renames, never over a file that is there already.
bool renameFile(const std::string& from, const std::string& to, std::string& problem);
bool removeFile(const std::string& path, std::string& problem);

// An exclusive lock on a file of its own beside the data, held until it is
// released or the process ends, whichever comes first: a crashed game
// holds nothing.
struct FileLock {
    std::intptr_t handle = -1;
};
// Waits for the lock, or with wait false gives up at once (Busy) when
// another process holds it. ReadOnly: there is no lock file, and none can
// be made, as nothing can be written in the folder (the reason is in the
// problem); what is there can still be read, as no run can change it.
enum class LockResult { Locked, Busy, Failed, ReadOnly };
LockResult lockFile(const std::string& path, bool wait, FileLock& lock, std::string& problem);
void unlockFile(FileLock& lock);

// The steps of the file operations, for the tests to make one of them
// fail as a full or read-only disk would, or to stop the process there as
// a crash would.
enum class FileStep { Read, Create, Write, Flush, Rename, FlushFolder };
// Called before each step when set; a non-zero result is the system error
// the step then fails with.
extern int (*onFileStep)(FileStep step);
