// Fetching the disc's file from the test server: found, not in the database, and every way of
// not getting an answer.
#include "rip/AccurateRipLookup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tools/cddbserver/CddbServer.h"
#include "tools/cddbserver/ScratchFolder.h"

namespace {

using rip::AccurateRipLookup;
using Status = rip::AccurateRipLookup::Status;

// Runs lookups over real HTTP against a local server whose folder holds one encoded chunk for
// these ids. The fixture writes that file and starts the server before each test; the tests then
// vary one thing, the ids, the file's bytes, the server's behaviour or the URL, and check which
// status comes back. The ids name one audio track because the stored chunk has one entry.
const rip::AccurateRipIds kIds {0x00015dce, 0x00048e9b, 0x08025603, 1};

platform::HttpLimits ShortLimits()
{
    // Starting from the limits of the real lookup keeps every other setting as it is; the shorter
    // timeouts let the stalling server be given up on quickly.
    platform::HttpLimits limits = rip::AccurateRipLimits();
    limits.connectTimeout = std::chrono::milliseconds(2000);
    limits.stallTimeout = std::chrono::milliseconds(1000);
    limits.totalTimeout = std::chrono::milliseconds(10'000);
    return limits;
}

class AccurateRipLookupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("no_proxy", "127.0.0.1,localhost", 1);
        // DbarPath nests the file under the last three hex digits of id1 in reverse, here e/c/d
        // for 0x00015dce, so the parent folders have to be made before the file can be opened.
        const std::filesystem::path file = m_folder.Path() / "ar" / rip::DbarPath(kIds);
        std::filesystem::create_directories(file.parent_path());
        const std::vector<rip::DbarChunk> chunks {{kIds, {{5, 0xdeadbeef, 0x01020304}}}};
        const std::vector<std::uint8_t> bytes = rip::EncodeDbar(chunks);
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // a lookup can ask for them.
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(m_server.Start());
    }

    AccurateRipLookup LookUp(const rip::AccurateRipIds& ids = kIds) const
    {
        return rip::LookUpAccurateRip(
            m_server.Url(cddbserver::CddbServer::kAccurateRipPath), ids, ShortLimits());
    }

    cddbserver::ScratchFolder m_folder;
    // Declared after m_folder because its initialiser reads the folder's path; members are built
    // in declaration order and destroyed in reverse, so the folder also outlives the server.
    cddbserver::CddbServer m_server {m_folder.Path(), m_folder.Path() / "ar"};
};

TEST_F(AccurateRipLookupTest, FoundFileIsParsed)
{
    const AccurateRipLookup lookup = LookUp();
    EXPECT_EQ(lookup.status, Status::Found);
    EXPECT_EQ(lookup.url, m_server.Url("/accuraterip/") + rip::DbarPath(kIds));
    ASSERT_EQ(lookup.file.chunks.size(), 1u);
    EXPECT_EQ(lookup.file.chunks[0].tracks[0].crc, 0xdeadbeefu);
    ASSERT_EQ(m_server.Requests().size(), 1u);
    EXPECT_EQ(m_server.Requests()[0].target, "/accuraterip/" + rip::DbarPath(kIds));
}

TEST_F(AccurateRipLookupTest, UnknownDiscIsNotInTheDatabase)
{
    rip::AccurateRipIds other = kIds;
    // 0x00015dcf leads to a path under f/c/d, where the fixture stored nothing.
    other.id1 += 1;
    EXPECT_EQ(LookUp(other).status, Status::NotInDatabase);
}

// An answer 200 that is not the disc's file is told apart from a disc the database lacks.
TEST_F(AccurateRipLookupTest, RepliesThatCannotBeReadAreUnreadable)
{
    const std::filesystem::path file = m_folder.Path() / "ar" / rip::DbarPath(kIds);
    std::vector<std::uint8_t> good;
    {
        std::ifstream in(file, std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), {});
    }
    rip::AccurateRipIds other = kIds;
    // The chunk with these ids is stored below at the path of kIds, so the request succeeds and
    // only the ids inside the chunk show that it belongs to another disc.
    other.id2 += 1;
    const std::string junk = "<html><body>Service temporarily unavailable</body></html>";
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* told;
    };
    // The junk's first byte, '<', reads as a count of 60 tracks, far more than the text can hold.
    // The truncated file has its 13-byte head but only 6 of the 9 bytes of its entry. The empty
    // file parses as complete, so it fails only for lacking the disc's chunk.
    const Case cases[] = {
        {"junk", {junk.begin(), junk.end()}, "ends inside a chunk"},
        {"truncated", {good.begin(), good.end() - 3}, "ends inside a chunk"},
        {"empty", {}, "no chunk for the disc"},
        {"another disc's chunk", rip::EncodeDbar(std::vector<rip::DbarChunk> {{other, {{5, 1, 2}}}}),
            "no chunk for the disc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(
                reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
        // The reason is checked in what the lookup prints to stderr, so the capture has to
        // surround the call and is begun anew for each case.
        testing::internal::CaptureStderr();
        EXPECT_EQ(LookUp().status, Status::Unreadable);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("tolvane: accuraterip: "), std::string::npos) << said;
        EXPECT_NE(said.find(c.told), std::string::npos) << said;
    }
}

TEST_F(AccurateRipLookupTest, NoServerNoRequest)
{
    const AccurateRipLookup lookup = rip::LookUpAccurateRip("", kIds, ShortLimits());
    EXPECT_EQ(lookup.status, Status::NoLookup);
    EXPECT_TRUE(lookup.url.empty());
    EXPECT_EQ(m_server.ConnectionCount(), 0u);
}

TEST_F(AccurateRipLookupTest, NoAnswerIsUnreachable)
{
    for (const auto fault : {cddbserver::Fault::ErrorPage, cddbserver::Fault::Stall,
             cddbserver::Fault::CloseMidBody, cddbserver::Fault::HugeBody}) {
        m_server.SetFault(fault);
        EXPECT_EQ(LookUp().status, Status::Unreachable) << static_cast<int>(fault);
    }
    // A fault stays set until replaced; clearing it leaves the scheme and the stopped server as
    // the causes of the two results below.
    m_server.SetFault(cddbserver::Fault::None);
    // Only http and https are asked.
    EXPECT_EQ(rip::LookUpAccurateRip("file:///etc", kIds, ShortLimits()).status, Status::Unreachable);
    // Taken while the server runs, so that the last lookup asks an address that did answer before
    // Stop.
    const std::string url = m_server.Url(cddbserver::CddbServer::kAccurateRipPath);
    m_server.Stop();
    EXPECT_EQ(rip::LookUpAccurateRip(url, kIds, ShortLimits()).status, Status::Unreachable);
}

} // namespace
