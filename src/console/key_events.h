// Key events as a console reports them (a key code and the character it
// gave, if any), turned into the bytes a terminal would send for them, so
// that the shared decoder treats them alike. Kept apart from the Windows
// part so that it can be tested anywhere.
#pragma once

#include <string>

struct KeyEvent {
    bool down = true;
    // The console's code for the key itself.
    int virtualKey = 0;
    // The UTF-16 unit the key gave; 0 for none.
    char16_t unit = 0;
    int repeat = 1;
    // Modifiers held. Ctrl and Alt together are AltGr on many keyboards,
    // which types characters such as @ £ $ { } of its own.
    bool alt = false;
    bool control = false;
};

// The console's codes for the keys that matter here.
namespace virtual_key {
constexpr int kBackspace = 0x08;
constexpr int kTab = 0x09;
constexpr int kEnter = 0x0d;
constexpr int kShift = 0x10;
constexpr int kControl = 0x11;
constexpr int kAlt = 0x12;
constexpr int kCapsLock = 0x14;
constexpr int kEscape = 0x1b;
constexpr int kF1 = 0x70;
constexpr int kEnd = 0x23;
constexpr int kHome = 0x24;
constexpr int kLeft = 0x25;
constexpr int kUp = 0x26;
constexpr int kRight = 0x27;
constexpr int kDown = 0x28;
constexpr int kLeftWindows = 0x5b;
constexpr int kRightWindows = 0x5c;
constexpr int kMenu = 0x5d;
constexpr int kNumLock = 0x90;
constexpr int kScrollLock = 0x91;
}  // namespace virtual_key

// Appends the event's bytes to out. The first half of a surrogate pair
// waits in highSurrogate for the second.
void translateKeyEvent(const KeyEvent& event, std::string& out, char16_t& highSurrogate);
