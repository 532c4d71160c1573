// The command line of the built game: help, version, the seed, and every
// mistake, with the standard streams as pipes and as a terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "cards/cards.h"
#include "cards/pile.h"
#include "child.h"
#include "first_cards.h"
#include "store/kept_games.h"
#include "store/record.h"

namespace {

// What one run of the game left behind: how it ended and the text of each stream, kept apart so
// that a test can demand that one of them is empty.
struct GameRun {
    // Stays -1 when the pipes could not be made, so a run that never started cannot pass for
    // status 0.
    int status = -1;
    std::string out;
    std::string err;
};

// The game with the arguments, the input on a pipe, and its two output
// streams captured apart.
GameRun runGame(const std::vector<std::string>& args, const std::string& input = "",
               const std::vector<std::string>& environment = {}, const char* program = KARBUNGA_BINARY) {
    // In each pair, [0] is the end to read from and [1] the end to write to: the game reads in[0]
    // and writes out[1] and err[1], the test holds the other three.
    int in[2], out[2], err[2];
    GameRun run;
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return run;
    pid_t pid = fork();
    if (pid == 0) {
        // From here to execGame the code runs in the child alone. The standard streams are put in
        // place first, and the originals closed after.
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        // All six ends go, in[1] above all: a game holding the writing end of its own input would
        // never see that input end.
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
        // The language is the test's to choose, not the machine's.
        for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) unsetenv(variable);
        // putenv keeps the pointer instead of copying the text; the strings live in the vector
        // until the game replaces the process, so that is enough. It comes after the clearing
        // above, so that a test's own LANG or LC_ALL stays. With glibc, a name without "=" removes
        // the variable.
        for (const std::string& variable : environment) putenv(const_cast<char*>(variable.c_str()));
        // Does not return: if the game cannot be started the child ends with 127, which the test
        // then sees as the status.
        execGame(args, program);
    }
    // The parent lets go of the child's ends. Its copy of out[1] matters most: while a writing end
    // is open anywhere, readAll waits for more and never returns.
    close(in[0]);
    close(out[1]);
    // A game that exits at once never reads its input.
    signal(SIGPIPE, SIG_IGN);
    // Needed for the same reason before standard error is read to its end.
    close(err[1]);
    // The whole input is written before any output is read, so it has to fit in the pipe or be
    // consumed meanwhile. The longest keys put together in these tests, 400 rounds of three bytes,
    // come to about 1200 bytes.
    ssize_t written = write(in[1], input.data(), input.size());
    (void)written;
    // Marks the end of the input. Without it a game asking for one more key would wait for ever,
    // and so would the reading below.
    close(in[1]);
    // Standard error is small; read it after standard output has ended.
    run.out = readAll(out[0]);
    run.err = readAll(err[0]);
    close(out[0]);
    close(err[0]);
    int status = 0;
    // Waiting comes after both streams have been read to their end, so the game cannot be stuck on
    // a full pipe while the test waits for it to finish.
    waitpid(pid, &status, 0);
    // An exit status is at most 255, so adding 1000 keeps a death by signal apart from it: an
    // abort, signal 6, gives 1006 and can match no status that a test expects.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    return run;
}

// The Swedish line that ends most messages about a mistake. Rows that leave it out, as those for a
// person's name, demand that it is absent, since standard error is compared whole.
const std::string kTryHelp = "Försök med \"karbunga77 --help\" för mer information.\n";

// One command line and what has to come of it. A row fills in either err, for a mistake, or
// outStart, for a run that prints or plays.
struct ArgumentCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    // The whole of standard error, or, when empty, standard output starts
    // with this.
    std::string err;
    // An empty string is the start of any text, so for a row with a mistake this checks nothing;
    // that standard output is empty is checked apart.
    std::string outStart;
};

class Arguments : public testing::TestWithParam<ArgumentCase> {};

// Runs one row and checks status, standard error and the start of standard output, then that
// neither stream holds an escape character, which also proves that a typed one was not passed on.
TEST_P(Arguments, StatusAndBothStreams) {
    const ArgumentCase& expected = GetParam();
    // The same keys go to every row. A command line that is refused has no use for them; one that
    // plays finds its input ended after two lines and must still finish with status 0.
    GameRun run = runGame(expected.args, "1\n2\n");
    EXPECT_EQ(run.status, expected.status);
    EXPECT_EQ(run.err, expected.err);
    // rfind from position 0 can match nowhere but at the very start, so this asks whether the
    // output begins with outStart without searching the rest.
    EXPECT_EQ(run.out.rfind(expected.outStart, 0), 0u) << run.out;
    if (!expected.err.empty()) {
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos);
}

// The first line is enough to know the help by, so the rest of it can change without touching the
// table.
const char* const kHelpStart = "Användning: karbunga77 [FLAGGA]...\n";

