// Small engine utilities whose faults would hide: files, config, JSON, RNG, hashing, text, A*.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/astar_grid.hpp"
#include "engine/color.hpp"
#include "engine/config_file.hpp"
#include "engine/crypto.hpp"
#include "engine/files.hpp"
#include "engine/json_util.hpp"
#include "engine/rng.hpp"
#include "engine/text.hpp"
#include "engine/user_args.hpp"
#include "support/temp_dir.hpp"

namespace quelmar {
namespace {

// Names in a folder, to see that no temporary is left behind.
std::vector<std::string> entries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // directory_iterator gives no fixed order, so the names are sorted to compare with a list.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(Files, AtomicWriteReplacesWholeAndLeavesNoTemporary) {
    const test::TempDir dir;
    const auto path = dir / "save.json";
    // An empty string means success; otherwise the result is the error message.
    ASSERT_EQ(write_file_atomic(path, "old"), "");
    ASSERT_EQ(write_file_atomic(path, "new contents"), "");
    EXPECT_EQ(read_file(path).value_or(""), "new contents");
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"save.json"});
    // "new contents" is 12 bytes.
    EXPECT_EQ(file_size_bytes(path), 12);
    EXPECT_GT(modified_time(path), 0);
}

TEST(Files, FailedAtomicWritesReportAndRemoveTheirTemporary) {
    // Failures that hold even for root, who ignores permissions: no folder to write in, and a
    // non-empty folder in the way of the rename.
    const test::TempDir dir;
    // The parent folder is missing and is not created by the write, so the failure comes before
    // any rename.
    const std::string missing = write_file_atomic(dir / "absent" / "save.json", "lost");
    EXPECT_NE(missing.find("cannot create"), std::string::npos) << missing;
    const auto path = dir / "save.json";
    // A file cannot be renamed over a folder, so this write gets as far as its temporary and fails
    // at the last step. The listing below proves that the temporary was then removed.
    std::filesystem::create_directories(path / "inside");
    const std::string blocked = write_file_atomic(path, "replacement");
    EXPECT_NE(blocked.find("cannot rename"), std::string::npos) << blocked;
    EXPECT_NE(blocked.find("save.json"), std::string::npos) << blocked;
    EXPECT_TRUE(std::filesystem::is_directory(path / "inside")) << "what was there stays";
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"save.json"});
}

// Game clients started together write the same shared cache: every process's file is whole,
// so a reader sees one writer's contents entire, never a mix or a cut.
TEST(Files, WritersOfTheSameFileAtOnceEachLeaveItWhole) {
    constexpr int WRITERS = 6;
    constexpr int WRITES = 25;
    // At 256 KiB a write takes long enough for a reader to catch a half-written file if the target
    // were written in place.
    constexpr std::size_t SIZE = 256 * 1024;
    const test::TempDir dir;
    const auto path = dir / "shared.cache";
    std::vector<pid_t> children;
    for (int w = 0; w < WRITERS; ++w) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0) << "fork failed";
        // The child must leave through _exit: going on would fork more writers from inside the
        // loop, and a normal exit would run the test program's exit handlers and flush its copied
        // output buffers. Failures reach the parent through the exit status.
        if (pid == 0) {
            const std::string contents(SIZE, static_cast<char>('a' + w));
            int failures = 0;
            for (int i = 0; i < WRITES; ++i) {
                failures += write_file_atomic(path, contents).empty() ? 0 : 1;
            }
            ::_exit(failures == 0 ? 0 : 1);
        }
        children.push_back(pid);
    }
    int torn = 0;
    for (int i = 0; i < 200; ++i) {
        // Before the first rename there is no file yet; such a read is skipped and not counted as
        // torn.
        if (const auto text = read_file(path)) {
            // A writer repeats one letter of its own, so a second letter means a mix and a wrong
            // size means a cut. The size test comes first and keeps front() away from an empty
            // text.
            const bool whole = text->size() == SIZE && text->find_first_not_of(text->front()) == std::string::npos;
            torn += whole ? 0 : 1;
        }
    }
    for (const pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // WEXITSTATUS has a meaning only after a normal exit, so WIFEXITED is tested first; a
        // child killed by a signal fails here too.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer failed";
    }
    EXPECT_EQ(torn, 0);
    // Which writer comes last is not fixed, so any single letter is accepted.
    const std::string last = read_file(path).value_or("");
    ASSERT_EQ(last.size(), SIZE);
    EXPECT_EQ(last.find_first_not_of(last.front()), std::string::npos);
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"shared.cache"});
}

