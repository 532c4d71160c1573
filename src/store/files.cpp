/*
 * Puts a fault into a short phrase in the game's language, which each system's failed() joins to a
 * path to make the message the player sees. The code counts for Other alone: with code 1234 the
 * text is "systemfel 1234" before translation.
 */
#include "files.h"

#include "../console/console.h"

std::string faultWords(FileFault fault, long code) {
    switch (fault) {
        case FileFault::Denied: return _("åtkomst nekas");
        case FileFault::ReadOnly: return _("skrivskyddat");
        case FileFault::NoSpace: return _("inget utrymme kvar");
        case FileFault::Missing: return _("finns inte");
        case FileFault::Exists: return _("finns redan");
        case FileFault::NotFolder: return _("är inte en mapp");
        case FileFault::IsFolder: return _("är en mapp");
        case FileFault::NotPlain: return _("är inte en vanlig fil");
        case FileFault::Link: return _("är en symbolisk länk");
        case FileFault::TooLarge: return _("är för stor");
        case FileFault::InputOutput: return _("in- eller utmatningsfel");
        case FileFault::TooManyOpen: return _("för många öppna filer");
        case FileFault::InUse: return _("används av ett annat program");
        case FileFault::OtherUsers: return _("tillhör en annan användare");
        // Leaves the switch for the numbered text. No default label, so compilers can warn of a
        // fault without words.
        case FileFault::Other: break;
    }
    return formatted(_("systemfel %ld"), code);
}
