/*
 * Feeds lists of key events, one event at a time, to translateKeyEvent and compares the bytes it
 * appended with those a case expects. The table at the end builds its events with key and held,
 * and the single test body runs once for each row. The output and the pending half of a surrogate
 * pair live as long as one row, so events within a row can depend on each other while rows cannot.
 */
#include "console/key_events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct EventCase {
    const char* name;
    std::vector<KeyEvent> events;
    std::string bytes;
};

class KeyEvents : public testing::TestWithParam<EventCase> {};

TEST_P(KeyEvents, GiveTheBytesATerminalWould) {
    std::string out;
    // Starts at zero and is handed back to every call of the row, so half a pair can wait for the
    // next event. In SurrogatePair, 0xd83c and 0xdca1 make U+1F0A1, whose UTF-8 is f0 9f 82 a1.
    char16_t highSurrogate = 0;
    for (const KeyEvent& event : GetParam().events) translateKeyEvent(event, out, highSurrogate);
    EXPECT_EQ(out, GetParam().bytes);
}

// The defaults give one press that carries no character, as a console reports an arrow. The braces
// take the press flag first, not the key code, so the order differs from the parameters.
KeyEvent key(int virtualKey, char16_t unit = 0, bool down = true, int repeat = 1) {
    return KeyEvent{down, virtualKey, unit, repeat};
}

// Sets the modifiers on a finished event, so one key can be tried with Alt, Ctrl or both; both
// together stand for AltGr.
KeyEvent held(int virtualKey, char16_t unit, bool alt, bool control) {
    KeyEvent event = key(virtualKey, unit);
    event.alt = alt;
    event.control = control;
    return event;
}

INSTANTIATE_TEST_SUITE_P(
    Consoles, KeyEvents,
    testing::Values(
        EventCase{"Letter", {key('A', u'a')}, "a"},
        EventCase{"KeyUpGivesNothing", {key('A', u'a', false)}, ""},
        EventCase{"Repeated", {key('A', u'a', true, 3)}, "aaa"},
        EventCase{"LetterBeyondAscii", {key(0xdd, u'å')}, "å"},
        EventCase{"SurrogatePair", {key(0, 0xd83c), key(0, 0xdca1)}, "\xf0\x9f\x82\xa1"},
        EventCase{"ArrowsHomeAndEndAreATerminalsSequences",
                  {key(virtual_key::kUp), key(virtual_key::kLeft), key(virtual_key::kRight), key(virtual_key::kDown),
                   key(virtual_key::kHome), key(virtual_key::kEnd)},
                  "\x1b[A\x1b[D\x1b[C\x1b[B\x1b[H\x1b[F"},
        EventCase{"AnotherKeyWithoutACharacterIsOneExtendedKey", {key(0x2d)}, "\x1b[~"},
        EventCase{"F1IsToldApart", {key(virtual_key::kF1)}, "\x1bOP"},
        EventCase{"ModifiersAloneGiveNothing", {key(virtual_key::kShift), key(virtual_key::kControl)}, ""},
        // Consoles that report these by their key code alone.
        EventCase{"EscapeWithoutCharacter", {key(virtual_key::kEscape)}, "\x1b"},
        EventCase{"EnterWithoutCharacter", {key(virtual_key::kEnter)}, "\r"},
        EventCase{"BackspaceWithoutCharacter", {key(virtual_key::kBackspace)}, "\x08"},
        EventCase{"TabWithoutCharacter", {key(virtual_key::kTab)}, "\t"},
        EventCase{"EscapeWithItsCharacter", {key(virtual_key::kEscape, 27)}, "\x1b"},
        // Alt with a key is one extended key, as ESC and the key from a
        // terminal; AltGr (reported as Ctrl and Alt) types its character.
        EventCase{"AltLetterIsOneExtendedKey", {held('A', u'a', true, false)}, "\x1b[~"},
        EventCase{"AltDigitIsOneExtendedKey", {held('1', u'1', true, false)}, "\x1b[~"},
        EventCase{"AltArrowIsOneExtendedKey", {held(0x26, 0, true, false)}, "\x1b[~"},
        EventCase{"AltGrAtIsTheCharacter", {held('2', u'@', true, true)}, "@"},
        EventCase{"AltGrPoundIsTheCharacter", {held('3', u'£', true, true)}, "\xc2\xa3"},
        EventCase{"AltGrBraceIsTheCharacter", {held('7', u'{', true, true)}, "{"},
        EventCase{"CtrlLetterIsItsControlCharacter", {held('A', 1, false, true)}, "\x01"}),
    [](const testing::TestParamInfo<EventCase>& info) { return std::string(info.param.name); });

}  // namespace
