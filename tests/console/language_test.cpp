// Which language the environment asks for, and looking texts up in a
// compiled catalog as the Windows build does.
#include "console/language.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

struct LanguageCase {
    const char* name;
    const char* languageList;
    const char* locale;
    Language expected;
};

class LanguageOf : public testing::TestWithParam<LanguageCase> {};

TEST_P(LanguageOf, TheVariables) {
    EXPECT_EQ(languageFor(GetParam().languageList, GetParam().locale), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, LanguageOf,
    testing::Values(LanguageCase{"NothingSet", nullptr, nullptr, Language::Swedish},
                    LanguageCase{"CLocale", nullptr, "C", Language::Swedish},
                    LanguageCase{"PosixLocale", "", "POSIX", Language::Swedish},
                    LanguageCase{"CUtf8", nullptr, "C.UTF-8", Language::Swedish},
                    LanguageCase{"SwedishLocale", nullptr, "sv_SE.UTF-8", Language::Swedish},
                    LanguageCase{"AmericanLocale", nullptr, "en_US.UTF-8", Language::English},
                    LanguageCase{"BritishLatin1", nullptr, "en_GB.ISO-8859-1", Language::English},
                    LanguageCase{"PlainEn", nullptr, "en", Language::English},
                    LanguageCase{"LanguageAlone", "en", nullptr, Language::English},
                    LanguageCase{"LanguageOverASwedishLocale", "en", "sv_SE.UTF-8", Language::English},
                    LanguageCase{"LanguageOverACLocale", "en_GB", "C", Language::English},
                    LanguageCase{"SwedishLanguageOverAnEnglishLocale", "sv", "en_US.UTF-8", Language::Swedish},
                    LanguageCase{"FirstKnownInTheList", "de:fr:en:sv", "C", Language::English},
                    LanguageCase{"SwedishFirstInTheList", "de:sv:en", nullptr, Language::Swedish},
                    LanguageCase{"UnknownListFallsToTheLocale", "fr:de", "en_US.UTF-8", Language::English},
                    LanguageCase{"UnknownLanguageIsSwedish", "fr", nullptr, Language::Swedish},
                    LanguageCase{"UnknownLocaleIsSwedish", nullptr, "de_DE.UTF-8", Language::Swedish},
                    LanguageCase{"NotAPrefix", "english", "eng", Language::Swedish}),
    [](const testing::TestParamInfo<LanguageCase>& info) { return std::string(info.param.name); });

// The English catalog the build compiled from po/en.po.
class EnglishCatalog : public testing::Test {
protected:
    void SetUp() override {
        std::ifstream file(KARBUNGA_CATALOG, std::ios::binary);
        bytes_.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        ASSERT_GT(bytes_.size(), 1000u);
        catalog_ = Catalog{reinterpret_cast<const unsigned char*>(bytes_.data()), bytes_.size()};
    }
    std::string bytes_;
    Catalog catalog_;
};

TEST_F(EnglishCatalog, FindsTextsFromFirstToLast) {
    EXPECT_STREQ(lookUp(catalog_, "Meny"), "Menu");
    EXPECT_STREQ(lookUp(catalog_, "Tryck på valfri tangent för att fortsätta..."), "Press any key to continue...");
    // Sorted first and last among the keys: "%..." and "↔ ...".
    EXPECT_STREQ(lookUp(catalog_, "%s lade %s"), "%s laid %s");
    EXPECT_STREQ(lookUp(catalog_, "↔ vänder spelordningen, så att det blir den förre spelarens tur.\n"),
                 "↔ reverses the order of play, so that it is the previous player's turn.\n");
}

TEST_F(EnglishCatalog, MissesWhatItLacks) {
    EXPECT_EQ(lookUp(catalog_, "Finns inte"), nullptr);
    EXPECT_EQ(lookUp(catalog_, "Men"), nullptr);
    EXPECT_EQ(lookUp(catalog_, "Menyn"), nullptr);
    // The header's empty key is no text of the game's.
    EXPECT_EQ(lookUp(catalog_, ""), nullptr);
}

TEST_F(EnglishCatalog, PicksThePluralForTheCount) {
    const char* singular = "Du ska lägga %d kort.";
    EXPECT_STREQ(lookUpPlural(catalog_, singular, singular, 1), "You must lay %d card.");
    EXPECT_STREQ(lookUpPlural(catalog_, singular, singular, 2), "You must lay %d cards.");
    EXPECT_STREQ(lookUpPlural(catalog_, singular, singular, 0), "You must lay %d cards.");
    EXPECT_EQ(lookUpPlural(catalog_, "Finns inte", "Finns inte", 2), nullptr);
}

TEST(Catalogs, ThatAreCutOrNoCatalogAtAllFindNothing) {
    const unsigned char garbage[40] = {1, 2, 3, 4};
    EXPECT_EQ(lookUp(Catalog{garbage, sizeof garbage}, "Meny"), nullptr);
    EXPECT_EQ(lookUp(Catalog{}, "Meny"), nullptr);
    std::ifstream file(KARBUNGA_CATALOG, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The tables are there, the strings they point to are cut off.
    const Catalog cut{reinterpret_cast<const unsigned char*>(bytes.data()), 200};
    EXPECT_EQ(lookUp(cut, "Meny"), nullptr);
}

// Damage done to the compiled catalog: the bytes kept and the words
// changed (the offset of a little-endian 32-bit word, its new value).
struct Damage {
    const char* name;
    // The bytes kept: this many, or, from 0 down, all but this many.
    std::ptrdiff_t keep;
    std::vector<std::pair<std::size_t, std::uint32_t>> words;
};

class DamagedCatalog : public testing::TestWithParam<Damage> {};

std::uint32_t wordAt(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

// A catalog cut short or pointing outside itself is refused whole, and the
// reader finds nothing in it, never bytes from beyond it.
TEST_P(DamagedCatalog, IsRefusedAndFindsNothingOutsideItself) {
    std::ifstream file(KARBUNGA_CATALOG, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const Catalog whole{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()};
    ASSERT_TRUE(catalogIsSound(whole));
    const std::uint32_t translations = wordAt(bytes, 16);
    const std::uint32_t hashTable = wordAt(bytes, 24);
    const std::size_t keep = GetParam().keep > 0 ? static_cast<std::size_t>(GetParam().keep)
                                                 : bytes.size() - static_cast<std::size_t>(-GetParam().keep);
    for (auto [at, value] : GetParam().words) {
        // Offsets past the header are relative to the translations' table
        // (below 1 << 20) or the hash table (from 1 << 20 on).
        const std::size_t where = at < 28 ? at : at < (1u << 20) ? translations + at : hashTable + at - (1u << 20);
        std::memcpy(bytes.data() + where, &value, 4);
    }
    // The copy ends exactly where the catalog is cut: no byte after it.
    std::vector<unsigned char> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(keep));
    const Catalog damaged{cut.data(), cut.size()};
    EXPECT_FALSE(catalogIsSound(damaged));
    for (const char* text : {"Meny", "%s lade %s", "Tryck på valfri tangent för att fortsätta...", "Regler"}) {
        const char* found = lookUp(damaged, text);
        if (found == nullptr) continue;
        // Whatever is still found lies within the catalog and is its own.
        const auto* start = reinterpret_cast<const unsigned char*>(found);
        ASSERT_TRUE(start >= cut.data() && start + std::strlen(found) < cut.data() + cut.size()) << text;
        EXPECT_STREQ(found, lookUp(whole, text)) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, DamagedCatalog,
    testing::Values(Damage{"Empty", 1, {}}, Damage{"InsideTheHeader", 20, {}}, Damage{"InsideTheTables", 100, {}},
                    Damage{"InsideTheStrings", 3000, {}}, Damage{"LastNulMissing", -1, {}},
                    Damage{"RevisionUnknown", 0, {{4, 0x10000}}},
                    Damage{"CountBeyondTheTables", 0, {{8, 0x7fffffff}}},
                    Damage{"TranslationsTableOutside", 0, {{16, 0xfffffff0}}},
                    Damage{"StringOffsetOutside", 0, {{28 + 4, 0xfffffff0}}},
                    Damage{"StringLengthOutside", 0, {{28, 0x7ffffff0}}},
                    Damage{"HashTableOutside", 0, {{24, 0xfffffff0}}},
                    Damage{"HashSlotPastTheStrings", 0, {{(1u << 20) + 4, 0x7fffffff}}}),
    [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

struct ConversionCase {
    const char* source;
    const char* translation;
    bool used;
};

class Conversions : public testing::TestWithParam<ConversionCase> {};

// A translation whose conversions differ from its source's would read the
// wrong arguments: the source is shown instead.
TEST_P(Conversions, MustMatchTheSourceForTheTranslationToBeUsed) {
    const ConversionCase& c = GetParam();
    EXPECT_EQ(matchingTranslation(c.source, c.translation), c.used ? c.translation : c.source)
        << c.source << " / " << c.translation;
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, Conversions,
    testing::Values(ConversionCase{"Meny", "Menu", true}, ConversionCase{"Spelare %d", "Player %d", true},
                    ConversionCase{"%s lade %s", "%s laid %s", true},
                    ConversionCase{"100%% %d", "%d: 100%%", true},
                    ConversionCase{"%d. %s, ute i runda %d\n", "%1$d. %2$s, out in round %3$d\n", true},
                    ConversionCase{"%s lade %s", "%2$s was laid by %1$s", true},
                    ConversionCase{"Spelare %d", "Player %s", false}, ConversionCase{"Spelare %d", "Player", false},
                    ConversionCase{"Spelare %d", "Player %d %d", false},
                    ConversionCase{"Spelare %d", "Player %n", false},
                    ConversionCase{"Spelare %d", "Player %ld", false},
                    ConversionCase{"%s lade %s", "%2$s laid", false},
                    ConversionCase{"Spelare %d", "Player %", false},
                    ConversionCase{"Meny", "Menu %s", false}, ConversionCase{"Meny", nullptr, false}));

// The plural forms are checked each against its own source.
TEST_F(EnglishCatalog, TranslatedTextsFallBackWhereTheConversionsDiffer) {
    EXPECT_STREQ(translatedText(&catalog_, "Spelare %d"), "Player %d");
    EXPECT_STREQ(translatedPlural(&catalog_, "Du ska lägga %d kort.", "Du ska lägga %d kort.", 2),
                 "You must lay %d cards.");
}

}  // namespace
