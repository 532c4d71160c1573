// What a text shown on the screen may hold. Names typed by people, or read
// back from files and connections, are checked with these before any
// screen shows them: a control character could move a cursor or clear the
// screen, and an invisible one could let one name pass for another.
#pragma once

#include <cstddef>
#include <string_view>

// The UTF-8 character at the start of text: its code point and length, or
// false for a byte that starts none (a stray continuation byte, an
// overlong form, a surrogate, a point past Unicode or a cut-off end).
bool firstCharacter(std::string_view text, char32_t& point, std::size_t& length);

// A run of code points, first to last; tables of them say which
// characters a text may or may not hold.
struct CharacterRange {
    char32_t first;
    char32_t last;
};

bool inRanges(char32_t point, const CharacterRange* ranges, std::size_t count);

// Characters that show nothing, or that turn the text around them.
bool invisibleCharacter(char32_t point);
// Neither a control character (C0, DEL or C1) nor an invisible one.
bool printableCharacter(char32_t point);

// Whether every character of the text is UTF-8 that the test takes.
template <typename Test>
bool everyCharacter(std::string_view text, Test test) {
    for (std::size_t at = 0; at < text.size();) {
        char32_t point = 0;
        std::size_t length = 0;
        if (!firstCharacter(text.substr(at), point, length) || !test(point)) return false;
        at += length;
    }
    return true;
}

// UTF-8 of any length with none of the characters a name may not hold.
bool printableText(std::string_view text);

// How many characters the UTF-8 text holds; a byte that starts none
// counts as one.
std::size_t characterCount(std::string_view text);
