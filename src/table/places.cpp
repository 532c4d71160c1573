/*
 * Picks the folders where table sockets live, tests that they are fit for use, and opens and
 * identifies Unix sockets. A user's own tables lie in a private 0700 folder, those open to other
 * accounts in a shared sticky one. Naming a folder or socket only builds a path; the check
 * functions make the folder, so they have to run before listenAt binds there. Folder checks answer
 * with a text, empty when all is well, while the socket functions give -1 and leave the cause in
 * errno.
 */
#include "places.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <algorithm>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "../console/console.h"
#include "protocol.h"

namespace {

// Refuses a path that does not fit with its closing zero byte, rather than cutting it and naming
// another socket. Linux gives sun_path 108 bytes, so 107 characters pass and 108 fail.
bool socketAddress(const std::string& path, sockaddr_un& address) {
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

int newSocket() { return socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0); }

}  // namespace

namespace {

// The user's home, where nobody else can make anything.
std::string homeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return home;
    const passwd* entry = getpwuid(getuid());
    return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "";
}

// Sockets answer only on the machine that made them, and a home may be
// shared between machines: each machine's tables have a folder of their own.
std::string homeTableFolder() {
    // The array starts as zeros and gethostname is told of one byte fewer, so the name ends in a
    // zero byte even if it was cut.
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) != 0 || host[0] == '\0') std::strcpy(host, "local");
    for (char* c = host; *c != '\0'; ++c) {
        if (*c == '/') *c = '_';
    }
    return homeFolder() + "/.cache/karbunga77-" + host;
}

}  // namespace

std::string tableFolder(std::string* moved) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') return std::string(runtime) + "/karbunga77";
    const std::string shared = "/tmp/karbunga77-" + std::to_string(getuid());
    // A failing lstat normally means that nothing lies there yet, and checkFolder can make it. A
    // link fails S_ISDIR even when it points to a folder of this user's.
    struct stat status {};
    // Only a path that someone else got to first is given up: the user's
    // own folder with the wrong rights is the user's to mend, and says so.
    if (lstat(shared.c_str(), &status) != 0 || (S_ISDIR(status.st_mode) && status.st_uid == getuid())) return shared;
    const std::string home = homeTableFolder();
    if (home.front() != '/') return shared;
    // checkFolder makes only the last folder of a path, so the parent has to exist first. The
    // result is not looked at: if this fails for good, checkFolder's own mkdir fails too and tells
    // why.
    mkdir((homeFolder() + "/.cache").c_str(), 0700);
    if (moved != nullptr) {
        *moved = formatted(_("%s är upptagen av en annan användare; dina bord finns i stället i %s"), shared.c_str(),
                           home.c_str());
    }
    return home;
}

std::string serverSocket(const std::string& folder) { return folder + "/server"; }

std::string checkFolder(const std::string& folder) {
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return formatted(_("kan inte skapa mappen %s: %s"), folder.c_str(), std::strerror(errno));
    }
    struct stat status {};
    // lstat: a link planted in /tmp must not lead the game elsewhere.
    if (lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        return formatted(_("%s är ingen mapp"), folder.c_str());
    }
    if (status.st_uid != getuid()) return formatted(_("mappen %s tillhör en annan användare"), folder.c_str());
    // Any bit for group or others refuses: 0750 & 077 is 050, and the message shows 750.
    if ((status.st_mode & 077) != 0) {
        return formatted(_("mappen %s är öppen för andra (rättigheter %03o, ska vara 700)"), folder.c_str(),
                         static_cast<unsigned>(status.st_mode & 0777));
    }
    return "";
}

int connectTo(const std::string& path) {
    sockaddr_un address;
    if (!socketAddress(path, address)) return -1;
    const int fd = newSocket();
    if (fd < 0) return -1;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // close may set errno itself, and listenAt needs the errno of this connect to know a dead
        // socket.
        const int saved = errno;
        close(fd);
        errno = saved;
        return -1;
    }
    return fd;
}

int listenAt(const std::string& path) {
    sockaddr_un address;
    if (!socketAddress(path, address)) return -1;
    // bind refuses a path where something already lies, live or dead, so a connection is tried
    // first. An answer means a running server, and its socket is left alone.
    const int answering = connectTo(path);
    if (answering >= 0) {
        close(answering);
        errno = EADDRINUSE;
        return -1;
    }
    // Nothing answers: a socket that lies there was left by a server that
    // died. Anything else at the path is not the game's to remove.
    struct stat status {};
    // errno is tested before lstat can change it. A socket file without a listener gives
    // ECONNREFUSED; a path with nothing there gives ENOENT, and nothing is removed.
    if (errno == ECONNREFUSED && lstat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode)) unlink(path.c_str());
    const int fd = newSocket();
    if (fd < 0) return -1;
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(fd, 64) != 0 ||
        fcntl(fd, F_SETFL, O_NONBLOCK) != 0) {
        const int saved = errno;
        close(fd);
        errno = saved;
        return -1;
    }
    return fd;
}

std::string accountName(uid_t user) {
    const passwd* entry = getpwuid(user);
    return entry != nullptr && entry->pw_name != nullptr && validPersonName(entry->pw_name) ? entry->pw_name
                                                                                      : std::to_string(user);
}

std::string meetingFolder() {
    const char* chosen = std::getenv("KARBUNGA77_MEETING");
    return chosen != nullptr && chosen[0] == '/' ? chosen : "/tmp/.karbunga77";
}

// validTableName lets no @ through, so the first @ ends the table's name: table "fika" of user
// "anna" becomes "fika@anna".
std::string meetingSocket(const std::string& folder, const std::string& table, const std::string& user) {
    return folder + "/" + table + "@" + user;
}

std::string checkMeetingFolder(const std::string& folder) {
    // Only a folder made by this very call has its mode set; one that was there already is judged
    // as it stands.
    if (mkdir(folder.c_str(), 01777) == 0) {
        // The umask took bits away.
        chmod(folder.c_str(), 01777);
    } else if (errno != EEXIST) {
        return formatted(_("kan inte skapa mappen %s: %s"), folder.c_str(), std::strerror(errno));
    }
    struct stat status {};
    if (lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        return formatted(_("%s är ingen mapp"), folder.c_str());
    }
    // Without the sticky bit anyone could remove a table's entry.
    if ((status.st_mode & 01777) != 01777) {
        return formatted(_("mappen %s har fel rättigheter (%04o, ska vara 1777)"), folder.c_str(),
                         static_cast<unsigned>(status.st_mode & 07777));
    }
    return "";
}

std::vector<std::string> meetingHosts(const std::string& folder, const std::string& table) {
    std::vector<std::string> hosts;
    DIR* listing = opendir(folder.c_str());
    // A folder that cannot be opened gives the same empty list as one without tables.
    if (listing == nullptr) return hosts;
    const std::string prefix = table + "@";
    const std::string me = accountName(getuid());
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (name.rfind(prefix, 0) != 0 || name.size() == prefix.size()) continue;
        const std::string user = name.substr(prefix.size());
        if (user != me) hosts.push_back(user);
    }
    closedir(listing);
    std::sort(hosts.begin(), hosts.end());
    return hosts;
}

bool peerUser(int fd, uid_t& user) {
#ifdef SO_PEERCRED
    // The kernel notes these credentials when the connection is made, so they do not rest on
    // anything the other end writes.
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return false;
    user = credentials.uid;
    return true;
#else
    gid_t group = 0;
    return getpeereid(fd, &user, &group) == 0;
#endif
}
