#include "characters.h"

bool inRanges(char32_t point, const CharacterRange* ranges, std::size_t count) {
    for (std::size_t index = 0; index < count; ++index) {
        if (point >= ranges[index].first && point <= ranges[index].last) return true;
    }
    return false;
}

bool firstCharacter(std::string_view text, char32_t& point, std::size_t& length) {
    const unsigned char lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) {
        point = lead;
        length = 1;
        return true;
    }
    const int extra = lead >= 0xc2 && lead <= 0xdf ? 1 : lead >= 0xe0 && lead <= 0xef ? 2
                      : lead >= 0xf0 && lead <= 0xf4 ? 3 : -1;
    if (extra < 0 || text.size() <= static_cast<std::size_t>(extra)) return false;
    point = lead & (0x3f >> extra);
    for (int i = 1; i <= extra; ++i) {
        const unsigned char next = static_cast<unsigned char>(text[static_cast<std::size_t>(i)]);
        if ((next & 0xc0) != 0x80) return false;
        point = point << 6 | (next & 0x3f);
    }
    const char32_t lowest[] = {0, 0x80, 0x800, 0x10000};
    length = static_cast<std::size_t>(extra) + 1;
    return point >= lowest[extra] && !(point >= 0xd800 && point <= 0xdfff) && point <= 0x10ffff;
}

// Characters that show nothing, or that turn the text around them: the
// format characters (zero-width spaces and joiners, the bidirectional
// controls, the byte order mark, tags), the other characters a terminal
// draws as nothing (fillers, variation selectors, the soft hyphen), and
// the line and paragraph separators. In a name they would let one person
// look like another or scramble the line the name is shown in.
bool invisibleCharacter(char32_t point) {
    static const CharacterRange kInvisible[] = {
        {0x00ad, 0x00ad}, {0x034f, 0x034f}, {0x0600, 0x0605}, {0x061c, 0x061c}, {0x06dd, 0x06dd},
        {0x070f, 0x070f}, {0x0890, 0x0891}, {0x08e2, 0x08e2}, {0x115f, 0x1160}, {0x17b4, 0x17b5},
        {0x180b, 0x180f}, {0x200b, 0x200f}, {0x2028, 0x202e}, {0x2060, 0x206f}, {0x3164, 0x3164},
        {0xfe00, 0xfe0f}, {0xfeff, 0xfeff}, {0xffa0, 0xffa0}, {0xfff0, 0xfffb}, {0x110bd, 0x110bd},
        {0x110cd, 0x110cd}, {0x13430, 0x1343f}, {0x1bca0, 0x1bca3}, {0x1d173, 0x1d17a}, {0xe0000, 0xe0fff},
    };
    return inRanges(point, kInvisible, sizeof kInvisible / sizeof kInvisible[0]);
}

// The C0 and C1 controls could move a cursor or clear a screen.
bool printableCharacter(char32_t point) {
    return point >= 0x20 && point != 0x7f && !(point >= 0x80 && point < 0xa0) && !invisibleCharacter(point);
}

bool printableText(std::string_view text) { return everyCharacter(text, printableCharacter); }

std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); ++count) {
        char32_t point = 0;
        std::size_t length = 0;
        at += firstCharacter(text.substr(at), point, length) ? length : 1;
    }
    return count;
}
