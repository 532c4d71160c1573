// Saving a game from its menu and at a stop, taking it up again, and a lone
// person's results, on the scripted terminal.
#include "game/keeping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/script.h"
#include "menu/menu.h"
#include "session.h"

namespace {

namespace fs = std::filesystem;

const std::string kMainMenu =
    "Karbunga 77 :: Meny\n====================\n1. Nytt Spel\n2. Regler\n3. Om\n4. Avsluta\n\nVal: ";
// While a saved game waits that was not taken up.
const std::string kMainMenuSaved =
    "Karbunga 77 :: Meny\n====================\n1. Nytt Spel\n2. Fortsätt det sparade spelet\n3. Regler\n"
    "4. Om\n5. Avsluta\n\nVal: ";
const std::string kSavedLine = "Spelet är sparat. Nästa gång du startar karbunga77 får du fortsätta.\n\n";
const std::string kGameMenu =
    "Karbunga 77 :: Paus\n====================\n1. Fortsätt spelet\n2. Tips\n3. Regler\n4. Avsluta spelet\n"
    "5. Spara och avsluta\n\nVal: ";
const std::string kCardPrompt = "Lägg kort nummer: ";
const std::string kPause = "Tryck på valfri tangent för att fortsätta...";

// A state folder of the test's own, as XDG_STATE_HOME.
class Keeps : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "karbunga77-keeping-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        base_ = pattern;
        oldState_ = std::getenv("XDG_STATE_HOME");
        useFolder("run");
    }
    void TearDown() override {
        setenv("XDG_STATE_HOME", oldState_.c_str(), 1);
        fs::remove_all(base_);
    }
    // The state folder from now on: one of the test's own.
    void useFolder(const std::string& name) { setenv("XDG_STATE_HOME", (base_ + "/" + name).c_str(), 1); }
    std::string savedGamePath(const std::string& name = "run") const {
        return base_ + "/" + name + "/karbunga77/saved-game";
    }

    // The menu loop as main() runs it for a person at a terminal, on the
    // keys, a run of its own; true when it stopped (Interrupted).
    // The keys come in chunks, as typed by hand, a pause after each: a lone
    // Escape is told from an escape sequence.
    bool runKept(const std::vector<std::string>& chunks, void (*refill)() = nullptr, int computers = 3,
                 std::uint32_t seed = 5) {
        resetAll(seed, true);
        testSession().computers = computers;
        Keeping keeping{findStore()};
        testSession().keeping = &keeping;
        for (const std::string& chunk : chunks) {
            scriptType(chunk);
            scriptPause();
        }
        scriptWhenDry(refill);
        bool stopped = false;
        endedAtOnce_ = false;
        try {
            runUntilInputEnds([] { runMenu(testSession()); });
        } catch (const Interrupted&) {
            flushOutput();
            stopped = true;
        } catch (const ScriptEnded&) {
            endedAtOnce_ = true;
        }
        releasePlaces(keeping.store);
        testSession().keeping = nullptr;
        return stopped;
    }

    std::string base_;
    std::string oldState_;
    // The last run was ended by the system where it stood.
    bool endedAtOnce_ = false;
};

// Card 1 at every card prompt, a key at every pause, until the standings.
int stopAtPrompt = -1;
int stopAtPause = -1;
int prompts = 0;
int pauses = 0;
// How the game is stopped at that prompt or pause.
void (*stopHow)() = scriptStop;
void playOnToTheEnd() {
    const std::string& output = scriptOutput();
    if (output.find("Ställning") != std::string::npos && endsWith(output, kPause)) return;
    if (endsWith(output, kCardPrompt)) {
        if (prompts++ == stopAtPrompt) return stopHow();
        scriptType("1\n");
    } else if (endsWith(output, kPause)) {
        if (pauses++ == stopAtPause) return stopHow();
        scriptType(" ");
    } else if (endsWith(output, "(j/n): ")) {
        scriptType("j");
    } else if (endsWith(output, "Val: ")) {
        scriptType("1\n1\n");
    }
}

void startCounting(int promptStop, int pauseStop) {
    stopAtPrompt = promptStop;
    stopAtPause = pauseStop;
    prompts = 0;
    pauses = 0;
    stopHow = scriptStop;
}

