// Where a user's tables listen, and the local sockets themselves: a folder
// of the user's own, sockets in it, and who is at the other end of one.
#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

// $XDG_RUNTIME_DIR/karbunga77, else /tmp/karbunga77-UID. When something
// of another account's lies at that /tmp path already (a folder or a link
// made first), the user's tables go to a folder in their home instead,
// where only they can make one, and moved says so in a line.
std::string tableFolder(std::string* moved = nullptr);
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
// An account's login name, or its number where it has none.
std::string accountName(uid_t user);

// The machine's meeting place: a folder anyone may make an entry in and
// only an entry's owner may remove (sticky, like the system's other
// folders of sockets), where a table that admits other accounts listens
// under "TABLE@USER". Nothing in it is trusted: whoever answers at an
// entry is checked by peer credentials. $KARBUNGA77_MEETING, else
// /tmp/.karbunga77.
std::string meetingFolder();
std::string meetingSocket(const std::string& folder, const std::string& table, const std::string& user);
// Makes the folder (mode 1777) when it is missing. Empty when it may be
// used; else what is wrong with it.
std::string checkMeetingFolder(const std::string& folder);
// The accounts other than the caller's that list a table of that name
// there, in the order of their names.
std::vector<std::string> meetingHosts(const std::string& folder, const std::string& table);