// Limits are tried from both sides: seed 4294967295 plays and 4294967296 is refused, 7 computers
// play and 8 are refused. Lengths count bytes, not characters: 30 letters and "åä" are 32
// characters but 30 + 2 + 2 = 34 bytes, over the limit of 32. Some literals are split in two, as
// "\x9b" "2J€", because a hexadecimal escape would otherwise swallow the digits or letters after
// it. The names become parts of test names, so they have to be unique and without blanks or
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Table, Arguments,
    testing::Values(
        ArgumentCase{"Help", {"--help"}, 0, "", kHelpStart},
        ArgumentCase{"ShortHelp", {"-h"}, 0, "", kHelpStart},
        ArgumentCase{"HelpWinsOverAnOperandAfterIt", {"-h", "foo"}, 0, "", kHelpStart},
        ArgumentCase{"Version", {"--version"}, 0, "", "karbunga77 1.2.4\n"},
        ArgumentCase{"ShortVersion", {"-V"}, 0, "", "karbunga77 1.2.4\n"},
        ArgumentCase{"Operand", {"foo"}, 2, "karbunga77: oväntat argument \"foo\"\n" + kTryHelp, ""},
        ArgumentCase{"UnknownLong", {"--sound"}, 2, "karbunga77: okänd flagga \"--sound\"\n" + kTryHelp, ""},
        ArgumentCase{"UnknownShort", {"-x"}, 2, "karbunga77: okänd flagga \"-x\"\n" + kTryHelp, ""},
        ArgumentCase{"UnknownLongWithValue", {"--sound=loud"}, 2, "karbunga77: okänd flagga \"--sound\"\n" + kTryHelp, ""},
        ArgumentCase{"HelpTakesNoValue", {"--help=yes"}, 2, "karbunga77: flaggan \"--help\" tar inget värde\n" + kTryHelp, ""},
        ArgumentCase{"PrefixOfHelpTakesNoValue", {"--he=1"}, 2, "karbunga77: flaggan \"--he\" tar inget värde\n" + kTryHelp, ""},
        ArgumentCase{"ColonIsNoOption", {"-:"}, 2, "karbunga77: okänd flagga \"-:\"\n" + kTryHelp, ""},
        ArgumentCase{"DashesAlone", {"--=1"}, 2, "karbunga77: okänd flagga \"--\"\n" + kTryHelp, ""},
        ArgumentCase{"SlashQuestionIsAnOperandHere", {"/?"}, 2, "karbunga77: oväntat argument \"/?\"\n" + kTryHelp, ""},
        ArgumentCase{"SeedWithoutValue", {"--seed"}, 2, "karbunga77: flaggan \"--seed\" kräver ett värde\n" + kTryHelp, ""},
        ArgumentCase{"ShortSeedWithoutValue", {"-s"}, 2, "karbunga77: flaggan \"-s\" kräver ett värde\n" + kTryHelp, ""},
        ArgumentCase{"SeedNotANumber", {"--seed=x"}, 2,
                     "karbunga77: ogiltigt frö \"x\" (ska vara 0-4294967295)\n" + kTryHelp, ""},
        ArgumentCase{"SeedNegative", {"--seed=-1"}, 2,
                     "karbunga77: ogiltigt frö \"-1\" (ska vara 0-4294967295)\n" + kTryHelp, ""},
        ArgumentCase{"SeedTooLarge", {"--seed=99999999999"}, 2,
                     "karbunga77: ogiltigt frö \"99999999999\" (ska vara 0-4294967295)\n" + kTryHelp, ""},
        ArgumentCase{"SeedOneAboveTheTop", {"-s", "4294967296"}, 2,
                     "karbunga77: ogiltigt frö \"4294967296\" (ska vara 0-4294967295)\n" + kTryHelp, ""},
        ArgumentCase{"SeedEmpty", {"--seed="}, 2, "karbunga77: ogiltigt frö \"\" (ska vara 0-4294967295)\n" + kTryHelp, ""},
        ArgumentCase{"SeedWithBlank", {"--seed= 5"}, 2,
                     "karbunga77: ogiltigt frö \" 5\" (ska vara 0-4294967295)\n" + kTryHelp, ""},
        ArgumentCase{"BadSeedAfterAGoodOne", {"-s", "5", "bar"}, 2, "karbunga77: oväntat argument \"bar\"\n" + kTryHelp, ""},
        ArgumentCase{"TurnTimeTooLong", {"--table=fika", "--turn-time=3601"}, 2,
                     "karbunga77: ogiltig betänketid \"3601\" (ska vara 0-3600 sekunder)\n" + kTryHelp, ""},
        ArgumentCase{"TurnTimeNotANumber", {"--table=fika", "--turn-time=1m"}, 2,
                     "karbunga77: ogiltig betänketid \"1m\" (ska vara 0-3600 sekunder)\n" + kTryHelp, ""},
        ArgumentCase{"TipsNeitherYesNorNo", {"--table=fika", "--tips=ja"}, 2,
                     "karbunga77: ogiltigt val av tips \"ja\" (ska vara yes eller no)\n" + kTryHelp, ""},
        ArgumentCase{"TipsWithoutValue", {"--table=fika", "--tips"}, 2,
                     "karbunga77: flaggan \"--tips\" kräver ett värde\n" + kTryHelp, ""},
        ArgumentCase{"TipsWithoutATable", {"--tips=no"}, 2,
                     "karbunga77: flaggan --tips gäller bara med --table\n" + kTryHelp, ""},
        ArgumentCase{"ComputersTooMany", {"--computers=8"}, 2,
                     "karbunga77: ogiltigt antal datorspelare \"8\" (ska vara 0-7)\n" + kTryHelp, ""},
        ArgumentCase{"ComputersNine", {"-c", "9"}, 2,
                     "karbunga77: ogiltigt antal datorspelare \"9\" (ska vara 0-7)\n" + kTryHelp, ""},
        ArgumentCase{"ComputersNotANumber", {"--computers=x"}, 2,
                     "karbunga77: ogiltigt antal datorspelare \"x\" (ska vara 0-7)\n" + kTryHelp, ""},
        ArgumentCase{"ComputersNegative", {"--computers=-1"}, 2,
                     "karbunga77: ogiltigt antal datorspelare \"-1\" (ska vara 0-7)\n" + kTryHelp, ""},
        ArgumentCase{"ComputersWithoutValue", {"--computers"}, 2,
                     "karbunga77: flaggan \"--computers\" kräver ett värde\n" + kTryHelp, ""},
        ArgumentCase{"LevelUnknown", {"--level=expert"}, 2,
                     "karbunga77: ogiltig nivå \"expert\" (ska vara easy, normal eller hard)\n" + kTryHelp, ""},
        ArgumentCase{"LevelIsCaseSensitive", {"-l", "Hard"}, 2,
                     "karbunga77: ogiltig nivå \"Hard\" (ska vara easy, normal eller hard)\n" + kTryHelp, ""},
        // What the user typed never drives the terminal: control bytes, the
        // C1 controls some terminals obey and bytes that are no UTF-8 are
        // shown as \xNN; real characters stay as they are.
        ArgumentCase{"LevelWithEscapeSequence", {"--level=\x1b[2J\xff"}, 2,
                     "karbunga77: ogiltig nivå \"\\x1b[2J\\xff\" (ska vara easy, normal eller hard)\n" + kTryHelp, ""},
        ArgumentCase{"OptionWithBell", {"--col\aour"}, 2, "karbunga77: okänd flagga \"--col\\x07our\"\n" + kTryHelp, ""},
        ArgumentCase{"OperandWithC1ControlAndLetters", {"å\xc2\x9b" "2J€"}, 2,
                     "karbunga77: oväntat argument \"å\\xc2\\x9b2J€\"\n" + kTryHelp, ""},
        ArgumentCase{"SeedWithCutCharacterAndDelete", {"--seed=\xc3\x7f"}, 2,
                     "karbunga77: ogiltigt frö \"\\xc3\\x7f\" (ska vara 0-4294967295)\n" + kTryHelp, ""},
        ArgumentCase{"ComputersAndLevelPlay", {"--computers=7", "--level=hard"}, 0, "", "Karbunga 77 :: Meny\n"},
        ArgumentCase{"ShortComputersAndLevelPlay", {"-c0", "-leasy"}, 0, "", "Karbunga 77 :: Meny\n"},
        ArgumentCase{"SeedAtTheTopPlays", {"--seed=4294967295"}, 0, "", "Karbunga 77 :: Meny\n"},
        ArgumentCase{"SeedZeroPlays", {"-s0"}, 0, "", "Karbunga 77 :: Meny\n"},
        ArgumentCase{"NoOptionsPlays", {}, 0, "", "Karbunga 77 :: Meny\n"},
        // Every test program has a state folder of its own, empty.
        ArgumentCase{"StatsWithoutResults", {"--stats"}, 0, "", "Inga resultat mot datorn ännu.\n"},
        ArgumentCase{"ShortStatsAfterOtherOptions", {"-c3", "-S"}, 0, "", "Inga resultat mot datorn ännu.\n"},
        ArgumentCase{"StatsTakesNoValue", {"--stats=all"}, 2,
                     "karbunga77: flaggan \"--stats\" tar inget värde\n" + kTryHelp, ""},
        ArgumentCase{"StatsAfterAMistakeIsAMistake", {"--stats", "--level=x"}, 2,
                     "karbunga77: ogiltig nivå \"x\" (ska vara easy, normal eller hard)\n" + kTryHelp, ""},
        ArgumentCase{"TableNameWithBlank", {"--table=fika bord"}, 2,
                     "karbunga77: ogiltigt bordsnamn \"fika bord\" (1-32 byte: bokstäver, siffror, - och _)\n" + kTryHelp,
                     ""},
        ArgumentCase{"TableNameTooLong", {"-t", std::string(33, 'a')}, 2,
                     "karbunga77: ogiltigt bordsnamn \"" + std::string(33, 'a') +
                         "\" (1-32 byte: bokstäver, siffror, - och _)\n" + kTryHelp,
                     ""},
        ArgumentCase{"TableNameWithEscape", {"--table=\x1b[2J"}, 2,
                     "karbunga77: ogiltigt bordsnamn \"\\x1b[2J\" (1-32 byte: bokstäver, siffror, - och _)\n" + kTryHelp, ""},
        ArgumentCase{"AllowWithEmptyUser", {"-tfika", "--allow=anna,"}, 2,
                     "karbunga77: ogiltig lista av användare \"anna,\"\n" + kTryHelp, ""},
        ArgumentCase{"TableNameEmpty", {"--table="}, 2,
                     "karbunga77: ogiltigt bordsnamn \"\" (1-32 byte: bokstäver, siffror, - och _)\n" + kTryHelp, ""},
        // A name may come from a login's forced command: its line says what
        // is wrong, and only that.
        ArgumentCase{"PersonNameWithEscape", {"-tfika", "--name=\x1b[2J"}, 2,
                     "karbunga77: namnet får inte innehålla styrtecken\n", ""},
        ArgumentCase{"PersonNameTooLong", {"-tfika", "--name=" + std::string(30, 'a') + "åä"}, 2,
                     "karbunga77: namnet är 34 byte långt; det får vara högst 32\n", ""},
        ArgumentCase{"PersonNameWithZeroWidthSpace", {"-tfika", "--name=anna\xe2\x80\x8b"}, 2,
                     "karbunga77: namnet får inte innehålla osynliga tecken eller tecken som vänder text\n", ""},
        ArgumentCase{"PersonNameWithRightToLeftOverride", {"-tfika", "--name=\xe2\x80\xae" "anna"}, 2,
                     "karbunga77: namnet får inte innehålla osynliga tecken eller tecken som vänder text\n", ""},
        ArgumentCase{"PersonNameNotUtf8", {"-tfika", "--name=\xff"}, 2, "karbunga77: namnet är inte UTF-8\n", ""},
        ArgumentCase{"TableOfAnotherUserWithBadName", {"--table=fika@a/b"}, 2,
                     "karbunga77: ogiltigt användarnamn \"a/b\" efter @\n" + kTryHelp, ""},
        ArgumentCase{"TableOfNobody", {"--table=fika@"}, 2,
                     "karbunga77: ogiltigt användarnamn \"\" efter @\n" + kTryHelp, ""},
        ArgumentCase{"TableNameWithPunctuation", {"--table=kväll!"}, 2,
                     "karbunga77: ogiltigt bordsnamn \"kväll!\" (1-32 byte: bokstäver, siffror, - och _)\n" + kTryHelp,
                     ""},
        ArgumentCase{"AllowWithBadGroup", {"-tfika", "--allow=anna,@"}, 2,
                     "karbunga77: ogiltig lista av användare \"anna,@\"\n" + kTryHelp, ""},
        ArgumentCase{"LanguageUnknown", {"--language=de"}, 2,
                     "karbunga77: ogiltigt språk \"de\" (ska vara sv eller en)\n" + kTryHelp, ""},
        ArgumentCase{"LanguageEnglishForItsOwnMistakes", {"--language=en", "--level=x"}, 2,
                     "karbunga77: invalid level \"x\" (must be easy, normal or hard)\n"
                     "Try \"karbunga77 --help\" for more information.\n",
                     ""},

        ArgumentCase{"NameWithoutTable", {"--name=anna"}, 2,
                     "karbunga77: flaggorna --name, --allow och --socket gäller bara med --table\n" + kTryHelp, ""},
        ArgumentCase{"TurnTimeWithoutTable", {"--turn-time=30"}, 2,
                     "karbunga77: flaggan --turn-time gäller bara med --table\n" + kTryHelp, ""},
        ArgumentCase{"WatchWithoutTable", {"--watch", "--computers=2"}, 2,
                     "karbunga77: flaggan --watch gäller bara med --table\n" + kTryHelp, ""},
        ArgumentCase{"WatchTakesNoValue", {"--watch=yes", "-tfika"}, 2,
                     "karbunga77: flaggan \"--watch\" tar inget värde\n" + kTryHelp, ""},
        ArgumentCase{"ColourUnknown", {"--color=red"}, 2,
                     "karbunga77: ogiltigt val av färg \"red\" (ska vara auto, always eller never)\n" + kTryHelp, ""},
        ArgumentCase{"ColourIsCaseSensitive", {"--colour=Always"}, 2,
                     "karbunga77: ogiltigt val av färg \"Always\" (ska vara auto, always eller never)\n" + kTryHelp,
                     ""},
        ArgumentCase{"ColourWithoutValue", {"--color"}, 2,
                     "karbunga77: flaggan \"--color\" kräver ett värde\n" + kTryHelp, ""},
        ArgumentCase{"NamesWithAnEmptyOne", {"--names=Anna,"}, 2,
                     "karbunga77: ogiltiga namn i --names: namn 2 är tomt\n" + kTryHelp, ""},
        ArgumentCase{"NamesPlay", {"--names=Anna,Bo"}, 0, "", "Karbunga 77 :: Meny\n"},
        ArgumentCase{"ColourNeverPlays", {"--colour=never"}, 0, "", "Karbunga 77 :: Meny\n"},
        ArgumentCase{"ColourAutoPlaysWithoutColourInAPipe", {"--color=auto"}, 0, "", "Karbunga 77 :: Meny\n"}),
    [](const testing::TestParamInfo<ArgumentCase>& info) { return std::string(info.param.name); });

