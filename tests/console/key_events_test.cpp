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
    char16_t highSurrogate = 0;
    for (const KeyEvent& event : GetParam().events) translateKeyEvent(event, out, highSurrogate);
    EXPECT_EQ(out, GetParam().bytes);
}

KeyEvent key(int virtualKey, char16_t unit = 0, bool down = true, int repeat = 1) {
    return KeyEvent{down, virtualKey, unit, repeat};
}

INSTANTIATE_TEST_SUITE_P(
    Consoles, KeyEvents,
    testing::Values(
        EventCase{"Letter", {key('A', u'a')}, "a"},
        EventCase{"KeyUpGivesNothing", {key('A', u'a', false)}, ""},
        EventCase{"Repeated", {key('A', u'a', true, 3)}, "aaa"},
        EventCase{"LetterBeyondAscii", {key(0xdd, u'å')}, "å"},
        EventCase{"SurrogatePair", {key(0, 0xd83c), key(0, 0xdca1)}, "\xf0\x9f\x82\xa1"},
        EventCase{"ArrowIsOneExtendedKey", {key(0x26)}, "\x1b[~"},
        EventCase{"ModifiersAloneGiveNothing", {key(virtual_key::kShift), key(virtual_key::kControl)}, ""},
        // Consoles that report these by their key code alone.
        EventCase{"EscapeWithoutCharacter", {key(virtual_key::kEscape)}, "\x1b"},
        EventCase{"EnterWithoutCharacter", {key(virtual_key::kEnter)}, "\r"},
        EventCase{"BackspaceWithoutCharacter", {key(virtual_key::kBackspace)}, "\x08"},
        EventCase{"TabWithoutCharacter", {key(virtual_key::kTab)}, "\t"},
        EventCase{"EscapeWithItsCharacter", {key(virtual_key::kEscape, 27)}, "\x1b"}),
    [](const testing::TestParamInfo<EventCase>& info) { return std::string(info.param.name); });

}  // namespace
