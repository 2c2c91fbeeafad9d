/*
 * Checks the decoder on streams from three places: fixed bytes, a bit writer that can form copies
 * the compressor would not emit, and the compressor itself, whose output is then cut, damaged or
 * served through failing callbacks. The tests compare the status and, for in-memory decoding, also
 * that a failure leaves the output vector empty. Damage is drawn from engines with fixed seeds, so
 * a failing round repeats on the next run.
 */
#include "platform/dcl/bitwriter.h"
#include "platform/dcl/explode.h"
#include "platform/dcl/format.h"
#include "platform/dcl/implode.h"
#include "platform/dcl/tests/testdata.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using dcltest::Bytes;

TEST(Explode, PublishedExampleStream)
{
    // After the header (raw literals, 1024-byte dictionary) come the literals 'A' and 'I', then
    // one copy of 11 bytes from distance 2. That copy overlaps its own output, so it must run byte
    // by byte from the front: 2 + 11 gives the 13 characters.
    Bytes out;
    ASSERT_EQ(dcl::explode(Bytes{0x00, 0x04, 0x82, 0x24, 0x25, 0x8f, 0x80, 0x7f}, out), dcl::Status::Ok);
    EXPECT_EQ(std::string(out.begin(), out.end()), "AIAIAIAIAIAIA");
}

TEST(Explode, DataAfterTheEndMarkerIsIgnored)
{
    Bytes out;
    ASSERT_EQ(dcl::explode(Bytes{0x00, 0x04, 0x82, 0x24, 0x25, 0x8f, 0x80, 0x7f, 0xde, 0xad}, out),
              dcl::Status::Ok);
    EXPECT_EQ(std::string(out.begin(), out.end()), "AIAIAIAIAIAIA");
}

TEST(Explode, BadHeaders)
{
    // The mode byte must be 0 or 1 and the dictionary byte 4 to 6, so 3 and 7 probe both edges.
    // The stream 00 06 has a valid header but nothing behind it, which makes it truncated and not
    // an empty success.
    const struct {
        Bytes stream;
        dcl::Status expected;
    } cases[] = {
        {{}, dcl::Status::Truncated},
        {{0x00}, dcl::Status::Truncated},
        {{0x00, 0x06}, dcl::Status::Truncated},
        {{0x02, 0x06, 0x00, 0x00}, dcl::Status::InvalidMode},
        {{0xFF, 0x04, 0x00, 0x00}, dcl::Status::InvalidMode},
        {{0x00, 0x03, 0x00, 0x00}, dcl::Status::InvalidDictionarySize},
        {{0x01, 0x07, 0x00, 0x00}, dcl::Status::InvalidDictionarySize},
        {{0x00, 0x00, 0x00, 0x00}, dcl::Status::InvalidDictionarySize},
    };
    for (const auto &c : cases) {
        // Starting with bytes in the vector shows that a failed call clears it, even when the
        // header is already refused.
        Bytes out{1, 2, 3};
        EXPECT_EQ(dcl::explode(c.stream, out), c.expected) << testing::PrintToString(c.stream);
        EXPECT_TRUE(out.empty());
    }
}

// Hand-made streams: `literals` bytes, then a three-byte copy from `distance` back,
// then the end marker.
Bytes literalsThenCopy(unsigned literals, unsigned distance)
{
    Bytes stream;
    const dcl::ByteSink sink = dcl::vectorSink(stream);
    dcl::BitWriter bits(sink);
    // Raw literals and dictionary byte 6, which means 64 << 6 = 4096 bytes and fixes the low part
    // of a distance at six bits.
    bits.put(0, 8);
    bits.put(6, 8);
    for (unsigned i = 0; i < literals; ++i) {
        // The flag bit 0 goes out first, so the byte sits one bit higher and the whole literal
        // takes nine bits.
        bits.put(std::uint32_t{'A'} << 1, 9);
    }
    // Writes the flag bit 1, the length code and its extra raw bits. The end marker takes the same
    // path but has no distance after it.
    auto putLength = [&](unsigned value) {
        const unsigned symbol = dcl::format::lengthSymbol(value);
        const dcl::format::CodeWord word = dcl::format::lengthCode()[symbol];
        bits.put(1u | (std::uint32_t{word.bits} << 1), word.length + 1u);
        bits.put(value - dcl::format::lengthBase(symbol), dcl::format::lengthExtraBits(symbol));
    };
    // Three is the shortest length that uses all six low distance bits; a copy of two would carry
    // just two and could not reach 4096.
    putLength(3);
    // Distances are stored less one: 4096 becomes 4095, which splits into symbol 63 and low bits
    // 63, the largest value of each.
    const dcl::format::CodeWord high = dcl::format::distanceCode()[(distance - 1) >> 6];
    bits.put(high.bits, high.length);
    bits.put((distance - 1) & 63u, 6);
    putLength(dcl::format::kEndOfStream);
    EXPECT_TRUE(bits.finish());
    return stream;
}

