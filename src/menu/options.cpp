// Options are parsed before the console is opened: help, the version and
// every mistake are plain lines on the standard streams, and the terminal
// is never touched for them.
#include "options.h"

#include <getopt.h>

#include <algorithm>
#include <cstring>

#include "../console/characters.h"
#include "../console/console.h"
#include "../table/protocol.h"
#include "version.h"

namespace {

// Starts the error lines and the version line, and is filled into the hint about --help.
constexpr const char* kProgram = "karbunga77";
// Travels in CommandLine's status, which main returns as the exit status when there is no game to
// play.
constexpr int kUsageError = 2;

// N_ only marks the text for translation; help() looks it up with _() when it runs, after main has
// called chooseLanguage. Calling _() here would fix the language too early.
const char* const kHelp = N_(
    "Användning: karbunga77 [FLAGGA]...\n"
    "Kortspel för 2-8 spelare som delar ett tangentbord och en skärm, eller som\n"
    "sitter vid ett bord, var och en i sin egen terminal.\n"
    "\n"
    "  -c, --computers=N  låt datorn spela de sista N platserna (0-7) i varje spel\n"
    "  -l, --level=NIVÅ   datorns nivå: easy, normal (förval) eller hard\n"
    "  -s, --seed=N       blanda korten från fröet N (0-4294967295) i stället för\n"
    "                     slumpen; samma frö och samma tangenter ger samma spel\n"
    "  -S, --stats        visa resultaten mot datorn och avsluta\n"
    "  -G, --games        lista de arkiverade spelen och avsluta\n"
    "      --replay[=N|FIL]  spela upp arkiverat spel N (förval: det senaste) eller\n"
    "                     spelet i filen FIL, kort för kort\n"
    "  -t, --table=NAMN   sätt dig vid bordet NAMN, var och en i sin egen terminal\n"
    "                     (öppnar bordet om ingen har gjort det)\n"
    "      --table=NAMN@ANV   bara bordet NAMN som användaren ANV håller\n"
    "      --name=NAMN    namnet de andra vid bordet ser (förval: användarnamnet)\n"
    "      --allow=ANV[,ANV]  släpp in fler lokala konton (@GRUPP: en grupps\n"
    "                     medlemmar) vid bordet du öppnar; de hittar det på namnet\n"
    "      --socket=SÖKVÄG    lyssna även på SÖKVÄG för bordet du öppnar\n"
    "      --language=SPRÅK   sv eller en, i stället för miljöns språk\n"
    "      --turn-time=SEK    sekunder per tur vid bordet du öppnar (0-3600,\n"
    "                         förval 90, 0 för ingen gräns)\n"
    "      --tips=yes|no  tips för den vars tur det är vid bordet du öppnar\n"
    "                     (förval yes)\n"
    "      --watch        bara titta på bordet, som måste vara öppet\n"
    "      --color=NÄR    färg på skärmen: auto (förval: i en terminal som kan\n"
    "                     visa färg, om inte NO_COLOR är satt), always eller never\n"
    "      --names=NAMN[,NAMN]...  namnen på platserna vid ett tangentbord, i\n"
    "                     ordning (även efter antalet spelare: 3 Anna,Bo,Cia)\n"
    "  -h, --help         visa den här hjälpen och avsluta\n"
    "  -V, --version      visa versionen och avsluta\n");

#ifdef _WIN32
// cmd has no printf, and the manual page does not travel in the zip.
const char* const kHelpInput = N_(
    "Indata kan komma från ett rör eller en fil: tal som ord, tangenter som\n"
    "tecken, till exempel  type tangenter.txt | karbunga77.exe\n"
    "\n"
    "Mer information: LÄSMIG.txt\n");
#else
// The doubled backslashes print as \n, so that the reader's own printf turns them into line ends.
const char* const kHelpInput = N_(
    "Indata kan komma från ett rör eller en fil: tal som ord, tangenter som\n"
    "tecken, till exempel  printf '3\\nx4\\n' | karbunga77\n"
    "\n"
    "Mer information: man karbunga77\n");
#endif

// The leading colon makes getopt_long return ':' instead of '?' when a value is missing; both end
// in the parser's default case. A colon after a letter means that the option takes a value.
constexpr const char* kShortOptions = ":c:l:s:SGt:hV";
// The options without a letter count from 256, above any character code, so that their cases
// cannot collide with a letter's in the parser's switch.
constexpr int kNameOption = 256;
constexpr int kAllowOption = 257;
constexpr int kSocketOption = 258;
constexpr int kLanguageOption = 259;
constexpr int kTurnTimeOption = 260;
constexpr int kColourOption = 261;
constexpr int kReplayOption = 262;
constexpr int kTipsOption = 263;
constexpr int kWatchOption = 264;
constexpr int kNamesOption = 265;

// The last entry, all null, is where getopt_long and longOptionNamed stop, so new options go above
// it. Both spellings of colour share one code. The optional value of --replay counts only when
// joined with "=": in "--replay 3" the 3 is a stray word and is refused.
const option kLongOptions[] = {
    {"computers", required_argument, nullptr, 'c'},
    {"level", required_argument, nullptr, 'l'},
    {"seed", required_argument, nullptr, 's'},
    {"stats", no_argument, nullptr, 'S'},
    {"games", no_argument, nullptr, 'G'},
    {"replay", optional_argument, nullptr, kReplayOption},
    {"table", required_argument, nullptr, 't'},
    {"name", required_argument, nullptr, kNameOption},
    {"allow", required_argument, nullptr, kAllowOption},
    {"socket", required_argument, nullptr, kSocketOption},
    {"language", required_argument, nullptr, kLanguageOption},
    {"turn-time", required_argument, nullptr, kTurnTimeOption},
    {"tips", required_argument, nullptr, kTipsOption},
    {"watch", no_argument, nullptr, kWatchOption},
    {"color", required_argument, nullptr, kColourOption},
    {"colour", required_argument, nullptr, kColourOption},
    {"names", required_argument, nullptr, kNamesOption},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

// The length of the UTF-8 character at the start of text, 0 when there is
// none there.
std::size_t characterLength(const unsigned char* text, std::size_t left) {
    // Reads a byte straight away, so the caller must have at least one left.
    const unsigned char lead = text[0];
    // Stays 0 for a lead byte that begins no character: 0x80 to 0xbf are continuation bytes, 0xc0
    // and 0xc1 could only begin overlong forms, and from 0xf5 the code points are out of range.
    // Such a byte falls through to the last return.
    std::size_t length = 0;
    if (lead < 0x80) {
        length = 1;
    } else if (lead >= 0xc2 && lead <= 0xf4) {
        length = lead <= 0xdf ? 2 : lead <= 0xef ? 3 : 4;
    }
    // A character cut off by the end of the text counts as none. This must come before the reads
    // of text[1] and onwards, which would otherwise pass the end.
    if (length > left) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        // Each byte after the lead must have the form 10xxxxxx.
        if ((text[i] & 0xc0) != 0x80) return 0;
    }
    // Overlong forms, surrogates and code points past U+10FFFF.
    if ((lead == 0xe0 && text[1] < 0xa0) || (lead == 0xed && text[1] >= 0xa0) || (lead == 0xf0 && text[1] < 0x90) ||
        (lead == 0xf4 && text[1] >= 0x90)) {
        return 0;
    }
    return length;
}

// What the user wrote, safe to show: a control character (C1 ones too,
// which some terminals obey) or a byte that is no UTF-8 is written as
// \xNN, so the error line never drives the terminal.
std::string shown(const std::string& written) {
    // Unsigned, because a plain char may be negative from 0x80 up and the range tests would then
    // go wrong.
    const auto* text = reinterpret_cast<const unsigned char*>(written.data());
    std::string safe;
    for (std::size_t at = 0; at < written.size();) {
        const std::size_t length = characterLength(text + at, written.size() - at);
        // Three cases are escaped: bytes that form no character, ASCII below 0x20 together with
        // DEL, and U+0080 to U+009F, which UTF-8 writes as 0xc2 followed by 0x80 to 0x9f.
        const bool control = length == 0 || (length == 1 && (text[at] < 0x20 || text[at] == 0x7f)) ||
                             (length == 2 && text[at] == 0xc2 && text[at + 1] < 0xa0);
        // A bad byte has length 0 but must still use up one byte, or the loop would never move on.
        // The byte after it is then tried afresh, so 0xff followed by "a" gives \xffa.
        const std::size_t taken = std::max<std::size_t>(length, 1);
        for (std::size_t i = at; i < at + taken; ++i) {
            // All bytes of a control character are escaped one by one: U+0085 comes out as
            // \xc2\x85.
            safe += control ? formatted("\\x%02x", static_cast<unsigned>(text[i])) : std::string(1, written[i]);
        }
        at += taken;
    }
    return safe;
}

// Starts from a new CommandLine, so whatever the parser had gathered is dropped with the mistake.
// The problem is printed as it stands: callers translate it and pass the user's own words through
// shown() first.
CommandLine usageError(const std::string& problem) {
    CommandLine line;
    line.status = kUsageError;
    line.err = std::string(kProgram) + ": " + problem + "\n" +
               formatted(_("Försök med \"%s --help\" för mer information.\n"), kProgram);
    return line;
}

// Decimal digits only, at most highest: no sign, no blanks, nothing after.
bool parseWhole(const char* text, std::uint64_t highest, std::uint64_t& value) {
    // Without this an empty text would pass as 0.
    if (*text == '\0') return false;
    value = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') return false;
        value = value * 10 + static_cast<std::uint64_t>(*c - '0');
        // Tested after each digit, so the value is never above highest when it is multiplied
        // again, and a long row of digits cannot overflow 64 bits with the limits used here. With
        // highest 7, "12" goes 1, then 12, and is refused. Leading zeros are accepted. After a
        // refusal the value may hold a part of the number.
        if (value > highest) return false;
    }
    return true;
}


