// The command line's names for the seats at one keyboard: the lists that
// name them, and every way a list can fail, each with its one line.
#include "menu/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/script.h"

namespace {

// The second and last line of a refused command line's error text. It is compared to the byte, so
// a change in the program's wording must be made here too.
const std::string kTryHelp = "Försök med \"karbunga77 --help\" för mer information.\n";

// Builds the argument count and array as main would receive them. The list is taken by value
// because argv needs writable characters, and its pointers lead into these strings, which live
// until the return.
CommandLine parsed(std::vector<std::string> words) {
    // The program's name takes slot 0 before any pointer is taken, as inserting later could move
    // the strings. One argument thus gives a count of 2.
    words.insert(words.begin(), "karbunga77");
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    // The closing null is part of what main is promised, but the count comes from words and leaves
    // it out.
    argv.push_back(nullptr);
    return parseCommandLine(static_cast<int>(words.size()), argv.data());
}

// One row of the table: either names or problem is filled, and the name ends the test's own name,
// so it must be unique and hold only letters, digits or underscores.
struct NamesCase {
    const char* name;
    std::vector<std::string> args;
    // The names taken, for a list that is good.
    std::vector<std::string> names;
    // The line on standard error, for one that is not.
    std::string problem;
};

class NameLists : public testing::TestWithParam<NamesCase> {};

TEST_P(NameLists, NameTheSeatsOrSayWhyNot) {
    scriptReset();
    const NamesCase& the = GetParam();
    const CommandLine line = parsed(the.args);
    // An empty problem is what marks a row as good, so a refused row without its text would be
    // tested as an accepted one.
    if (the.problem.empty()) {
        EXPECT_EQ(line.status, 0);
        EXPECT_EQ(line.err, "");
        EXPECT_TRUE(line.play);
        // Order and count matter as well as spelling: " Anna Ek ,Bo " must give "Anna Ek" and
        // "Bo", the inner blank kept.
        EXPECT_EQ(line.options.names, the.names);
    } else {
        EXPECT_EQ(line.status, 2);
        EXPECT_FALSE(line.play);
        // Equality with the whole text also proves that one problem alone is told.
        EXPECT_EQ(line.err, "karbunga77: " + the.problem + "\n" + kTryHelp);
        // A refused name may hold an escape byte, which must not reach the terminal through the
        // message.
        EXPECT_EQ(line.err.find('\x1b'), std::string::npos);
    }
}

// Ten times "Åsa" and then "Ås" make 32 characters but 43 bytes, as each Å takes two, so a limit
// counted in bytes would fail here.
const std::string k32 = "ÅsaÅsaÅsaÅsaÅsaÅsaÅsaÅsaÅsaÅsaÅs";

// The rows meet each limit from both sides: eight names pass and nine fail, while six computers
// leave 8 - 6 = 2 seats, too few for three names. "Spelare 2" is good as the second name but not
// as the first. Blanks go before names are compared, so "Anna, Anna" is a repeat, and a bad list
// is forgiven when a later one replaces it. The literal before "anna" is split because its a would
// otherwise be read into the hex escape.
INSTANTIATE_TEST_SUITE_P(
    Table, NameLists,
    testing::Values(
        NamesCase{"Three", {"--names=Anna,Bo,Cia"}, {"Anna", "Bo", "Cia"}, ""},
        NamesCase{"BlanksAroundLeftOut", {"--names= Anna Ek ,Bo "}, {"Anna Ek", "Bo"}, ""},
        NamesCase{"LettersOfAnyScript", {"--names=Åsa,李,Ωmega"}, {"Åsa", "李", "Ωmega"}, ""},
        NamesCase{"EightSeats", {"--names=a,b,c,d,e,f,g,h"}, {"a", "b", "c", "d", "e", "f", "g", "h"}, ""},
        NamesCase{"ThirtyTwoCharactersOfTwoBytes", {"--names=" + k32}, {k32}, ""},
        NamesCase{"TheSeatsOwnNumber", {"--names=Anna,Spelare 2"}, {"Anna", "Spelare 2"}, ""},
        NamesCase{"TheLastListCounts", {"--names=Anna,Anna", "--names=Bo"}, {"Bo"}, ""},
        NamesCase{"OnePersonAmongComputers", {"--names=Anna", "-c7"}, {"Anna"}, ""},
        NamesCase{"Empty", {"--names="}, {}, "ogiltiga namn i --names: namn 1 är tomt"},
        NamesCase{"EmptyBetween", {"--names=Anna,,Bo"}, {}, "ogiltiga namn i --names: namn 2 är tomt"},
        NamesCase{"OnlyBlanks", {"--names=Anna,  "}, {}, "ogiltiga namn i --names: namn 2 är tomt"},
        NamesCase{"NineNames", {"--names=a,b,c,d,e,f,g,h,i"}, {},
                  "ogiltiga namn i --names: 9 namn men bara 8 platser för personer"},
        NamesCase{"MoreThanThePeoplesSeats", {"--computers=6", "--names=a,b,c"}, {},
                  "ogiltiga namn i --names: 3 namn men bara 2 platser för personer"},
        NamesCase{"ThirtyThreeCharacters", {"--names=Bo," + k32 + "a"}, {},
                  "ogiltiga namn i --names: namn 2 är längre än 32 tecken"},
        NamesCase{"EscapeSequence", {"--names=An\x1b[2Jna"}, {},
                  "ogiltiga namn i --names: namn 1 innehåller styrtecken"},
        NamesCase{"C1Control", {"--names=Bo,An\xc2\x9bna"}, {}, "ogiltiga namn i --names: namn 2 innehåller styrtecken"},
        NamesCase{"Tab", {"--names=An\tna"}, {}, "ogiltiga namn i --names: namn 1 innehåller styrtecken"},
        NamesCase{"NotUtf8", {"--names=Bo,\xff"}, {}, "ogiltiga namn i --names: namn 2 är inte UTF-8"},
        NamesCase{"CutCharacter", {"--names=Anna\xc3"}, {}, "ogiltiga namn i --names: namn 1 är inte UTF-8"},
        NamesCase{"ZeroWidthSpace", {"--names=Anna\xe2\x80\x8b"}, {},
                  "ogiltiga namn i --names: namn 1 innehåller osynliga tecken eller tecken som vänder text"},
        NamesCase{"RightToLeftOverride", {"--names=Bo,\xe2\x80\xae" "anna"}, {},
                  "ogiltiga namn i --names: namn 2 innehåller osynliga tecken eller tecken som vänder text"},
        NamesCase{"Twice", {"--names=Anna,Bo,Anna"}, {}, "ogiltiga namn i --names: namnet \"Anna\" står två gånger"},
        NamesCase{"TwiceOnceWithBlanks", {"--names=Anna, Anna"}, {},
                  "ogiltiga namn i --names: namnet \"Anna\" står två gånger"},
        NamesCase{"AnotherSeatsNumber", {"--names=Spelare 2,Bo"}, {},
                  "ogiltiga namn i --names: namnet \"Spelare 2\" är en annan plats namn"},
        NamesCase{"AComputersName", {"--names=Spelare 1 (dator)"}, {},
                  "ogiltiga namn i --names: namnet \"Spelare 1 (dator)\" är en annan plats namn"},
        NamesCase{"AtATable", {"--table=fika", "--names=Anna"}, {},
                  "--names gäller vid ett tangentbord; vid ett bord ger --name ditt namn"}),
    [](const testing::TestParamInfo<NamesCase>& info) { return std::string(info.param.name); });

}  // namespace