// --language wins over the environment, either way, and its abbreviation
// and a value in the next word count too.
TEST(Arguments, LanguageOptionOverTheEnvironment) {
    // LANGUAGE=en alone would give an English message, so Swedish here can come from nothing but
    // the option.
    GameRun swedish = runGame({"--lang", "sv", "--level=x"}, "", {"LANGUAGE=en"});
    EXPECT_EQ(swedish.err, "karbunga77: ogiltig nivå \"x\" (ska vara easy, normal eller hard)\n" + kTryHelp);
    // The language option stands after the mistake and still decides the language of the message,
    // so a complaint cannot be worded before the whole command line has been looked through for
    // it.
    GameRun english = runGame({"--level=x", "--language=en"}, "", {"LANG=sv_SE.UTF-8"});
    // Just the first line is compared; the pointer to the help after it is left to the table
    // above.
    EXPECT_EQ(english.err.substr(0, english.err.find('\n')), "karbunga77: invalid level \"x\" (must be easy, normal or hard)");
    GameRun help = runGame({"--help", "--language=en"});
    EXPECT_NE(help.out.find("--language=LANG"), std::string::npos) << help.out;
}

// What the game writes when its output is a pseudo-terminal, the input
// typed there too, with the environment set ("NAME=value", or "NAME" alone
// to unset it).
std::string runOnTerminal(const std::vector<std::string>& args, const std::string& input,
                          const std::vector<std::string>& environment) {
    // The test keeps the master, as a terminal window would, and the game gets the slave as its
    // terminal.
    int master = -1, slave = -1;
    // 24 rows and 80 columns: without a size given, the new terminal would report zero for both.
    winsize size{24, 80, 0, 0};
    // An empty result makes the caller fail where it looks for a heading, so a machine without
    // pseudo-terminals does not pass unnoticed.
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) return "";
    pid_t pid = fork();
    if (pid == 0) {
        // The child must not hold the master as well, or the terminal would not hang up when the
        // test closes its own copy.
        close(master);
        // A process can take a controlling terminal only as the leader of a session that has none,
        // so setsid has to come before the ioctl below.
        setsid();
        ioctl(slave, TIOCSCTTY, 0);
        // Standard output and standard error both go to the terminal, so the text returned holds
        // the two mixed in the order written.
        for (int fd : {0, 1, 2}) dup2(slave, fd);
        for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) unsetenv(variable);
        // After the clearing above, so that a case can set the language itself. A bare name, as
        // "NO_COLOR", removes a variable the machine may have set.
        for (const std::string& variable : environment) putenv(const_cast<char*>(variable.c_str()));
        execGame(args);
    }
    // Reading from the master ends only when no process has the slave open, so the parent's copy
    // has to go before the loop.
    close(slave);
    // Everything is typed before the game has asked for it; the terminal keeps it until it is
    // read.
    ssize_t written = write(master, input.data(), input.size());
    (void)written;
    std::string shown;
    char buffer[4096];
    pollfd ready{master, POLLIN, 0};
    // The terminal reports an error once the game has ended and closed it.
    while (poll(&ready, 1, 10000) > 0) {
        // On Linux this fails, rather than returning zero, once the last slave is closed; both end
        // the loop. A game that stays silent for ten seconds ends it too, through poll.
        ssize_t got = read(master, buffer, sizeof buffer);
        if (got <= 0) break;
        shown.append(buffer, static_cast<std::size_t>(got));
    }
    // Closed before the waiting: this hangs up the terminal, which tells a game still sitting
    // there after the ten seconds that it is gone. The other way round, waitpid could block for
    // good.
    close(master);
    waitpid(pid, nullptr, 0);
    // The terminal ends its lines with CR LF.
    std::string text;
    // Leaves out a CR only where LF follows, so "a\r\nb" becomes "a\nb" and a lone CR stays. At
    // the last byte compare sees one character, which cannot equal the pair.
    for (std::size_t at = 0; at < shown.size(); ++at) {
        if (shown.compare(at, 2, "\r\n") != 0) text.push_back(shown[at]);
    }
    return text;
}