TEST(Files, MissingFileReadsAsNothingWithAReason) {
    const test::TempDir dir;
    std::string error;
    EXPECT_FALSE(read_file(dir / "absent", &error).has_value());
    EXPECT_NE(error.find("absent"), std::string::npos);
    // -1 tells a missing file from an empty one, whose size is 0.
    EXPECT_EQ(file_size_bytes(dir / "absent"), -1);
    EXPECT_EQ(modified_time(dir / "absent"), -1);
    EXPECT_EQ(make_dirs(dir / "a" / "b" / "c"), "");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "a" / "b" / "c"));
}

TEST(Paths, UserDirComesFromTheEnvironment) {
    // Whoever runs the tests must set this variable; getenv gives null when it is not set.
    EXPECT_EQ(user_dir().string(), std::getenv("QUELMAR_USER_DIR"));
}

TEST(ConfigFile, EveryKindSurvivesARoundTrip) {
    ConfigFile config;
    config.set("audio", "muted", true);
    config.set("audio", "music", 0.25);
    // A whole real must be written so that it reads back as REAL and not as an integer; the kind
    // is checked below.
    config.set("audio", "whole_real", 2.0);
    config.set("video", "scale", 3);
    // This is -(2^53 + 1), which a double cannot hold: passing through one would lose the last
    // unit.
    config.set("video", "big", std::int64_t{-9007199254740993});
    // The quotes, the backslash and the newline need escaping, since the format is read line by
    // line.
    config.set("chat", "name", std::string("Ana \"da\" Vila\\\nçã"));
    config.set("keys", "up", ConfigList{ConfigValue("w"), ConfigValue(87), ConfigValue(ConfigList{true, 1.5})});
    // An empty list is still a stored value, so has() must find the key after the round trip.
    config.set("keys", "none", ConfigList{});

    ConfigFile back;
    back.parse(config.to_text());
    EXPECT_TRUE(back.get_bool("audio", "muted"));
    EXPECT_DOUBLE_EQ(back.get_real("audio", "music"), 0.25);
    ASSERT_NE(back.get("audio", "whole_real"), nullptr);
    EXPECT_EQ(back.get("audio", "whole_real")->kind, ConfigValue::Kind::REAL);
    EXPECT_EQ(back.get_int("video", "scale"), 3);
    EXPECT_EQ(back.get_int("video", "big"), -9007199254740993);
    EXPECT_EQ(back.get_text("chat", "name"), "Ana \"da\" Vila\\\nçã");
    EXPECT_EQ(back.get_list("keys", "up"), config.get_list("keys", "up"));
    EXPECT_TRUE(back.has("keys", "none"));
    EXPECT_EQ(back.to_text(), config.to_text());
    // Sections keep the order in which they were first set; sorted order would put chat before
    // video.
    EXPECT_EQ(back.sections(), (std::vector<std::string>{"audio", "video", "chat", "keys"}));
}

TEST(ConfigFile, GarbledLinesAreSkippedAndTheRestIsRead) {
    ConfigFile config;
    // The warnings go to stderr, so it is captured around the parse to check the line numbers and
    // keep the test output quiet.
    testing::internal::CaptureStderr();
    config.parse("[audio]\nvolume=0.5\nthis is not a line\nbad=\"unterminated\nworse=[1, 2\n[broken\nafter=7\n",
                 "settings.cfg");
    const std::string warnings = testing::internal::GetCapturedStderr();
    EXPECT_DOUBLE_EQ(config.get_real("audio", "volume"), 0.5);
    EXPECT_EQ(config.get_int("audio", "after"), 7);
    EXPECT_FALSE(config.has("audio", "bad"));
    EXPECT_FALSE(config.has("audio", "worse"));
    EXPECT_NE(warnings.find("settings.cfg:3"), std::string::npos) << warnings;
    EXPECT_NE(warnings.find("settings.cfg:6"), std::string::npos) << warnings;
}

