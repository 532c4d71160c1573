// The About screen: fixed text.
#include "screens.h"

#include "../console/console.h"
#include "../console/text.h"
#include "version.h"

void showAbout() {
    clearScreen();
    printHeading(_("Om"));
    print("\n", formatted(_("Version %s\n"), kVersion), "\n",
          kSeparator, "\n\n",
          // The names are the game's invented credits, the same in every
          // language.
          formatted(_("Detta spel är baserat på kortspelet %s, som i Sverige distribueras av\n%s.\n"),
                    "Bordsräven", "Lindqvist & Holm Spel AB"),
          _("Om du gillar detta spel bör du definitivt köpa den fysiska varianten, den är\n"
            "mycket roligare!\n"
            "(Finns att köpa i diverse spelbutiker, och kostar runt 60 kr.)\n"), "\n",
          formatted(_("Spelet gjordes i december %d av %s.\n"), 2005, "Maja Ekstrand"), "\n",
          kSeparator);
}
