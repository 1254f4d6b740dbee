#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

// RIFF file I/O: a file (or a byte buffer, for parsers under test) read and written with a current
// position, the chunk search from that position and chunk writing whose size fields are filled in
// when the chunk is left. All numbers in a RIFF file are little-endian.
//
// Threads: one MmioFile is used by one thread at a time; callers that share one take their own lock.
namespace platform {

using FOURCC = std::uint32_t;

// The four-character code of a chunk id or form type: "WAVE", "fmt ", "data".
constexpr FOURCC MakeFourCC(const char (&code)[5])
{
    return static_cast<FOURCC>(static_cast<std::uint8_t>(code[0]))
        | static_cast<FOURCC>(static_cast<std::uint8_t>(code[1])) << 8
        | static_cast<FOURCC>(static_cast<std::uint8_t>(code[2])) << 16
        | static_cast<FOURCC>(static_cast<std::uint8_t>(code[3])) << 24;
}

inline constexpr FOURCC FOURCC_RIFF = MakeFourCC("RIFF");
inline constexpr FOURCC FOURCC_LIST = MakeFourCC("LIST");

// A chunk as found by Descend or made by CreateChunk.
struct MMCKINFO {
    FOURCC ckid = 0;
    std::uint32_t cksize = 0; // bytes after the size field (for RIFF and LIST: form type included)
    FOURCC fccType = 0; // form type of RIFF and LIST chunks
    std::uint64_t dwDataOffset = 0; // file offset of the byte after the size field (64-bit: files over 4 GiB)
    std::uint32_t dwFlags = 0; // MMIO_DIRTY while a created chunk's size is still to be written
};

// Descend flags.
inline constexpr std::uint32_t MMIO_FINDCHUNK = 0x0010; // a chunk with ckid
inline constexpr std::uint32_t MMIO_FINDRIFF = 0x0020; // a RIFF chunk with fccType
inline constexpr std::uint32_t MMIO_FINDLIST = 0x0040; // a LIST chunk with fccType
// CreateChunk flags.
inline constexpr std::uint32_t MMIO_CREATERIFF = 0x0020;
inline constexpr std::uint32_t MMIO_CREATELIST = 0x0040;
inline constexpr std::uint32_t MMIO_DIRTY = 0x10000000;

// Seek origins.
inline constexpr int MMIO_SEEK_SET = 0;
inline constexpr int MMIO_SEEK_CUR = 1;
inline constexpr int MMIO_SEEK_END = 2;

class MmioFile {
public:
    // Read: an existing file. CreateWrite: created, or emptied when it exists. CreateNew: created,
    // and refused when the name exists already (for temporary files).
    enum class Mode { Read, CreateWrite, CreateNew };

    // Opens a file. Null, with the path and the kernel's reason on stderr, when that fails; errno
    // then holds the reason.
    static std::unique_ptr<MmioFile> Open(const std::string& path, Mode mode);
    // Reads from bytes that the caller keeps alive while the file is used.
    static std::unique_ptr<MmioFile> OpenMemory(std::span<const std::uint8_t> bytes);

    ~MmioFile(); // closes without reporting; use Close to learn whether everything reached the file
    MmioFile(const MmioFile&) = delete;
    MmioFile& operator=(const MmioFile&) = delete;

    // Finds a chunk from the current position, skipping other chunks (each padded to even length),
    // within `parent` or, without one, up to the end of the file, at any offset. With flags 0 the chunk at
    // the current position is taken whatever its id. On success `chunk` is filled and the position is at its
    // data (for RIFF and LIST after the form type). False when none is found.
    bool Descend(MMCKINFO& chunk, const MMCKINFO* parent, std::uint32_t flags);
    // Moves to the end of the chunk (padded to even). On a chunk made by CreateChunk first writes
    // the pad byte when its data are odd and rewrites its size field. False on a failed seek/write.
    bool Ascend(MMCKINFO& chunk);
    // Writes a chunk header at the current position (with MMIO_CREATERIFF / MMIO_CREATELIST a
    // RIFF / LIST header with chunk.fccType) and leaves the position at its data.
    bool CreateChunk(MMCKINFO& chunk, std::uint32_t flags);

    // Reads up to data.size() bytes at the current position; the count read (less at the end of
    // the file, 0 there), -1 on an error.
    std::int64_t Read(std::span<std::uint8_t> data);
    // Writes all bytes; the count written or -1 on an error.
    std::int64_t Write(std::span<const std::uint8_t> data);
    // Lends the file's write buffer for up to `length` bytes at the current position, so that a copy
    // reads straight into it; EndWrite then writes the first `written` of them. Empty when the file
    // has no buffer to lend (memory) or `length` is too large: use Write then. The span is valid
    // until the next operation on the file.
    std::span<std::uint8_t> BeginWrite(std::size_t length);
    bool EndWrite(std::size_t written);
    // The new position, or -1 (and the position unchanged) when it would be negative or fails.
    std::int64_t Seek(std::int64_t offset, int origin);
    // Closes the file; false (with the reason on stderr) when the kernel reports a failure, for
    // instance data that could not be written. Later operations fail.
    bool Close();
    // Asks the file system for room for a file of `size` bytes before it is written: its blocks
    // are then found at once rather than page by page, and a disk without room says so before
    // anything is copied. False (with the reason on stderr) only when there is no room; a file
    // system that cannot preallocate, and memory, succeed. Room not written is given back at Close.
    bool Preallocate(std::int64_t size);
    // The system's error number of the last failed read, write or close (0 when none failed or the
    // bytes are in memory): what tells a full disk from other write failures.
    int LastError() const;

    // Where the bytes are (a file or memory); defined by the implementation.
    class Storage;

private:
    explicit MmioFile(std::unique_ptr<Storage> storage);

    std::unique_ptr<Storage> m_storage;
    std::int64_t m_position = 0;
};

} // namespace platform