// One choice of options, environment and kind of output, with the answer whether headings are to
// be coloured.
struct ColourCase {
    const char* name;
    std::vector<std::string> args;
    // "NAME=value" sets a variable and "NAME" alone removes it. The rows say something of both
    // TERM and NO_COLOR, so the result does not hang on the machine's own settings.
    std::vector<std::string> environment;
    // True runs the game on a pseudo-terminal, false on pipes.
    bool terminal;
    bool coloured;
};

class ColourOutput : public testing::TestWithParam<ColourCase> {};

// The menu and the About screen: coloured headings where colour is wanted,
// and otherwise today's bytes with no escape sequence but the clear.
TEST_P(ColourOutput, CarriesColourOnlyWhereWanted) {
    // Both kinds of output get the same keys: 3 for the About screen, x to leave it, then 4 in the
    // menu. From the pipes standard output alone is taken.
    const ColourCase& param = GetParam();
    const std::string input = "3\nx4\n";
    const std::string shown = param.terminal ? runOnTerminal(param.args, input, param.environment)
                                             : runGame(param.args, input, param.environment).out;
    // Comes first because the checks for missing colour would all pass on an empty text, as when
    // no terminal could be opened.
    ASSERT_NE(shown.find("Karbunga 77 :: Om"), std::string::npos) << shown;
    // Comparing "was it found" with the flag checks both ways in one line: a coloured heading has
    // to be there when wanted and must be missing when not. The sequences are bold on and reset.
    EXPECT_EQ(shown.find("\x1b[1mKarbunga 77 :: Meny\x1b[0m\n") != std::string::npos, param.coloured) << shown;
    EXPECT_EQ(shown.find("\x1b[1mKarbunga 77 :: Om\x1b[0m\n") != std::string::npos, param.coloured) << shown;
    // On a terminal the clearing of the screen is an escape sequence too, so a plain run is
    // checked for the reset alone.
    if (!param.coloured) {
        EXPECT_EQ(shown.find("\x1b[0m"), std::string::npos) << shown;
    }
    // In a pipe without colour not even the clear is written, so here any escape character at all
    // is a failure.
    if (!param.terminal && !param.coloured) {
        EXPECT_EQ(shown.find('\x1b'), std::string::npos) << shown;
    }
}

// What the rows settle: the option beats both NO_COLOR and TERM, the last of several options
// counts, and without "always" a pipe, TERM=dumb or a missing TERM means no colour. NO_COLOR has
// to hold something to count: "NO_COLOR=1" turns colour off, "NO_COLOR=" does not.
INSTANTIATE_TEST_SUITE_P(
    Table, ColourOutput,
    testing::Values(
        ColourCase{"TerminalByDefault", {}, {"TERM=xterm", "NO_COLOR"}, true, true},
        ColourCase{"TerminalAuto", {"--color=auto"}, {"TERM=xterm-256color", "NO_COLOR"}, true, true},
        ColourCase{"TerminalWithNoColour", {}, {"TERM=xterm", "NO_COLOR=1"}, true, false},
        ColourCase{"TerminalWithNoColourEmpty", {}, {"TERM=xterm", "NO_COLOR="}, true, true},
        ColourCase{"DumbTerminal", {}, {"TERM=dumb", "NO_COLOR"}, true, false},
        ColourCase{"TerminalWithoutTerm", {}, {"TERM", "NO_COLOR"}, true, false},
        ColourCase{"TerminalNever", {"--color=never"}, {"TERM=xterm", "NO_COLOR"}, true, false},
        ColourCase{"TerminalAlwaysDespiteNoColour", {"--colour=always"}, {"TERM=xterm", "NO_COLOR=1"}, true, true},
        ColourCase{"DumbTerminalAlways", {"--color=always"}, {"TERM=dumb", "NO_COLOR"}, true, true},
        ColourCase{"LastChoiceCounts", {"--color=always", "--color=never"}, {"TERM=xterm", "NO_COLOR"}, true, false},
        ColourCase{"Pipe", {}, {"TERM=xterm", "NO_COLOR"}, false, false},
        ColourCase{"PipeAuto", {"--colour=auto"}, {"TERM=xterm", "NO_COLOR"}, false, false},
        ColourCase{"PipeAlways", {"--color=always"}, {"TERM=xterm", "NO_COLOR"}, false, true},
        ColourCase{"PipeNever", {"--color=never"}, {"TERM=xterm", "NO_COLOR"}, false, false}),
    [](const testing::TestParamInfo<ColourCase>& info) { return std::string(info.param.name); });

// Looks for the bare words, so the text around them is free to change; the word that is missing is
// named in the failure.
TEST(Arguments, HelpNamesEveryOptionAndTheManualPage) {
    GameRun run = runGame({"--help"});
    for (const char* word : {"--turn-time=", "--tips=yes|no", "--computers=N", "--level=", "easy", "normal", "hard", "--seed=N", "--stats", "--help", "--version",
                             "man karbunga77", "printf"}) {
        EXPECT_NE(run.out.find(word), std::string::npos) << word;
    }
}

