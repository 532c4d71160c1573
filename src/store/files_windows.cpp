// The store's files on Windows: the folder in the user's local application
// data, MoveFileEx with write-through for atomic replacement, and
// LockFileEx for the locks. Paths are UTF-8 in the game and UTF-16 for the
// system.
#include <windows.h>

#include <shlobj.h>

#include <cstdlib>
#include <string>

#include "files.h"

int (*onFileStep)(FileStep step) = nullptr;

namespace {

// 16,777,216 bytes, which also fits the DWORD that readWholeFile passes to its single ReadFile.
constexpr LONGLONG kLargestFile = 16 * 1024 * 1024;

// The first call measures, the second fills. The length goes in without a terminator and comes
// back without one: "åb" is 3 bytes of UTF-8 and gives 2 units. Empty text returns early, as the
// system call refuses a length of 0.
std::wstring wide(const std::string& text) {
    if (text.empty()) return L"";
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), length);
    return out;
}

// Given -1, the system counts the terminator too: L"ab" measures 3, and pop_back leaves 2. A
// length of 1 is an empty text and 0 a failure; both give "".
std::string narrow(const wchar_t* text) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1) return "";
    std::string out(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), length, nullptr, nullptr);
    out.pop_back();
    return out;
}

// A step that is made to fail must leave a last error behind, since failed() reads it there; this
// one comes out as InputOutput.
bool stepFails(FileStep step) {
    const int error = onFileStep != nullptr ? onFileStep(step) : 0;
    if (error != 0) SetLastError(ERROR_WRITE_FAULT);
    return error != 0;
}

// Codes that mean the same to the player share a fault. One not listed becomes Other, and
// faultWords then shows its number.
FileFault faultOf(DWORD error) {
    switch (error) {
        case ERROR_ACCESS_DENIED: return FileFault::Denied;
        case ERROR_WRITE_PROTECT: return FileFault::ReadOnly;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return FileFault::NoSpace;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND: return FileFault::Missing;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: return FileFault::Exists;
        case ERROR_DIRECTORY: return FileFault::NotFolder;
        case ERROR_FILE_TOO_LARGE: return FileFault::TooLarge;
        case ERROR_WRITE_FAULT:
        case ERROR_READ_FAULT:
        case ERROR_CRC:
        case ERROR_IO_DEVICE: return FileFault::InputOutput;
        case ERROR_TOO_MANY_OPEN_FILES: return FileFault::TooManyOpen;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION: return FileFault::InUse;
        default: return FileFault::Other;
    }
}

// The game's words for the system's last error.
bool failed(const std::string& path, std::string& problem) {
    // Taken before the strings are built, as their allocations may change the last error. The
    // false returned lets callers end with "return failed(...)" or "|| failed(...)".
    const DWORD error = GetLastError();
    problem = path + ": " + faultWords(faultOf(error), static_cast<long>(error));
    return false;
}

// A name already there counts as success, even when it is a plain file; makeStoreFolder looks at
// what it is afterwards. A missing parent is not made and fails.
bool makeFolder(const std::string& folder) {
    return CreateDirectoryW(wide(folder).c_str(), nullptr) != 0 || GetLastError() == ERROR_ALREADY_EXISTS;
}

}  // namespace

bool storeFolderPath(std::string& folder, std::string& problem) {
    // The wide variable keeps characters outside the code page. Set but empty counts as not set.
    const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
    if (local != nullptr && *local != L'\0') {
        folder = narrow(local) + "\\karbunga77";
        return true;
    }
    wchar_t* known = nullptr;
    if (SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &known) == S_OK) {
        folder = narrow(known) + "\\karbunga77";
        CoTaskMemFree(known);
        return true;
    }
    // The system wants the pointer freed after a failure as well; null is accepted.
    CoTaskMemFree(known);
    // SHGetKnownFolderPath reports through its return value, so the last error that failed() reads
    // is set by hand.
    SetLastError(ERROR_PATH_NOT_FOUND);
    return failed("LOCALAPPDATA", problem);
}