// The option as the user wrote it, for the error line: a long one as its
// word (without any value), a short one as its letter.
std::string optionWritten(char* argv[]) {
    // getopt_long has by now moved optind past a long option's word, so the word is the one before
    // it.
    const std::string written = argv[optind - 1];
    // "--level=x" becomes "--level"; without "=" find gives npos and substr keeps the whole word.
    if (written.rfind("--", 0) == 0) return written.substr(0, written.find('='));
    return std::string("-") + static_cast<char>(optopt);
}

// The long option a word names, in full or by a prefix as getopt_long
// takes it; null for none.
const option* longOptionNamed(const std::string& word) {
    // The word must begin with "--", which optionError checks before it calls.
    const std::string name = word.substr(2);
    // An empty name is a prefix of every entry, so "--=x" would otherwise match the first one.
    if (name.empty()) return nullptr;
    for (const option* known = kLongOptions; known->name != nullptr; ++known) {
        // The first match in table order wins: "--col" gives the entry for color.
        if (std::string(known->name).rfind(name, 0) == 0) return known;
    }
    return nullptr;
}

// What is wrong with the option just read. C libraries differ in what
// getopt_long returns for a value given to an option that takes none, so
// the option as it was written decides.
CommandLine optionError(char* argv[]) {
    const std::string written = optionWritten(argv);
    const bool isLong = written.rfind("--", 0) == 0;
    const option* known = isLong ? longOptionNamed(written) : nullptr;
    // For a long option the table alone decides whether it exists; optopt is not consulted.
    if (isLong && known == nullptr) return usageError(formatted(_("okänd flagga \"%s\""), shown(written).c_str()));
    // Looks at the word in argv, since the written form has already lost its "=" and what follows.
    const bool valueGiven = std::string(argv[optind - 1]).find('=') != std::string::npos;
    if (known != nullptr && known->has_arg == no_argument && valueGiven) {
        return usageError(formatted(_("flaggan \"%s\" tar inget värde"), shown(written).c_str()));
    }
    // The bounds on optopt matter: strchr finds the end of the string when asked for 0, and the
    // colons in kShortOptions are marks, not options.
    const bool shortWithValue = optopt > 0 && optopt != ':' && std::strchr(kShortOptions, optopt) != nullptr;
    // A known option that was not given a needless value can have failed for lack of one, as when
    // "-s" or "--seed" is the last word.
    if (known != nullptr || shortWithValue) {
        return usageError(formatted(_("flaggan \"%s\" kräver ett värde"), shown(written).c_str()));
    }
    // What remains is a letter that kShortOptions does not hold.
    return usageError(formatted(_("okänd flagga \"%s\""), shown(written).c_str()));
}

