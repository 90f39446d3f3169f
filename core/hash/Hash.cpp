/*
 * Implements the shared parts of every hash on top of Initialize, TransformFinal, the
 * three-argument TransformBytes and TransformRange, all of which the concrete hashes supply. Each
 * Compute operation runs Initialize, then one Transform operation, then TransformFinal, in that
 * order. Memory and streams reach TransformRange in chunks sized by ChunkSize. Files are opened
 * and passed to the stream path at a chosen offset.
 */
#include "core/hash/Hash.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <system_error>
#include <vector>

#include "platform/Exceptions.h"

namespace qn {

THash::THash(std::int32_t hashSize, std::int32_t blockSize)
    : Fm_buffer_size(DefaultBufferSize), Fm_block_size(blockSize), Fm_hash_size(hashSize) {}

void THash::SetBufferSize(std::int32_t value) {
    // Rejecting values below 1 keeps every chunk at least one byte long, so the chunk loops always
    // advance.
    if (value < 1)
        throw EArgumentHashException("\"BufferSize\" Must Be Greater Than Zero");
    Fm_buffer_size = value;
}

std::int64_t THash::ChunkSize(std::int64_t total) const {
    // For example, with the buffer size at 65536 and a total of 1000, 65536 > 1000 selects
    // DefaultBufferSize. With the buffer size at 4096 and a total of 1000000, 4096 is used.
    return Fm_buffer_size > total ? DefaultBufferSize : Fm_buffer_size;
}

IHashResultPtr THash::ComputeString(std::string_view text, TTextEncoding encoding) {
    return ComputeBytes(TextToBytes(text, encoding));
}

IHashResultPtr THash::ComputeBytes(const TBytes& data) {
    Initialize();
    TransformBytes(data);
    return TransformFinal();
}

IHashResultPtr THash::ComputeUntyped(const void* data, std::int64_t length) {
    Initialize();
    TransformUntyped(data, length);
    return TransformFinal();
}

IHashResultPtr THash::ComputeStream(std::istream* stream, std::int64_t length) {
    Initialize();
    TransformStream(stream, length);
    return TransformFinal();
}

IHashResultPtr THash::ComputeFile(const std::string& fileName, std::int64_t from, std::int64_t length) {
    Initialize();
    TransformFile(fileName, from, length);
    return TransformFinal();
}

void THash::TransformBytes(const TBytes& data) {
    TransformBytes(data, 0, std::int32_t(data.size()));
}

void THash::TransformBytes(const TBytes& data, std::int32_t index) {
    TransformBytes(data, index, std::int32_t(data.size()) - index);
}

void THash::TransformUntyped(const void* data, std::int64_t length) {
    if (data == nullptr)
        return;
    // Memory is fed straight from where it lies, one chunk at a time; a chunk
    // never exceeds the 32-bit range of the block feed.
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // For example, a length of 200000 with chunk 65536 feeds 65536, 65536, 65536 and then 3392
    // bytes. A length of 0 or less feeds nothing.
    const std::int64_t chunk = ChunkSize(length);
    for (std::int64_t done = 0; done < length;) {
        const auto count = std::int32_t(std::min(chunk, length - done));
        TransformRange(bytes + done, count, 0, count);
        done += count;
    }
}

void THash::TransformString(std::string_view text, TTextEncoding encoding) {
    TransformBytes(TextToBytes(text, encoding));
}

void THash::TransformStream(std::istream* stream, std::int64_t length) {
    if (stream == nullptr)
        throw EArgumentNilHashException("Input Stream Is Unassigned");
    // The size is found by seeking to the end and back, so the stream must be seekable. Reading
    // starts at the original position.
    const std::int64_t position = stream->tellg();
    stream->seekg(0, std::ios::end);
    const std::int64_t size = stream->tellg();
    stream->seekg(position);
    // For example, position 10, size 100 and length 95 would need byte 104, so this throws. A
    // length of -1 skips the check.
    if (length >= 0 && position + length > size)
        throw EIndexOutOfRangeHashException("Current Index Is Out Of Range");
    if (position >= size)
        return;

    const std::int64_t chunk = ChunkSize(size);
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(chunk)); // one array reused for every chunk
    for (std::int64_t total = 0;;) {
        stream->read(reinterpret_cast<char*>(buffer.data()), chunk);
        const auto got = std::int32_t(stream->gcount());
        if (stream->bad())
            throw std::system_error(std::make_error_code(std::errc::io_error), "Reading the stream failed");
        // For example, with chunk 65536 and length 100000, the first read feeds 65536 bytes. The
        // second read gets 65536 bytes but feeds only 34464, then stops.
        const bool lastNeeded = length >= 0 && total + got >= length;
        const auto count = lastNeeded ? std::int32_t(length - total) : got;
        TransformRange(buffer.data(), got, 0, count);
        total += count;
        // A read shorter than the chunk means the end was reached. End of file is not an error
        // here; only bad() throws.
        if (lastNeeded || got < chunk)
            break;
    }
}

void THash::TransformFile(const std::string& fileName, std::int64_t from, std::int64_t length) {
    std::error_code ignored;
    if (!std::filesystem::exists(fileName, ignored))
        throw EArgumentHashException("Specified File Not Found");
    std::ifstream file(fileName, std::ios::binary); // read-only; closed by its destructor on every path
    if (!file)
        throw std::system_error(errno, std::generic_category(), "Cannot open " + fileName);
    // The stream path reads from this offset, so length is counted from it, not from the start of
    // the file.
    file.seekg(from, std::ios::beg);
    TransformStream(&file, length);
}

} // namespace qn
