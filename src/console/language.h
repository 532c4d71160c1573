// Which language the game speaks, and the compiled catalogs it reads where
// the system's gettext is not there to read them.
#pragma once

#include <cstddef>

// Swedish is the game's own: its texts are the source and need no catalog.
enum class Language { Swedish, English };

// What the variables ask for: the first language of the LANGUAGE list
// that the game has, else the language of the locale (the first of LC_ALL,
// LC_MESSAGES and LANG that is set). Anything else is Swedish: C, POSIX,
// their .UTF-8 forms and languages without a catalog.
Language languageFor(const char* languageList, const char* locale);
// The same, read from the environment.
Language languageOfEnvironment();

// A compiled gettext catalog (a .mo file) in memory.
struct Catalog {
    const unsigned char* data = nullptr;
    std::size_t size = 0;
};
// Whether the catalog can be read safely: its header, every table and
// every string lie within it, each string ended by its NUL. A damaged
// catalog is not used at all.
bool catalogIsSound(const Catalog& catalog);
// The translation, where it takes the same printf conversions as the
// source text; else the source itself, which the callers' arguments fit.
const char* matchingTranslation(const char* source, const char* translation);

// The translation of the text, or null when the catalog lacks it.
const char* lookUp(const Catalog& catalog, const char* text);
// The form of a text with a plural for the count, or null. The catalogs
// here are English, whose plural is n != 1.
const char* lookUpPlural(const Catalog& catalog, const char* singular, const char* plural, unsigned long count);

// The text as the catalog has it, or the text itself where there is no
// catalog (null) or it lacks the text; for a count, the source's own
// singular or plural then.
const char* translatedText(const Catalog* catalog, const char* text);
const char* translatedPlural(const Catalog* catalog, const char* singular, const char* plural, unsigned long count);