// A login or group name as far as the game needs to know: printable, and
// nothing that would read as a path or another list.
bool validAccountName(const std::string& name) {
    return validPersonName(name) && name.find_first_of("/,@ ") == std::string::npos;
}

// The accounts and groups of "anna,bo,@vänner".
bool parseUsers(const char* text, Options& options) {
    // Takes one item off the front of the list per turn and adds it to what earlier --allow
    // options gave. For "anna,bo,@vänner", anna and bo go to allow and vänner, without its "@", to
    // allowGroups. On false the items before the bad one have already been added, which does no
    // harm because the caller then discards the options.
    std::string rest = text;
    for (;;) {
        const std::size_t comma = rest.find(',');
        const std::string user = rest.substr(0, comma);
        const bool group = !user.empty() && user[0] == '@';
        if (!validAccountName(group ? user.substr(1) : user)) return false;
        (group ? options.allowGroups : options.allow).push_back(group ? user.substr(1) : user);
        // Tested after the item has been stored, so the last one, with no comma after it, is kept
        // too.
        if (comma == std::string::npos) return true;
        rest.erase(0, comma + 1);
    }
}

// A name's fault in one line of its own: a name may come from a login's
// forced command, where a pointer to --help would mean nothing.
CommandLine nameError(NameFault fault, const std::string& name) {
    CommandLine line;
    line.status = kUsageError;
    std::string problem;
    switch (fault) {
        case NameFault::TooLong:
            problem = formatted(_("namnet är %u byte långt; det får vara högst %u"), static_cast<unsigned>(name.size()),
                                static_cast<unsigned>(kMaxPersonName));
            break;
        case NameFault::NotText: problem = _("namnet är inte UTF-8"); break;
        case NameFault::Control: problem = _("namnet får inte innehålla styrtecken"); break;
        case NameFault::Invisible: problem = _("namnet får inte innehålla osynliga tecken eller tecken som vänder text"); break;
        // The parser calls this only when there is a fault, so None does not arise from there; it
        // shares the text for an empty name.
        case NameFault::Empty:
        case NameFault::None: problem = _("namnet är tomt"); break;
    }
    line.err = std::string(kProgram) + ": " + problem + "\n";
    return line;
}

