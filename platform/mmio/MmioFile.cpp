#include "platform/mmio/MmioFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/mmio/BackgroundWriter.h"

namespace platform {

static_assert(std::endian::native == std::endian::little, "RIFF fields are read in place");

namespace {

constexpr std::int64_t kChunkHeaderSize = 8; // id and size
constexpr std::int64_t kFormTypeSize = 4; // RIFF and LIST chunks carry a form type first
// Chunk sizes are 32-bit: a chunk written ends within this.
constexpr std::int64_t kMaxRiffOffset = std::numeric_limits<std::uint32_t>::max();

std::uint32_t ReadLe32(const std::uint8_t* p)
{
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

} // namespace

// Where the bytes are: a file descriptor or a caller's byte buffer.
class MmioFile::Storage {
public:
    virtual ~Storage() = default;
    // Bytes read at `offset` (short at the end), -1 on an error.
    virtual std::int64_t ReadAt(std::int64_t offset, std::span<std::uint8_t> data) = 0;
    // All bytes written at `offset`, or -1.
    virtual std::int64_t WriteAt(std::int64_t offset, std::span<const std::uint8_t> data) = 0;
    virtual std::int64_t Size() = 0;
    virtual bool Close() = 0;
    // Room for `length` bytes to be written at `offset`, filled by the caller and then committed;
    // empty when the storage has no buffer to lend.
    virtual std::span<std::uint8_t> Reserve(std::int64_t, std::size_t) { return {}; }
    virtual bool Commit(std::size_t) { return false; }
    virtual int Error() const { return 0; }
    // Room for a file of the size asked for; false only when the disk has none.
    virtual bool Preallocate(std::int64_t) { return true; }
};

namespace {

// Writes go through a buffer that a copy can also read into directly (Reserve, Commit): a copy
// writes many blocks of a tenth of a second, each of which would otherwise cost a system call and
// a copy of its own. A full buffer is written by a BackgroundWriter while the caller fills a
// second one. A failed buffered write shows at a later Reserve or flush, at the latest by Close.
class FdStorage final : public MmioFile::Storage {
public:
    FdStorage(int fd, std::string path)
        : m_fd(fd)
        , m_path(std::move(path))
    {
    }
    ~FdStorage() override
    {
        if (m_fd >= 0) {
            Flush();
            GiveBackUnwrittenRoom();
            ::close(m_fd);
        }
    }
    FdStorage(const FdStorage&) = delete;
    FdStorage& operator=(const FdStorage&) = delete;

    bool Preallocate(std::int64_t size) override
    {
        if (size <= 0 || ::fallocate(m_fd, FALLOC_FL_KEEP_SIZE, 0, size) == 0) {
            m_preallocated = std::max(m_preallocated, size);
            return true;
        }
        // A file system that cannot preallocate is written page by page, as without.
        if (errno != ENOSPC && errno != EDQUOT)
            return true;
        m_error = errno;
        std::fprintf(stderr, "tolvane: file: reserving %lld bytes for %s failed: %s\n",
            static_cast<long long>(size), m_path.c_str(), std::strerror(m_error));
        return false;
    }

