// Text conversion, key text, and the wording of run-time errors.
#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

#include <cerrno>

#include "code_page.h"
#include "int_to_hex.h"
#include "quorvel/gxt.h"

namespace quorvel {
namespace {

using detail::kWindows1252Utf8;
using detail::Utf8Char;
using testing::IntToHex;

#ifdef _WIN32
// Windows' own converter for code page 1252 (by its number, not as the ANSI code page) stands as
// the reference, where the ANSI code page is 1252: the reader's table is that code page's.
std::string referenceUtf8(unsigned char byte) {
    const char in = static_cast<char>(byte);
    wchar_t wide = 0;
    if (::MultiByteToWideChar(1252, 0, &in, 1, &wide, 1) != 1) {
        return {};
    }
    char out[8];
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, &wide, 1, out, sizeof out, nullptr, nullptr);
    return std::string(out, static_cast<std::size_t>(n > 0 ? n : 0));
}

TEST(TextConversion, EveryHighByteMatchesTheCodePage) {
    if (::GetACP() != 1252) {
        GTEST_SKIP() << "the ANSI code page here is " << ::GetACP() << ", not 1252";
    }
    for (int b = 0x80; b <= 0xFF; ++b) {
        const std::string got = windows1252ToUtf8(std::string(1, static_cast<char>(b)));
        if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) {
            EXPECT_EQ(got, std::string({'\xC2', static_cast<char>(b)})) << std::hex << b;
            EXPECT_EQ(kWindows1252[b], b);
            continue;
        }
        EXPECT_EQ(got, referenceUtf8(static_cast<unsigned char>(b))) << "byte 0x" << std::hex << b;
    }
}
#else
// The C library's own Windows-1252 tables stand as an independent reference for every byte the
// code page assigns; the five it leaves out must come through as the C1 control of that value.
TEST(TextConversion, EveryHighByteMatchesTheCodePage) {
    iconv_t cd = iconv_open("UTF-8", "CP1252");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1)) << "the C library has no CP1252 converter";
    for (int b = 0x80; b <= 0xFF; ++b) {
        const std::string in(1, static_cast<char>(b));
        const std::string got = windows1252ToUtf8(in);
        if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) {
            EXPECT_EQ(got, std::string({'\xC2', static_cast<char>(b)})) << std::hex << b;
            EXPECT_EQ(kWindows1252[b], b);
            continue;
        }
        char source = static_cast<char>(b);
        char* inPtr = &source;
        std::size_t inLeft = 1;
        char out[8];
        char* outPtr = out;
        std::size_t outLeft = sizeof out;
        ASSERT_NE(iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft), static_cast<std::size_t>(-1))
            << std::hex << b;
        EXPECT_EQ(got, std::string(out, outPtr)) << "byte 0x" << std::hex << b;
    }
    iconv_close(cd);
}
#endif

TEST(TextConversion, Utf16AndUtf8TablesAgree) {
    for (int b = 0; b < 256; ++b) {
        const char16_t c = kWindows1252[b];
        const Utf8Char& u = kWindows1252Utf8[b];
        // Decode the UTF-8 bytes back to a code point.
        const auto* p = reinterpret_cast<const unsigned char*>(u.bytes);
        unsigned decoded = u.length == 1 ? p[0]
                           : u.length == 2
                               ? (p[0] & 0x1Fu) << 6 | (p[1] & 0x3Fu)
                               : (p[0] & 0x0Fu) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu);
        EXPECT_EQ(decoded, static_cast<unsigned>(c)) << "byte " << b;
        EXPECT_EQ(b < 0x80, u.length == 1) << "byte " << b;
    }
}

TEST(TextConversion, ConvertsAWholeText) {
    EXPECT_EQ(windows1252ToUtf8(""), "");
    EXPECT_EQ(windows1252ToUtf8("Caf\xE9 \x93ok\x94 \x80"
                                "5"),
              "Caf\xC3\xA9 \xE2\x80\x9Cok\xE2\x80\x9D \xE2\x82\xAC"
              "5");
}

TEST(KeyText, EightUpperCaseDigits) {
    const std::pair<std::uint32_t, const char*> cases[] = {
        {0, "00000000"},          {43981, "0000ABCD"},      {0x1234ABCD, "1234ABCD"},
        {0xFFFFFFFF, "FFFFFFFF"}, {0x80000000, "80000000"}, {10, "0000000A"},
    };
    for (const auto& [key, text] : cases) {
        EXPECT_EQ(IntToHex(key, 8), text);
        char out[8];
        writeKeyText(key, out);
        EXPECT_EQ(std::string(out, 8), text);
    }
    EXPECT_EQ(IntToHex(0xABC, 2), "ABC");
    EXPECT_EQ(IntToHex(0xABC, 5), "00ABC");
}

TEST(RunTimeErrors, IoErrorTexts) {
    const std::pair<int, const char*> cases[] = {
        {2, "File not found"},     {4, "Too many open files"},
        {5, "File access denied"}, {100, "Read beyond end of file"},
        {101, "Disk full"},        {106, "Invalid numeric input"},
        {32, "I/O error 32"},      {21, "I/O error 21"},
    };
    for (const auto& [code, text] : cases) {
        EXPECT_EQ(IoError(code).what(), std::string(text));
        EXPECT_EQ(IoError(code).code(), code);
    }
    EXPECT_STREQ(RangeError().what(), "Range check error");
}