// Help and the version report a full disk as the game does, not success,
// with the reason in the game's language.
TEST(Arguments, HelpAndVersionReportAFailedWrite) {
    // Four runs in all, each language with each of the two options.
    for (const char* language : {"sv", "en"}) {
    for (const char* arg : {"--help", "--version"}) {
        // Standard error alone is captured: standard output goes to the full device, so there is
        // nothing to read from it.
        int err[2];
        ASSERT_EQ(pipe(err), 0);
        pid_t pid = fork();
        if (pid == 0) {
            // On Linux every write to /dev/full fails as if the disk had no space left, so no real
            // disk has to be filled.
            const int full = open("/dev/full", O_WRONLY);
            dup2(full, 1);
            dup2(err[1], 2);
            close(err[0]);
            // LANGUAGE comes before the locale variables in the game's choice, so the ones
            // inherited from the machine need no clearing here.
            setenv("LANGUAGE", language, 1);
            execGame({arg});
        }
        // While the parent held this end, readAll below would never reach the end of the pipe.
        close(err[1]);
        const std::string written = readAll(err[0]);
        close(err[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        // The exit status on the next line means something only for a child that exited by itself,
        // hence an assertion that stops here.
        ASSERT_TRUE(WIFEXITED(status)) << arg;
        EXPECT_EQ(WEXITSTATUS(status), 1) << arg;
        EXPECT_EQ(written, std::string(language) == "sv" ? "karbunga77: kan inte skriva: Inget utrymme kvar på enheten\n"
                                                          : "karbunga77: cannot write: No space left on device\n")
            << arg;
    }
    }
}

// Informational and error runs on a terminal: nothing but their text is
// written, and the terminal's mode is never changed.
TEST(Arguments, NeverTouchTheTerminal) {
    // Two runs that only inform and two that are refused; none of them has a reason to set up the
    // screen or the keyboard.
    for (const char* arg : {"--help", "--version", "--seed=x", "foo"}) {
        int master = -1, slave = -1;
        winsize size{24, 80, 0, 0};
        ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
        // The mode is read before the game starts and again after it has ended. The parent keeps
        // the slave open in between, so both readings are of the same terminal.
        termios before{};
        tcgetattr(slave, &before);
        pid_t pid = fork();
        if (pid == 0) {
            close(master);
            for (int fd : {0, 1, 2}) dup2(slave, fd);
            execGame({arg});
        }
        int status = 0;
        // The game is waited for before a byte is read, so what it writes has to fit in the
        // terminal's own buffer. That holds for these short texts; a longer one would block the
        // game and this line with it.
        waitpid(pid, &status, 0);
        termios after{};
        tcgetattr(slave, &after);
        close(slave);
        std::string shown;
        char buffer[4096];
        pollfd ready{master, POLLIN, 0};
        // The game has ended by now and its text is already waiting, so 50 milliseconds are enough
        // where runOnTerminal allows ten seconds.
        while (poll(&ready, 1, 50) > 0) {
            ssize_t got = read(master, buffer, sizeof buffer);
            if (got <= 0) break;
            shown.append(buffer, static_cast<std::size_t>(got));
        }
        close(master);
        EXPECT_TRUE(WIFEXITED(status)) << arg;
        // Without this the check for escape characters would pass for a run that wrote nothing.
        EXPECT_FALSE(shown.empty()) << arg;
        EXPECT_EQ(shown.find('\x1b'), std::string::npos) << arg;
        // The local flags hold echo and line by line input, the input flags the handling of CR and
        // LF: what a game reading single keys would change, and what would show if it did not put
        // them back.
        EXPECT_EQ(after.c_lflag, before.c_lflag) << arg;
        EXPECT_EQ(after.c_iflag, before.c_iflag) << arg;
    }
}

// A game for two, both with the code "abc", up to the first hand shown.
const std::string kToFirstHand = "1\n2\nabcabcabcabcabc";

// Compares two runs of one seed and one set of keys byte for byte.
TEST(Seed, SameSeedAndKeysGiveTheSameSession) {
    const std::string keys = kToFirstHand + "1\n x4\n";
    GameRun first = runGame({"--seed=20261216"}, keys);
    // The seed is given as a long option in one run and a short one in the other, so both
    // spellings have to lead to the same game.
    GameRun second = runGame({"-s", "20261216"}, keys);
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(first.out, second.out);
    // Equal outputs would prove little if both runs had stopped early; this shows that a card was
    // laid.
    EXPECT_NE(first.out.find("Du lade "), std::string::npos);
}

// Everything the computers do has to follow from the seed for this to hold: a choice that took the
// time or the system's randomness into account would make the two outputs part.
TEST(Seed, AGameWithComputersReplaysExactly) {
    // One person against two computers at each level: no codes, card 1
    // every time, a key after every screen. The quick levels play to the
    // end; the hard one, which thinks for milliseconds a card, a few rounds.
    for (const char* level : {"easy", "normal", "hard"}) {
        // Decides both how many keys are typed and whether the end of the game is demanded.
        const bool wholeGame = std::string(level) != "hard";
        std::string keys = "1\n1\n";
        // Each round is three bytes: card 1, Enter and a key for the screen after it. 400 rounds
        // are meant to outlast a game; with 5 the input ends in the middle of one, and the status
        // must be 0 all the same.
        for (int card = 0; card < (wholeGame ? 400 : 5); ++card) keys += "1\n ";
        const std::vector<std::string> args = {"--seed=99", "--computers=2", std::string("--level=") + level};
        GameRun first = runGame(args, keys);
        GameRun second = runGame(args, keys);
        EXPECT_EQ(first.status, 0);
        EXPECT_EQ(first.out, second.out) << level;
        // Seat 3 is the last of the two computers, so a card from it shows that the play got past
        // the person and round the table.
        EXPECT_NE(first.out.find("Spelare 3 (dator) lade "), std::string::npos) << level;
        // The standings prove that the 400 rounds did reach the end of a game.
        if (wholeGame) {
            EXPECT_NE(first.out.find("Ställning\n"), std::string::npos) << level;
        }
    }
}

// Ties the game to the library: the deck is built here from the same seed, and the hand on the
// screen has to be its top cards. If the game drew from its generator before building the deck, or
// dealt in another order, this would fail.
TEST(Seed, FirstHandIsTheDeckTheGeneratorGivesForTheSeed) {
    // 0 and 4294967295 are the ends of the range that --seed accepts.
    for (std::uint32_t seed : {0u, 1u, 77u, 4294967295u}) {
        GameRun run = runGame({"--seed=" + std::to_string(seed)}, kToFirstHand);
        Random random{seed};
        Pile deck;
        buildDeck(deck, random);
        std::string hand = "Dina kort\n----------\n";
        // The first hand is the four topmost cards in a row, not every other card as when dealing
        // round the table. top only looks at a card, so pop has to follow before the next.
        for (int position = 1; position <= 4; ++position) {
            hand += std::to_string(position) + ": " + cardFace(deck.top()) + "\n";
            deck.pop();
        }
        EXPECT_NE(run.out.find(hand), std::string::npos) << "seed " << seed << "\n" << run.out;
    }
}

// The first hand of a game for two, as it was dealt.
std::string firstHand(const std::string& output) {
    // The same heading as in the test above: a change of its text on the screen has to be made in
    // both places.
    const std::string heading = "Dina kort\n----------\n";
    const std::size_t at = output.find(heading);
    // The empty string says that no hand was shown; the caller stops on it.
    if (at == std::string::npos) return "";
    // Takes what lies between the heading and the next blank line. The heading is 21 bytes, so one
    // found at 100 with the blank line at 160 gives the 39 bytes from 121 on.
    return output.substr(at + heading.size(), output.find("\n\n", at) - at - heading.size());
}

// Started without a seed, games deal from the system's randomness, not the
// clock: twenty started within a second or two deal (nearly) all apart.
TEST(Seed, UnseededGamesStartedTogetherDealApart) {
    std::vector<std::string> hands;
    for (int start = 0; start < 20; ++start) {
        hands.push_back(firstHand(runGame({}, kToFirstHand).out));
        // Has to stop the test: runs that failed would all give the same empty hand and be counted
        // as alike, which would blame the randomness.
        ASSERT_FALSE(hands.back().empty());
    }
    int alike = 0;
    // Every pair is compared once, 20 * 19 / 2 = 190 of them, and each equal pair adds one. A
    // single pair may be alike by chance; three equal hands already make three pairs and fail.
    for (std::size_t i = 0; i < hands.size(); ++i) {
        for (std::size_t j = i + 1; j < hands.size(); ++j) alike += hands[i] == hands[j];
    }
    EXPECT_LE(alike, 1);
}

// A file that cannot be opened gives an empty string, so callers who need its content check for
// that. Binary mode keeps the bytes as they are.
std::string fileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The name is that of two files, NAME.keys with the input and NAME.out with the output expected.
struct RecordedSession {
    const char* name;
    // Belongs to the recording: another seed deals other cards, and the recorded keys would no
    // longer fit.
    const char* seed;
};

class RecordedSessions : public testing::TestWithParam<RecordedSession> {};

// Games of people only, through a pipe, as recorded once their screens
// told the table: every byte the same.
TEST_P(RecordedSessions, GamesOfPeopleOnlyAreUnchanged) {
    // The folder's path is compiled in by the build, so the test can be started from any
    // directory.
    const std::string folder = std::string(KARBUNGA_SESSIONS) + "/" + GetParam().name;
    const std::string recorded = fileText(folder + ".out");
    // A recording that is missing or empty is reported here rather than as a difference at byte 0.
    ASSERT_FALSE(recorded.empty());
    const GameRun run = runGame({std::string("--seed=") + GetParam().seed}, fileText(folder + ".keys"));
    EXPECT_EQ(run.status, 0);
    // Given both ends, mismatch stops at the shorter text, so the position is valid also when one
    // output is merely the beginning of the other.
    const auto differ = std::mismatch(run.out.begin(), run.out.end(), recorded.begin(), recorded.end());
    // Not EXPECT_EQ, which would print both sessions whole: the failure gives the place and 200
    // bytes from there.
    EXPECT_TRUE(run.out == recorded) << "first difference at byte " << differ.first - run.out.begin() << ": "
                                     << run.out.substr(differ.first - run.out.begin(), 200);
}

INSTANTIATE_TEST_SUITE_P(People, RecordedSessions,
                         testing::Values(RecordedSession{"two-players", "1"}, RecordedSession{"three-players", "3"},
                                         RecordedSession{"eight-players", "8"}),
                         [](const testing::TestParamInfo<RecordedSession>& info) {
                             // A hyphen is not allowed in a test's name, so "two-players" becomes
                             // "twoplayers".
                             std::string name = info.param.name;
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name;
                         });

// A locale of the character set, made for the test in a folder of its own;
// empty when the machine cannot make it.
std::string makeLocale(const std::string& charset, const std::string& language = "sv_SE") {
    // An array and not a pointer to a literal, since mkdtemp writes the name it chose over the
    // X's.
    char folder[] = "/tmp/karbunga-locale-XXXXXX";
    if (mkdtemp(folder) == nullptr) return "";
    // The folder of the compiled locale has to bear the very name that LC_ALL will ask for, as
    // sv_SE.ISO-8859-1, because the C library looks it up by that name under LOCPATH.
    const std::string name = language + "." + charset;
    const std::string command =
        "localedef -i " + language + " -f " + charset + " " + folder + "/" + name + " >/dev/null 2>&1";
    // localedef may be missing, or the sources it needs; the tests are skipped then, not failed.
    if (std::system(command.c_str()) != 0) return "";
    // The caller gives this to the game as LOCPATH and deletes it afterwards.
    return folder;
}

class Encodings : public testing::TestWithParam<const char*> {};

TEST_P(Encodings, TextIsWrittenAndKeysReadInTheLocalesCharacterSet) {
    const std::string charset = GetParam();
    const std::string folder = makeLocale(charset);
    if (folder.empty()) GTEST_SKIP() << "no sv_SE." << charset << " locale can be made here";
    // LOCPATH makes the C library look in the test's folder, so nothing has to be installed on the
    // machine.
    const std::vector<std::string> environment = {"LOCPATH=" + folder, "LC_ALL=sv_SE." + charset};
    // The rules, then a game for two whose first code is typed in the
    // locale's own bytes: 0xC3 0xA5 is two characters there, not the one
    // they would be in UTF-8, so with the x the code is complete.
    GameRun run = runGame({"--seed=3"}, "2\nxxxx1\n2\n\xc3\xa5x\xc3\xa5x" "abcabc", environment);
    // Removed right after the run and before the checks, none of which needs it.
    std::system(("rm -rf " + folder).c_str());
    EXPECT_EQ(run.status, 0);
    // In these character sets ä is the single byte e4 and å the single byte e5.
    EXPECT_NE(run.out.find("I Karbunga 77 g\xe4ller det att h\xe5lla sig undan"), std::string::npos);
    // The reverse card's arrow does not exist in these character sets and is written as "<->".
    EXPECT_NE(run.out.find("*  5 st <->\n"), std::string::npos);
    // The UTF-8 of å, ä and ö starts with c3, so one such byte would mean text that was not
    // converted. It would also betray the typed code, which holds that byte and must not be shown.
    EXPECT_EQ(run.out.find("\xc3"), std::string::npos);
    EXPECT_EQ(run.out.find("↔"), std::string::npos);
    EXPECT_EQ(run.out.find("Du angav"), std::string::npos);
    EXPECT_NE(run.out.find("Mata in din spelkod (vad du skriver syns INTE): "), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Swedish, Encodings, testing::Values("ISO-8859-1", "ISO-8859-15"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // The hyphens of "ISO-8859-1" have to go, as a test's name cannot
                             // hold them.
                             std::string name = info.param;
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name;
                         });

// A set of variables and whether they lead to English; anything else is expected to be Swedish.
struct LocaleCase {
    const char* name;
    std::vector<std::string> environment;
    bool english;
};

class Languages : public testing::TestWithParam<LocaleCase> {};

// The same short session (the rules, About, a bad choice, a mistake on the
// command line) in the language the variables ask for; Swedish exactly as
// with none set.
TEST_P(Languages, TheVariablesChooseTheLanguage) {
    // 2 opens the rules and four x leaf through their pages, 3 is About and x leaves it, 9 is no
    // choice in the menu and x goes on from the complaint, and 4 is the last choice.
    const std::string keys = "2\nxxxx3\nx9\nx4\n";
    // The reference is made anew with no language variable set, so a change to the Swedish text
    // needs no change here.
    const GameRun swedish = runGame({}, keys);
    const GameRun run = runGame({}, keys, GetParam().environment);
    // The command line is tried apart from the session, since a mistake there is reported before
    // any screen is shown.
    const GameRun mistake = runGame({"--level=x"}, "", GetParam().environment);
    EXPECT_EQ(run.status, 0);
    if (GetParam().english) {
        // The heading of the last page, so the x keys must have brought the rules to their end in
        // English.
        EXPECT_NE(run.out.find("Karbunga 77 :: Rules (Page 4/4)\n"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("Karbunga 77 :: About\n=====================\n"), std::string::npos);
        EXPECT_NE(run.out.find("Invalid choice!"), std::string::npos);
        EXPECT_EQ(mistake.err, "karbunga77: invalid level \"x\" (must be easy, normal or hard)\n"
                               "Try \"karbunga77 --help\" for more information.\n");
    } else {
        // Not merely Swedish but the same bytes as with no variable set.
        EXPECT_EQ(run.out, swedish.out);
        EXPECT_EQ(mistake.err.rfind("karbunga77: ogiltig nivå \"x\"", 0), 0u) << mistake.err;
    }
}

// LANGUAGE is asked before the locale, but only a language the game knows settles it: "fr" with an
// English LC_ALL gives English, "fr" alone gives Swedish. The C locales count as no wish and give
// Swedish too.
INSTANTIATE_TEST_SUITE_P(
    Settings, Languages,
    testing::Values(LocaleCase{"LanguageEn", {"LANGUAGE=en"}, true},
                    LocaleCase{"LcAllBritish", {"LC_ALL=en_GB.UTF-8"}, true},
                    LocaleCase{"LangAmerican", {"LANG=en_US.UTF-8"}, true},
                    LocaleCase{"LanguageOverASwedishLang", {"LANGUAGE=en", "LANG=sv_SE.UTF-8"}, true},
                    LocaleCase{"SwedishLanguageOverAnEnglishLang", {"LANGUAGE=sv", "LANG=en_US.UTF-8"}, false},
                    LocaleCase{"UnknownLanguageFallsToSwedish", {"LANGUAGE=fr"}, false},
                    LocaleCase{"UnknownLanguageThenEnglishLocale", {"LANGUAGE=fr", "LC_ALL=en_US.UTF-8"}, true},
                    LocaleCase{"CLocale", {"LC_ALL=C"}, false},
                    LocaleCase{"CUtf8Locale", {"LANG=C.UTF-8"}, false},
                    LocaleCase{"SwedishLocale", {"LANG=sv_SE.UTF-8"}, false}),
    [](const testing::TestParamInfo<LocaleCase>& info) { return std::string(info.param.name); });

// English in a Latin-1 terminal: the translated text goes out in the
// locale's own set, as the Swedish does.
TEST(Encodings, EnglishTextInALatin1Locale) {
    // The British locale is compiled for the test, as the Swedish ones are; without it the test is
    // skipped.
    const std::string folder = makeLocale("ISO-8859-1", "en_GB");
    if (folder.empty()) GTEST_SKIP() << "no en_GB.ISO-8859-1 locale can be made here";
    const GameRun run = runGame({}, "2\nx", {"LOCPATH=" + folder, "LC_ALL=en_GB.ISO-8859-1"});
    std::system(("rm -rf " + folder).c_str());
    // "of" shows that the text was translated and "<->" that it was fitted to the character set
    // afterwards, both in one line.
    EXPECT_NE(run.out.find("*  5 of <->\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("↔"), std::string::npos);
}

// The tips' rows line up as the terminal shows them: the reverse card's
// "<->" takes three columns in Latin-1, where "↔" took one.
TEST(Encodings, TipsLineUpInALatin1Locale) {
    const std::string folder = makeLocale("ISO-8859-1");
    if (folder.empty()) GTEST_SKIP() << "no sv_SE.ISO-8859-1 locale can be made here";
    // Seed 1 deals seat 1 a reverse card first; F1 opens the menu from a pipe.
    const GameRun run = runGame({"--seed=1"}, "1\n2\nabcabcxyzxyzabc\x1bOP2\n ",
                                {"LOCPATH=" + folder, "LC_ALL=sv_SE.ISO-8859-1"});
    // The keys above start a game for two: abc twice is the first person's code, xyz twice the
    // second's, and abc once more opens the first hand. ESC O P is what a terminal sends for F1.
    std::system(("rm -rf " + folder).c_str());
    const std::size_t tips = run.out.find("Karbunga 77 :: Tips\n");
    ASSERT_NE(tips, std::string::npos) << run.out;
    // The search starts at the tips' heading, since the hand shown before it lists its cards in
    // the same form, "1: " and a face.
    const std::size_t first = run.out.find("\n1: <-> ", tips);
    const std::size_t second = run.out.find("\n2: ", tips);
    ASSERT_NE(first, std::string::npos) << run.out.substr(tips);
    ASSERT_NE(second, std::string::npos);
    // Both positions are those of the line break before the row, so each difference is the
    // distance from it to the percentage. In Latin-1 a byte is a column, so equal distances mean
    // that the column is straight. Padding that counted "<->" as one column would put the first
    // row two off.
    EXPECT_EQ(run.out.find(" %", first) - first, run.out.find(" %", second) - second) << run.out.substr(tips);
}

TEST(Encodings, TheCLocaleKeepsUtf8) {
    // The C locale names no character set that holds å or ä; the text has to come out in UTF-8 all
    // the same, neither replaced nor cut.
    GameRun run = runGame({}, "3\n", {"LC_ALL=C"});
    EXPECT_NE(run.out.find("Detta spel är baserat"), std::string::npos);
}

// A copy of the game beside a catalog of the bytes given: the game reads
// the catalog in locale/ beside itself first.
class GameWithCatalog {
public:
    // Makes a folder of its own with a copy of the game in it and the given bytes where the game
    // looks for its English catalog.
    explicit GameWithCatalog(const std::string& catalog) {
        char folder[] = "/tmp/karbunga-catalog-XXXXXX";
        // Both paths stay empty then: run fails to start the game and gives status 127, and the
        // destructor has nothing to remove.
        if (mkdtemp(folder) == nullptr) return;
        folder_ = folder;
        program_ = folder_ + "/karbunga77";
        // The game is copied, not linked, so that the place it finds itself in is this folder and
        // not the build's.
        std::system(("mkdir -p " + folder_ + "/locale/en/LC_MESSAGES && cp " + KARBUNGA_BINARY + " " + program_).c_str());
        // The stream is a temporary, closed at the end of the statement, so the bytes are in the
        // file before any run. Binary mode and a std::string carry the zero bytes of a catalog
        // through.
        std::ofstream(folder_ + "/locale/en/LC_MESSAGES/karbunga77.mo", std::ios::binary) << catalog;
    }
    ~GameWithCatalog() {
        // Without the test for an empty name the command would be given no folder at all.
        if (!folder_.empty()) std::system(("rm -rf " + folder_).c_str());
    }
    GameRun run(const std::vector<std::string>& args, const std::string& input) const {
        // English is asked for in every run, so Swedish text in the output means that the catalog
        // was not used.
        return runGame(args, input, {"LANGUAGE=en"}, program_.c_str());
    }

private:
    // Owned by the object and deleted with it, so two objects must not share one folder; the
    // catalog has to be in place for as long as run is called.
    std::string folder_;
    std::string program_;
};

// One way to spoil a catalog: cut it, change one word in it, or both.
struct CatalogDamage {
    const char* name;
    // Bytes kept: this many, or, from 0 down, all but this many.
    long keep;
    // A 32-bit word set to the value: at this offset in the header, or in
    // the table of original strings where inOriginals.
    std::size_t word;
    // Written over the four bytes at the place given, in the machine's own byte order.
    std::uint32_t value;
    // The table's place is read from the catalog itself, so these rows stay right when texts are
    // added and the tables move.
    bool inOriginals = false;
};

class DamagedCatalogs : public testing::TestWithParam<CatalogDamage> {};

// A damaged catalog is refused whole: the game speaks Swedish, byte for
// byte as without one, and never crashes or shows bytes from elsewhere.
TEST_P(DamagedCatalogs, LeaveTheGameInSwedish) {
    // Spoils a copy of the built catalog in memory and compares the game that finds it with a
    // Swedish one, in a whole session and in a message about the command line.
    std::string bytes = fileText(KARBUNGA_CATALOG);
    // The cuts and offsets of the table take a real catalog for granted; a missing file, read as
    // empty, stops here.
    ASSERT_GT(bytes.size(), 1000u);
    const CatalogDamage& damage = GetParam();
    // 20 keeps the first 20 bytes, 0 keeps everything and -1 drops the last byte.
    bytes.resize(damage.keep > 0 ? static_cast<std::size_t>(damage.keep) : bytes.size() - static_cast<std::size_t>(-damage.keep));
    std::uint32_t originals = 0;
    // The word at 12 in the header tells where the table of original strings starts. The shortest
    // cut leaves 20 bytes, so bytes 12 to 15 are there in every row.
    std::memcpy(&originals, bytes.data() + 12, 4);
    // An entry in that table is a length and then an offset, four bytes each: with inOriginals,
    // word 0 spoils the first string's length and word 4 its offset.
    const std::size_t where = damage.inOriginals ? originals + damage.word : damage.word;
    // Place 0 means that no word is changed, which is how the rows that only cut are written. The
    // very first word of the file can therefore not be spoiled this way.
    if (where > 0) std::memcpy(bytes.data() + where, &damage.value, 4);
    const GameWithCatalog game(bytes);
    const std::string keys = "2\nxx3\nx9\nx4\n";
    const GameRun swedish = runGame({}, keys);
    const GameRun run = game.run({}, keys);
    EXPECT_EQ(run.status, 0);
    // The reference is the ordinary game with no language set, so one byte of English, or of
    // anything read from outside the catalog, would show.
    EXPECT_EQ(run.out, swedish.out);
    const GameRun mistake = game.run({"--level=x"}, "");
    EXPECT_EQ(mistake.status, 2);
    EXPECT_EQ(mistake.err.rfind("karbunga77: ogiltig nivå \"x\"", 0), 0u) << mistake.err;
}

// Four rows cut the file, in the header, the tables, the strings and at the last byte. The others
// keep its length and make one number point or reach far outside it: the count, the place of each
// table, and the first string's offset and length.
INSTANTIATE_TEST_SUITE_P(
    Catalogs, DamagedCatalogs,
    testing::Values(CatalogDamage{"CutInTheHeader", 20, 0, 0}, CatalogDamage{"CutInTheTables", 300, 0, 0},
                    CatalogDamage{"CutInTheStrings", 4000, 0, 0}, CatalogDamage{"CutInTheLastString", -1, 0, 0},
                    CatalogDamage{"CountPastTheTables", 0, 8, 0x00ffffff},
                    CatalogDamage{"OriginalsOutside", 0, 12, 0xfffffff0},
                    CatalogDamage{"TranslationsOutside", 0, 16, 0x7ffffff0},
                    CatalogDamage{"HashTableOutside", 0, 24, 0xfffffff0},
                    CatalogDamage{"FirstOriginalOutside", 0, 4, 0xfffffff0, true},
                    CatalogDamage{"FirstOriginalTooLong", 0, 0, 0x00ffffff, true}),
    [](const testing::TestParamInfo<CatalogDamage>& info) { return std::string(info.param.name); });

// A translation whose conversions differ from its source's (here "%s%s"
// for "\"%s\"", which would read an argument that is not there) is not
// used: that one text is Swedish, every other English.
TEST(DamagedCatalogs, AMismatchedConversionFallsBackToSwedishForThatTextAlone) {
    std::string bytes = fileText(KARBUNGA_CATALOG);
    // English text, so it is found in the translation and not in the source it belongs to.
    const std::string intact = "invalid level \"%s\" (must";
    const std::size_t at = bytes.find(intact);
    ASSERT_NE(at, std::string::npos);
    // Exactly as long as what it replaces, since "%s" with its quotes is four bytes and so is
    // %s%s. The catalog's lengths and offsets stay true, and nothing but the conversions is wrong
    // with it.
    bytes.replace(at, intact.size(), "invalid level %s%s (must");
    const GameWithCatalog game(bytes);
    const GameRun mistake = game.run({"--level=x"}, "");
    EXPECT_EQ(mistake.status, 2);
    // The two lines come from two texts of the catalog: the first falls back to Swedish, the
    // second is still used.
    EXPECT_EQ(mistake.err, "karbunga77: ogiltig nivå \"x\" (ska vara easy, normal eller hard)\n"
                           "Try \"karbunga77 --help\" for more information.\n");
    // The ordinary game with its own whole catalog is the reference: a session that does not meet
    // the changed text must come out the same to the byte.
    const GameRun english = runGame({}, "3\nx4\n", {"LANGUAGE=en"});
    const GameRun run = game.run({}, "3\nx4\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, english.out);
    EXPECT_NE(run.out.find("Karbunga 77 :: About"), std::string::npos);
}

// Every file under the folder, with its bytes.
std::vector<std::pair<std::string, std::string>> filesUnder(const std::string& folder) {
    // Folders are listed too, with empty bytes, so comparing two lists also reveals a new folder
    // with nothing in it.
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        files.emplace_back(entry.path().string(), entry.is_regular_file() ? fileText(entry.path().string()) : "");
    }
    // A directory is read in no fixed order; sorted, two lists of the same files are equal.
    std::sort(files.begin(), files.end());
    return files;
}

// A record from elsewhere that cannot be replayed gets one line on
// standard error and status 2; the file stays as it was, nothing is moved
// aside, and no folder of the game's is made.
TEST(Replay, ARecordFromElsewhereThatCannotBeReplayedGetsOneLineAndStatusTwo) {
    char folder[] = "/tmp/karbunga77-replay-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string base = folder;
    // The game's own folder for state lies inside base, so whatever it made there would show when
    // base is listed.
    const std::string state = base + "/state";
    ASSERT_EQ(mkdir(state.c_str(), 0700), 0);
    const std::string file = base + "/kept.txt";

    // A small game kept in the middle, a person against two hard computers. The seats and the
    // generator are set before layFirstCards, which is given nothing but the record to work from.
    KeptRecord record;
    record.date = "2026-12-17 21:04";
    record.seats = {KeptSeat{}, KeptSeat{true, Level::Hard, ""}, KeptSeat{true, Level::Hard, ""}};
    record.deal = Random{77};
    layFirstCards(record);
    // The good file that the bad ones are made from; it is also replayed at the end, which proves
    // that the refusals come from the changes and not from the record.
    const std::string good = sealRecord("kept-game", kKeptVersion, keptContent(record));
    std::string flipped = good;
    // Turns over one bit in the middle and leaves the length alone, the smallest damage there can
    // be.
    flipped[flipped.size() / 2] ^= 1;
    KeptRecord cheated = record;
    // Two cards change places and the record is sealed anew further down, so its bytes are intact
    // but the game they tell of is not the one played. It is expected to be called foreign, not
    // damaged.
    std::swap(cheated.cards[0], cheated.cards[1]);
    const std::string damaged = file + " är skadad och kan inte spelas upp.";
    const std::string foreign = file + " är inte ett arkiverat spel.";
    const std::string future = file + " är från en version av spelet som den här inte kan spela upp.";
    // The bytes put in the file and the line they must give.
    struct Case {
        std::string bytes;
        std::string line;
    };
    // Damaged are a flipped bit, half a file and an empty one. Foreign are a text with no seal, a
    // sealed record of another kind and the cheated game. A version one above the present gets a
    // line of its own instead of being called damaged.
    const Case cases[] = {
        {flipped, damaged},
        {good.substr(0, good.size() / 2), damaged},
        {"", damaged},
        {"date,place,seats\n", foreign},
        {sealRecord("results", 1, "result hard 4 5 4 2 2\n"), foreign},
        {sealRecord("kept-game", kKeptVersion, keptContent(cheated)), foreign},
        {sealRecord("kept-game", kKeptVersion + 1, keptContent(record)), future},
    };
    for (const Case& kase : cases) {
        {
            // The braces close the stream before the folder is listed and the game started;
            // truncating leaves nothing of a longer case before it.
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << kase.bytes;
        }
        // Taken after the file is written and before the game runs, so any difference afterwards
        // is the game's doing.
        const auto before = filesUnder(base);
        // The ESC is there for a replay that should not start: it could then be left, and the test
        // would fail on its checks instead of showing a whole game.
        const GameRun run = runGame({"--replay=" + file}, "\x1b", {"XDG_STATE_HOME=" + state});
        EXPECT_EQ(run.status, 2) << kase.line;
        EXPECT_EQ(run.err, "karbunga77: " + kase.line + "\n");
        EXPECT_EQ(run.out, "");
        // Covers the record's own bytes, a file moved or added beside it, and the state folder,
        // all in one comparison.
        EXPECT_EQ(filesUnder(base), before) << kase.line;
    }
    // A file that does not exist is told apart from one that is there but damaged or foreign.
    const GameRun missing = runGame({"--replay=" + base + "/none.txt"}, "", {"XDG_STATE_HOME=" + state});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, "karbunga77: " + base + "/none.txt finns inte.\n");
    // The same game whole is replayed, and nothing is kept of looking at it.
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << good;
    }
    // ESC leaves the replay, which is an ordinary end with status 0.
    const GameRun replayed = runGame({"--replay=" + file}, "\x1b", {"XDG_STATE_HOME=" + state});
    EXPECT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_EQ(replayed.err, "");
    EXPECT_NE(replayed.out.find("Repris"), std::string::npos) << replayed.out;
    // Checked last, after a replay that worked, since that is the run which could have been kept
    // as a game or a result.
    EXPECT_TRUE(std::filesystem::is_empty(state));
    std::filesystem::remove_all(base);
}

}  // namespace