    std::int64_t ReadAt(std::int64_t offset, std::span<std::uint8_t> data) override
    {
        if (!Flush())
            return -1;
        std::size_t done = 0;
        while (done < data.size()) {
            const ssize_t n = ::pread(m_fd, data.data() + done, data.size() - done, offset + done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                m_error = errno;
                return -1;
            }
            if (n == 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        return static_cast<std::int64_t>(done);
    }

    std::int64_t WriteAt(std::int64_t offset, std::span<const std::uint8_t> data) override
    {
        if (data.size() > kMaxReserve) {
            if (!Flush())
                return -1;
            return WriteThrough(offset, data) ? static_cast<std::int64_t>(data.size()) : -1;
        }
        const std::span<std::uint8_t> room = Reserve(offset, data.size());
        if (room.size() != data.size())
            return -1;
        if (!data.empty())
            std::memcpy(room.data(), data.data(), data.size());
        return Commit(data.size()) ? static_cast<std::int64_t>(data.size()) : -1;
    }

    std::span<std::uint8_t> Reserve(std::int64_t offset, std::size_t length) override
    {
        if (length > kMaxReserve)
            return {};
        const bool follows = m_used != 0 && offset == m_bufferOffset + static_cast<std::int64_t>(m_used);
        if (!follows && !Flush())
            return {};
        if (m_used + length > kWriteBuffer && !FlushWholePages())
            return {};
        if (m_used == 0)
            m_bufferOffset = offset;
        if (!m_buffers[m_current])
            m_buffers[m_current] = std::make_unique_for_overwrite<std::uint8_t[]>(kWriteBuffer);
        return {m_buffers[m_current].get() + m_used, length};
    }

    bool Commit(std::size_t length) override
    {
        if (m_used + length > kWriteBuffer)
            return false;
        m_used += length;
        return true;
    }

    int Error() const override
    {
        if (m_writer)
            m_writer->Wait();
        return m_error;
    }

    std::int64_t Size() override
    {
        if (!Flush())
            return -1;
        struct stat st { };
        if (::fstat(m_fd, &st) != 0)
            return -1;
        return st.st_size;
    }

    bool Close() override
    {
        if (m_fd < 0)
            return false;
        const bool flushed = Flush();
        GiveBackUnwrittenRoom();
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0) {
            m_error = errno;
            std::fprintf(
                stderr, "tolvane: file: closing %s failed: %s\n", m_path.c_str(), std::strerror(m_error));
            return false;
        }
        return flushed;
    }

private:
    static constexpr std::size_t kWriteBuffer = 1024 * 1024;
    static constexpr std::size_t kBuffers = 2;
    // Lent at most, so that what stays behind after a flush of whole pages always leaves room.
    static constexpr std::size_t kMaxReserve = kWriteBuffer / 2;
    // Writes that end on a page boundary of the file spare the kernel a partial page each.
    static constexpr std::int64_t kPageSize = 4096;

    // Hands the buffer up to the last page boundary of the file it reaches to the background
    // writer and goes on with the rest in the next buffer, once that one's write has ended.
    bool FlushWholePages()
    {
        const std::int64_t end = m_bufferOffset + static_cast<std::int64_t>(m_used);
        const std::int64_t aligned = end / kPageSize * kPageSize;
        if (aligned <= m_bufferOffset)
            return Flush();
        if (!m_writer) {
            m_writer = std::make_unique<BackgroundWriter>(
                [this](std::int64_t offset, std::span<const std::uint8_t> data) {
                    return WriteThrough(offset, data);
                });
        }
        const auto head = static_cast<std::size_t>(aligned - m_bufferOffset);
        const std::uint8_t* written = m_buffers[m_current].get();
        const std::uint64_t started = m_writer->Start(m_bufferOffset, {written, head});
        m_current = (m_current + 1) % kBuffers;
        // The next buffer was last handed over kBuffers writes ago.
        if (started >= kBuffers && !m_writer->WaitFor(started + 1 - kBuffers))
            return false;
        if (!m_buffers[m_current])
            m_buffers[m_current] = std::make_unique_for_overwrite<std::uint8_t[]>(kWriteBuffer);
        std::memcpy(m_buffers[m_current].get(), written + head, m_used - head);
        m_used -= head;
        m_bufferOffset = aligned;
        return true;
    }

    // Room preallocated past the end written stays allocated on some file systems: it is cut off.
    void GiveBackUnwrittenRoom()
    {
        struct stat st { };
        if (m_preallocated > 0 && ::fstat(m_fd, &st) == 0 && st.st_size < m_preallocated)
            ::ftruncate(m_fd, st.st_size);
    }

    // False when a write handed over failed.
    bool WaitForWriter() { return !m_writer || (m_writer->Wait() && !m_failed); }

    bool Flush()
    {
        if (!WaitForWriter())
            return false;
        if (m_used == 0)
            return !m_failed;
        const bool ok = WriteThrough(m_bufferOffset, {m_buffers[m_current].get(), m_used});
        m_used = 0;
        return ok;
    }

    bool WriteThrough(std::int64_t offset, std::span<const std::uint8_t> data)
    {
        std::size_t done = 0;
        while (done < data.size()) {
            const ssize_t n = ::pwrite(m_fd, data.data() + done, data.size() - done, offset + done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                // A write that places nothing without an error is what a full disk gives.
                m_error = n < 0 ? errno : ENOSPC;
                std::fprintf(stderr, "tolvane: file: writing %zu bytes to %s failed: %s\n", data.size(),
                    m_path.c_str(), std::strerror(m_error));
                m_failed = true;
                return false;
            }
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

    int m_fd;
    std::string m_path;
    // m_used bytes to write at m_bufferOffset in the current buffer; the others may be in the
    // writer's hands. Each is made when first needed.
    std::array<std::unique_ptr<std::uint8_t[]>, kBuffers> m_buffers;
    std::size_t m_current = 0;
    std::size_t m_used = 0;
    std::int64_t m_bufferOffset = 0;
    bool m_failed = false; // a write failed: the file is not what the caller wrote
    int m_error = 0; // errno of the last failure
    std::int64_t m_preallocated = 0; // bytes from the start
    // Last: gone before what its writes use. Made at the first full buffer.
    std::unique_ptr<BackgroundWriter> m_writer;
};

class MemoryStorage final : public MmioFile::Storage {
public:
    explicit MemoryStorage(std::span<const std::uint8_t> bytes)
        : m_bytes(bytes)
    {
    }

    std::int64_t ReadAt(std::int64_t offset, std::span<std::uint8_t> data) override
    {
        if (m_closed)
            return -1;
        const auto size = static_cast<std::int64_t>(m_bytes.size());
        if (offset >= size)
            return 0;
        const auto n = std::min<std::int64_t>(size - offset, static_cast<std::int64_t>(data.size()));
        // An empty span may have no storage at all: memcpy must not see its null pointer.
        if (n > 0)
            std::memcpy(data.data(), m_bytes.data() + offset, static_cast<std::size_t>(n));
        return n;
    }

    std::int64_t WriteAt(std::int64_t, std::span<const std::uint8_t>) override { return -1; }
    std::int64_t Size() override { return m_closed ? -1 : static_cast<std::int64_t>(m_bytes.size()); }
    bool Close() override
    {
        const bool was = !m_closed;
        m_closed = true;
        return was;
    }

private:
    std::span<const std::uint8_t> m_bytes;
    bool m_closed = false;
};

} // namespace

std::unique_ptr<MmioFile> MmioFile::Open(const std::string& path, Mode mode)
{
    int flags = O_RDONLY;
    const char* what = "reading";
    if (mode == Mode::CreateWrite) {
        flags = O_RDWR | O_CREAT | O_TRUNC;
        what = "writing";
    } else if (mode == Mode::CreateNew) {
        flags = O_RDWR | O_CREAT | O_EXCL;
        what = "creating";
    }
    // Only regular files are read: a FIFO would block the open until a writer came, a device
    // would give endless bytes. O_NONBLOCK keeps a FIFO put in place after the check from blocking.
    struct stat before { };
    if (mode == Mode::Read && ::stat(path.c_str(), &before) == 0 && !S_ISREG(before.st_mode)) {
        std::fprintf(
            stderr, "tolvane: file: opening %s for %s failed: not a regular file\n", path.c_str(), what);
        return nullptr;
    }
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC | (mode == Mode::Read ? O_NONBLOCK : 0), 0666);
    if (fd < 0) {
        const int error = errno;
        std::fprintf(stderr, "tolvane: file: opening %s for %s failed: %s\n", path.c_str(), what,
            std::strerror(error));
        errno = error;
        return nullptr;
    }
    if (mode == Mode::Read) {
        struct stat st { };
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            std::fprintf(
                stderr, "tolvane: file: opening %s for %s failed: not a regular file\n", path.c_str(), what);
            ::close(fd);
            return nullptr;
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    return std::unique_ptr<MmioFile>(new MmioFile(std::make_unique<FdStorage>(fd, path)));
}

std::unique_ptr<MmioFile> MmioFile::OpenMemory(std::span<const std::uint8_t> bytes)
{
    return std::unique_ptr<MmioFile>(new MmioFile(std::make_unique<MemoryStorage>(bytes)));
}

MmioFile::MmioFile(std::unique_ptr<Storage> storage)
    : m_storage(std::move(storage))
{
}

MmioFile::~MmioFile() = default;

bool MmioFile::Descend(MMCKINFO& chunk, const MMCKINFO* parent, std::uint32_t flags)
{
    const std::int64_t limit
        = parent ? static_cast<std::int64_t>(parent->dwDataOffset + parent->cksize) : m_storage->Size();
    std::int64_t pos = m_position;
    while (pos >= 0 && pos + kChunkHeaderSize <= limit) {
        std::array<std::uint8_t, kChunkHeaderSize + kFormTypeSize> head {};
        const std::int64_t got = m_storage->ReadAt(pos, head);
        if (got < kChunkHeaderSize)
            return false;
        const FOURCC id = ReadLe32(head.data());
        const std::uint32_t size = ReadLe32(head.data() + 4);
        const bool isList = id == FOURCC_RIFF || id == FOURCC_LIST;
        const bool hasType = isList && got == static_cast<std::int64_t>(head.size()) && size >= kFormTypeSize;
        const FOURCC type = hasType ? ReadLe32(head.data() + 8) : 0;

        bool match = false;
        if (flags & MMIO_FINDRIFF)
            match = id == FOURCC_RIFF && hasType && type == chunk.fccType;
        else if (flags & MMIO_FINDLIST)
            match = id == FOURCC_LIST && hasType && type == chunk.fccType;
        else if (flags & MMIO_FINDCHUNK)
            match = id == chunk.ckid;
        else
            match = true;
        if (match) {
            chunk.ckid = id;
            chunk.cksize = size;
            chunk.fccType = type;
            chunk.dwDataOffset = static_cast<std::uint64_t>(pos + kChunkHeaderSize);
            chunk.dwFlags = 0;
            m_position = pos + kChunkHeaderSize + (hasType ? kFormTypeSize : 0);
            return true;
        }
        pos += kChunkHeaderSize + size + (size & 1u);
    }
    return false;
}

bool MmioFile::Ascend(MMCKINFO& chunk)
{
    if (!(chunk.dwFlags & MMIO_DIRTY)) {
        const auto end = static_cast<std::int64_t>(chunk.dwDataOffset + chunk.cksize + (chunk.cksize & 1u));
        return Seek(end, MMIO_SEEK_SET) == end;
    }
    const std::int64_t size = m_position - static_cast<std::int64_t>(chunk.dwDataOffset);
    if (size < 0 || size > kMaxRiffOffset)
        return false;
    if (size & 1) {
        static constexpr std::array<std::uint8_t, 1> pad {0};
        if (m_storage->WriteAt(m_position, pad) != 1)
            return false;
        ++m_position;
    }
    const auto size32 = static_cast<std::uint32_t>(size);
    std::array<std::uint8_t, 4> field {};
    std::memcpy(field.data(), &size32, field.size());
    if (m_storage->WriteAt(static_cast<std::int64_t>(chunk.dwDataOffset) - 4, field) != 4)
        return false;
    chunk.cksize = size32;
    chunk.dwFlags &= ~MMIO_DIRTY;
    return true;
}

bool MmioFile::CreateChunk(MMCKINFO& chunk, std::uint32_t flags)
{
    const bool isList = (flags & (MMIO_CREATERIFF | MMIO_CREATELIST)) != 0;
    if (flags & MMIO_CREATERIFF)
        chunk.ckid = FOURCC_RIFF;
    else if (flags & MMIO_CREATELIST)
        chunk.ckid = FOURCC_LIST;
    const std::int64_t pos = m_position;
    if (pos + kChunkHeaderSize > kMaxRiffOffset)
        return false;
    std::array<std::uint8_t, kChunkHeaderSize + kFormTypeSize> head {};
    std::memcpy(head.data(), &chunk.ckid, 4);
    std::memcpy(head.data() + 4, &chunk.cksize, 4);
    std::memcpy(head.data() + 8, &chunk.fccType, 4);
    const std::size_t length = isList ? head.size() : kChunkHeaderSize;
    if (m_storage->WriteAt(pos, std::span(head.data(), length)) != static_cast<std::int64_t>(length))
        return false;
    chunk.dwDataOffset = static_cast<std::uint64_t>(pos + kChunkHeaderSize);
    chunk.dwFlags = MMIO_DIRTY;
    m_position = pos + static_cast<std::int64_t>(length);
    return true;
}

std::int64_t MmioFile::Read(std::span<std::uint8_t> data)
{
    const std::int64_t n = m_storage->ReadAt(m_position, data);
    if (n > 0)
        m_position += n;
    return n;
}

std::int64_t MmioFile::Write(std::span<const std::uint8_t> data)
{
    const std::int64_t n = m_storage->WriteAt(m_position, data);
    if (n > 0)
        m_position += n;
    return n;
}

std::span<std::uint8_t> MmioFile::BeginWrite(std::size_t length)
{
    return m_storage->Reserve(m_position, length);
}

bool MmioFile::EndWrite(std::size_t written)
{
    if (!m_storage->Commit(written))
        return false;
    m_position += static_cast<std::int64_t>(written);
    return true;
}

std::int64_t MmioFile::Seek(std::int64_t offset, int origin)
{
    std::int64_t base = 0;
    if (origin == MMIO_SEEK_CUR) {
        base = m_position;
    } else if (origin == MMIO_SEEK_END) {
        base = m_storage->Size();
        if (base < 0)
            return -1;
    } else if (origin != MMIO_SEEK_SET) {
        return -1;
    }
    if ((offset > 0 && base > std::numeric_limits<std::int64_t>::max() - offset) || base + offset < 0)
        return -1;
    m_position = base + offset;
    return m_position;
}

bool MmioFile::Preallocate(std::int64_t size)
{
    return m_storage->Preallocate(size);
}

bool MmioFile::Close()
{
    return m_storage->Close();
}

int MmioFile::LastError() const
{
    return m_storage->Error();
}

} // namespace platform