TEST(RunTimeErrors, ErrnoMapsToTheNumbersShown) {
    const std::pair<int, int> cases[] = {
        {ENOENT, 2}, {EMFILE, 4},      {ENFILE, 4}, {EACCES, 5},
        {EPERM, 5},  {EISDIR, EISDIR}, {EIO, EIO},
    };
    for (const auto& [err, code] : cases) {
        EXPECT_EQ(ioErrorFromErrno(err).code(), code) << "errno " << err;
    }
}

// The system's numbers that equal one of the run time's own keep their own wording: EIO is 5,
// but a failing disk is no "File access denied".
TEST(RunTimeErrors, SystemErrorsSayWhatTheyAre) {
    const std::pair<int, const char*> cases[] = {
        {ENOENT, "File not found"},
        {EACCES, "File access denied"},
        {EPERM, "File access denied"},
        {EMFILE, "Too many open files"},
        {ENFILE, "Too many open files"},
        {EIO, "I/O error 5"},
        {EINTR, "I/O error 4"},
#ifndef _WIN32
        // Linux's numbers of these are the run time's 100, 101 and 106 (Windows' C library
        // numbers them otherwise; its own error codes are checked in file_test.cpp).
        {ENETDOWN, "I/O error 100"},
        {ENETUNREACH, "I/O error 101"},
        {EISCONN, "I/O error 106"},
#endif
    };
    for (const auto& [err, text] : cases) {
        EXPECT_STREQ(ioErrorFromErrno(err).what(), text) << "errno " << err;
    }
}

TEST(RunTimeErrors, FullStopAfterCharactersAboveIt) {
    const std::pair<const char*, const char*> cases[] = {
        {"Range check error", "Range check error."},
        {"I/O error 13", "I/O error 13."},
        {"Ends with a stop.", "Ends with a stop."},
        {"Ends with a space ", "Ends with a space "},
        {"Bang!", "Bang!"},
        {"Dash-", "Dash-"},
        {"Slash/", "Slash/."},
        {"Caf\xC3\xA9", "Caf\xC3\xA9."},
        {"", ""},
    };
    for (const auto& [text, shown] : cases) {
        EXPECT_EQ(withFullStop(text), shown);
    }
}

// 16-bit texts: a pair of surrogates is one character, an unpaired one of either half U+FFFD;
// an odd last byte is no unit. UTF-8 and UTF-16 agree with each other.
TEST(SixteenBitText, ConvertedUnitByUnit) {
    struct Case {
        const char* name;
        std::u16string units;
        std::string utf8;
        std::u16string utf16;
    };
    const Case cases[] = {
        {"Empty", u"", "", u""},
        {"Ascii", u"Hi, you", "Hi, you", u"Hi, you"},
        {"TwoAndThreeBytes", u"\u00e9\u20ac\uffff", "\xC3\xA9\xE2\x82\xAC\xEF\xBF\xBF",
         u"\u00e9\u20ac\uffff"},
        {"Pair", u"\U0001F600", "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"LastPairOfThePlanes", u"\U0010FFFF", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
        {"HighThenOther", {0xD83D, u'x'}, "\xEF\xBF\xBDx", u"\uFFFDx"},
        {"HighAtEnd", {u'x', 0xDBFF}, "x\xEF\xBF\xBD", u"x\uFFFD"},
        {"LowAlone", {0xDC00, u'x'}, "\xEF\xBF\xBDx", u"\uFFFDx"},
        {"LowThenHigh", {0xDE00, 0xD83D}, "\xEF\xBF\xBD\xEF\xBF\xBD", u"\uFFFD\uFFFD"},
        {"TwoHighsThenLow",
         {0xD83D, 0xD83D, 0xDE00},
         "\xEF\xBF\xBD\xF0\x9F\x98\x80",
         u"\uFFFD\U0001F600"},
    };
    for (const Case& c : cases) {
        std::string bytes;
        for (const char16_t u : c.units) {
            bytes.push_back(static_cast<char>(u & 0xFF));
            bytes.push_back(static_cast<char>(u >> 8));
        }
        EXPECT_EQ(utf16LeToUtf8(bytes), c.utf8) << c.name;
        EXPECT_EQ(utf16LeToUtf16(bytes), c.utf16) << c.name;
        EXPECT_EQ(textUtf8(bytes, TextWidth::Bits16, Characters::standard()), c.utf8) << c.name;
        EXPECT_EQ(textUtf16(bytes, TextWidth::Bits16, Characters::standard()), c.utf16) << c.name;
        EXPECT_EQ(utf16LeToUtf8(bytes + "A"), c.utf8) << c.name << ", odd byte";
    }
}

// A key shows as its digits, a name through the chosen characters (here code page 1251, whose
// 0xC6 is Ж); an 8-bit text through the characters, as before.
TEST(SixteenBitText, KeysAndTextsThroughTheCharacters) {
    const Characters cyrillic = Characters::codePage(1251);
    EXPECT_EQ(keyUtf8(0xABCD, std::nullopt, cyrillic), "0000ABCD");
    EXPECT_EQ(keyUtf8(0xABCD, std::string_view("\xC6_1"), cyrillic), "\xD0\x96_1");
    EXPECT_EQ(keyUtf8(0xABCD, std::string_view(""), cyrillic), "");
    EXPECT_EQ(textUtf8("\xC6", TextWidth::Bits8, cyrillic), "\xD0\x96");
    EXPECT_EQ(textUtf16("\xC6", TextWidth::Bits8, cyrillic), u"\u0416");
    // 16-bit texts are Unicode already: the characters play no part.
    EXPECT_EQ(textUtf8(std::string("\xC6\0", 2), TextWidth::Bits16, cyrillic), "\xC3\x86");
}

}  // namespace
}  // namespace quorvel
