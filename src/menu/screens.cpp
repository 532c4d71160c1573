// The rules pages and the About screen: fixed text.
#include "../console/console.h"
#include "../console/text.h"
#include "screens.h"
#include "version.h"

void showRules() {
    clearScreen();
    print("Karbunga 77 :: Regler (Sida 1/2)\n=================================\n\n",
          "I Karbunga 77 gäller det att hålla sig undan talet 77 och andra dubbeltal.\n\n",
          "Kortleken innehåller följande kort:\n",
          "* 24 st vanliga sifferkort (3 av varje tal 2-9)\n",
          "*  4 st 0\n",
          "*  4 st -10\n",
          "*  8 st 10\n",
          "*  6 st dubbelkort (11-66)\n",
          "*  1 st 76\n",
          "*  5 st ↔\n",
          "*  4 st 2x\n\n",
          "Som du ser så står det en siffra, ↔ eller 2x på varje kort.\n\n",
          "↔ vänder spelordningen, så att det blir den förre spelarens tur.\n",
          "2x tvingar nästa spelare att lägga dubbelt antal kort.\n",
          "Det är möjligt att besvara ett 2x-kort med två nya 2x-kort, och på så sätt\n",
          "tvinga nästa spelare att lägga 4 kort.\n\n",
          kSeparator, "\n\n",
          "Tryck på valfri tangent för att läsa vidare...");
    waitForKey();
    clearScreen();
    print("Karbunga 77 :: Regler (Sida 2/2)\n=================================\n\n",
          "Varje spelare får 4 kort och 3 spelmarker, därefter börjar Spelare 1 med att\n",
          "lägga ett av sina kort på bordet.\n",
          "Sedan ska lägga Spelare 2 ett av sina kort. Bordssumman blir nu det sammanlagda\n",
          "värdet av dessa kort.\n\n",
          "När en spelare lägger ett sifferkort (alla kort utom ↔ och 2x) gäller följande:\n",
          "* Om bordssumman blir jämnt delbar med 11 (11, 22, 33 etc.), blir spelaren av\n",
          "  med EN av sina spelmarker.\n",
          "* Om bordssumman blir 77 eller högre, blir spelaren av med ALLA de\n",
          "  spelmarker spelaren har kvar. Högen (bordssumman) töms då, och spelaren får\n",
          "  börja på en ny hög.\n\n",
          "När en spelare har förlorat alla sina spelmarker har spelaren en sista chans,\n",
          "då denne måste undvika att få summan till något av specialfallen ovan.\n",
          "Gör man ett misstag och inte har några spelmarker kvar åker man ut ur spelet,\n",
          "och det blir nästa spelares tur.\n\n",
          "Den spelare som till sist är ensam kvar i spelet vinner.\n\n",
          kSeparator);
}

void showAbout() {
    clearScreen();
    print("Karbunga 77 :: Om\n==================\n\n",
          "Version ", kVersion, "\n\n",
          kSeparator, "\n\n",
          "Detta spel är baserat på kortspelet Bordsräven, som i Sverige distribueras av\n",
          "Lindqvist & Holm Spel AB.\n",
          "Om du gillar detta spel bör du definitivt köpa den fysiska varianten, den är\n",
          "mycket roligare!\n",
          "(Finns att köpa i diverse spelbutiker, och kostar runt 60 kr.)\n\n",
          "Spelet gjordes i december 2005 av Maja Ekstrand.\n\n",
          kSeparator);
}
