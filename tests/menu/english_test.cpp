// The game in English: every screen translated, and the layout rules of
// the Swedish screens kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/script.h"
#include "menu/menu.h"
#include "session.h"

namespace {

// Plays through the English prompts: the menu's choices in turn, then
// quits; "abc" for every code, card 1 for every card, a key at every pause.
std::vector<std::string> choices;
std::size_t nextChoice = 0;

void answerInEnglish() {
    const std::string& output = scriptOutput();
    if (endsWith(output, "Choice: ")) {
        scriptType(nextChoice < choices.size() ? choices[nextChoice++] : "4\n");
    } else if (endsWith(output, "How many players? (2-8): ")) {
        scriptType("2\n");
    } else if (endsWith(output, "choice: ") || endsWith(output, "check): ") || endsWith(output, "shown): ")) {
        scriptType("abc");
    } else if (endsWith(output, "Lay card number: ")) {
        scriptType("1\n");
    } else if (endsWith(output, "...")) {
        scriptType(" ");
    }
}

std::string playInEnglish(std::vector<std::string> menuChoices, int computers) {
    resetAll(7);
    scriptLanguage(Language::English);
    testSession().computers = computers;
    choices = std::move(menuChoices);
    nextChoice = 0;
    scriptWhenDry(answerInEnglish);
    runUntilInputEnds([] { runMenu(testSession()); });
    return scriptOutput();
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    lines.push_back(text.substr(start));
    return lines;
}

std::size_t columns(const std::string& line) {
    std::size_t count = 0;
    for (char c : line) count += (static_cast<unsigned char>(c) & 0xc0) != 0x80;
    return count;
}

// Menu, rules, About, a game for two people, then a game of one person
// against seven computers: every kind of screen there is.
TEST(English, EveryScreenIsEnglishWithinTheLayoutRules) {
    std::string output = playInEnglish({"5\n", "2\n", "3\n", "1\n"}, 0);
    output += playInEnglish({"1\n"}, 7);
    for (const char* word : {"Menu", "Rules (Page 4/4)", "Good to know:", "About", "Secret code", "Type your secret code",
                             "Your cards", "Lay card number: ", "You laid ", "Invalid choice!", " won.",
                             "Player 8 (computer) laid ", "Standings", "Chips: "}) {
        EXPECT_NE(output.find(word), std::string::npos) << word;
    }
    // Nothing is left in Swedish: no å, ä or ö anywhere but in the names
    // of the credits, which are the same in every language.
    std::string text = output;
    for (std::size_t at = text.find("Bordsräven"); at != std::string::npos; at = text.find("Bordsräven")) {
        text.erase(at, std::string("Bordsräven").size());
    }
    for (const char* letter : {"å", "ä", "ö"}) EXPECT_EQ(text.find(letter), std::string::npos) << letter;
    const std::vector<std::string> lines = linesOf(output);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string line = lines[i];
        const std::size_t clear = line.rfind(std::string(kScriptClear));
        if (clear != std::string::npos) line = line.substr(clear + kScriptClear.size());
        EXPECT_LE(columns(line), 79u) << line;
        if (line.rfind("Karbunga 77 :: ", 0) == 0 && i + 1 < lines.size()) {
            EXPECT_EQ(lines[i + 1], std::string(columns(line) + 1, '=')) << line;
        }
    }
}

std::vector<std::string> rulesPages(Language language) {
    resetAll();
    scriptLanguage(language);
    scriptType("2\n   x");
    runUntilInputEnds([] { runMenu(testSession()); });
    std::vector<std::string> screens = screensOf(scriptOutput());
    return {screens.at(1), screens.at(2), screens.at(3), screens.at(4)};
}

TEST(English, NoRulesPageIsTallerThanItsSwedishPage) {
    const auto swedish = rulesPages(Language::Swedish);
    const auto english = rulesPages(Language::English);
    for (std::size_t page = 0; page < 4; ++page) {
        EXPECT_NE(english[page], swedish[page]);
        EXPECT_LE(linesOf(english[page]).size(), linesOf(swedish[page]).size()) << english[page];
    }
}

TEST(English, CountsTakeTheirPluralForm) {
    std::string output = playInEnglish({"1\n"}, 7);
    EXPECT_NE(output.find("You must lay 1 card.\n"), std::string::npos);
    EXPECT_EQ(output.find("You must lay 1 cards"), std::string::npos);
    EXPECT_EQ(output.find("You must lay 2 card."), std::string::npos);
}

}  // namespace