// NAME or NAME@USER; a table's name holds no "@".
void parseTable(const std::string& text, Options& options) {
    // Splits at the first "@": "kort@anna" gives table kort and owner anna. Both fields are set
    // each time, so a later --table replaces the whole of an earlier one. "kort" and "kort@" both
    // leave the owner empty, which is why the parser looks for the "@" itself before it checks the
    // owner.
    const std::size_t at = text.find('@');
    options.table = text.substr(0, at);
    options.owner = at == std::string::npos ? "" : text.substr(at + 1);
}

// Leaves choice untouched when the word is none of the three.
bool colourNamed(const std::string& word, ColourChoice& choice) {
    if (word == "auto") {
        choice = ColourChoice::Auto;
    } else if (word == "always") {
        choice = ColourChoice::Always;
    } else if (word == "never") {
        choice = ColourChoice::Never;
    } else {
        return false;
    }
    return true;
}

// Options that belong to a table need one.
CommandLine checkTable(const CommandLine& line) {
    // Runs after the last option has been read, so --name may stand before --table. It hands back
    // the line itself, or a usage error in its place, and applies to --stats, --games and --replay
    // as well.
    const Options& options = line.options;
#ifdef _WIN32
    if (!options.table.empty()) return usageError(_("spel vid bord finns inte på Windows än"));
#endif
    const bool allows = !options.allow.empty() || !options.allowGroups.empty();
    if (options.table.empty() && (!options.name.empty() || allows || !options.socket.empty())) {
        return usageError(_("flaggorna --name, --allow och --socket gäller bara med --table"));
    }
    // Alone the tips are always there: only a table shares them out.
    if (options.table.empty() && options.tipsGiven) return usageError(_("flaggan --tips gäller bara med --table"));
    // The turn time cannot itself show whether it was given, since 0 is a valid choice meaning no
    // limit; hence the separate flag. The same goes for the tips, where yes is both a choice and
    // the default.
    if (options.table.empty() && options.turnTimeGiven) {
        return usageError(_("flaggan --turn-time gäller bara med --table"));
    }
    if (options.table.empty() && options.watch) return usageError(_("flaggan --watch gäller bara med --table"));
    if (!options.table.empty() && !options.names.empty()) {
        return usageError(_("--names gäller vid ett tangentbord; vid ett bord ger --name ditt namn"));
    }
    return line;
}

