/*
 * Checks the table of bot nicknames: the make-up of the shipped list, what the parser accepts and
 * refuses, and which files the loader will open. Parse and Load return an optional problem, empty
 * on success, with a place and a text. Parse fills the caller's vector, while Load fills the
 * shared table that nameList() reads, so a test that looks at that table loads the shipped file
 * first. A valid list has exactly 971 entries.
 */
#include "bots/NickNameList.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <sstream>
#include <sys/stat.h>

namespace {
// Turns bytes into code points so that lengths and indexes count characters. Broken text records a
// failure and gives an empty string; reading its first element then yields the terminating zero,
// which passes for no letter.
std::u32string Chars(const std::string& s) {
    auto cps = NickNameList::DecodeUtf8(s);
    EXPECT_TRUE(cps) << s;
    return cps ? *cps : std::u32string();
}

bool IsCyrillic(char32_t c) { return c >= 0x0400 && c <= 0x04FF; }
bool IsTurkishOrUmlaut(char32_t c) {
    for (char32_t t : std::u32string(U"ıİöÖçÇüÜäÄşŞğĞ"))
        if (c == t) return true;
    return false;
}
// The range C0 to DE holds the Latin-1 capitals, with the multiplication sign D7 in their midst,
// hence the exception. The three Turkish capitals lie outside both ranges and are named singly.
bool IsUpper(char32_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x0400 && c <= 0x042F) ||
           c == 0x0130 || c == 0x011E || c == 0x015E;
}
// Mirrors IsUpper: F7 is the division sign, and the last three are the Turkish small letters
// outside the ranges.
bool IsLower(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 0xDF && c <= 0xFF && c != 0xF7) || (c >= 0x0430 && c <= 0x045F) ||
           c == 0x0131 || c == 0x011F || c == 0x015F;
}
bool IsLetter(char32_t c) { return IsUpper(c) || IsLower(c); }
bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }
bool IsAsciiLower(char32_t c) { return c >= 'a' && c <= 'z'; }

// Two capitalised words written together: "DarkWolf".
bool IsTwoWords(const std::u32string& s) {
    // "DarkWolf" has two capitals, each followed by a small letter, and passes. "Darkwolf" has
    // one, "DJWolf" fails at the D, and "darkWolfPack" has two but does not begin with one.
    // Letters outside ASCII fail, so Cyrillic names are not counted.
    int capitals = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        if (c >= 'A' && c <= 'Z') {
            // The length test comes first so that a capital at the very end, as in "WolfX", is
            // refused without looking past it.
            if (i + 1 >= s.size() || !IsAsciiLower(s[i + 1])) return false;
            ++capitals;
        } else if (!IsAsciiLower(c)) {
            return false;
        }
    }
    return capitals == 2 && s[0] >= 'A' && s[0] <= 'Z';
}

std::string Lines(size_t n, const std::string& name = "Name") {
    std::string s;
    // Every tenth line from the first is "Name0" and the others are "Name1", so these lists are
    // full of repeats, which the parser has to accept.
    for (size_t i = 0; i < n; ++i) s += name + std::to_string(i % 10 == 0 ? 0 : 1) + "\n";
    return s;
}
}

