/*
 * Picks ending or saving for a console event; saving also raises a shared flag.
 */
#include "console_events.h"

EventAnswer answerConsoleEvent(ConsoleStops& stops, ConsoleEvent event) {
    const bool goingAway =
        event == ConsoleEvent::Close || event == ConsoleEvent::LogOff || event == ConsoleEvent::ShutDown;
    // Close with held false leaves asked untouched.
    if (!goingAway || !stops.held) return EventAnswer::EndNow;
    stops.asked = true;
    return EventAnswer::SaveFirst;
}
