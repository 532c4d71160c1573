#include "console/console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/script.h"
#include "session.h"

namespace {

std::u32string codeCharacters(const Code& code) { return std::u32string(code.begin(), code.end()); }

Code typeCode() {
    Code code{};
    readCode(code);
    flushOutput();
    return code;
}

struct WordCase {
    const char* word;
    int expected;
};

class NumberWord : public testing::TestWithParam<WordCase> {};

TEST_P(NumberWord, ParsesByTheNumberRule) {
    EXPECT_EQ(parseNumber(GetParam().word), GetParam().expected) << GetParam().word;
}

INSTANTIATE_TEST_SUITE_P(Words, NumberWord,
                         testing::Values(WordCase{"3", 3}, WordCase{"007", 7}, WordCase{"-1", -1},
                                         WordCase{"+7", 7}, WordCase{"0", 0},
                                         WordCase{"2147483647", 2147483647},
                                         WordCase{"-2147483647", -2147483647},
                                         WordCase{"2147483648", kNotANumber},
                                         WordCase{"99999999999", kNotANumber},
                                         WordCase{"99999999999999999999999999", kNotANumber},
                                         WordCase{"abc", kNotANumber}, WordCase{"3x", kNotANumber},
                                         WordCase{"x3", kNotANumber}, WordCase{"-", kNotANumber},
                                         WordCase{"+-3", kNotANumber}, WordCase{"3.0", kNotANumber},
                                         WordCase{"", kNotANumber}));

struct LineCase {
    const char* input;
    std::vector<int> numbers;
};

class NumberLines : public testing::TestWithParam<LineCase> {};

TEST_P(NumberLines, ReadsOneWordAtATime) {
    resetAll();
    scriptType(GetParam().input);
    std::vector<int> read;
    runUntilInputEnds([&] {
        for (;;) read.push_back(readNumber());
    });
    EXPECT_EQ(read, GetParam().numbers) << GetParam().input;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, NumberLines,
    testing::Values(LineCase{"3 4\n", {3, 4}}, LineCase{"\n\n  5\n", {5}}, LineCase{"abc 2\n", {kNotANumber, 2}},
                    LineCase{"\t-3\t\n", {-3}}, LineCase{"1\r2\r", {1, 2}},
                    LineCase{"12", {}},  // a line that never ends is never taken in
                    LineCase{"\x1b[A7\n", {7}}, LineCase{"4\x1b" "OB2\n", {42}}, LineCase{"1\x7f" "2\n", {2}},
                    LineCase{"\x7f\x7f" "8\n", {8}}, LineCase{"9\x08\x08\n6\n", {6}},
                    LineCase{"å3\n", {kNotANumber}}, LineCase{"\x01\x02" "5\n", {5}}));

TEST(NumberLines, OverlongLineIsCutAndStillRead) {
    resetAll();
    scriptType(std::string(5000, '1') + "\n2\n");
    EXPECT_EQ(readNumber(), kNotANumber);
    EXPECT_EQ(readNumber(), 2);
}

TEST(LineChannel, RestOfLineIsNeverSeenByKeyReads) {
    resetAll();
    scriptType("3 4\nq");
    EXPECT_EQ(readNumber(), 3);
    Key key = readKey();
    EXPECT_FALSE(key.extended);
    EXPECT_EQ(key.character, U'q');
    EXPECT_EQ(readNumber(), 4);
    EXPECT_EQ(scriptUnread(), 0u);
}

TEST(LineChannel, EchoesAndEditsOnATerminal) {
    resetAll(1, true);
    scriptType("1\x7f" "2\x1b[C\n");
    EXPECT_EQ(readNumber(), 2);
    flushOutput();
    EXPECT_EQ(scriptOutput(), "1\b \b2\n");
}

TEST(LineChannel, EchoesUtf8AsTyped) {
    resetAll(1, true);
    scriptType("ö\n");
    EXPECT_EQ(readNumber(), kNotANumber);
    flushOutput();
    EXPECT_EQ(scriptOutput(), "ö\n");
}

struct EditCase {
    const char* name;
    const char* typed;
    int number;
    const char* echo;
};

class LineEditing : public testing::TestWithParam<EditCase> {};

// The terminal's default keys: Backspace erases a character, Ctrl+U the
// line, Ctrl+W the last word.
TEST_P(LineEditing, ErasesAsTheTerminalWould) {
    resetAll(1, true);
    scriptType(GetParam().typed);
    EXPECT_EQ(readNumber(), GetParam().number);
    flushOutput();
    EXPECT_EQ(scriptOutput(), GetParam().echo);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, LineEditing,
    testing::Values(EditCase{"KillClearsTheLine", "12\x15" "3\n", 3, "12\b \b\b \b3\n"},
                    EditCase{"WordEraseTakesTheLastWord", "4 56\x17\n", 4, "4 56\b \b\b \b\n"},
                    EditCase{"WordEraseTakesBlanksBeforeTheWord", "7 8  \x17" "9\n", 7,
                             "7 8  \b \b\b \b\b \b9\n"},
                    EditCase{"WideCharacterTakesTwoColumns", "漢\x7f" "5\n", 5, "漢\b\b  \b\b5\n"},
                    EditCase{"AccentedLetterTakesOne", "é\x7f" "6\n", 6, "é\b \b6\n"}),
    [](const testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

// A line of text keeps every character as typed, edited as a number's
// line is, and takes no more characters than asked for, however many
// bytes each has; a lone Escape drops it.
TEST(LineChannel, TextIsReadWholeUpToItsLimit) {
    struct Case {
        const char* what;
        std::string typed;
        std::size_t most;
        bool taken;
        std::string text;
    };
    const Case cases[] = {
        {"words", "hej på dig!\n", 200, true, "hej på dig!"},
        {"erased", "hej\x7f\x7få\n", 200, true, "hå"},
        {"tab", "a\tb\n", 200, true, "a b"},
        {"control keys", "a\x01\x02" "b\n", 200, true, "ab"},
        {"limit of wide characters", "åäö日👍x\n", 4, true, "åäö日"},
        {"limit reached, erased, typed", "abc\x7f" "de\n", 3, true, "abd"},
        {"escape", "hej\x1b", 200, false, ""},
        {"function key one", "hej\x1bOP", 200, false, ""},
        {"the talk key is a letter here", "säg\n", 200, true, "säg"},
    };
    for (const Case& c : cases) {
        resetAll(1, true);
        scriptType(c.typed);
        scriptPause();
        scriptType("\n");
        std::string text = "unread";
        EXPECT_EQ(readText(text, c.most), c.taken) << c.what;
        if (c.taken) {
            EXPECT_EQ(text, c.text) << c.what;
        }
    }
}

// At a number prompt that asks for it, the talk key ends the line at
// once, dropping what was typed, as a menu key does; elsewhere an S is
// only a letter that spoils a number.
TEST(LineChannel, TheTalkKeyEndsANumberLineWhereAsked) {
    resetAll(1, true);
    scriptType("2s3\nS4\n4s\n5\n");
    EXPECT_EQ(readNumber(true, true), kTalkKey);
    EXPECT_EQ(readNumber(true, true), 3);
    EXPECT_EQ(readNumber(true, true), kTalkKey);
    EXPECT_EQ(readNumber(true, true), 4);
    EXPECT_EQ(readNumber(true), kNotANumber);
    EXPECT_EQ(readNumber(true), 5);
}

TEST(LineChannel, NoEchoFromAPipe) {
    resetAll(1, false);
    scriptType("1\x7f" "2\n");
    EXPECT_EQ(readNumber(), 2);
    EXPECT_EQ(scriptOutput(), "");
}

struct CodeCase {
    const char* name;
    std::vector<std::string> chunks;  // a pause between chunks
    std::u32string code;
};

class Codes : public testing::TestWithParam<CodeCase> {};

TEST_P(Codes, StoresThreeOrdinaryKeys) {
    resetAll();
    const auto& chunks = GetParam().chunks;
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        if (i > 0) scriptPause();
        scriptType(chunks[i]);
    }
    EXPECT_EQ(codeCharacters(typeCode()), GetParam().code);
    EXPECT_EQ(scriptOutput(), "***");
    EXPECT_EQ(scriptUnread(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, Codes,
    testing::Values(CodeCase{"EnterIsThirteen", {"ab\r"}, U"ab\r"}, CodeCase{"LineFeedIsEnterToo", {"ab\n"}, U"ab\r"},
                    CodeCase{"CarriageReturnLineFeedIsOneEnter", {"\r\nab"}, U"\rab"},
                    // From a pipe the LF may come in a later read (a block
                    // boundary, a later write): still the same Enter.
                    CodeCase{"LineFeedInTheNextRead", {"\r", "\nab"}, U"\rab"},
                    CodeCase{"LineFeedAfterTwoReads", {"a\r", "", "\nb"}, U"a\rb"},
                    CodeCase{"LoneCarriageReturnAtAReadsEnd", {"a\r", "b"}, U"a\rb"},
                    CodeCase{"TwoCarriageReturnsThenLineFeed", {"\r\r", "\na"}, U"\r\ra"},
                    CodeCase{"LineFeedCarriageReturnIsTwo", {"\n\ra"}, U"\r\ra"},
                    CodeCase{"BackspaceAndTab", {"\x7f\x08\t"}, U"\x7f\x08\t"},
                    CodeCase{"ArrowFillsNothing", {"\x1b[Aabc"}, U"abc"},
                    CodeCase{"ModifiedArrow", {"a\x1b[1;5Dbc"}, U"abc"},
                    CodeCase{"FunctionKeys", {"\x1bOQ\x1b[15~xyz"}, U"xyz"},
                    CodeCase{"LinuxConsoleFunctionKeys", {"\x1b[[B\x1b[[Ea\x1b[[Cbc"}, U"abc"},
                    CodeCase{"AltAndALetterIsOneExtendedKey", {"\x1bxabc"}, U"abc"},
                    CodeCase{"AltAndACharacter", {"\x1b\xc3\xa5" "abc"}, U"abc"},
                    CodeCase{"AltAndEnterTakesTheWholeEnter", {"\x1b\r\nabc"}, U"abc"},
                    CodeCase{"NulFillsNothing", {std::string("a\0bc", 4)}, U"abc"},
                    CodeCase{"LoneEscape", {"\x1b", "ab"}, U"\x1b" "ab"},
                    CodeCase{"EscapeThenLetterAfterTheWait", {"\x1b", "xy"}, U"\x1bxy"},
                    CodeCase{"EscapeEscapeEnter", {"\x1b", "\x1b", "\r"}, U"\x1b\x1b\r"},
                    CodeCase{"Utf8Letters", {"åöa"}, U"åöa"},
                    CodeCase{"EuroSign", {"€€€"}, U"€€€"},
                    CodeCase{"FourByteCharacter", {"\xf0\x9f\x82\xa1" "ab"}, U"\U0001F0A1" "ab"},
                    CodeCase{"CutUtf8", {"\xc3", "ab"}, U"\xdcc3" "ab"},
                    CodeCase{"StrayContinuationByte", {"\x94xy"}, U"\xdc94xy"},
                    CodeCase{"CutSequence", {"\x1b[1", "abc"}, U"abc"}),
    [](const testing::TestParamInfo<CodeCase>& info) { return std::string(info.param.name); });

// F1 asks for the game's menu instead, wherever in the code it comes.
TEST(Keys, FunctionKeyOneStopsTheCode) {
    for (const char* keys : {"\x1bOP", "a\x1b[11~", "ab\x1b[[A"}) {
        resetAll();
        scriptType(keys);
        Code code{};
        EXPECT_FALSE(readCode(code)) << keys;
        EXPECT_EQ(scriptUnread(), 0u) << keys;
    }
}

TEST(Keys, OnATerminalALineFeedTypedLaterIsAKeyOfItsOwn) {
    resetAll(1, true);
    scriptType("\r");
    scriptPause();
    scriptType("\nab");
    EXPECT_EQ(codeCharacters(typeCode()), U"\r\ra");
}

struct TypeaheadCase {
    const char* name;
    bool terminal;
    std::u32string code;
};

class Typeahead : public testing::TestWithParam<TypeaheadCase> {};

// Keys that wait when a code is asked are thrown away on a terminal; from a
// pipe every byte counts, in order.
TEST_P(Typeahead, BeforeACodeIsThrownAwayOnlyOnATerminal) {
    resetAll(1, GetParam().terminal);
    // Enter pressed twice, and more, at a pause.
    scriptType("\r\rab");
    waitForKey();
    discardTypeahead();
    scriptPause();
    scriptType("xyz");
    EXPECT_EQ(codeCharacters(typeCode()), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Inputs, Typeahead,
                         testing::Values(TypeaheadCase{"Terminal", true, U"xyz"},
                                         TypeaheadCase{"Pipe", false, U"\rab"}),
                         [](const testing::TestParamInfo<TypeaheadCase>& info) { return std::string(info.param.name); });

// The arrows, Home and End in the forms terminals send them; with Alt, or
// with a modifier parameter, a key is only an extended key.
TEST(Keys, ArrowsHomeAndEndAreToldApart) {
    const std::pair<const char*, Key::Move> cases[] = {
        {"\x1b[C", Key::Move::Right}, {"\x1b[D", Key::Move::Left},  {"\x1bOC", Key::Move::Right},
        {"\x1b[A", Key::Move::Up},    {"\x1b[B", Key::Move::Down},  {"\x1b[H", Key::Move::Home},
        {"\x1bOH", Key::Move::Home},  {"\x1b[1~", Key::Move::Home}, {"\x1b[7~", Key::Move::Home},
        {"\x1b[F", Key::Move::End},   {"\x1b[4~", Key::Move::End},  {"\x1b[8~", Key::Move::End},
        {"\x1b[1;5C", Key::Move::None}, {"\x1b\x1b[C", Key::Move::None}, {"\x1b[11~", Key::Move::None},
    };
    for (const auto& [keys, move] : cases) {
        resetAll();
        scriptType(keys);
        const Key key = readKey();
        EXPECT_TRUE(key.extended) << keys + 1;
        EXPECT_EQ(key.move, move) << keys + 1;
    }
}

TEST(Keys, PauseTakesAnExtendedKeyWhole) {
    resetAll();
    scriptType("\x1b[1;5Az");
    waitForKey();
    Key key = readKey();
    EXPECT_EQ(key.character, U'z');
    EXPECT_FALSE(key.extended);
}

TEST(Keys, PauseTakesAFunctionKeyOfTheLinuxConsoleAndAnAltCombinationWhole) {
    for (const char* keys : {"\x1b[[Bz", "\x1b[[Ez", "\x1bxz", "\x1b\xc3\xa4z"}) {
        resetAll();
        scriptType(keys);
        waitForKey();
        Key key = readKey();
        EXPECT_EQ(key.character, U'z') << keys;
        EXPECT_EQ(scriptUnread(), 0u) << keys;
    }
}

// A pasted or piped run of Escapes, however long, is one key, and reading
// it takes no more stack than one.
TEST(Keys, AMillionEscapesAreOneKey) {
    resetAll();
    scriptType(std::string(1000000, '\x1b') + "[11~z");
    const Key key = readKey();
    EXPECT_TRUE(key.extended);
    // F1's sequence after Escapes is Alt with F1, not F1 itself.
    EXPECT_EQ(key.function, 0);
    EXPECT_EQ(readKey().character, U'z');
}

TEST(Keys, EscapesUntilTheWaitAreOneKey) {
    resetAll();
    scriptType("\x1b\x1b\x1b");
    scriptPause();
    scriptType("z");
    EXPECT_TRUE(readKey().extended);
    EXPECT_EQ(readKey().character, U'z');
}

TEST(Keys, SameCharacterAlwaysGivesTheSameKey) {
    resetAll();
    scriptType("ä");
    scriptPause();
    scriptType("ä");
    Key first = readKey();
    Key second = readKey();
    EXPECT_EQ(first.character, second.character);
    EXPECT_EQ(first.character, U'ä');
    EXPECT_EQ(std::string(first.text, first.textLength), "ä");
}

TEST(EndOfInput, EndsEveryKindOfRead) {
    resetAll();
    EXPECT_THROW(readNumber(), EndOfInput);
    resetAll();
    EXPECT_THROW(readKey(), EndOfInput);
    resetAll();
    scriptType("ab");
    EXPECT_THROW(typeCode(), EndOfInput);
    resetAll();
    scriptType("\x1b[");
    EXPECT_THROW(readKey(), EndOfInput);
}

TEST(Output, PiecesAreWrittenInOneWriteWhenTheGameWaits) {
    resetAll();
    scriptType("x");
    print("Spelare ", 3, ": ", -10, "\n");
    print("Val: ");
    // A key typed ahead is taken without a write.
    waitForKey();
    EXPECT_EQ(scriptWriteCount(), 0u);
    print("Nu: ");
    scriptPause();
    scriptType("y");
    waitForKey();
    EXPECT_EQ(scriptWriteCount(), 1u);
    EXPECT_EQ(scriptOutput(), "Spelare 3: -10\nVal: Nu: ");
}

TEST(Output, NumbersTypedAheadAreEchoedInTheWriteBeforeTheWait) {
    resetAll(1, true);
    scriptType("1\n2\n3\n");
    for (int expected : {1, 2, 3}) EXPECT_EQ(readNumber(), expected);
    EXPECT_EQ(scriptWriteCount(), 0u);
    EXPECT_THROW(readNumber(), EndOfInput);
    EXPECT_EQ(scriptWriteCount(), 1u);
    EXPECT_EQ(scriptOutput(), "1\n2\n3\n");
}

// Input that never makes the game wait must not pile the output up.
TEST(Output, ALongRunWithoutAWaitGoesOutInBoundedPieces) {
    resetAll();
    // Wide enough that no line is broken.
    scriptWindow(24, 100);
    const std::string line(99, 'x');
    std::string expected;
    for (int i = 0; i < 2000; ++i) {
        print(line, "\n");
        expected += line + "\n";
    }
    EXPECT_GE(scriptWriteCount(), 5u);
    EXPECT_LE(scriptWriteCount(), 7u);
    flushOutput();
    EXPECT_EQ(scriptOutput(), expected);
}

TEST(Output, ClearIsTheScriptedTerminalsOwn) {
    resetAll();
    clearScreen();
    flushOutput();
    EXPECT_EQ(scriptOutput(), kScriptClear);
}

struct ResumeCase {
    const char* name;
    bool secretShown;
    bool locked;
    // Stopped and resumed; else the window changed its size.
    bool stopped;
};

class Resume : public testing::TestWithParam<ResumeCase> {};

// Back from Ctrl+Z: a secret behind a lock is asked for again before the
// screen is drawn again; anything else, and any screen after a change of
// the window's size, is drawn again at once.
TEST_P(Resume, AsksForALockedSecretBeforeDrawingItAgain) {
    resetAll(1, true);
    clearScreen();
    print("hand: 1 2 3 4\n");
    if (GetParam().secretShown) showingSecret();
    print("card: ");
    int asked = 0;
    Key key;
    {
        const SecretLock lock(GetParam().locked ? std::function<void()>([&] {
            ++asked;
            clearScreen();
            print("code: ");
            waitForKey();
        })
                                                : nullptr);
        flushOutput();
        if (GetParam().stopped) {
            scriptResume();
        } else {
            scriptResize(24, 80);
        }
        // The code is typed once its prompt is up.
        scriptPause();
        scriptType(GetParam().secretShown && GetParam().locked && GetParam().stopped ? "cz" : "z");
        key = readKey();
    }
    EXPECT_EQ(key.character, U'z');
    const bool asks = GetParam().secretShown && GetParam().locked && GetParam().stopped;
    const std::string screen = std::string(kScriptClear) + "hand: 1 2 3 4\ncard: ";
    const std::string redrawn = asks ? std::string(kScriptClear) + "code: " + screen : screen;
    EXPECT_EQ(asked, asks ? 1 : 0);
    EXPECT_EQ(scriptOutput(), screen + redrawn);
    EXPECT_EQ(scriptSecretShown(), GetParam().secretShown);
}

INSTANTIATE_TEST_SUITE_P(Screens, Resume,
                         testing::Values(ResumeCase{"LockedSecret", true, true, true},
                                         ResumeCase{"SecretWithoutALock", true, false, true},
                                         ResumeCase{"LockWithoutASecret", false, true, true},
                                         ResumeCase{"Neither", false, false, true},
                                         ResumeCase{"ResizeAtALockedSecret", true, true, false}),
                         [](const testing::TestParamInfo<ResumeCase>& info) { return std::string(info.param.name); });

struct WrapCase {
    const char* name;
    int columns;
    std::string text;
    std::string shown;
};

class Wrapping : public testing::TestWithParam<WrapCase> {};

// A terminal narrower than a line gets it broken before the word that would
// run past its edge; a word wider than the window is cut at the edge.
TEST_P(Wrapping, BreaksBetweenWords) {
    resetAll();
    scriptWindow(24, GetParam().columns);
    print(GetParam().text);
    flushOutput();
    EXPECT_EQ(scriptOutput(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, Wrapping,
    testing::Values(WrapCase{"FitsExactly", 10, "0123456789\nab", "0123456789\nab"},
                    WrapCase{"WordMovesDown", 10, "abc defg hij\n", "abc defg\nhij\n"},
                    WrapCase{"BlanksBeforeTheBreakDropped", 8, "abc    defgh", "abc\ndefgh"},
                    WrapCase{"BlankAtTheEdgeBreaks", 4, "abcd efg", "abcd\nefg"},
                    WrapCase{"LongWordCut", 4, "abcdefghij", "abcd\nefgh\nij"},
                    WrapCase{"WidthCountsCharacters", 6, "åäö åäö", "åäö\nåäö"},
                    WrapCase{"EscapesTakeNoColumn", 6, "\x1b[Habc de", "\x1b[Habc de"}),
    [](const testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

// Colour marks break as the plain text would: a mark takes no column and
// never splits a word.
INSTANTIATE_TEST_SUITE_P(
    ColourMarks, Wrapping,
    testing::Values(WrapCase{"MarkTakesNoColumn", 6, "\x1b[1mabc\x1b[0m de", "\x1b[1mabc\x1b[0m de"},
                    WrapCase{"MarkInsideAWordKeepsItWhole", 8, "abcd ef\x1b[31m:gh\x1b[0m",
                             "abcd\nef\x1b[31m:gh\x1b[0m"},
                    WrapCase{"MarkedWordMovesDownWhole", 8, "abcd \x1b[31mefgh\x1b[0m",
                             "abcd\n\x1b[31mefgh\x1b[0m"}),
    [](const testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

// The column carries over from one write to the next, as typed characters
// are echoed one at a time.
TEST(Output, BreaksCountWhatWasWrittenBefore) {
    resetAll();
    scriptWindow(24, 8);
    print("Val: ");
    flushOutput();
    print("abcd");
    flushOutput();
    EXPECT_EQ(scriptOutput(), "Val: \nabcd");
}

// A resize while the game waits draws the screen again, broken for the new
// width, typed characters included; the read goes on.
TEST(Output, AResizeDrawsTheScreenAgainForItsWidth) {
    resetAll(1, true);
    clearScreen();
    print("one two three four\nnumber: ");
    scriptType("1");
    scriptResize(24, 10);
    scriptType("2\r");
    EXPECT_EQ(readNumber(), 12);
    flushOutput();
    EXPECT_EQ(scriptOutput(), std::string(kScriptClear) + "one two three four\nnumber: 1" + std::string(kScriptClear) +
                                  "one two\nthree four\nnumber: 12\n");
}

}  // namespace