TEST(ConfigFile, ABlankSectionHeaderIsAMalformedLineAndSavingGivesBackWhatWasRead) {
    ConfigFile config;
    testing::internal::CaptureStderr();
    config.parse("[video]\nfullscreen=true\n[ ]\nvolume=3\n", "settings.cfg");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("settings.cfg:3"), std::string::npos);
    // Although set last, this key has to be written first: placed after [video] it would be read
    // back as part of that section.
    config.set("", "version", 2);  // keys outside any section are saved above the first header
    ConfigFile again;
    again.parse(config.to_text());
    EXPECT_EQ(again.to_text(), config.to_text());
    EXPECT_EQ(again.get_int("video", "volume"), 3);
    EXPECT_EQ(again.get_int("", "version"), 2);
}

TEST(ConfigFile, WrongKindGivesTheFallback) {
    ConfigFile config;
    config.parse("[a]\nt=\"x\"\n");
    // A text is not converted to another kind; the caller's fallback comes back as if the key were
    // missing.
    EXPECT_EQ(config.get_int("a", "t", 9), 9);
    EXPECT_TRUE(config.get_bool("a", "t", true));
    EXPECT_EQ(config.get_text("a", "missing", "dflt"), "dflt");
}

TEST(Json, CompactWritingSortsKeysAtEveryLevel) {
    const auto value = parse_json(R"({"zeta":1,"alpha":{"y":[3,{"b":true,"a":null}],"x":"ç"},"mid":2.5})");
    ASSERT_TRUE(value.has_value());
    // Objects inside arrays are sorted too, while the array keeps its own order, since there the
    // order is data.
    EXPECT_EQ(to_compact_json(*value), R"({"alpha":{"x":"ç","y":[3,{"a":null,"b":true}]},"mid":2.5,"zeta":1})");
}

TEST(Json, ParseErrorsAreReportedNotThrown) {
    std::string error;
    EXPECT_FALSE(parse_json("{\"a\": [1, 2", &error).has_value());
    EXPECT_FALSE(error.empty());
    // The byte ff is not valid UTF-8. It is written as U+FFFD, the bytes EF BF BD, so that one bad
    // name cannot make the writing fail.
    EXPECT_EQ(to_compact_json(Json(std::string("bad \xff byte"))), "\"bad \xEF\xBF\xBD byte\"");
}

TEST(Json, NestingPastTheLimitIsRefusedBeforeParsing) {
    const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_TRUE(parse_json(nested(MAX_JSON_DEPTH)).has_value());
    std::string error;
    EXPECT_FALSE(parse_json(nested(MAX_JSON_DEPTH + 1), &error).has_value());
    // The input is balanced and otherwise valid, so the message must name the nesting and not a
    // syntax error.
    EXPECT_NE(error.find("nested"), std::string::npos);
    EXPECT_FALSE(parse_json(nested(12000)).has_value());
    // Brackets inside texts are not nesting.
    EXPECT_TRUE(parse_json("[\"" + std::string(500, '[') + "\\\"\"]").has_value());
}

TEST(Json, WholeNumbersStoredAsRealsReadBack) {
    const Json object = *parse_json(R"({"gold":1500.0,"xp":12.9,"neg":-3.7,"name":"x","flag":true})");
    EXPECT_EQ(json_int(object, "gold"), 1500);
    EXPECT_EQ(json_int(object, "xp"), 12);
    // Reals are cut towards zero: -3.7 gives -3, where rounding down would give -4.
    EXPECT_EQ(json_int(object, "neg"), -3);
    EXPECT_EQ(json_int(object, "name", -1), -1);
    EXPECT_EQ(json_int(object, "missing", 4), 4);
    EXPECT_DOUBLE_EQ(json_real(object, "gold"), 1500.0);
    EXPECT_TRUE(json_bool(object, "flag"));
    EXPECT_EQ(json_text(object, "name"), "x");
    // A value that is not an object holds no keys, so the fallback comes back.
    EXPECT_EQ(json_int(Json::array(), "x", 2), 2);
}

// The reference PCG32 demo seeds with 42 on stream 54.
TEST(Rng, Pcg32MatchesTheReferenceSequence) {
    Rng rng(42, 54);
    const std::uint32_t expected[] = {0xa15c02b7u, 0x7b47f409u, 0xba1d3330u, 0x83d2f293u, 0xbfa4784bu, 0xcbed606eu};
    // The exact sequence matters: other tests build generators from fixed seeds, and the scripted
    // one inverts this algorithm.
    for (const std::uint32_t e : expected) {
        EXPECT_EQ(rng.next_u32(), e);
    }
}