// Built on a new CommandLine, so the options read before --help have no effect. The two texts are
// translated separately and joined with a blank line.
CommandLine help() {
    CommandLine line;
    line.out = std::string(_(kHelp)) + "\n" + _(kHelpInput);
    return line;
}

}  // namespace

// Serves both --names and the names typed in the menu. The caller must pass an empty problem: it
// is never cleared here, and any text in it counts as a fault. The list must not be a string
// inside names, which is emptied first. On false, names still holds the pieces, so the caller must
// not use them.
bool parseSeatNames(const std::string& list, int seats, std::vector<std::string>& names, std::string& problem) {
    names.clear();
    for (std::size_t start = 0;;) {
        // No comma gives npos, which min turns into the length of the list; that value also marks
        // the last name below.
        const std::size_t comma = std::min(list.find(',', start), list.size());
        std::string name = list.substr(start, comma - start);
        // A name of blanks alone gives npos here, and min makes the erase take all of it.
        name.erase(0, std::min(name.find_first_not_of(' '), name.size()));
        // For an empty name npos + 1 wraps round to 0, so this erases nothing. " Anna , Bo" gives
        // "Anna" and "Bo".
        name.erase(name.find_last_not_of(' ') + 1);
        // Empty names are kept so that the numbering holds: "Anna,,Cia" is told that name 2 is
        // empty. An empty list gives one empty name and fails in the same way.
        names.push_back(name);
        if (comma == list.size()) break;
        start = comma + 1;
    }
    // Fewer names than seats is fine; main and the menu fill the seats from the first one on and
    // leave the others alone.
    if (static_cast<int>(names.size()) > seats) {
        problem = formatted(_("%d namn men bara %d platser för personer"), static_cast<int>(names.size()), seats);
        return false;
    }
    for (std::size_t index = 0; index < names.size(); ++index) {
        const std::string& name = names[index];
        const int number = static_cast<int>(index) + 1;
        // The tests run from coarse to fine and stop at the first that fails, so the bytes are
        // known to be UTF-8 before their characters are judged.
        if (name.empty()) {
            problem = formatted(_("namn %d är tomt"), number);
        } else if (!everyCharacter(name, [](char32_t) { return true; })) {
            // The test above accepts any character, so it can fail only on bytes that do not
            // decode.
            problem = formatted(_("namn %d är inte UTF-8"), number);
        } else if (!everyCharacter(name, [](char32_t point) {
                       return printableCharacter(point) || invisibleCharacter(point);
                   })) {
            // Invisible characters are let through by the test above so that the next one can name
            // them as a fault of their own.
            problem = formatted(_("namn %d innehåller styrtecken"), number);
        } else if (!printableText(name)) {
            problem = formatted(_("namn %d innehåller osynliga tecken eller tecken som vänder text"), number);
        } else if (characterCount(name) > kMaxSeatName) {
            // Counted in characters, where the limit for --name is in bytes, so å, ä and ö cost no
            // more than other letters.
            problem = formatted(_("namn %d är längre än %d tecken"), number, static_cast<int>(kMaxSeatName));
        }
        if (!problem.empty()) return false;
    }
    // Two seats of one name, or a name that is another seat's number,
    // would leave every screen unclear about who is meant.
    for (std::size_t index = 0; index < names.size(); ++index) {
        const std::string& name = names[index];
        // Searches only the names before this one; getting the end of that range back means no
        // match. In "Anna,Bo,Anna" the third finds the first. The comparison is exact, so "anna"
        // and "Anna" may sit together.
        if (std::find(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(index), name) !=
            names.begin() + static_cast<std::ptrdiff_t>(index)) {
            problem = formatted(_("namnet \"%s\" står två gånger"), name.c_str());
            return false;
        }
        // Goes through all the seats of a full game, however many names there are. Seat 2 may be
        // called "Spelare 2" but not "Spelare 3", and the computer form is refused even for the
        // seat's own number. The names are compared in the language chosen for the run.
        for (int seat = 1; seat <= kMaxPlayers; ++seat) {
            const bool other = seat != static_cast<int>(index) + 1 && name == formatted(_("Spelare %d"), seat);
            if (other || name == formatted(_("Spelare %d (dator)"), seat)) {
                problem = formatted(_("namnet \"%s\" är en annan plats namn"), name.c_str());
                return false;
            }
        }
    }
    return true;
}

