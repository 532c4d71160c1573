#include "places.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "../console/console.h"

namespace {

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

std::string tableFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') return std::string(runtime) + "/karbunga77";
    return "/tmp/karbunga77-" + std::to_string(getuid());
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
    const int answering = connectTo(path);
    if (answering >= 0) {
        close(answering);
        errno = EADDRINUSE;
        return -1;
    }
    // Nothing answers: a socket that lies there was left by a server that
    // died. Anything else at the path is not the game's to remove.
    struct stat status {};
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

bool peerUser(int fd, uid_t& user) {
#ifdef SO_PEERCRED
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
