// The table server: one process per user that holds every table of that
// user, the only place a game lives. Clients connect over local sockets,
// and each person's client is sent that seat's view and what happens in
// public, never another seat's hand.
#pragma once

#include <string>

// A running server answers at the folder's server socket; none is started
// then. Otherwise a server is started detached from the terminal (its own
// session, no terminal, standard streams on /dev/null) and this returns
// once it answers or has given up. False with the reason when it could not.
bool ensureServer(const std::string& folder, std::string& problem);

// The server's loop in this process, on the folder's socket, until its
// last table closes (or, with no table ever opened, a while after it
// started). lockFd holds the folder's server lock; -1 to take it here.
// Returns the exit status.
int runServer(const std::string& folder, int lockFd = -1);
