// Which language the environment asks for, and looking texts up in a
// compiled catalog as the Windows build does.
#include "console/language.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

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

}  // namespace
