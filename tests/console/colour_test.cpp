// Colour on the console: when the screens get it, what it looks like, and
// that it never changes what the words are or where lines break.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "console/console.h"
#include "console/platform.h"
#include "console/script.h"
#include "session.h"

namespace {

struct ChoiceCase {
    const char* name;
    ColourChoice choice;
    // NO_COLOR's value; null when it is not set.
    const char* noColour;
    bool terminalShowsColour;
    bool coloured;
};

class ColourChoices : public testing::TestWithParam<ChoiceCase> {};

TEST_P(ColourChoices, DecideWhetherTheScreensAreColoured) {
    const ChoiceCase& param = GetParam();
    EXPECT_EQ(colourWanted(param.choice, param.noColour, param.terminalShowsColour), param.coloured);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ColourChoices,
    testing::Values(ChoiceCase{"AutoOnAColourTerminal", ColourChoice::Auto, nullptr, true, true},
                    ChoiceCase{"AutoWithNoColourSet", ColourChoice::Auto, "1", true, false},
                    ChoiceCase{"AutoWithNoColourSetToAnyWord", ColourChoice::Auto, "no", true, false},
                    ChoiceCase{"AutoWithNoColourEmpty", ColourChoice::Auto, "", true, true},
                    ChoiceCase{"AutoWhereNothingShowsColour", ColourChoice::Auto, nullptr, false, false},
                    ChoiceCase{"AlwaysWhereNothingShowsColour", ColourChoice::Always, nullptr, false, true},
                    ChoiceCase{"AlwaysWithNoColourSet", ColourChoice::Always, "1", false, true},
                    ChoiceCase{"NeverOnAColourTerminal", ColourChoice::Never, nullptr, true, false}),
    [](const testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

TEST(Colour, OffLeavesTheTextAsItIs) {
    resetAll();
    openConsole(ColourChoice::Never);
    EXPECT_FALSE(colourShown());
    EXPECT_EQ(emphasized(Emphasis::Loss, "summan 22"), "summan 22");
}

TEST(Colour, OnMarksTheSpanAndEndsTheMarkAfterIt) {
    resetAll();
    openConsole(ColourChoice::Always);
    EXPECT_TRUE(colourShown());
    EXPECT_EQ(emphasized(Emphasis::Loss, "summan 22"), "\x1b[31msumman 22\x1b[0m");
    EXPECT_EQ(emphasized(Emphasis::Heading, "Meny"), "\x1b[1mMeny\x1b[0m");
    // Nothing to mark gets no sequences around nothing.
    EXPECT_EQ(emphasized(Emphasis::Winner, ""), "");
    EXPECT_EQ(displayWidth(emphasized(Emphasis::Costly, "76")), 2);
}

// The scripted terminal shows colour, so auto colours there unless
// NO_COLOR says otherwise; a pipe or a file never gets it.
TEST(Colour, AutoFollowsTheOutputAndNoColour) {
    const char* before = std::getenv("NO_COLOR");
    const std::string kept = before != nullptr ? before : "";
    for (bool terminal : {true, false}) {
        for (const char* noColour : {static_cast<const char*>(nullptr), "", "1"}) {
            if (noColour == nullptr) {
                unsetenv("NO_COLOR");
            } else {
                setenv("NO_COLOR", noColour, 1);
            }
            scriptReset(false, terminal);
            openConsole(ColourChoice::Auto);
            const bool coloured = terminal && (noColour == nullptr || *noColour == '\0');
            EXPECT_EQ(colourShown(), coloured) << terminal << (noColour ? noColour : "(unset)");
        }
    }
    if (before != nullptr) {
        setenv("NO_COLOR", kept.c_str(), 1);
    } else {
        unsetenv("NO_COLOR");
    }
}

// A Windows console that takes no escape sequences gets the text without
// colour; every other sequence (the clear) is the console layer's to handle.
TEST(Colour, TakenOutForAConsoleWithoutEscapeSequences) {
    EXPECT_EQ(withoutColour("\x1b[1mKarbunga\x1b[0m\n\x1b[1;36mDu ska\x1b[0m"), "Karbunga\nDu ska");
    EXPECT_EQ(withoutColour(std::string(kScriptClear) + "a\x1b[31"), std::string(kScriptClear) + "a\x1b[31");
    EXPECT_EQ(withoutColour("\x1b[Hx\x1b[m"), "\x1b[Hx");
}

}  // namespace
