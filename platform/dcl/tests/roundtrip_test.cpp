/*
 * Tests the compressor and the decompressor against each other, in memory and through callbacks. A
 * parameterized suite runs the same inputs through each pairing of mode and dictionary size, with
 * sizes chosen around the format's limits. The remaining tests fix exact output bytes, compare
 * streams made in different circumstances, and check the statuses for bad arguments and failing
 * callbacks. Since the data come from fixed seeds, two runs compress the same bytes.
 */
#include "platform/dcl/explode.h"
#include "platform/dcl/implode.h"
#include "platform/dcl/tests/testdata.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <tuple>

namespace {

using dcltest::Bytes;

struct Case {
    std::string name;
    Bytes data;
};

// The inputs depend on the dictionary because the edge cases lie at its size: a repeat exactly
// `dictionary` bytes back can still be copied, one a byte further back cannot.
std::vector<Case> casesFor(unsigned dictionary)
{
    const Bytes block = dcltest::randomBytes(dictionary, 7);
    std::vector<Case> cases = {
        {"empty", {}},
        {"one byte", {0x41}},
        {"one high byte", {0xFF}},
        {"two equal bytes", {0x00, 0x00}},
        {"text", dcltest::text(50'000, 1)},
        {"one byte repeated", Bytes(100'000, 'a')},
        {"short pattern", dcltest::repeated(dcltest::fromText("AIAIAB"), 10'000)},
        {"random 5 MB", dcltest::randomBytes(5'000'000, 2)},
        {"block repeated at the dictionary's reach", dcltest::repeated(block, 3 * dictionary)},
        {"block repeated just beyond it", dcltest::repeated(dcltest::randomBytes(dictionary + 1, 8),
                                                            3 * dictionary + 3)},
    };
    // Runs around the longest copy (518) and twice it.
    for (std::size_t run : {517, 518, 519, 520, 521, 1036, 1037, 1038}) {
        // A run can be one literal and then copies of it: 519 is 1 + 518, and 1037 is 1 + 2 * 518,
        // so the neighbours of these lengths leave a short remainder or none.
        cases.push_back({"run of " + std::to_string(run), Bytes(run, 'x')});
    }
    // For 1024 these are 1023, 1024, 1025, 2047, 2048 and 2049. The seed stays the same, so each
    // shorter input is the beginning of the longer ones.
    for (std::size_t size : {dictionary - 1, dictionary, dictionary + 1, 2 * dictionary - 1,
                             2 * dictionary, 2 * dictionary + 1}) {
        cases.push_back({"random of " + std::to_string(size), dcltest::randomBytes(size, 3)});
        cases.push_back({"text of " + std::to_string(size), dcltest::text(size, 4)});
    }
    return cases;
}

class RoundTrip : public testing::TestWithParam<std::tuple<dcl::Mode, unsigned>> {
protected:
    dcl::Mode mode() const { return std::get<0>(GetParam()); }
    unsigned dictionary() const { return std::get<1>(GetParam()); }
};

TEST_P(RoundTrip, EveryInputComesBackByteForByte)
{
    for (const Case &c : casesFor(dictionary())) {
        // Names the case in any failure below, as the loop runs them all within one test.
        SCOPED_TRACE(c.name);
        Bytes packed;
        ASSERT_EQ(dcl::implode(c.data, packed, mode(), dictionary()), dcl::Status::Ok);
        Bytes unpacked;
        ASSERT_EQ(dcl::explode(packed, unpacked), dcl::Status::Ok);
        EXPECT_TRUE(unpacked == c.data) << "sizes " << unpacked.size() << " and " << c.data.size();
    }
}

TEST_P(RoundTrip, HeaderNamesModeAndDictionary)
{
    Bytes packed;
    ASSERT_EQ(dcl::implode(dcltest::fromText("x"), packed, mode(), dictionary()), dcl::Status::Ok);
    ASSERT_GE(packed.size(), 2u);
    EXPECT_EQ(packed[0], mode() == dcl::Mode::Ascii ? 1 : 0);
    // The byte is the dictionary's power of two less six: 1024 is 2^10 and gives 4, 4096 is 2^12
    // and gives 6.
    EXPECT_EQ(packed[1], dictionary() == 1024 ? 4 : dictionary() == 2048 ? 5 : 6);
}

// Copies must reach exactly as far back as the dictionary allows, and no further.
TEST_P(RoundTrip, CopiesReachTheWholeDictionary)
{
    const unsigned d = dictionary();
    Bytes within;
    Bytes beyond;
    ASSERT_EQ(dcl::implode(dcltest::repeated(dcltest::randomBytes(d, 9), 4 * d), within, mode(), d),
              dcl::Status::Ok);
    ASSERT_EQ(dcl::implode(dcltest::repeated(dcltest::randomBytes(d + 1, 9), 4 * d), beyond, mode(), d),
              dcl::Status::Ok);
    // With d = 1024 the first 1024 random bytes hardly shrink, but the other 3072 are copies from
    // exactly 1024 back, so the whole stays under 2048.
    EXPECT_LT(within.size(), 2 * d);
    // Here the repeats lie 1025 back, out of reach, and nearly everything is a literal. In binary
    // mode that costs a flag and eight bits, so 4096 bytes take about 4608.
    EXPECT_GT(beyond.size(), 4 * d);
}

TEST_P(RoundTrip, RepetitiveDataShrinks)
{
    Bytes packed;
    // A million bytes need about 1,931 copies of 518, or some 5,800 bytes at three each, which
    // leaves room below the limit.
    ASSERT_EQ(dcl::implode(Bytes(1'000'000, 0), packed, mode(), dictionary()), dcl::Status::Ok);
    // About three bytes for every 518.
    EXPECT_LT(packed.size(), 8'000u);
    ASSERT_EQ(dcl::implode(dcltest::text(200'000, 5), packed, mode(), dictionary()), dcl::Status::Ok);
    EXPECT_LT(packed.size(), 200'000u / 3);
}

INSTANTIATE_TEST_SUITE_P(AllModesAndDictionaries, RoundTrip,
                         testing::Combine(testing::Values(dcl::Mode::Binary, dcl::Mode::Ascii),
                                          testing::Values(1024u, 2048u, 4096u)),
                         [](const auto& info) {
                             // Gives names such as Binary_1024; GoogleTest accepts only letters,
                             // digits and underscores here.
                             return std::string(std::get<0>(info.param) == dcl::Mode::Binary ? "Binary" : "Ascii") +
                                    "_" + std::to_string(std::get<1>(info.param));
                         });

TEST(Implode, CodedLiteralsSuitText)
{
    const Bytes input = dcltest::text(100'000, 6);
    Bytes binary;
    Bytes ascii;
    ASSERT_EQ(dcl::implode(input, binary, dcl::Mode::Binary), dcl::Status::Ok);
    ASSERT_EQ(dcl::implode(input, ascii, dcl::Mode::Ascii), dcl::Status::Ok);
    // Coded literals give common characters fewer than eight bits, which pays on text; on random
    // bytes the comparison would not hold.
    EXPECT_LT(ascii.size(), binary.size());
}

// A lone space is the shortest coded literal: header, the flag and its four-bit word,
// then the end marker, worked out by hand from the code's canonical order.
TEST(Implode, LoneSpaceInAsciiMode)
{
    Bytes packed;
    ASSERT_EQ(dcl::implode(dcltest::fromText(" "), packed, dcl::Mode::Ascii, 4096), dcl::Status::Ok);
    // After the two header bytes, bits are read from the lowest up: 0 for a literal, 1111 for the
    // space, 1 for a copy, seven zeros and eight ones for the end marker. That makes 21 bits, and
    // three zeros fill the last byte.
    EXPECT_EQ(packed, (Bytes{0x01, 0x06, 0x3E, 0xE0, 0x1F}));
}

TEST(Implode, RejectsUnknownModeAndDictionary)
{
    // Starts with bytes in it, so that the check for empty shows a refused call clears its output.
    Bytes packed{1, 2, 3};
    EXPECT_EQ(dcl::implode(dcltest::fromText("abc"), packed, dcl::Mode::Binary, 8192),
              dcl::Status::InvalidDictionarySize);
    EXPECT_TRUE(packed.empty());
    // Nothing, a power of two below the smallest size, a number that is no power of two, and one
    // just past the largest.
    for (unsigned size : {0u, 512u, 1000u, 4097u}) {
        EXPECT_EQ(dcl::implode(dcltest::fromText("abc"), packed, dcl::Mode::Binary, size),
                  dcl::Status::InvalidDictionarySize);
    }
    EXPECT_EQ(dcl::implode(dcltest::fromText("abc"), packed, static_cast<dcl::Mode>(0), 4096),
              dcl::Status::InvalidMode);
    EXPECT_EQ(dcl::implode(dcltest::fromText("abc"), packed, static_cast<dcl::Mode>(3), 4096),
              dcl::Status::InvalidMode);
}

// Through callbacks that move one byte at a time, the stream is the same as in memory.
TEST(Implode, StreamingMatchesMemory)
{
    const Bytes input = dcltest::text(150'000, 10);
    Bytes expected;
    ASSERT_EQ(dcl::implode(input, expected, dcl::Mode::Ascii, 2048), dcl::Status::Ok);

    std::size_t read = 0;
    // Ignores the size asked for and gives one byte, so the compressor has to keep asking until it
    // gets 0, the end of the input.
    const dcl::ByteSource trickle = [&](std::uint8_t *buffer, std::size_t) -> std::ptrdiff_t {
        if (read == input.size()) {
            return 0;
        }
        *buffer = input[read++];
        return 1;
    };
    Bytes streamed;
    ASSERT_EQ(dcl::implode(trickle, dcl::vectorSink(streamed), dcl::Mode::Ascii, 2048), dcl::Status::Ok);
    EXPECT_EQ(streamed, expected);

    std::size_t offset = 0;
    const dcl::ByteSource trickleBack = [&](std::uint8_t *buffer, std::size_t) -> std::ptrdiff_t {
        if (offset == streamed.size()) {
            return 0;
        }
        *buffer = streamed[offset++];
        return 1;
    };
    Bytes unpacked;
    ASSERT_EQ(dcl::explode(trickleBack, dcl::vectorSink(unpacked)), dcl::Status::Ok);
    EXPECT_TRUE(unpacked == input);
}

// Compressed on a thread of its own, where nothing was compressed before.
Bytes packedAlone(const Bytes &input, dcl::Mode mode, unsigned dictionary)
{
    Bytes packed;
    // The lambda holds references to this function's locals, so the thread is joined before they
    // go. The status is dropped; callers compare the bytes.
    std::thread([&] { dcl::implode(input, packed, mode, dictionary); }).join();
    return packed;
}

// A stream compressed after others is the one compressed alone: nothing of the
// streams before it (the same bytes, just out of reach or within it) is copied.
TEST(Implode, EachStreamStandsAlone)
{
    const Bytes text = dcltest::text(20'000, 21);
    // 300 bytes are within reach of every dictionary, so a match left over from the stream before
    // would look valid.
    const Bytes tail(text.end() - 300, text.end());
    struct Case {
        const char *name;
        Bytes before;
        Bytes input;
        dcl::Mode mode;
        unsigned dictionary;
    };
    const Case cases[] = {
        {"the same text again", text, text, dcl::Mode::Ascii, 4096},
        {"the last bytes of the one before", text, tail, dcl::Mode::Binary, 4096},
        {"a short record after a long one", text, dcltest::fromText("ejercicio 2015 ejercicio"),
         dcl::Mode::Ascii, 1024},
        {"a larger dictionary after a smaller", tail, text, dcl::Mode::Binary, 4096},
        {"two bytes", dcltest::fromText("abababab"), dcltest::fromText("ab"), dcl::Mode::Binary, 1024},
        {"empty", text, Bytes{}, dcl::Mode::Ascii, 2048},
    };
    for (const Case &c : cases) {
        Bytes packed;
        // Compressing with 1024 first makes the next call a change of dictionary size wherever the
        // case asks for a larger one.
        ASSERT_EQ(dcl::implode(c.before, packed, c.mode, 1024), dcl::Status::Ok) << c.name;
        ASSERT_EQ(dcl::implode(c.before, packed, c.mode, c.dictionary), dcl::Status::Ok) << c.name;
        ASSERT_EQ(dcl::implode(c.input, packed, c.mode, c.dictionary), dcl::Status::Ok) << c.name;
        // Equal bytes are asked for, not just a good round trip.
        EXPECT_EQ(packed, packedAlone(c.input, c.mode, c.dictionary)) << c.name;
        Bytes unpacked;
        ASSERT_EQ(dcl::explode(packed, unpacked), dcl::Status::Ok) << c.name;
        EXPECT_TRUE(unpacked == c.input) << c.name;
    }
}

// A sink that compresses something else while it is handed the output: both
// streams come out as each would alone.
TEST(Implode, CompressingFromInsideASink)
{
    const Bytes outer = dcltest::text(100'000, 22);
    const Bytes inner = dcltest::text(5'000, 23);
    Bytes outerPacked;
    std::vector<Bytes> innerPacked;
    // Each piece of output starts a whole inner compression while the outer one is still under
    // way. If an inner one fails, the sink returns false and the outer status shows it.
    const dcl::ByteSink sink = [&](const std::uint8_t *data, std::size_t size) {
        outerPacked.insert(outerPacked.end(), data, data + size);
        innerPacked.emplace_back();
        return dcl::implode(inner, innerPacked.back(), dcl::Mode::Ascii, 4096) == dcl::Status::Ok;
    };
    ASSERT_EQ(dcl::implode(dcl::memorySource(outer), sink, dcl::Mode::Ascii, 4096), dcl::Status::Ok);
    EXPECT_EQ(outerPacked, packedAlone(outer, dcl::Mode::Ascii, 4096));
    // Without this the loop below would pass even if the sink had never been called.
    ASSERT_FALSE(innerPacked.empty());
    const Bytes innerAlone = packedAlone(inner, dcl::Mode::Ascii, 4096);
    for (const Bytes &p : innerPacked) {
        EXPECT_EQ(p, innerAlone);
    }
}

TEST(Implode, SourceAndSinkFailuresAreReported)
{
    // A negative count means failure, unlike 0, which ends the input.
    const dcl::ByteSource broken = [](std::uint8_t *, std::size_t) -> std::ptrdiff_t { return -1; };
    Bytes out;
    EXPECT_EQ(dcl::implode(broken, dcl::vectorSink(out), dcl::Mode::Binary), dcl::Status::ReadFailed);

    const Bytes input = dcltest::randomBytes(200'000, 11);
    const dcl::ByteSink full = [](const std::uint8_t *, std::size_t) { return false; };
    EXPECT_EQ(dcl::implode(dcl::memorySource(input), full, dcl::Mode::Binary), dcl::Status::WriteFailed);
}

} // namespace