TEST(Rng, RangesStayInsideTheirBounds) {
    Rng rng(7);
    bool saw_lo = false;
    bool saw_hi = false;
    for (int i = 0; i < 2000; ++i) {
        // Both ends are included, so five values are possible and 2000 rounds must meet -2 and 2.
        // randf() below leaves out its upper end.
        const auto v = rng.randi_range(-2, 2);
        ASSERT_GE(v, -2);
        ASSERT_LE(v, 2);
        saw_lo |= v == -2;
        saw_hi |= v == 2;
        const double f = rng.randf();
        ASSERT_GE(f, 0.0);
        ASSERT_LT(f, 1.0);
    }
    EXPECT_TRUE(saw_lo && saw_hi);
    EXPECT_EQ(rng.randi_range(5, 5), 5);
    // With the limits reversed the first one is returned.
    EXPECT_EQ(rng.randi_range(5, 1), 5);
}

TEST(Rng, StringHashIsFnv1a) {
    // The empty text gives the FNV offset basis, as no byte has been mixed in.
    EXPECT_EQ(hash32(""), 0x811c9dc5u);
    EXPECT_EQ(hash32("a"), 0xe40c292cu);
    EXPECT_EQ(hash32("foobar"), 0xbf9cf968u);
}

TEST(Crypto, Sha256KnownAnswers) {
    EXPECT_EQ(sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // A million bytes fill exactly 15625 blocks of 64, so the padding needs a block of its own.
    EXPECT_EQ(sha256_hex(std::string(1'000'000, 'a')),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    // The count is in bytes, two hex digits each. The content is random, so just the length can be
    // checked.
    EXPECT_EQ(secure_random_hex(16).size(), 32u);
}

TEST(Text, Utf8CutNeverSplitsACharacter) {
    const std::string name = "João Ação";
    // Lengths and cuts count characters, not bytes: the name has 9 characters in 12 bytes, and a
    // cut at 3 keeps the 4 bytes of "Joã".
    EXPECT_EQ(utf8_length(name), 9u);
    EXPECT_EQ(utf8_cut(name, 3), "Joã");
    EXPECT_EQ(utf8_cut(name, 7), "João Aç");
    EXPECT_EQ(utf8_cut(name, 50), name);
    EXPECT_EQ(utf8_cut("", 2), "");
    EXPECT_EQ(utf8_length("\xC3"), 1u);  // a cut-off sequence still counts once
}

TEST(Text, StripControlsKeepsEveryPrintableCharacter) {
    // The length 17 is given because the text holds a zero byte, where a plain literal would end.
    // Of the colour code just the escape byte goes; "[31m" is printable and stays.
    EXPECT_EQ(strip_controls(std::string("A\0n\na\x7f \x1b[31mJoão", 17)), "Ana [31mJoão");
    EXPECT_EQ(strip_controls("Ação ♥"), "Ação ♥");
}

TEST(Text, LowerCaseCoversLatin1) {
    // × lies among the Latin-1 capitals but is not a letter, so it must not be shifted with them.
    EXPECT_EQ(to_lower("ÁRVORE Ç É × Ö"), "árvore ç é × ö");
}

TEST(Text, UpperCaseCoversLatin1) {
    struct Case {
        const char* text;
        const char* upper;
    };
    // ÷ is not a letter, ß has no single capital in Latin-1, and the capital of ÿ lies outside it,
    // so these three stay as they are.
    for (const Case& c : {Case{"ao bastião esquecido", "AO BASTIÃO ESQUECIDO"}, Case{"à cidadela", "À CIDADELA"},
                          Case{"ç é ö ÷ ß ÿ ♥", "Ç É Ö ÷ ß ÿ ♥"}, Case{"JÁ", "JÁ"}}) {
        EXPECT_EQ(to_upper(c.text), c.upper) << c.text;
    }
}

TEST(Text, SearchFoldDropsPortugueseAccentsInEitherCase) {
    const struct {
        const char* text;
        const char* folded;
    } cases[] = {
        {"Poção de Vida", "pocao de vida"},
        {"POÇÃO", "pocao"},
        {"pocao", "pocao"},
        {"Á À Â Ã Ä á à â ã ä", "a a a a a a a a a a"},
        {"É Ê é ê", "e e e e"},
        {"Í í Ó Ô Õ ó ô õ", "i i o o o o o o"},
        {"Ú Ü ú ü Ç ç", "u u u u c c"},
        // Letters outside the set, and other text, stay as they are (lower-cased).
        {"è ñ Ø × ♥ ß", "è ñ ø × ♥ ß"},
        {"", ""},
        {"fim\xC3", "fim\xC3"},
    };
    // The expected texts cover a fixed set of accents: é is folded but è is not. The lone byte at
    // the end of the last row is kept, not dropped or read past.
    for (const auto& c : cases) {
        EXPECT_EQ(fold_for_search(c.text), c.folded) << c.text;
    }
    // A search has to fold both the text and what is typed; folding one side leaves accents that
    // do not match.
    EXPECT_NE(fold_for_search("Poção de Vida").find(fold_for_search("POÇÃO")), std::string::npos);
    EXPECT_EQ(to_lower("Poção").find("pocao"), std::string::npos) << "lower case alone keeps the accents";
}

TEST(Color, ParsesAndWritesTheThreeForms) {
    struct Case {
        const char* text;
        bool valid;
        const char* hex;
    };
    const Case cases[] = {
        {"ff8000ff", true, "ff8000ff"}, {"#ff8000", true, "ff8000ff"}, {"#00ff0080", true, "00ff0080"},
        {"#12", false, ""},             {"zz0000", false, ""},         {"", false, ""},
    };
    for (const Case& c : cases) {
        const auto parsed = Color::parse(c.text);
        // ASSERT guards the reading of the value. Six digits are taken as opaque and get ff as
        // alpha, eight carry their own, and the # is optional.
        ASSERT_EQ(parsed.has_value(), c.valid) << c.text;
        if (parsed) {
            EXPECT_EQ(parsed->to_hex(), c.hex) << c.text;
        }
    }
    // 0.5 * 255 is 127.5, which comes out as 80 in hex, so the channel is rounded and not cut.
    // This form leaves out the alpha.
    EXPECT_EQ(Color(1.0f, 0.5f, 0.0f).to_html(), "#ff8000");
}

TEST(UserArgs, LastValueWins) {
    const UserArgs args({"--port=1", "--server", "--port=7172"});
    EXPECT_TRUE(args.has("--server"));
    // has() compares the whole argument, while value() takes a prefix with its equals sign and
    // returns what follows.
    EXPECT_FALSE(args.has("--serv"));
    EXPECT_EQ(args.value("--port="), "7172");
    EXPECT_EQ(args.value("--name="), "");
}

TEST(AStarGrid, RefusesToCutACorner) {
    // . #
    // . .   a diagonal from (0,0) to (1,1) would brush the wall at (1,0)
    AStarGrid grid(0, 0, 2, 2);
    grid.set_solid(1, 0);
    const auto path = grid.find_path({0, 0}, {1, 1});
    // The path lists both ends and goes round by the open cell, three points instead of two.
    EXPECT_EQ(path, (std::vector<GridPoint>{{0, 0}, {0, 1}, {1, 1}}));
}

TEST(AStarGrid, TakesDiagonalsWhenOpenAndFailsWhenWalledOff) {
    // The grid starts at (10, 20) and is 5 by 5, so x runs from 10 to 14 and y from 20 to 24.
    // Points are given in these coordinates, not from zero.
    AStarGrid grid(10, 20, 5, 5);
    // Four diagonal steps with the start included make five points.
    EXPECT_EQ(grid.find_path({10, 20}, {14, 24}).size(), 5u);
    // The wall fills column 12 from top to bottom, leaving no gap; one free cell would give a path
    // again.
    for (int y = 20; y < 25; ++y) {
        grid.set_solid(12, y);
    }
    EXPECT_TRUE(grid.find_path({10, 20}, {14, 24}).empty());
    // A goal outside the grid gives an empty path as well, so a caller cannot tell it from a
    // blocked one.
    EXPECT_TRUE(grid.find_path({10, 20}, {99, 99}).empty());
    // When start and goal are the same, the path is that one point and not empty, which would mean
    // failure.
    EXPECT_EQ(grid.find_path({11, 21}, {11, 21}), (std::vector<GridPoint>{{11, 21}}));
}

}  // namespace
}  // namespace quelmar