bool makeStoreFolder(const std::string& folder, std::string& problem) {
    // The local application data folder is the user's own; only the
    // game's folder below it is made here.
    if (!makeFolder(folder)) return failed(folder, problem);
    const DWORD attributes = GetFileAttributesW(wide(folder).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return failed(folder, problem);
    // A junction or symbolic link has the folder attribute too, but would take the game's files
    // somewhere else, so it is refused like a plain file.
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY) || (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        SetLastError(ERROR_DIRECTORY);
        return failed(folder, problem);
    }
    return true;
}

// lockFile finds the folder again by cutting at the last backslash, so the two must agree on the
// separator.
std::string pathIn(const std::string& folder, const std::string& name) { return folder + "\\" + name; }

// True for a folder as well; false also when the attributes cannot be read for another reason.
bool fileExists(const std::string& path) { return GetFileAttributesW(wide(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

// A file made there and gone again as it is closed: the system alone
// knows, from its rights and the medium, whether that can be done.
bool folderWritable(const std::string& folder, std::string& problem) {
    // The process number keeps two running games from using the same probe: process 4321 makes
    // probe-4321.tmp.
    const std::string name = "\\probe-" + std::to_string(GetCurrentProcessId()) + ".tmp";
    HANDLE probe = CreateFileW(wide(folder + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (probe == INVALID_HANDLE_VALUE) return failed(folder, problem);
    CloseHandle(probe);
    return true;
}

bool filesIn(const std::string& folder, std::vector<std::string>& names, std::string& problem) {
    names.clear();
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(wide(folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        // A folder that is not there gives true with no names; other errors are failures.
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || failed(folder, problem);
    }
    // FindFirstFileW has already filled in the first entry, so it is used before the next is asked
    // for.
    do {
        // This drops "." and ".." too, as they are folders.
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) names.push_back(narrow(found.cFileName));
    } while (FindNextFileW(search, &found) != 0);
    FindClose(search);
    return true;
}

ReadResult readWholeFile(const std::string& path, std::string& bytes, std::string& problem) {
    // Asked before opening, so that a missing file gives Missing, without a problem text.
    const DWORD attributes = GetFileAttributesW(wide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES &&
        (GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND)) {
        return ReadResult::Missing;
    }
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        SetLastError(ERROR_DIRECTORY);
        failed(path, problem);
        return ReadResult::Failed;
    }
    // Other readers are let in, but a program that has the file open for writing makes this fail
    // as InUse.
    HANDLE file = CreateFileW(wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    LARGE_INTEGER size{};
    // Each test runs only if those before it held, so an invalid handle is never asked for its
    // size.
    bool good = file != INVALID_HANDLE_VALUE && !stepFails(FileStep::Read) && GetFileSizeEx(file, &size) != 0;
    if (good && size.QuadPart > kLargestFile) {
        SetLastError(ERROR_FILE_TOO_LARGE);
        good = false;
    }
    // The buffer gets the file's exact size. An empty file skips the read and is still a success;
    // after a failure so far the bytes are empty.
    bytes.assign(good ? static_cast<std::size_t>(size.QuadPart) : 0, '\0');
    DWORD got = 0;
    if (good && !bytes.empty()) {
        good = ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) != 0 && got == bytes.size();
    }
    // CloseHandle may change the last error, so the cause is kept across it for failed().
    const DWORD error = GetLastError();
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    SetLastError(error);
    if (!good) {
        failed(path, problem);
        return ReadResult::Failed;
    }
    return ReadResult::Read;
}

bool replaceFile(const std::string& path, const std::string& bytes, std::string& problem) {
    // In the same folder, thus on the same volume, where the move is a rename and not a copy.
    // CREATE_ALWAYS below empties one left by a crash.
    const std::string fresh = path + ".new";
    if (stepFails(FileStep::Create)) return failed(path, problem);
    HANDLE file = CreateFileW(wide(fresh).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) return failed(path, problem);
    DWORD written = 0;
    // The order matters: the bytes are flushed before the rename, or a power cut could leave the
    // real name on unwritten contents. The first failure stops the rest.
    bool good = !stepFails(FileStep::Write) &&
                WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) != 0 &&
                written == bytes.size() && !stepFails(FileStep::Flush) && FlushFileBuffers(file) != 0;
    const DWORD error = GetLastError();
    // Closed before the move: the handle shares nothing, so the rename would fail while it is
    // open.
    CloseHandle(file);
    SetLastError(error);
    // Write-through: the rename is on the disk when the call returns, so
    // there is no folder to flush as on POSIX.
    good = good && !stepFails(FileStep::Rename) &&
           MoveFileExW(wide(fresh).c_str(), wide(path).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (!good) {
        // Deleting the new file may change the last error, so the cause is saved first. The old
        // file still stands under its name.
        const DWORD cause = GetLastError();
        DeleteFileW(wide(fresh).c_str());
        SetLastError(cause);
        return failed(path, problem);
    }
    return true;
}

// A failure is reported under the old name, also when it is the new one that is taken.
bool renameFile(const std::string& from, const std::string& to, std::string& problem) {
    // Without MOVEFILE_REPLACE_EXISTING a name taken already fails.
    return MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_WRITE_THROUGH) != 0 || failed(from, problem);
}

// A file already gone counts as removed; a missing folder on the way to it does not.
bool removeFile(const std::string& path, std::string& problem) {
    return DeleteFileW(wide(path).c_str()) != 0 || GetLastError() == ERROR_FILE_NOT_FOUND || failed(path, problem);
}

LockResult lockFile(const std::string& path, bool wait, FileLock& lock, std::string& problem) {
    // Opened shared, so that another process gets past this call and meets the lock itself, where
    // it can wait or be told Busy.
    HANDLE file = CreateFileW(wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // In a folder nothing can be written in, a lock file already there is
    // locked through a handle for reading, which LockFileEx takes; where
    // there is none, no run of the user's can write there either.
    const DWORD cause = GetLastError();
    // The handle is tested first: OPEN_ALWAYS sets a last error even on success when the file was
    // there.
    if (file == INVALID_HANDLE_VALUE && (cause == ERROR_ACCESS_DENIED || cause == ERROR_WRITE_PROTECT)) {
        file = CreateFileW(wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_NOT_FOUND) {
            // The first error tells why nothing can be written in the folder; the second would
            // only say that the file is missing.
            SetLastError(cause);
            failed(path.substr(0, path.rfind('\\')), problem);
            return LockResult::ReadOnly;
        }
    }
    if (file == INVALID_HANDLE_VALUE) {
        failed(path, problem);
        return LockResult::Failed;
    }
    // All zero, so the lock starts at offset 0. It covers one byte, which may lie past the end, so
    // an empty file will do.
    OVERLAPPED start{};
    const DWORD flags = LOCKFILE_EXCLUSIVE_LOCK | (wait ? 0 : LOCKFILE_FAIL_IMMEDIATELY);
    if (LockFileEx(file, flags, 0, 1, 0, &start) == 0) {
        const DWORD error = GetLastError();
        CloseHandle(file);
        SetLastError(error);
        failed(path, problem);
        // Busy fills in the problem as well, from the same error.
        return error == ERROR_LOCK_VIOLATION ? LockResult::Busy : LockResult::Failed;
    }
    // The handle stays open and now belongs to the FileLock, as closing it gives up the lock.
    lock.handle = reinterpret_cast<std::intptr_t>(file);
    return LockResult::Locked;
}

// Closing releases the lock, and the -1 makes a second call do nothing.
void unlockFile(FileLock& lock) {
    if (lock.handle == -1) return;
    CloseHandle(reinterpret_cast<HANDLE>(lock.handle));
    lock.handle = -1;
}