TEST(NickNameList, ShippedListHasTheMakeUpOfTheRealPlayerNames) {
    auto problem = NickNameList::Load(std::string(GLEAMIO_SOURCE_DIR) + "/data/nicknames.txt");
    // The message after << is evaluated only when the assertion fails, so problem is not
    // dereferenced when it is empty.
    ASSERT_FALSE(problem) << problem->place << ": " << problem->problem;
    const auto& names = NickNameList::nameList();
    // An ASSERT because the loops below index entries by fixed position.
    ASSERT_EQ(names.size(), 971u);

    int midLength = 0, lettersOnly = 0;
    // The first 825 entries are given names: a capital first, letters only, 3 to 15 characters.
    for (size_t i = 0; i < 825; ++i) {
        std::u32string s = Chars(names[i]);
        EXPECT_TRUE(IsUpper(s[0])) << "entry " << i << " " << names[i];
        EXPECT_GE(s.size(), 3u) << names[i];
        EXPECT_LE(s.size(), 15u) << names[i];
        midLength += (s.size() >= 5 && s.size() <= 9) ? 1 : 0;
        bool letters = true;
        for (char32_t c : s) letters = letters && IsLetter(c);
        lettersOnly += letters ? 1 : 0;
    }
    // Integer division gives 412, so at least 413 names must qualify.
    EXPECT_GT(midLength, 825 / 2);  // most are 5 to 9 long
    EXPECT_EQ(lettersOnly, 825);

    int lowerHandles = 0;
    for (size_t i = 825; i < names.size(); ++i) lowerHandles += IsLower(Chars(names[i])[0]) ? 1 : 0;
    // 146 handles follow the given names; 102 of them start with a small letter.
    EXPECT_EQ(lowerHandles, 102);

    int twoWords = 0, twoWordsInFirst = 0, cyrillic = 0, turkish = 0, digits = 0, digitsOnly = 0, signs = 0,
        single = 0, blanks = 0, repeats = 0;
    std::set<std::string> seen;
    for (size_t i = 0; i < names.size(); ++i) {
        std::u32string s = Chars(names[i]);
        bool two = IsTwoWords(s);
        twoWords += two ? 1 : 0;
        twoWordsInFirst += (two && i < 825) ? 1 : 0;
        bool cyr = false, tr = false, dig = false, allDig = true, sign = false, blank = false;
        for (char32_t c : s) {
            cyr = cyr || IsCyrillic(c);
            tr = tr || IsTurkishOrUmlaut(c);
            dig = dig || IsDigit(c);
            // Starts true and is cleared by the first character that is no digit. An empty name
            // would count as all digits, but the parser refuses empty lines.
            allDig = allDig && IsDigit(c);
            sign = sign || c == '.' || c == '_' || c == '-' || c == '&';
            blank = blank || c == ' ';
        }
        // Each bool adds 0 or 1, so these totals count names, not characters. A name with three
        // digits counts once.
        cyrillic += cyr;
        turkish += tr;
        digits += dig;
        digitsOnly += allDig;
        signs += sign;
        blanks += blank;
        single += s.size() == 1 ? 1 : 0;
        // insert reports false for a name already in the set, so a name that stands three times
        // adds two repeats.
        repeats += seen.insert(names[i]).second ? 0 : 1;
    }
    EXPECT_EQ(twoWords, 100);
    // Spread over the list: most among the given names, some among the handles.
    EXPECT_GT(twoWordsInFirst, 50);
    // Together with the exact total of 100 this proves that at least one two-word name stands
    // among the handles.
    EXPECT_LT(twoWordsInFirst, 100);
    EXPECT_EQ(cyrillic, 15);
    EXPECT_EQ(turkish, 16);
    // The one name made of digits alone is among these 11.
    EXPECT_EQ(digits, 11);
    EXPECT_EQ(digitsOnly, 1);
    EXPECT_EQ(signs, 10);
    EXPECT_EQ(single, 1);
    EXPECT_EQ(blanks, 0);
    // 971 entries with 25 repeats leave 946 different names.
    EXPECT_EQ(repeats, 25);
}

TEST(NickNameList, ParseAcceptsWindowsLineEndsAByteOrderMarkAndNoFinalLineEnd) {
    std::vector<std::string> out;
    std::string text = "\xEF\xBB\xBF" + Lines(970) + "Ёжик";
    // After the insert, p is at the new \r and the \n has moved to p + 1. The search must go on
    // from p + 2, or it would find the same line end again without end.
    for (size_t p = text.find('\n'); p != std::string::npos; p = text.find('\n', p + 2)) text.insert(p, "\r");
    auto problem = NickNameList::Parse(text, out);
    ASSERT_FALSE(problem) << problem->place << ": " << problem->problem;
    ASSERT_EQ(out.size(), 971u);
    // Equality shows that both the three-byte mark before the name and the \r after it are gone.
    EXPECT_EQ(out.front(), "Name0");
    EXPECT_EQ(out.back(), "Ёжик");
}

TEST(NickNameList, ParseNamesTheLineOfABrokenEntry) {
    // A fault of the whole list is placed at "file", a fault of one entry at its line, counted
    // from 1. The last field is only a part of the expected message.
    struct Case { std::string text; std::string place; std::string says; };
    const std::string body = Lines(970);
    const Case cases[] = {
        {Lines(970), "file", "970"},
        {Lines(972), "file", "972"},
        {Lines(5) + "\n" + Lines(965), "line 6", "empty"},
        {Lines(5) + "Two Words\n" + Lines(965), "line 6", "blank"},
        {Lines(5) + " \n" + Lines(965), "line 6", "blank"},
        {Lines(5) + "Tab\tName\n" + Lines(965), "line 6", "blank"},
        {Lines(5) + "Bad\xC3\n" + Lines(965), "line 6", "UTF-8"},
        {Lines(5) + "Over\xC0\xAFlong\n" + Lines(965), "line 6", "UTF-8"},
        {Lines(5) + "Surrogate\xED\xA0\x80\n" + Lines(965), "line 6", "UTF-8"},
        {Lines(5) + "ABCDEFGHIJKLMNOPQ\n" + Lines(965), "line 6", "longer"},
    };
    for (const Case& c : cases) {
        // Starts filled so that the check for empty below shows a failed parse clears the vector.
        std::vector<std::string> out{"left over"};
        auto problem = NickNameList::Parse(c.text, out);
        ASSERT_TRUE(problem) << c.place << " " << c.says;
        EXPECT_EQ(problem->place, c.place);
        EXPECT_NE(problem->problem.find(c.says), std::string::npos) << problem->problem;
        EXPECT_TRUE(out.empty());
    }
    // Sixteen characters of Cyrillic are 32 bytes and still short enough.
    std::vector<std::string> out;
    EXPECT_FALSE(NickNameList::Parse(Lines(970) + "ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ\n", out));
}

