#include "key_events.h"

namespace {

void appendUtf8(char32_t codePoint, std::string& out) {
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xc0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3f)));
    } else if (codePoint < 0x10000) {
        out.push_back(static_cast<char>(0xe0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3f)));
    } else {
        out.push_back(static_cast<char>(0xf0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3f)));
    }
}

bool isModifierOnly(int virtualKey) {
    using namespace virtual_key;
    switch (virtualKey) {
        case kShift: case kControl: case kAlt: case kCapsLock: case kNumLock:
        case kScrollLock: case kLeftWindows: case kRightWindows: case kMenu:
            return true;
        default:
            return false;
    }
}

// Some consoles report these keys by their code alone, with no character;
// they are the characters every other console gives for them.
char16_t characterOfKey(int virtualKey) {
    using namespace virtual_key;
    switch (virtualKey) {
        case kEscape: return 27;
        case kEnter: return 13;
        case kBackspace: return 8;
        case kTab: return 9;
        default: return 0;
    }
}

// The arrows, Home and End as a terminal sends them; none for other keys.
const char* sequenceOfKey(int virtualKey) {
    using namespace virtual_key;
    switch (virtualKey) {
        case kLeft: return "\x1b[D";
        case kRight: return "\x1b[C";
        case kUp: return "\x1b[A";
        case kDown: return "\x1b[B";
        case kHome: return "\x1b[H";
        case kEnd: return "\x1b[F";
        default: return nullptr;
    }
}

}  // namespace

void translateKeyEvent(const KeyEvent& event, std::string& out, char16_t& highSurrogate) {
    if (!event.down || isModifierOnly(event.virtualKey)) return;
    const char16_t unit = event.unit != 0 ? event.unit : characterOfKey(event.virtualKey);
    // Alt with a key is one extended key, as a terminal's ESC and the key.
    const bool altCombination = event.alt && !event.control;
    for (int i = 0; i < event.repeat; ++i) {
        if (event.virtualKey == virtual_key::kF1 && unit == 0 && !event.alt) {
            // F1 opens the game's menu: it is told apart, as a terminal does.
            out.append("\x1bOP");
        } else if (unit == 0 && !event.alt && sequenceOfKey(event.virtualKey) != nullptr) {
            out.append(sequenceOfKey(event.virtualKey));
        } else if (unit == 0 || altCombination) {
            // Which key it was does not matter, only that it is one key.
            out.append("\x1b[~");
        } else if (unit >= 0xd800 && unit < 0xdc00) {
            highSurrogate = unit;
        } else if (unit >= 0xdc00 && unit < 0xe000) {
            if (highSurrogate != 0) appendUtf8(0x10000 + ((highSurrogate - 0xd800u) << 10) + (unit - 0xdc00u), out);
            highSurrogate = 0;
        } else {
            appendUtf8(unit, out);
        }
    }
}
