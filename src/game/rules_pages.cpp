// The rules pages: fixed text, read from the main menu and from the
// game's own menu alike.
#include "rules_pages.h"

#include "../console/console.h"
#include "../console/text.h"

namespace {

// Prints the game's rules as four fixed pages of text. Each page starts on a cleared screen under
// a numbered heading, and the first three end in a prompt that holds the text until a key is
// pressed. The total here appears only in the headings. The pages themselves are written out one
// after another, so a fifth needs its own calls as well as a new total.
constexpr int kRulesPages = 4;

// Every page fits a window of 24 rows, its heading included.
void showRulesPage(int page) {
    clearScreen();
    printHeading(formatted(_("Regler (Sida %d/%d)"), page, kRulesPages));
    print("\n");
}

// Goes after a page's text and before the next heading: showRulesPage clears the screen, so
// without this wait the page would vanish unread.
void nextRulesPage() {
    print("\n", kSeparator, "\n\n", _("Tryck på valfri tangent för att läsa vidare..."));
    waitForKey();
}

}  // namespace

void showRules() {
    showRulesPage(1);
    // The counts are typed in, not read from the deck, and must change with it: 24 + 4 + 4 + 8 + 6
    // + 1 + 5 + 4 makes 56 cards.
    print(_("I Karbunga 77 gäller det att hålla sig undan talet 77 och andra dubbeltal.\n"), "\n",
          _("Kortleken innehåller följande kort:\n"),
          _("* 24 st vanliga sifferkort (3 av varje tal 2-9)\n"),
          _("*  4 st 0\n"),
          _("*  4 st -10\n"),
          _("*  8 st 10\n"),
          _("*  6 st dubbelkort (11-66)\n"),
          _("*  1 st 76\n"),
          _("*  5 st ↔\n"),
          _("*  4 st 2x\n"));
    nextRulesPage();
    showRulesPage(2);
    print(_("Som du ser så står det en siffra, ↔ eller 2x på varje kort.\n"), "\n",
          _("↔ vänder spelordningen, så att det blir den förre spelarens tur.\n"),
          _("2x tvingar nästa spelare att lägga dubbelt antal kort.\n"),
          _("Det är möjligt att besvara ett 2x-kort med två nya 2x-kort, och på så sätt\n"
            "tvinga nästa spelare att lägga 4 kort.\n"), "\n",
          _("Varje spelare får 4 kort och 3 spelmarker, därefter börjar Spelare 1 med att\n"
            "lägga ett av sina kort på bordet.\n"
            "Sedan ska lägga Spelare 2 ett av sina kort. Bordssumman blir nu det sammanlagda\n"
            "värdet av dessa kort.\n"));
    nextRulesPage();
    showRulesPage(3);
    // These limits repeat bustsTable and costsChip in words: 66 costs one chip, while 77, also a
    // multiple of 11, costs them all. A change to either test needs new text here.
    print(_("När en spelare lägger ett sifferkort (alla kort utom ↔ och 2x) gäller följande:\n"
            "* Om bordssumman blir jämnt delbar med 11 (11, 22, 33 etc.), blir spelaren av\n"
            "  med EN av sina spelmarker.\n"
            "* Om bordssumman blir 77 eller högre, blir spelaren av med ALLA de\n"
            "  spelmarker spelaren har kvar. Högen (bordssumman) töms då, och spelaren får\n"
            "  börja på en ny hög.\n"), "\n",
          _("När en spelare har förlorat alla sina spelmarker har spelaren en sista chans,\n"
            "då denne måste undvika att få summan till något av specialfallen ovan.\n"
            "Gör man ett misstag och inte har några spelmarker kvar åker man ut ur spelet,\n"
            "och det blir nästa spelares tur.\n"), "\n",
          _("Den spelare som till sist är ensam kvar i spelet vinner.\n"));
    nextRulesPage();
    showRulesPage(4);
    // No nextRulesPage after this page, or the reader would face its prompt and then the caller's
    // own pause.
    print(_("Bra att veta:\n"),
          _("* Även en negativ summa som är delbar med 11 (-11, -22 och så vidare) kostar\n"
            "  en spelmarker.\n"),
          _("* Blir summan 77 eller mer slipper spelaren de kort som återstod att lägga\n"
            "  efter ett 2x: spelaren lägger bara ett kort, på den nya högen.\n"),
          _("* En spelare utan spelmarker är på sin sista chans: vid nästa misstag är\n"
            "  spelaren ute.\n"),
          _("* Under spelet öppnar Escape eller F1 spelets meny (vid en kodfråga bara F1):\n"
            "  fortsätt spela, tips, regler eller avsluta spelet.\n"),
          "\n", kSeparator);
}