TEST(NickNameList, DecodeUtf8RejectsEveryKindOfBrokenText) {
    // Covers sequences of one to four bytes: a has one, ı, ğ and Ж two, € three and the emoji
    // four.
    EXPECT_EQ(*NickNameList::DecodeUtf8("aığЖ€😀"), std::u32string(U"aığЖ€😀"));
    // In order: a lone continuation byte, three sequences cut short, two overlong forms, a
    // surrogate, a value above U+10FFFF, a five-byte lead, and a bad byte after good text.
    for (const char* bad : {"\x80", "\xC3", "\xE2\x82", "\xF0\x9F\x98", "\xC0\x80", "\xE0\x80\xAF", "\xED\xB0\x80",
                            "\xF4\x90\x80\x80", "\xF8\x88\x80\x80\x80", "ab\xFF"})
        EXPECT_FALSE(NickNameList::DecodeUtf8(bad)) << bad;
}

TEST(NickNameList, AFailedLoadKeepsTheTableItHad) {
    // Loads the list itself, so the test does not depend on another one having run before.
    ASSERT_FALSE(NickNameList::Load(std::string(GLEAMIO_SOURCE_DIR) + "/data/nicknames.txt"));
    const std::string first = NickNameList::nameList().front();
    std::random_device rd;
    auto path = std::filesystem::temp_directory_path() / ("gleamio-names-" + std::to_string(rd()) + ".txt");
    // The temporary stream closes at the end of this statement, so the ten lines are on file
    // before Load opens it. The names are fine; their number is the fault.
    std::ofstream(path) << Lines(10);
    auto problem = NickNameList::Load(path.string());
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->place, "file");
    EXPECT_EQ(NickNameList::nameList().size(), 971u);
    EXPECT_EQ(NickNameList::nameList().front(), first);
    std::filesystem::remove(path);
    // The same path, just removed, serves as a file that is sure to be missing.
    auto missing = NickNameList::Load(path.string());
    ASSERT_TRUE(missing);
    EXPECT_NE(missing->problem.find("cannot be read"), std::string::npos);
}

// Only a regular file of a sane size is read: a FIFO would hang the start, a link to /dev/zero
// would fill the memory, and a huge list is refused before it is taken apart.
TEST(NickNameList, OnlyARegularFileOfASaneSizeIsRead) {
    namespace fs = std::filesystem;
    std::random_device rd;
    const fs::path dir = fs::temp_directory_path() / ("gleamio-names-" + std::to_string(rd()));
    // Creates the parent folder along with the one named like a text file, so it has to come
    // before the link and the FIFO.
    fs::create_directories(dir / "folder.txt");
    fs::create_symlink("/dev/zero", dir / "zero.txt");
    ASSERT_EQ(::mkfifo((dir / "fifo.txt").c_str(), 0600), 0);
    {
        // The inner block closes the stream, so the full size is on disk before Load looks at it.
        std::ofstream big(dir / "big.txt");
        const std::string line = "Name" + std::string(12, 'x') + "\n";  // one more byte than the 4 MB cap
        // Runs until the total passes 4194304 bytes: 246724 lines of 17 bytes make 4194308. The
        // names have the full 16 characters allowed, so size is what gets the file refused.
        for (size_t n = 0; n * line.size() <= (4u << 20); ++n) big << line;
    }
    struct Case { const char* file; const char* problem; };
    const Case cases[] = {{"zero.txt", "is not a regular file"},
                          {"fifo.txt", "is not a regular file"},
                          {"folder.txt", "is a folder"},
                          {"big.txt", "is larger than 4 MB"},
                          {"none.txt", "cannot be read: No such file or directory"}};
    for (const Case& c : cases) {
        auto problem = NickNameList::Load((dir / c.file).string());
        ASSERT_TRUE(problem) << c.file;
        EXPECT_EQ(problem->place, "file");
        // rfind with position 0 tests for a prefix, so the message may go on after the expected
        // words.
        EXPECT_EQ(problem->problem.rfind(c.problem, 0), 0u) << c.file << ": " << problem->problem;
    }
    // Removes the link to /dev/zero itself and does not follow it.
    fs::remove_all(dir);
}
