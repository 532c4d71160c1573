// The store's files on POSIX systems: the folder under XDG_STATE_HOME,
// private modes, rename for atomic replacement, fsync for durability and
// flock for the locks.
#include <cerrno>
#include <cstdlib>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files.h"

int (*onFileStep)(FileStep step) = nullptr;

namespace {

// Larger than any file the game writes; a larger one is not the game's.
constexpr off_t kLargestFile = 16 * 1024 * 1024;

// The step's injected failure, as errno, when a test asks for one.
bool stepFails(FileStep step) {
    const int error = onFileStep != nullptr ? onFileStep(step) : 0;
    if (error != 0) errno = error;
    return error != 0;
}

FileFault faultOf(int error) {
    switch (error) {
        case EACCES:
        case EPERM: return FileFault::Denied;
        case EROFS: return FileFault::ReadOnly;
        case ENOSPC:
        case EDQUOT: return FileFault::NoSpace;
        case ENOENT: return FileFault::Missing;
        case EEXIST: return FileFault::Exists;
        case ENOTDIR: return FileFault::NotFolder;
        case EISDIR: return FileFault::IsFolder;
        case EINVAL: return FileFault::NotPlain;
        case ELOOP: return FileFault::Link;
        case EFBIG: return FileFault::TooLarge;
        case EIO: return FileFault::InputOutput;
        case EMFILE:
        case ENFILE: return FileFault::TooManyOpen;
        case EBUSY:
        case ETXTBSY: return FileFault::InUse;
        default: return FileFault::Other;
    }
}

bool failed(const std::string& path, std::string& problem) {
    problem = path + ": " + faultWords(faultOf(errno), errno);
    return false;
}

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// The game's own folder: made private to the user, or found so.
bool makeOwnFolder(const std::string& folder, std::string& problem) {
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return failed(folder, problem);
    struct stat status {};
    if (lstat(folder.c_str(), &status) != 0) return failed(folder, problem);
    if (!S_ISDIR(status.st_mode)) {
        errno = ENOTDIR;
        return failed(folder, problem);
    }
    // Another user's folder could hold files planted for this game to read.
    if (status.st_uid != geteuid()) {
        problem = folder + ": " + faultWords(FileFault::OtherUsers, 0);
        return false;
    }
    // On a read-only file system nobody can plant anything either.
    if ((status.st_mode & 077) != 0 && chmod(folder.c_str(), 0700) != 0 && errno != EROFS) {
        return failed(folder, problem);
    }
    return true;
}

}  // namespace

bool storeFolderPath(std::string& folder, std::string& problem) {
    // A relative XDG_STATE_HOME is to be ignored, as the base directory
    // rules say.
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/') {
        folder = std::string(state) + "/karbunga77";
        return true;
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') {
        problem = "HOME";
        errno = ENOENT;
        return failed(problem, problem);
    }
    folder = std::string(home) + "/.local/state/karbunga77";
    return true;
}

bool makeStoreFolder(const std::string& folder, std::string& problem) {
    const char* home = std::getenv("HOME");
    const std::string homeFolder = home != nullptr ? home : "";
    for (std::size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1)) {
        const std::string parent = folder.substr(0, slash);
        struct stat status {};
        if (stat(parent.c_str(), &status) == 0) continue;
        // A home folder that is gone is not made again here: the parents
        // below it are, private, as the base directory rules ask.
        if (homeFolder == parent || homeFolder.rfind(parent + "/", 0) == 0) return failed(parent, problem);
        if (mkdir(parent.c_str(), 0700) != 0 && errno != EEXIST) return failed(parent, problem);
    }
    return makeOwnFolder(folder, problem);
}

std::string pathIn(const std::string& folder, const std::string& name) { return folder + "/" + name; }

bool fileExists(const std::string& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0;
}

bool folderWritable(const std::string& folder, std::string& problem) {
    return faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) == 0 || failed(folder, problem);
}

