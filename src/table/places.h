// Where a user's tables listen, and the local sockets themselves: a folder
// of the user's own, sockets in it, and who is at the other end of one.
#pragma once

#include <string>

#include <sys/types.h>

// $XDG_RUNTIME_DIR/karbunga77, else /tmp/karbunga77-UID.
std::string tableFolder();
// The user's server socket in the folder.
std::string serverSocket(const std::string& folder);

// Makes the folder (mode 0700) when it is missing. Empty when it may be
// used; else what is wrong: a folder that another user owns or that others
// can enter could let them in, or hand the game a socket of theirs.
std::string checkFolder(const std::string& folder);

// A connected socket, or -1 with errno set.
int connectTo(const std::string& path);
// A listening socket at the path, replacing a stale one that nothing
// answers on; -1 with errno set when another server answers there or the
// socket cannot be made.
int listenAt(const std::string& path);
// The user at the other end of a connected local socket.
bool peerUser(int fd, uid_t& user);