// The text with its line ends as blanks.
std::string unbroken(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

// The output from the first screen that shows the hand to the standings.
std::string fromFirstHand(const std::string& output, std::size_t from = 0) {
    const std::size_t hand = output.find("Dina kort", from);
    const std::size_t start = output.rfind(kScriptClear, hand);
    const std::size_t end = output.find("Ställning", start);
    return output.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

struct StopCase {
    const char* name;
    int prompt;
    int pause;
};

class StoppedGames : public Keeps, public testing::WithParamInterface<StopCase> {};

// Stopped at a card prompt, the game takes up at that same screen; stopped
// at the pause after a card, that card is finished and the game takes up
// where it went on. From there every byte is the unbroken game's.
TEST_P(StoppedGames, PlayOnExactlyAsWithoutTheBreak) {
    useFolder("unbroken");
    startCounting(-1, -1);
    ASSERT_FALSE(runKept({}, playOnToTheEnd));
    const std::string unbroken = scriptOutput();
    ASSERT_NE(unbroken.find("Ställning"), std::string::npos);

    useFolder("run");
    startCounting(GetParam().prompt, GetParam().pause);
    ASSERT_TRUE(runKept({}, playOnToTheEnd));
    ASSERT_TRUE(fs::exists(savedGamePath()));
    const std::string stopped = scriptOutput();
    // The screens up to the stop were the unbroken game's.
    ASSERT_EQ(unbroken.compare(0, stopped.size(), stopped), 0);

    startCounting(-1, -1);
    ASSERT_FALSE(runKept({}, playOnToTheEnd));
    const std::string resumed = scriptOutput();
    ASSERT_EQ(resumed.rfind(std::string(kScriptClear) + "Karbunga 77 :: Sparat spel\n===========================\n\n"
                                           "Ett sparat spel väntar: 4 platser, 3 datorer (normal), runda ",
                            0),
              0u)
        << resumed;
    const std::string after = fromFirstHand(resumed);
    ASSERT_NE(after.find(kCardPrompt), std::string::npos);
    // Where the resumed game starts in the unbroken one: at the screen
    // that was stopped, or the next hand after the finished card.
    const std::size_t at = unbroken.find(after.substr(0, after.find(kCardPrompt)));
    ASSERT_NE(at, std::string::npos) << after;
    EXPECT_EQ(after, fromFirstHand(unbroken, at));
    // The ended game's file is gone.
    EXPECT_FALSE(fs::exists(savedGamePath()));
    // And the game is kept as the unbroken one was: from its deal, card
    // for card.
    std::vector<KeptFile> kept;
    std::vector<KeptFile> keptUnbroken;
    Notes notes;
    loadKeptGames(findStore(), kept, notes);
    useFolder("unbroken");
    loadKeptGames(findStore(), keptUnbroken, notes);
    EXPECT_TRUE(notes.empty());
    ASSERT_EQ(kept.size(), 1u);
    ASSERT_EQ(keptUnbroken.size(), 1u);
    kept[0].record.date = keptUnbroken[0].record.date;
    EXPECT_EQ(keptContent(kept[0].record), keptContent(keptUnbroken[0].record));
    EXPECT_FALSE(kept[0].record.ended);
}

INSTANTIATE_TEST_SUITE_P(Points, StoppedGames,
                         testing::Values(StopCase{"FirstCardPrompt", 0, -1}, StopCase{"ThirdCardPrompt", 2, -1},
                                         StopCase{"PauseAfterFirstCard", -1, 0},
                                         StopCase{"PauseAfterFourthCard", -1, 3}),
                         [](const testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

// A console's events, as the Windows console sends them from a thread of
// its own: the console going away while a game can be saved saves it as a
// hang-up does, and the program ends stopped; anything else, or anywhere
// else, ends the program at once, as it always has.
struct EventCase {
    const char* name;
    ConsoleEvent event;
    bool inPlay;
    bool saved;
};

ConsoleEvent eventSent = ConsoleEvent::Close;
void sendEvent() { scriptConsoleEvent(eventSent); }
void sendEventAtTheMenu() {
    if (endsWith(scriptOutput(), kMainMenu)) sendEvent();
}

class ConsoleEvents : public Keeps, public testing::WithParamInterface<EventCase> {};

TEST_P(ConsoleEvents, SaveTheGameInPlayOnlyWhenTheConsoleGoesAway) {
    const EventCase& param = GetParam();
    eventSent = param.event;
    startCounting(2, -1);
    stopHow = sendEvent;
    const bool stopped = runKept({}, param.inPlay ? playOnToTheEnd : sendEventAtTheMenu);
    // The event came where it was meant to: at the third card of a game, or
    // at the menu before any.
    ASSERT_EQ(prompts, param.inPlay ? 3 : 0);
    ASSERT_TRUE(endsWith(scriptOutput(), param.inPlay ? kCardPrompt : kMainMenu)) << scriptOutput();
    EXPECT_EQ(stopped, param.saved);
    EXPECT_EQ(endedAtOnce_, !param.saved);
    EXPECT_EQ(fs::exists(savedGamePath()), param.saved);
    if (!param.saved) return;
    // And the next start offers it.
    ASSERT_FALSE(runKept({"n", "5\n"}));
    EXPECT_EQ(scriptOutput().rfind(std::string(kScriptClear) + "Karbunga 77 :: Sparat spel\n", 0), 0u)
        << scriptOutput();
    EXPECT_NE(scriptOutput().find("Ett sparat spel väntar: 4 platser, 3 datorer (normal), runda "), std::string::npos)
        << scriptOutput();
}

INSTANTIATE_TEST_SUITE_P(
    Events, ConsoleEvents,
    testing::Values(EventCase{"CloseInPlay", ConsoleEvent::Close, true, true},
                    EventCase{"LogOffInPlay", ConsoleEvent::LogOff, true, true},
                    EventCase{"ShutDownInPlay", ConsoleEvent::ShutDown, true, true},
                    EventCase{"InterruptInPlay", ConsoleEvent::Interrupt, true, false},
                    EventCase{"BreakInPlay", ConsoleEvent::Break, true, false},
                    EventCase{"CloseAtTheMenu", ConsoleEvent::Close, false, false},
                    EventCase{"LogOffAtTheMenu", ConsoleEvent::LogOff, false, false},
                    EventCase{"ShutDownAtTheMenu", ConsoleEvent::ShutDown, false, false},
                    EventCase{"InterruptAtTheMenu", ConsoleEvent::Interrupt, false, false}),
    [](const testing::TestParamInfo<EventCase>& info) { return std::string(info.param.name); });

// The terminal gone while the computers think: the next write fails before
// any read can tell, and the game is saved all the same.
void layACardThenLoseTheTerminal() {
    if (!endsWith(scriptOutput(), kCardPrompt)) return;
    scriptFailWrites();
    scriptType("1\n");
}

TEST_F(Keeps, AFailedWriteAtATerminalSavesTheGame) {
    ASSERT_TRUE(runKept({"1\n1\n"}, layACardThenLoseTheTerminal));
    ASSERT_TRUE(fs::exists(savedGamePath()));
    const std::string lastHand = fromFirstHand(scriptOutput());
    ASSERT_TRUE(runKept({"j"}));
    const auto screens = screensOf(scriptOutput());
    ASSERT_EQ(screens.size(), 2u);
    // The card was laid before the terminal went: the game goes on after it.
    EXPECT_NE(screens[1], lastHand.substr(kScriptClear.size()));
    EXPECT_NE(screens[1].find("Spelare 4 (dator) lade "), std::string::npos) << screens[1];
}

TEST_F(Keeps, TheGamesMenuSavesAndTheNextStartTakesItUp) {
    ASSERT_FALSE(runKept({"1\n1\n", "\x1b", "5\n", " ", "5\n"}));
    const auto screens = screensOf(scriptOutput());
    ASSERT_EQ(screens.size(), 4u) << scriptOutput();
    const std::string hand = screens[1];
    ASSERT_NE(hand.find("Dina kort"), std::string::npos);
    // Saved, said so, then the main menu with the game on offer.
    EXPECT_EQ(screens[2], kGameMenu + "5\n\n" + kSavedLine + kPause);
    EXPECT_EQ(screens[3], kMainMenuSaved + "5\n\n");
    ASSERT_TRUE(fs::exists(savedGamePath()));

    // The keys end at the hand: a terminal gone, and the game saved again.
    ASSERT_TRUE(runKept({"j"}));
    const auto again = screensOf(scriptOutput());
    ASSERT_EQ(again.size(), 2u) << scriptOutput();
    EXPECT_EQ(again[0],
              "Karbunga 77 :: Sparat spel\n===========================\n\n"
              "Ett sparat spel väntar: 4 platser, 3 datorer (normal), runda 1.\nVill du fortsätta det? (j/n): ");
    // The hand as it was, its news and table too.
    EXPECT_EQ(again[1], hand);
}

// The people's names go with the saved game and come back with it.
TEST_F(Keeps, ASavedGameKeepsItsNames) {
    ASSERT_FALSE(runKept({"1\n2 Anna,Bo Ek\n", "aaaaaa", "bbbbbb", "aaa", "\x1b", "5\n", " ", "5\n"}, nullptr, 2));
    const auto screens = screensOf(scriptOutput());
    ASSERT_EQ(screens.size(), 6u) << scriptOutput();
    const std::string hand = screens[3];
    ASSERT_EQ(hand.rfind("Karbunga 77 :: Anna\n", 0), 0u) << hand;
    ASSERT_NE(hand.find("Spelmarker: Anna (du): 3, Bo Ek: 3, Spelare 3: 3, Spelare 4: 3\n"), std::string::npos) << hand;
    ASSERT_TRUE(fs::exists(savedGamePath()));

    ASSERT_TRUE(runKept({"j", "aaa"}, nullptr, 2));
    const auto again = screensOf(scriptOutput());
    ASSERT_EQ(again.size(), 3u) << scriptOutput();
    EXPECT_EQ(again[1], "Karbunga 77 :: Anna\n====================\n\nMata in din spelkod (vad du skriver syns INTE): ***");
    EXPECT_EQ(again[2], hand);
}

TEST_F(Keeps, AMenuSaveThatFailsSaysWhyAndPlayGoesOn) {
    onFileStep = [](FileStep step) { return step == FileStep::Write ? ENOSPC : 0; };
    runKept({"1\n1\n", "\x1b", "5\n", " ", "1\n"});
    onFileStep = nullptr;
    const auto screens = screensOf(scriptOutput());
    ASSERT_EQ(screens.size(), 6u) << scriptOutput();
    const std::string failed = "Spelet kunde inte sparas: " + savedGamePath() + ": inget utrymme kvar.";
    // The line is broken to the window's width.
    EXPECT_EQ(screens[2].rfind(kGameMenu + "5\n\n\n", 0), 0u) << screens[2];
    EXPECT_EQ(unbroken(screens[2].substr(kGameMenu.size() + 4)), failed + "  " + kPause);
    EXPECT_EQ(screens[3], kGameMenu + "1\n\n");
    // The hand as it was; when the keys end there, the save fails again,
    // and the hand goes before the line that says so, which stays.
    EXPECT_EQ(screens[4], screens[1]);
    EXPECT_EQ(unbroken(screens[5]), failed + " ");
    EXPECT_FALSE(fs::exists(savedGamePath()));
}

// At a code prompt the menu has no tips, and saving is its fourth entry.
TEST_F(Keeps, TheMenuAtACodePromptSavesToo) {
    ASSERT_FALSE(
        runKept({"1\n", "2\n", "abc", "abc", "def", "def", "\x1bOP", "4\n", " ", "5\n"}, nullptr, 0));
    const auto screens = screensOf(scriptOutput());
    ASSERT_GE(screens.size(), 3u);
    EXPECT_EQ(screens[screens.size() - 2],
              "Karbunga 77 :: Paus\n====================\n1. Fortsätt spelet\n2. Regler\n3. Avsluta spelet\n"
              "4. Spara och avsluta\n\nVal: 4\n\n" + kSavedLine + kPause);
    EXPECT_EQ(screens.back(), kMainMenuSaved + "5\n\n");
    ASSERT_TRUE(fs::exists(savedGamePath()));
    // Taken up, it asks for the code first.
    ASSERT_TRUE(runKept({"j"}, nullptr, 0));
    EXPECT_NE(screensOf(scriptOutput()).back().find("Mata in din spelkod"), std::string::npos);
}

TEST_F(Keeps, ScriptsAreNeitherAskedNorSaved) {
    ASSERT_FALSE(runKept({"1\n1\n", "\x1b", "5\n", " ", "5\n"}));
    // The same keys from a script: no saved game is offered, no fifth choice.
    const std::string piped = runProgram("1\n1\n\x1b", 5, false, 3);
    EXPECT_EQ(piped.find("Sparat spel"), std::string::npos);
    EXPECT_EQ(piped.find("Spara och avsluta"), std::string::npos);
    EXPECT_TRUE(fs::exists(savedGamePath()));
}

TEST_F(Keeps, DecliningKeepsTheGameAndANewGameAsksToReplaceIt) {
    ASSERT_FALSE(runKept({"1\n1\n", "\x1b", "5\n", " ", "5\n"}));
    const std::string question = "Ett sparat spel väntar. Vill du ersätta det med ett nytt spel? (j/n): ";
    ASSERT_FALSE(runKept({"n", "1\n", "n", "1\n", "j"}));
    const auto screens = screensOf(scriptOutput());
    ASSERT_EQ(screens.size(), 3u) << scriptOutput();
    EXPECT_TRUE(endsWith(screens[0], "Vill du fortsätta det? (j/n): "));
    // No: the main menu again, at once, and the game is kept.
    EXPECT_EQ(screens[1], kMainMenuSaved + "1\n\n" + question);
    EXPECT_EQ(screens[2], kMainMenuSaved + "1\n\n" + question + "\nHur många personer spelar? (1-5): ");
    EXPECT_FALSE(fs::exists(savedGamePath()));
}

// A game saved while another run holds the first: both are kept, and the
// next start offers each in turn; a new game then replaces the first one
// declined and keeps the other.
TEST_F(Keeps, EverySavedGameIsOfferedInTurn) {
    ASSERT_FALSE(runKept({"1\n1\n", "\x1b", "5\n", "4\n"}));
    Store holder = findStore();
    SavedGame held;
    Notes notes;
    ASSERT_TRUE(loadSavedGame(holder, held, notes));
    ASSERT_FALSE(runKept({"1\n1\n", "\x1b", "5\n", "4\n"}, nullptr, 2));
    releasePlaces(holder);
    const std::string second = savedGamePath() + "-2";
    ASSERT_TRUE(fs::exists(second));

    ASSERT_FALSE(runKept({"n", "n", "1\n", "j", "1\n", "\x1b", "5\n", "4\n"}));
    const std::string shown = scriptOutput();
    const std::size_t first = shown.find("Ett sparat spel väntar: 4 platser, 3 datorer (normal), runda 1.");
    ASSERT_NE(first, std::string::npos) << shown;
    EXPECT_NE(shown.find("Ett sparat spel väntar: 3 platser, 2 datorer (normal), runda 1.", first), std::string::npos)
        << shown;
    EXPECT_NE(shown.find("Vill du ersätta det med ett nytt spel?"), std::string::npos);
    // The new game, saved in the first one's place; the second still waits.
    EXPECT_TRUE(fs::exists(savedGamePath()));
    EXPECT_TRUE(fs::exists(second));
    ASSERT_FALSE(runKept({"n", "n", "4\n"}));
    EXPECT_NE(scriptOutput().find("3 platser, 2 datorer"), std::string::npos) << scriptOutput();
}

TEST_F(Keeps, DecliningTheReplacementKeepsTheGame) {
    ASSERT_FALSE(runKept({"1\n1\n", "\x1b", "5\n", " ", "5\n"}));
    ASSERT_FALSE(runKept({"n", "1\n", "n", "5\n"}));
    EXPECT_TRUE(fs::exists(savedGamePath()));
    // Still there to take up at the next start.
    ASSERT_TRUE(runKept({"j"}));
    EXPECT_NE(scriptOutput().find("Dina kort"), std::string::npos);
}

// A saved game declined at the start stays on offer in the main menu, for
// as long as it is kept; without one the menu has no such entry.
TEST_F(Keeps, TheMainMenuOffersTheSavedGameUntilItIsTakenUp) {
    ASSERT_FALSE(runKept({"1\n1\n", "\x1b", "5\n", " ", "5\n"}));
    const std::string hand = screensOf(scriptOutput())[1];
    // Declined, then taken up from the menu: the hand as it was saved.
    ASSERT_TRUE(runKept({"n", "2\n"}));
    const auto screens = screensOf(scriptOutput());
    ASSERT_EQ(screens.size(), 3u) << scriptOutput();
    EXPECT_EQ(screens[1], kMainMenuSaved + "2\n\n");
    EXPECT_EQ(screens[2], hand);
    // Taken up at the start and then ended from its menu: nothing is kept
    // and the menu is the plain one again.
    ASSERT_FALSE(runKept({"j", "\x1b", "4\n", "j", "4\n"}));
    EXPECT_FALSE(fs::exists(savedGamePath()));
    EXPECT_EQ(screensOf(scriptOutput()).back(), kMainMenu + "4\n\n");
}

// A table with codes taken up in the middle of a turn: the hand is shown
// only after the code, as at any turn.
TEST_F(Keeps, ACodeTableTakenUpInTheMiddleOfATurnAsksTheCode) {
    SavedGame saved;
    saved.random = Random{9};
    startGame(saved.game, 2, saved.random);
    saved.game.cardsToPlay = 1;
    saved.game.cardsPlayed = 1;
    // Seat 1's turn has begun.
    saved.chronicle.people = 2;
    saved.chronicle.playedThisRound = 1;
    saved.codes[0] = {U'a', U'b', U'c'};
    saved.codes[1] = {U'd', U'e', U'f'};
    {
        Store store = findStore();
        Notes notes;
        ASSERT_TRUE(saveGame(store, saved, notes));
        releasePlaces(store);
    }
    ASSERT_TRUE(runKept({"j", "xyz", "abc"}, nullptr, 0));
    const auto screens = screensOf(scriptOutput());
    ASSERT_EQ(screens.size(), 3u) << scriptOutput();
    EXPECT_TRUE(endsWith(screens[0], "Ett sparat spel väntar: 2 platser, inga datorer, runda 1.\n"
                                     "Vill du fortsätta det? (j/n): "));
    EXPECT_EQ(screens[1], "Karbunga 77 :: Spelare 1\n=========================\n\n"
                          "Mata in din spelkod (vad du skriver syns INTE): ***\nFel Kod! Försök igen: ***");
    EXPECT_NE(screens[2].find("Du ska lägga 1 kort till."), std::string::npos) << screens[2];
}

// What the end screen says after each game against seven computers.
std::string resultOfGame(const std::string& output) {
    const std::size_t at = output.rfind("Mot normala datorer");
    if (at == std::string::npos) return "";
    return output.substr(at, output.find('\n', at) - at);
}

TEST_F(Keeps, EveryFinishedGameAddsToTheResultsLine) {
    std::string expected[2];
    int wins = 0;
    for (int game = 0; game < 2; ++game) {
        startCounting(-1, -1);
        ASSERT_FALSE(runKept({}, playOnToTheEnd, 7, 11 + game));
        const std::string output = scriptOutput();
        wins += output.find("Du vann!") != std::string::npos;
        const int games = game + 1;
        const std::string winsText = wins == 1 ? "1 vinst" : std::to_string(wins) + " vinster";
        expected[game] = "Mot normala datorer vid 8 platser: " + winsText + " av " + std::to_string(games) +
                         " spel (" + std::to_string((wins * 200 + games) / (games * 2)) + " %).";
        EXPECT_EQ(resultOfGame(output), expected[game]);
        // Below the standings, above the line that ends the screen.
        EXPECT_NE(output.find(expected[game] + "\n\n------- ------ ----- ---- --- -- -\n\n" + kPause),
                  std::string::npos);
    }
    Results results;
    Notes notes;
    loadResults(findStore(), results, notes);
    EXPECT_EQ(tallyOf(results, Level::Normal, 8).games, 2);
    EXPECT_EQ(tallyOf(results, Level::Normal, 8).wins, wins);
}

TEST_F(Keeps, AnEndedGameCountsAsPlayedAndNotWon) {
    ASSERT_FALSE(runKept({"1\n", "\x1b", "4\n", "j", "4\n"}, nullptr, 7));
    Results results;
    Notes notes;
    loadResults(findStore(), results, notes);
    const Tally& tally = tallyOf(results, Level::Normal, 8);
    EXPECT_EQ(tally.games, 1);
    EXPECT_EQ(tally.wins, 0);
}

TEST_F(Keeps, GamesOfSeveralPeopleKeepNoResults) {
    ASSERT_FALSE(
        runKept({"1\n", "2\n", "abc", "abc", "def", "def", "abc", "\x1b", "4\n", "j", "4\n"}, nullptr, 3));
    // The game was played, and ended.
    ASSERT_NE(scriptOutput().find("Dina kort"), std::string::npos);
    ASSERT_NE(scriptOutput().find("Vill du avsluta spelet? (j/n): "), std::string::npos);
    EXPECT_FALSE(fs::exists(base_ + "/run/karbunga77/results"));
}

TEST_F(Keeps, StatsWriteEveryLineWithItsRuns) {
    Notes notes;
    Tally tally;
    for (bool won : {true, true, false, true}) recordResult(findStore(), Level::Hard, 4, won, tally, notes);
    recordResult(findStore(), Level::Easy, 2, false, tally, notes);
    recordResult(findStore(), Level::Hard, 2, true, tally, notes);
    ASSERT_TRUE(notes.empty());
    resetAll();
    writeResults();
    EXPECT_EQ(scriptOutput(),
              "Mot lätta datorer vid 2 platser: 0 vinster av 1 spel (0 %).\n  Längsta vinstsvit 0, nuvarande 0.\n"
              "Mot svåra datorer vid 2 platser: 1 vinst av 1 spel (100 %).\n  Längsta vinstsvit 1, nuvarande 1.\n"
              "Mot svåra datorer vid 4 platser: 3 vinster av 4 spel (75 %).\n  Längsta vinstsvit 2, nuvarande 1.\n");
}

TEST_F(Keeps, StatsSayWhatWasMovedAside) {
    const std::string folder = base_ + "/run/karbunga77";
    fs::create_directories(folder);
    std::ofstream(folder + "/results") << "garbage\n";
    resetAll();
    writeResults();
    std::string aside;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind("results.damaged-", 0) == 0) aside = entry.path().string();
    }
    ASSERT_FALSE(aside.empty());
    EXPECT_EQ(scriptOutput(), "karbunga77: " + folder + "/results är inte spelets fil och har flyttats undan till " +
                                  aside + ".\nInga resultat mot datorn ännu.\n");
}


// Every card as the game laid it and the game after it, to hold a replay
// of the kept record against.
std::vector<LayReport> laidCards;
std::vector<Game> gamesAfter;
void noteLaid(const Game& game, const LayReport& report) {
    laidCards.push_back(report);
    gamesAfter.push_back(game);
}

// Each unseeded game's deal from a generator of its own.
std::uint32_t freshDeals = 0;
std::uint32_t nextFreshDealAt(std::uint32_t number) { return 4000 + 7919 * number; }
Random nextFreshDeal() { return wideRandom(RandomKey{nextFreshDealAt(++freshDeals), 5, 6, 7, 8, 9, 10, 11}); }

struct KeptCase {
    const char* name;
    int players;
    int computers;
    bool unseeded;
    int endAtCard;
    // Typed after the number of players.
    std::vector<std::string> names{};
};

class KeptGames : public Keeps, public testing::WithParamInterface<KeptCase> {};

// Two games of a run, each kept when it ends and replayed from its record
// through the rules to the same cards and the same game after each.
TEST_P(KeptGames, ReplayThroughTheRulesCardForCard) {
    const KeptCase& kase = GetParam();
    Keeping keeping{findStore()};
    BotPlan plan;
    plan.players = kase.players;
    plan.computers = kase.computers;
    plan.games = 2;
    plan.keeping = &keeping;
    plan.freshDeal = kase.unseeded ? nextFreshDeal : nullptr;
    plan.endAtCard = kase.endAtCard;
    plan.names = kase.names;
    freshDeals = 0;
    laidCards.clear();
    gamesAfter.clear();
    onCardLaid = noteLaid;
    playByBot(plan, 21);
    onCardLaid = nullptr;
    std::vector<KeptFile> games;
    Notes notes;
    loadKeptGames(findStore(), games, notes);
    EXPECT_TRUE(notes.empty());
    ASSERT_EQ(games.size(), 2u);
    std::size_t laid = 0;
    Random leftOff;
    for (int kept = 1; kept >= 0; --kept) {
        const KeptRecord& record = games[static_cast<std::size_t>(kept)].record;
        const int people = kase.players - kase.computers;
        EXPECT_EQ(record.place, people > 1 ? PlayedAt::Keyboard : PlayedAt::Alone);
        EXPECT_EQ(record.person, people > 1 ? kEveryPerson : 0);
        ASSERT_EQ(record.seats.size(), static_cast<std::size_t>(kase.players));
        for (int seat = 0; seat < kase.players; ++seat) {
            const KeptSeat& kept = record.seats[static_cast<std::size_t>(seat)];
            EXPECT_EQ(kept.computer, seat >= people);
            EXPECT_EQ(kept.name, static_cast<std::size_t>(seat) < kase.names.size() ? kase.names[seat] : "");
        }
        EXPECT_EQ(record.ended, kase.endAtCard >= 0);
        // Unseeded, each deal is drawn afresh; seeded, the seed decides
        // every deal of the run, the second where the first left off.
        if (kase.unseeded) {
            EXPECT_TRUE(record.deal.wide);
            EXPECT_EQ(record.deal.key[0], nextFreshDealAt(2 - kept));
            EXPECT_EQ(record.deal.position, 0u);
        } else if (kept == 0) {
            EXPECT_EQ(record.deal.state, leftOff.state);
        }
        Game game;
        Random random;
        dealKept(record, game, random);
        for (const KeptCard& card : record.cards) {
            LayReport report;
            ASSERT_TRUE(layKept(game, random, card, report));
            ASSERT_LT(laid, laidCards.size());
            const LayReport& played = laidCards[laid];
            const Game& after = gamesAfter[laid++];
            EXPECT_EQ(report.card, played.card);
            EXPECT_EQ(report.newCard, played.newCard);
            EXPECT_EQ(static_cast<int>(report.effect), static_cast<int>(played.effect));
            EXPECT_EQ(report.chips, played.chips);
            EXPECT_EQ(game.tableSum, after.tableSum);
            EXPECT_EQ(game.current, after.current);
            EXPECT_EQ(game.deck.count, after.deck.count);
            EXPECT_EQ(game.deck.cards, after.deck.cards);
            for (int seat = 0; seat < game.count; ++seat) {
                EXPECT_EQ(game.seats[seat].hand, after.seats[seat].hand);
            }
        }
        EXPECT_EQ(gameOver(game), kase.endAtCard < 0);
        leftOff = random;
    }
    EXPECT_EQ(laid, laidCards.size());
}

INSTANTIATE_TEST_SUITE_P(
    Games, KeptGames,
    testing::Values(KeptCase{"AloneSeeded", 4, 3, false, -1}, KeptCase{"AloneUnseeded", 3, 2, true, -1},
                    KeptCase{"KeyboardSeeded", 3, 0, false, -1}, KeptCase{"KeyboardUnseeded", 3, 1, true, -1},
                    KeptCase{"AloneEndedFromTheMenu", 4, 3, true, 1},
                    KeptCase{"KeyboardEndedFromTheMenu", 2, 0, false, 3},
                    KeptCase{"KeyboardNamed", 4, 1, false, -1, {"Anna", "Bo Ek"}},
                    KeptCase{"AloneNamed", 3, 2, true, -1, {"Åsa"}}),
    [](const testing::TestParamInfo<KeptCase>& info) { return info.param.name; });

TEST_F(Keeps, ScriptsKeepNoGames) {
    BotPlan plan;
    plan.computers = 1;
    playByBot(plan, 3);
    std::vector<KeptFile> games;
    Notes notes;
    loadKeptGames(findStore(), games, notes);
    EXPECT_TRUE(games.empty());
    EXPECT_FALSE(fs::exists(base_ + "/run/karbunga77/games"));
}

}  // namespace