bool filesIn(const std::string& folder, std::vector<std::string>& names, std::string& problem) {
    names.clear();
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr) return errno == ENOENT || failed(folder, problem);
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        struct stat status {};
        if (lstat(pathIn(folder, name).c_str(), &status) == 0 && S_ISREG(status.st_mode)) names.push_back(name);
    }
    closedir(listing);
    return true;
}

ReadResult readWholeFile(const std::string& path, std::string& bytes, std::string& problem) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0 && errno == ENOENT) return ReadResult::Missing;
    struct stat status {};
    bool good = fd >= 0 && !stepFails(FileStep::Read) && fstat(fd, &status) == 0;
    if (good && !S_ISREG(status.st_mode)) {
        errno = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
        good = false;
    }
    if (good && status.st_size > kLargestFile) {
        errno = EFBIG;
        good = false;
    }
    bytes.clear();
    char buffer[65536];
    while (good) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 || static_cast<off_t>(bytes.size()) > kLargestFile) good = false;
        if (got <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    const int error = errno;
    if (fd >= 0) close(fd);
    errno = error;
    if (!good) {
        failed(path, problem);
        return ReadResult::Failed;
    }
    return ReadResult::Read;
}

bool replaceFile(const std::string& path, const std::string& bytes, std::string& problem) {
    const std::string fresh = path + ".new";
    const std::string folder = path.substr(0, path.rfind('/'));
    if (stepFails(FileStep::Create)) return failed(folder, problem);
    const int fd = open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return failed(folder, problem);
    // A new file left by a crash may have been made under another umask.
    bool good = fchmod(fd, 0600) == 0 && !stepFails(FileStep::Write) && writeAll(fd, bytes) &&
                !stepFails(FileStep::Flush) && fsync(fd) == 0;
    const int error = errno;
    if (close(fd) != 0 && good) good = false;
    else errno = error;
    good = good && !stepFails(FileStep::Rename) && rename(fresh.c_str(), path.c_str()) == 0;
    if (!good) {
        const int cause = errno;
        unlink(fresh.c_str());
        errno = cause;
        return failed(path, problem);
    }
    // The rename itself is durable only once the folder is flushed.
    const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    good = folderFd >= 0 && !stepFails(FileStep::FlushFolder) && fsync(folderFd) == 0;
    if (folderFd >= 0) close(folderFd);
    return good || failed(folder, problem);
}

bool renameFile(const std::string& from, const std::string& to, std::string& problem) {
    // link and unlink never replace a file: a name taken already fails.
    if (link(from.c_str(), to.c_str()) == 0) {
        if (unlink(from.c_str()) == 0) return true;
        return failed(from, problem);
    }
    // Folders cannot be linked; nor can files on some file systems.
    if (errno != EPERM && errno != EXDEV && errno != ENOTSUP && errno != EMLINK) return failed(from, problem);
    if (fileExists(to)) {
        errno = EEXIST;
        return failed(to, problem);
    }
    return rename(from.c_str(), to.c_str()) == 0 || failed(from, problem);
}

bool removeFile(const std::string& path, std::string& problem) {
    return unlink(path.c_str()) == 0 || errno == ENOENT || failed(path, problem);
}

LockResult lockFile(const std::string& path, bool wait, FileLock& lock, std::string& problem) {
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    // In a folder nothing can be written in, a lock file already there is
    // locked through a description for reading, which flock takes; where
    // there is none, no run of the user's can write there either.
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
        const int cause = errno;
        fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT) {
            errno = cause;
            failed(path.substr(0, path.rfind('/')), problem);
            return LockResult::ReadOnly;
        }
    }
    if (fd < 0) {
        failed(path, problem);
        return LockResult::Failed;
    }
    int locked;
    do {
        locked = flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB));
    } while (locked != 0 && errno == EINTR && wait);
    if (locked != 0) {
        const int error = errno;
        close(fd);
        errno = error;
        failed(path, problem);
        return error == EWOULDBLOCK ? LockResult::Busy : LockResult::Failed;
    }
    lock.handle = fd;
    return LockResult::Locked;
}

void unlockFile(FileLock& lock) {
    if (lock.handle < 0) return;
    close(static_cast<int>(lock.handle));
    lock.handle = -1;
}
