// What the end-to-end tests do with the built game as a child process.
#pragma once

#include <string>
#include <vector>

#include <unistd.h>

// Everything readable from fd until its end.
inline std::string readAll(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(got));
    return text;
}

// In a child process: becomes the game, with the arguments; the built one,
// or a copy of it elsewhere.
[[noreturn]] inline void execGame(const std::vector<std::string>& args = {}, const char* program = KARBUNGA_BINARY) {
    std::vector<char*> argv{const_cast<char*>(program)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(program, argv.data());
    _exit(127);
}
