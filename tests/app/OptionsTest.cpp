/*
 * Checks how text from the command line becomes numbers, clock times and options, and how refused
 * text is shown back. The number and clock parsers answer with an empty optional for text they do
 * not take; the option parsers answer with an error message, empty when all is well, beside the
 * options they filled in. That is why the tests look at the error before they read an option. The
 * runner and the window have a parser each, and the tests hold both to the same reading of the
 * options they share.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/runner/Options.h"

namespace mz {
namespace {

TEST(RunnerNumbers, IntegersAreWholeTextOnly) {
    struct Case {
        const char* text;
        std::optional<long long> value;
    };
    const Case cases[] = {
        {"0", 0},
        {"42", 42},
        {"+7", 7},
        {"-3", std::nullopt},  // below min
        {"", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1x", std::nullopt},
        {"1.0", std::nullopt},
        {"+", std::nullopt},
        {"+-1", std::nullopt},
        {"0x10", std::nullopt},
        {"101", std::nullopt},  // above max
        {"99999999999999999999", std::nullopt},
    };
    // Both limits are allowed values. "-3" fails here for its range and not its form, as the last
    // check shows by taking it between -5 and 5. The 20-digit number does not fit a long long and
    // must be refused, neither wrapped nor cut to the maximum.
    for (const Case& c : cases)
        EXPECT_EQ(parseInteger(c.text, 0, 100), c.value) << '"' << c.text << '"';
    EXPECT_EQ(parseInteger("-3", -5, 5), -3);
}

TEST(RunnerNumbers, DecimalsAreFiniteAndPlain) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // The values can be compared exactly, since text and literal round to the same nearest double.
    // The refused words and the hexadecimal form are ones the C library's strtod would take, so
    // plain use of it would fail here.
    const Case cases[] = {
        {"1", 1.0},
        {"0.5", 0.5},
        {".25", 0.25},
        {"2.", 2.0},
        {"-1.5", -1.5},
        {"+3", 3.0},
        {"1e-3", 0.001},
        {"2.5E2", 250.0},
        {"", std::nullopt},
        {".", std::nullopt},
        {"-", std::nullopt},
        {"1e", std::nullopt},
        {"e5", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"-infinity", std::nullopt},
        {"0x1p3", std::nullopt},
        {"1.5.2", std::nullopt},
        {"1,5", std::nullopt},
        {" 1", std::nullopt},
        {"1e999", std::nullopt},  // overflows to infinity
    };
    for (const Case& c : cases) EXPECT_EQ(parseNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST(RunnerNumbers, ClockRunsFromMidnightToOneMinuteBefore) {
    // The ASSERT returns from the lambda alone, which is enough to keep the lines below it from
    // reading an empty optional; the other times are still checked.
    const auto ok = [](const char* t, int h, int m) {
        const auto c = parseClock(t);
        ASSERT_TRUE(c.has_value()) << t;
        EXPECT_EQ(c->hour, h) << t;
        EXPECT_EQ(c->minute, m) << t;
    };
    ok("00:00", 0, 0);
    ok("23:59", 23, 59);
    ok("7:05", 7, 5);
    // The hour may have one digit but the minutes need two: "7:05" is taken and "12:5" is not.
    // "12:+5" has two characters after the colon, but a sign is no digit.
    for (const char* bad :
         {"24:00", "12:60", "12:5", "1200", ":30", "123:00", "-1:00", "12:+5", "ab:cd", ""})
        EXPECT_FALSE(parseClock(bad).has_value()) << bad;
}

// Gives the braced lists in the tests a type, so that parse({}) means an empty command line.
ParsedOptions parse(std::vector<std::string> args) {
    return parseHeadlessOptions(args);
}

TEST(HeadlessOptions, ScriptModeTakesItsOptions) {
    const auto p =
        parse({"--store", ":memory:", "--seed", "99", "--clock", "21:30", "--offline", "a.txt"});
    ASSERT_EQ(p.error, "");
    EXPECT_FALSE(p.options.bot);
    EXPECT_EQ(p.options.store, ":memory:");
    EXPECT_EQ(p.options.seed, 99u);
    ASSERT_TRUE(p.options.clock.has_value());
    EXPECT_EQ(p.options.clock->hour, 21);
    EXPECT_EQ(p.options.clock->minute, 30);
    EXPECT_TRUE(p.options.offline);
    EXPECT_EQ(p.options.script, "a.txt");

    // An empty command line is valid: each option keeps its default, and the clock stays empty
    // instead of taking some hour.
    const auto plain = parse({});
    ASSERT_EQ(plain.error, "");
    EXPECT_EQ(plain.options.seed, 1u);  // reproducible unless asked otherwise
    EXPECT_EQ(plain.options.script, "");
    EXPECT_EQ(plain.options.store, "");
    EXPECT_FALSE(plain.options.clock.has_value());
}

// In bot mode the seed lands in botOptions, next to the other settings of the bot's games.
TEST(HeadlessOptions, BotModeFillsBotOptions) {
    const auto p = parse({"--bot", "12", "--giri", "6", "--seed", "5", "--dt", "0.02"});
    ASSERT_EQ(p.error, "");
    EXPECT_TRUE(p.options.bot);
    EXPECT_EQ(p.options.botOptions.games, 12);
    EXPECT_EQ(p.options.botOptions.giri, 6);
    EXPECT_EQ(p.options.botOptions.seed, 5u);
    EXPECT_FLOAT_EQ(p.options.botOptions.dt, 0.02f);
    const auto defaults = parse({"--bot", "1"});
    ASSERT_EQ(defaults.error, "");
    EXPECT_EQ(defaults.options.botOptions.giri, 4);
    EXPECT_EQ(defaults.options.botOptions.seed, 1u);
}

TEST(HeadlessOptions, WrongCommandLinesAreRefused) {
    // 4294967296 is 2^32, one more than a 32-bit seed can hold. "nan" needs refusing by itself,
    // since every ordering comparison with it is false and a range check could let it by. Some
    // entries are good options in the wrong company: --giri and --dt need a mode to go with, and
    // the bot takes neither a script nor --offline.
    const std::vector<std::vector<std::string>> bad = {
        {"--seed"},
        {"--seed", "-1"},
        {"--seed", "4294967296"},
        {"--clock", "24:00"},
        {"--store"},
        {"--frobnicate"},
        {"a.txt", "b.txt"},
        {"--bot", "0"},
        {"--bot", "x"},
        {"--bot", "1", "--giri", "3"},
        {"--bot", "1", "--giri", "8"},
        {"--bot", "1", "--dt", "0"},
        {"--bot", "1", "--dt", "nan"},
        {"--bot", "1", "a.txt"},
        {"--bot", "1", "--offline"},
        {"--giri", "4"},
        {"--dt", "0.1"},
    };
    for (const auto& args : bad) {
        std::string line;
        for (const auto& a : args) line += a + " ";
        // Any message will do here; the line is put together only to tell which command line was
        // let through.
        EXPECT_NE(parse(args).error, "") << line;
    }
    EXPECT_TRUE(parse({"--help"}).help);
    EXPECT_TRUE(parse({"--version"}).version);
    EXPECT_FALSE(parse({"a.txt"}).version);
}

// The 40 cards in order of value, then suit: "1B 1C 1D 1S 2B ... 10S".
std::string mazzoOrdinato() {
    std::string out;
    // Codes run from 0 to 39, so daCodice has a card for each and can be dereferenced. The space
    // goes before every card but the first, so the text neither starts nor ends with one.
    for (int c = 0; c < CartaDaGioco::kCarte; ++c)
        out += (c ? " " : "") + CartaDaGioco::daCodice(c)->nome();
    return out;
}

TEST(HeadlessOptions, SolveModeReadsTheDeck) {
    const std::string deck = mazzoOrdinato();
    const auto p = parse({"--solve", "--giri", "2", "--deck", deck});
    ASSERT_EQ(p.error, "");
    EXPECT_TRUE(p.options.solve);
    EXPECT_FALSE(p.options.bot);
    EXPECT_EQ(p.options.solveOptions.giri, 2);
    EXPECT_EQ(p.options.solveOptions.deck, *leggiCarte(deck));
    EXPECT_EQ(p.options.solveOptions.limit, 60);
    // Blanks around the deck do not count, and --solve may come last, so whether the options fit
    // the mode can be judged only once the whole line is read.
    const auto limited =
        parse({"--deck", "  " + deck + " ", "--limit", "2.5", "--giri", "6", "--solve"});
    ASSERT_EQ(limited.error, "");
    EXPECT_EQ(limited.options.solveOptions.giri, 6);
    EXPECT_EQ(limited.options.solveOptions.limit, 2.5);
}

TEST(HeadlessOptions, ABadDeckOrAllowanceIsRefused) {
    const std::string deck = mazzoOrdinato();
    // The last four characters are the space and "10S".
    const std::string senzaUltima = deck.substr(0, deck.size() - 4);  // no 10S
    struct Caso {
        std::vector<std::string> args;
        const char* message;  // part of the error
    };
    // With 10D added the deck is back to 40 cards, so the count alone would not find the repeat.
    // With a second 10S it has 41, and the repeat is what gets reported, not the number. Suits are
    // capital letters and values stop at 10, so "10s" and "11S" are not cards.
    const std::vector<Caso> bad = {
        {{"--solve", "--giri", "2", "--deck", senzaUltima}, "39 cards, not 40"},
        {{"--solve", "--giri", "2", "--deck", senzaUltima + " 10D"}, "10D twice"},
        {{"--solve", "--giri", "2", "--deck", deck + " 10S"}, "10S twice"},
        {{"--solve", "--giri", "2", "--deck", senzaUltima + " 10s"}, "not a card: \"10s\""},
        {{"--solve", "--giri", "2", "--deck", senzaUltima + " 11S"}, "not a card: \"11S\""},
        {{"--solve", "--giri", "2", "--deck", ""}, "0 cards"},
        {{"--solve", "--giri", "3", "--deck", deck}, "--giri"},
        {{"--solve", "--giri", "0", "--deck", deck}, "--giri"},
        {{"--solve", "--deck", deck}, "needs --giri and --deck"},
        {{"--solve", "--giri", "2"}, "needs --giri and --deck"},
        {{"--solve", "--giri", "2", "--deck"}, "--deck needs"},
        {{"--solve", "--giri", "2", "--deck", deck, "--limit", "0"}, "--limit"},
        {{"--solve", "--giri", "2", "--deck", deck, "--seed", "3"}, "only"},
        {{"--solve", "--giri", "2", "--deck", deck, "--deal", "123456789"}, "only"},
        {{"--solve", "--giri", "2", "--deck", deck, "a.txt"}, "only"},
        {{"--solve", "--bot", "1", "--giri", "2", "--deck", deck}, "neither"},
        {{"--deck", deck}, "go with --solve"},
        {{"--bot", "1", "--limit", "3"}, "go with --solve"},
    };
    for (const Caso& c : bad) {
        std::string line;
        for (const auto& a : c.args) line += a.substr(0, 20) + " ";
        // An accepted command line has an empty error, in which the message is not found, so this
        // also fails when a bad line is let through.
        EXPECT_NE(parse(c.args).error.find(c.message), std::string::npos)
            << line << "-> " << parse(c.args).error;
    }
}

TEST(WindowOptions, TheSharedOptionsReadAsForTheRunner) {
    const auto p =
        parseWindowOptions({"--script", "s.txt", "--store", ":memory:", "--seed", "+7", "--clock",
                            "7:05", "--offline", "--scene", "Menu", "--screenshot", "x.png"});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.script, "s.txt");
    EXPECT_EQ(p.options.shared.store, ":memory:");
    EXPECT_EQ(p.options.shared.seed, 7u);
    ASSERT_TRUE(p.options.shared.clock.has_value());
    EXPECT_EQ(p.options.shared.clock->minute, 5);
    EXPECT_TRUE(p.options.shared.offline);
    EXPECT_EQ(p.options.scene, "Menu");
    EXPECT_EQ(p.options.screenshot, "x.png");
    // Minus one stands for no --frames given; zero could not be mistaken for a request either, as
    // the parser refuses it.
    EXPECT_EQ(p.options.frames, -1);

    const auto plain = parseWindowOptions({"--frames", "120"});
    ASSERT_EQ(plain.error, "");
    EXPECT_EQ(plain.options.frames, 120);
    EXPECT_FALSE(plain.options.shared.seed.has_value()) << "a new game every time";
    EXPECT_TRUE(parseWindowOptions({"--help"}).options.shared.help);
    EXPECT_TRUE(parseWindowOptions({"--version"}).options.shared.version);
}

TEST(WindowOptions, WrongCommandLinesAreRefused) {
    // --clock 10:30 and --offline are well formed but go only with a script, while --frames does
    // not go with one. A bare file name is refused too: the window takes its script through
    // --script, unlike the runner.
    const std::vector<std::vector<std::string>> bad = {
        {"--frames", "abc"},
        {"--frames", "0"},
        {"--seed", "-1"},
        {"--seed", "12x"},
        {"--bogus", "1"},
        {"--store"},
        {"--scene", ""},
        {"--clock", "10:30"},
        {"--offline"},
        {"--script", "x.txt", "--frames", "5"},
        {"--script", "x.txt", "--clock", "24:00"},
        {"--script"},
        {"a.txt"},
    };
    for (const auto& args : bad) {
        std::string line;
        for (const auto& a : args) line += a + " ";
        EXPECT_NE(parseWindowOptions(args).error, "") << line;
    }
}

TEST(SharedOptions, ADealIsANineDigitNumberForAScriptOrTheWindow) {
    struct Caso {
        std::vector<std::string> args;
        bool buono;
    };
    // The edges of nine digits: 100000000 and 999999999 are taken, and their neighbours 99999999
    // and 1000000000 are not.
    const Caso casi[] = {
        {{"--deal", "123456789"}, true},   {{"--deal", "100000000"}, true},
        {{"--deal", "999999999"}, true},   {{"--deal", "99999999"}, false},
        {{"--deal", "1000000000"}, false}, {{"--deal", "12345678x"}, false},
        {{"--deal", "-123456789"}, false}, {{"--deal"}, false},
    };
    for (const Caso& c : casi) {
        const auto h = parse(c.args);
        // The same arguments go through both parsers, so the runner and the window cannot drift
        // apart on what a deal number is.
        const auto w = parseWindowOptions(c.args);
        EXPECT_EQ(h.error.empty(), c.buono) << c.args.back() << ": " << h.error;
        EXPECT_EQ(w.error.empty(), c.buono) << c.args.back() << ": " << w.error;
        // The refused entries must stop here: a lone "--deal" has no args[1] to read.
        if (!c.buono) continue;
        const std::int32_t n = std::stoi(c.args[1]);
        // An empty optional equals no number, so this also fails if the option was taken but not
        // kept.
        EXPECT_EQ(h.options.deal, n);
        EXPECT_EQ(w.options.shared.deal, n);
    }
    // The bot and the monkey deal their own games.
    EXPECT_NE(parse({"--bot", "1", "--deal", "123456789"}).error, "");
    EXPECT_NE(parse({"--monkey", "10", "--deal", "123456789"}).error, "");
    EXPECT_FALSE(parse({}).options.deal.has_value()) << "a new deal unless one is asked for";
}

// No byte that a terminal acts on may get through: controls, escape sequences, C1 controls in
// UTF-8, and bytes that are not UTF-8 at all.
void expectSafe(const std::string& s) {
    for (size_t i = 0; i < s.size(); ++i) {
        // char may be signed, and then bytes from 0x80 up would be negative and fail the test
        // against 0x20.
        const auto c = static_cast<unsigned char>(s[i]);
        EXPECT_TRUE(c >= 0x20 && c != 0x7f) << "byte " << i << " of " << s;
        // In UTF-8 the C1 controls, U+0080 to U+009F, are the byte 0xc2 followed by 0x80 to 0x9f.
        // From 0xc2 0xa0 on the same lead byte starts ordinary characters, so the second byte has
        // to be looked at.
        if (c == 0xc2 && i + 1 < s.size()) {
            const auto next = static_cast<unsigned char>(s[i + 1]);
            EXPECT_FALSE(next >= 0x80 && next <= 0x9f) << "C1 control at " << i << " of " << s;
        }
    }
}

TEST(ShownText, UserTextIsQuotedEscapedAndCut) {
    struct Case {
        std::string text;
        std::string shown;
    };
    // Two entries are written in an unusual way for a reason. The CSI text is joined from two
    // literals because a hexadecimal escape runs on over any hex digits after it and would swallow
    // the "31". The one with a nul gives its length, or the string would end at the nul.
    const Case cases[] = {
        {"Gioco", "\"Gioco\""},
        {"", "\"\""},
        {"Difficolt\u00e0", "\"Difficolt\u00e0\""},  // UTF-8 stays readable
        {"a\tb\r\n", "\"a\\tb\\r\\n\""},
        {"\x1b[2J\x1b]0;x\x07", "\"\\x1b[2J\\x1b]0;x\\x07\""},
        {"del\x7f", "\"del\\x7f\""},
        {"say \"hi\" \\", "\"say \\\"hi\\\" \\\\\""},
        {std::string("\xc2\x9b") + "31m", "\"\\xc2\\x9b31m\""},  // CSI, a C1 control, in UTF-8
        {"\xff\xfe", "\"\\xff\\xfe\""},
        {"\xc0\xaf", "\"\\xc0\\xaf\""},           // an overlong '/'
        {"\xed\xa0\x80", "\"\\xed\\xa0\\x80\""},  // a surrogate
        {"end\xc3", "\"end\\xc3\""},              // cut short
        {std::string("nul\0z", 5), "\"nul\\x00z\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shown(c.text), c.shown) << c.text;
        expectSafe(shown(c.text));
    }

    // A huge line comes back as its beginning and its length.
    const std::string huge(10 * 1024 * 1024, 'x');
    // 10 * 1024 * 1024 is the 10485760 in the message: the length is that of the whole text in
    // bytes, and it stands outside the quotes so that it cannot be taken for part of the text.
    const std::string s = shown(huge);
    EXPECT_EQ(s, "\"" + std::string(kShownBytes, 'x') + "\"... (10485760 bytes)");
    // Nor is a character cut in two, nor an escape let through at the cut.
    for (size_t lead = kShownBytes - 10; lead < kShownBytes + 4; ++lead) {
        // Moving the start byte by byte puts the cut in each place that matters. With lead at
        // kShownBytes - 1 it falls after the first byte of an accented letter; at kShownBytes - 7
        // it falls after the three letters, six bytes, and one escape.
        const std::string t = shown(std::string(lead, 'a') + "\u00e0\u00e0\u00e0\x1b\x1b\x1b" +
                                    std::string(100, 'b'));
        expectSafe(t);
        // 0xc3 is the first byte of the accented letter, so finding it right before the closing
        // quote would mean half a character was kept.
        EXPECT_EQ(t.find("\xc3\""), std::string::npos) << t;
    }

    // The command line's own messages show what they refuse the same way.
    const std::string error = parse({"--seed", "\x1b[31m9"}).error;
    // The message must hold the escape as the four visible characters \x1b, not as the byte
    // itself.
    EXPECT_NE(error.find("\\x1b[31m9"), std::string::npos) << error;
    expectSafe(error);
}

}  // namespace
}  // namespace mz