// main calls this before parseCommandLine, so that even the parser's error lines come in the
// language asked for. It therefore reports nothing itself: a bad value is passed over here and
// refused by the parser.
std::string languageAsked(int argc, char* argv[]) {
    std::string asked;
    for (int index = 1; index < argc; ++index) {
        const std::string word = argv[index];
        if (word == "--") break;
        // "--l" alone could also mean --level, so at least "--la" is needed to single out this
        // option.
        if (word.rfind("--la", 0) != 0) continue;
        const std::size_t equals = word.find('=');
        // The part between "--" and "=" must be a prefix of "language": in "--lang=en" the "=" is
        // at 6, so four characters, "lang", are taken. Without "=" the count is huge and substr
        // stops at the end of the word.
        if (std::string("language").rfind(word.substr(2, equals - 2), 0) != 0) continue;
        // The value is what follows "=", or else the next word; at the end of the line there is
        // none, and the empty text matches neither language.
        const std::string value = equals != std::string::npos ? word.substr(equals + 1) : index + 1 < argc ? argv[index + 1] : "";
        // The last valid one wins, just as a later --language overwrites an earlier one in the
        // parser.
        if (value == "sv" || value == "en") asked = value;
    }
    return asked;
}

// Reads the options in order and returns at the first mistake, so one error is told per run.
// Checks that depend on several options wait until the loop is done.
CommandLine parseCommandLine(int argc, char* argv[]) {
    CommandLine line;
    line.play = true;
    // getopt keeps its place between calls; 0 starts it afresh, so the
    // parser can be run more than once in one process.
    optind = 0;
    // Silences getopt's own messages; optionError writes them instead, translated and with the
    // user's text escaped.
    opterr = 0;
#ifdef _WIN32
    // What Windows programs answer with their help.
    for (int index = 1; index < argc; ++index) {
        if (std::strcmp(argv[index], "/?") == 0) return help();
    }
#endif
    for (;;) {
        const int option = getopt_long(argc, argv, kShortOptions, kLongOptions, nullptr);
        if (option == -1) break;
        std::uint64_t value = 0;
        switch (option) {
            case 'c':
                // The limit of one less than kMaxPlayers leaves at least one seat for a person.
                if (!parseWhole(optarg, kMaxPlayers - 1, value)) {
                    return usageError(formatted(_("ogiltigt antal datorspelare \"%s\" (ska vara 0-7)"), shown(optarg).c_str()));
                }
                line.options.computers = static_cast<int>(value);
                line.options.tableSettings = true;
                break;
            case 'l':
                if (!levelNamed(optarg, line.options.level)) {
                    return usageError(formatted(_("ogiltig nivå \"%s\" (ska vara easy, normal eller hard)"), shown(optarg).c_str()));
                }
                line.options.tableSettings = true;
                break;
            case 's':
                if (!parseWhole(optarg, UINT32_MAX, value)) {
                    return usageError(formatted(_("ogiltigt frö \"%s\" (ska vara 0-4294967295)"), shown(optarg).c_str()));
                }
                // The limit above makes this cast lossless.
                line.options.seed = static_cast<std::uint32_t>(value);
                // Kept apart from the seed because 0 is a valid seed; main asks this flag whether
                // to draw from the system's randomness.
                line.options.seeded = true;
                line.options.tableSettings = true;
                break;
            case 'S':
                line.stats = true;
                break;
            case 'G':
                line.games = true;
                break;
            case kReplayOption:
                // A null optarg is a bare --replay, stored below as an empty text. An empty value
                // after "=" would look the same, so it is refused.
                if (optarg != nullptr && optarg[0] == '\0') return usageError(_("--replay= kräver ett nummer eller en fil"));
                line.replay = true;
                line.replayOf = optarg != nullptr ? optarg : "";
                break;
            case 't':
                parseTable(optarg, line.options);
                if (!validTableName(line.options.table)) {
                    return usageError(formatted(_("ogiltigt bordsnamn \"%s\" (1-32 byte: bokstäver, siffror, - och _)"),
                                                shown(line.options.table).c_str()));
                }
                if (std::strchr(optarg, '@') != nullptr && !validAccountName(line.options.owner)) {
                    return usageError(
                        formatted(_("ogiltigt användarnamn \"%s\" efter @"), shown(line.options.owner).c_str()));
                }
                break;
            case kNameOption:
                // The name is not repeated: it may hold the very characters
                // that make it wrong.
                if (personNameFault(optarg) != NameFault::None) return nameError(personNameFault(optarg), optarg);
                line.options.name = optarg;
                break;
            case kLanguageOption:
                if (std::strcmp(optarg, "sv") != 0 && std::strcmp(optarg, "en") != 0) {
                    return usageError(formatted(_("ogiltigt språk \"%s\" (ska vara sv eller en)"), shown(optarg).c_str()));
                }
                line.options.language = optarg;
                break;
            case kAllowOption:
                if (!parseUsers(optarg, line.options)) {
                    return usageError(formatted(_("ogiltig lista av användare \"%s\""), shown(optarg).c_str()));
                }
                break;
            case kSocketOption:
                // checkTable reads an empty path as no --socket at all, so an empty one must be
                // stopped here.
                if (optarg[0] == '\0') return usageError(_("--socket kräver en sökväg"));
                line.options.socket = optarg;
                break;
            case kTurnTimeOption:
                if (!parseWhole(optarg, kMaxTurnTime, value)) {
                    return usageError(formatted(_("ogiltig betänketid \"%s\" (ska vara 0-3600 sekunder)"),
                                                shown(optarg).c_str()));
                }
                line.options.turnTime = static_cast<int>(value);
                line.options.turnTimeGiven = true;
                break;
            case kWatchOption:
                line.options.watch = true;
                break;
            case kTipsOption:
                if (std::strcmp(optarg, "yes") != 0 && std::strcmp(optarg, "no") != 0) {
                    return usageError(formatted(_("ogiltigt val av tips \"%s\" (ska vara yes eller no)"),
                                                shown(optarg).c_str()));
                }
                line.options.tips = std::strcmp(optarg, "yes") == 0;
                line.options.tipsGiven = true;
                line.options.tableSettings = true;
                break;
            case kNamesOption:
                // Checked against the seats once --computers is known too.
                line.options.names.clear();
                // Holds the whole list, unsplit, as one element until the loop is done. A later
                // --names replaces an earlier one.
                line.options.names.push_back(optarg);
                break;
            case kColourOption:
                if (!colourNamed(optarg, line.options.colour)) {
                    return usageError(formatted(_("ogiltigt val av färg \"%s\" (ska vara auto, always eller never)"),
                                                shown(optarg).c_str()));
                }
                break;
            case 'h':
                // Returns at once: mistakes before --help have already been reported, and what
                // follows it is not looked at.
                return help();
            case 'V':
                // Starts afresh so that play, set at the top, does not begin a game.
                line = CommandLine{};
                line.out = std::string(kProgram) + " " + kVersion + "\n";
                return line;
            default:
                // Unknown options, missing values and needless values all arrive here.
                return optionError(argv);
        }
    }
    // The game takes no plain words, so anything left after the options is a mistake.
    if (optind < argc) return usageError(formatted(_("oväntat argument \"%s\""), shown(argv[optind]).c_str()));
    // The results are shown instead of a game, after every option has
    // been checked.
    if (line.stats || line.games || line.replay) line.play = false;
    if (!line.options.names.empty()) {
        // A copy, because parseSeatNames clears the very vector that this string lives in.
        const std::string list = line.options.names.front();
        std::string problem;
        // Done here because --computers may come after --names. With 6 computers, kMaxPlayers - 6
        // names at most are accepted.
        if (!parseSeatNames(list, kMaxPlayers - line.options.computers, line.options.names, problem)) {
            return usageError(formatted(_("ogiltiga namn i --names: %s"), problem.c_str()));
        }
    }
    return checkTable(line);
}