TEST(Explode, CopiesMayOnlyReachWrittenData)
{
    // A copy may start no earlier than the first byte written. After 4095 literals a distance of
    // 4096 points one byte before the data, while after 4096 it points exactly at the first byte.
    // The 70'000 case makes the same copy when the output is many dictionaries long.
    const struct {
        unsigned literals;
        unsigned distance;
        dcl::Status expected;
    } cases[] = {
        {0, 1, dcl::Status::BadData},       {1, 2, dcl::Status::BadData},
        {1, 1, dcl::Status::Ok},            {4095, 4096, dcl::Status::BadData},
        {4096, 4096, dcl::Status::Ok},      {70'000, 4096, dcl::Status::Ok},
    };
    for (const auto &c : cases) {
        Bytes out;
        EXPECT_EQ(dcl::explode(literalsThenCopy(c.literals, c.distance), out), c.expected)
            << c.literals << " literals, distance " << c.distance;
        EXPECT_EQ(out.size(), c.expected == dcl::Status::Ok ? c.literals + 3 : 0);
    }
}

TEST(Explode, EveryCutStreamFails)
{
    for (dcl::Mode mode : {dcl::Mode::Binary, dcl::Mode::Ascii}) {
        Bytes stream;
        ASSERT_EQ(dcl::implode(dcltest::text(3'000, 12), stream, mode, 1024), dcl::Status::Ok);
        // The end marker comes last, so even a stream short of one byte has lost part of it. Cuts
        // 0 and 1 fall inside the header. Every cut is decoded from the start, so the work grows
        // with the square of the stream length.
        for (std::size_t cut = 0; cut < stream.size(); ++cut) {
            Bytes out;
            const Bytes part(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(cut));
            EXPECT_EQ(dcl::explode(part, out), dcl::Status::Truncated) << "cut at " << cut;
        }
    }
}

TEST(Explode, SourceAndSinkFailuresAreReported)
{
    Bytes stream;
    // Random bytes hardly compress, so the stream stays large. The failing source depends on that:
    // a decoder that got everything in its first read might never meet the error.
    ASSERT_EQ(dcl::implode(dcltest::randomBytes(300'000, 13), stream, dcl::Mode::Binary), dcl::Status::Ok);

    std::size_t served = 0;
    // The return type is spelled out because -1 and the count have different types, which a lambda
    // cannot deduce together.
    const dcl::ByteSource failsHalfway = [&](std::uint8_t *buffer, std::size_t capacity) -> std::ptrdiff_t {
        if (served > stream.size() / 2) {
            return -1;
        }
        const std::size_t n = std::min(capacity, stream.size() - served);
        std::copy_n(stream.begin() + static_cast<std::ptrdiff_t>(served), n, buffer);
        served += n;
        return static_cast<std::ptrdiff_t>(n);
    };
    Bytes out;
    EXPECT_EQ(dcl::explode(failsHalfway, dcl::vectorSink(out)), dcl::Status::ReadFailed);

    const dcl::ByteSink full = [](const std::uint8_t *, std::size_t) { return false; };
    EXPECT_EQ(dcl::explode(dcl::memorySource(stream), full), dcl::Status::WriteFailed);
}

// Random damage to valid streams: whatever comes out, the decoder answers without
// touching memory it does not own (run under AddressSanitizer to see that).
TEST(Explode, DamagedStreamsFailCleanly)
{
    std::mt19937 engine(14);
    std::vector<Bytes> streams;
    for (dcl::Mode mode : {dcl::Mode::Binary, dcl::Mode::Ascii}) {
        for (unsigned dictionary : {1024u, 4096u}) {
            Bytes stream;
            const Bytes input = dcltest::text(20'000, dictionary);
            ASSERT_EQ(dcl::implode(input, stream, mode, dictionary), dcl::Status::Ok);
            streams.push_back(stream);
        }
    }
    int failures = 0;
    for (int round = 0; round < 2'000; ++round) {
        // A fresh copy each round, so damage does not pile up in the shared streams.
        Bytes stream = streams[engine() % streams.size()];
        const int damage = 1 + static_cast<int>(engine() % 4);
        for (int i = 0; i < damage; ++i) {
            // Drawn from the current size, as an earlier cut or insertion may have changed it.
            const std::size_t at = engine() % stream.size();
            switch (engine() % 4) {
            case 0: stream[at] ^= static_cast<std::uint8_t>(1u << (engine() % 8)); break;
            case 1: stream[at] = static_cast<std::uint8_t>(engine()); break;
            // At least one byte stays, or the next pass would take a remainder by zero.
            case 2: stream.resize(std::max<std::size_t>(at, 1)); break;
            default: stream.insert(stream.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::uint8_t>(engine()));
            }
        }
        Bytes out;
        const dcl::Status status = dcl::explode(stream, out);
        failures += status != dcl::Status::Ok;
        // Ok is a fair answer too: a flipped bit inside a raw literal changes the output but not
        // the structure. Read and write failures are not, since both ends are memory.
        EXPECT_TRUE(status == dcl::Status::Ok || status == dcl::Status::BadData
                    || status == dcl::Status::Truncated || status == dcl::Status::InvalidMode
                    || status == dcl::Status::InvalidDictionarySize);
        EXPECT_TRUE(status == dcl::Status::Ok || out.empty());
    }
    // Without this the test would also pass if no damaged stream were ever refused.
    EXPECT_GT(failures, 0);
}

// The in-memory decoder writes straight into its vector; the streaming one
// gathers chunks for a sink. On every stream, whole, cut or damaged, both give
// the same status and, when it is Ok, the same bytes.
TEST(Explode, InMemoryAgreesWithStreaming)
{
    std::mt19937 engine(15);
    std::vector<std::pair<std::string, Bytes>> streams;
    for (dcl::Mode mode : {dcl::Mode::Binary, dcl::Mode::Ascii}) {
        for (unsigned dictionary : {1024u, 2048u, 4096u}) {
            // The run of 'z' becomes one literal and copies of up to 518 bytes, so its output is
            // over a hundred times the size of its stream and the in-memory decoder cannot size
            // its vector from the input alone.
            for (const auto &[name, input] : std::vector<std::pair<std::string, Bytes>>{
                     {"empty", {}},
                     {"text", dcltest::text(200'000, dictionary)},
                     {"random", dcltest::randomBytes(150'000, dictionary)},
                     {"run past the first guess", Bytes(3'000'000, 'z')},
                     {"short pattern", dcltest::repeated(dcltest::fromText("AIAIAB"), 40'000)}}) {
                Bytes stream;
                ASSERT_EQ(dcl::implode(input, stream, mode, dictionary), dcl::Status::Ok);
                const std::string label = name + " " + std::to_string(dictionary);
                streams.emplace_back(label, stream);
                // For the empty input half a stream is just the two header bytes.
                streams.emplace_back(label + " cut", Bytes(stream.begin(), stream.begin() + stream.size() / 2));
                Bytes damaged = stream;
                // Damage starts at index 2 to spare the header, so it tests the coded data; the
                // size check keeps the remainder's divisor above zero.
                for (int i = 0; i < 3 && damaged.size() > 2; ++i) {
                    damaged[2 + engine() % (damaged.size() - 2)] ^= static_cast<std::uint8_t>(1u << (engine() % 8));
                }
                streams.emplace_back(label + " damaged", damaged);
            }
        }
    }
    // These two add the header failures that the damage above leaves out.
    streams.emplace_back("no header", Bytes{});
    streams.emplace_back("bad mode", Bytes{7, 4, 0});
    for (const auto &[name, stream] : streams) {
        SCOPED_TRACE(name);
        Bytes inMemory{1, 2, 3};
        const dcl::Status memoryStatus = dcl::explode(stream, inMemory);
        Bytes streamed;
        const dcl::Status streamStatus = dcl::explode(dcl::memorySource(stream), dcl::vectorSink(streamed));
        EXPECT_EQ(memoryStatus, streamStatus);
        // On failure the sink may already hold chunks that cannot be taken back, so the bytes are
        // compared just for Ok.
        if (streamStatus == dcl::Status::Ok) {
            EXPECT_EQ(inMemory, streamed);
        } else {
            EXPECT_TRUE(inMemory.empty());
        }
    }
}

} // namespace
