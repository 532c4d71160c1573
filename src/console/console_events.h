// The events a console sends the programs in it, and what the game does
// with each. The Windows console calls its handler on a thread of its own
// while the game's thread goes on; kept apart from the Windows part so
// that the decision can be tested anywhere.
#pragma once

#include <atomic>

// The console's own codes for its events.
enum class ConsoleEvent {
    Interrupt = 0,
    Break = 1,
    Close = 2,
    LogOff = 5,
    ShutDown = 6,
};

enum class EventAnswer {
    // The console is given back, a hand on it cleared first, and the
    // system ends the program at once, as it always has.
    EndNow,
    // The game in play stops between two cards, saves itself as after a
    // hang-up and then ends the program; the handler holds the system
    // back meanwhile.
    SaveFirst,
};

// Shared by the game's thread and the handler's.
struct ConsoleStops {
    // A game that can be saved is in play.
    std::atomic<bool> held{false};
    // An event has asked it to stop: every read is a stop from now on.
    std::atomic<bool> asked{false};
};

// The answer to an event, on the handler's thread. The console going away
// (its window closed, the user logging off, the system shutting down)
// while stops are held asks the game to stop; Ctrl+C, Ctrl+Break and any
// event outside a game that can be saved end it as before.
EventAnswer answerConsoleEvent(ConsoleStops& stops, ConsoleEvent event);
