#include "core/random/OSRandom.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/random.h>
#include <system_error>
#include <unistd.h>

#include "platform/Exceptions.h"
#include "platform/Format.h"

namespace qn {

std::int32_t TOSRandom::FAvailability = 0;
TOSRandom::TFill TOSRandom::FFill;
int TOSRandom::FUrandom = -1;

namespace {

// Fills length bytes with reads of the given kind, resuming after short
// reads and interruptions; false on any other failure, with errno saying why
// (EIO for a source that ran dry).
template <typename Read> bool FillCompletely(std::uint8_t* data, std::size_t length, Read read) {
    for (std::size_t done = 0; done < length;) {
        const ssize_t got = read(data + done, length - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got == 0)
            errno = EIO;
        if (got <= 0)
            return false;
        done += std::size_t(got);
    }
    return true;
}

// getrandom(2) with flags 0: waits until the kernel's pool is initialised,
// then never blocks.
bool FillFromGetRandom(std::uint8_t* data, std::size_t length) {
    return FillCompletely(data, length,
                          [](std::uint8_t* at, std::size_t count) { return getrandom(at, count, 0); });
}

bool FillFromDevice(int device, std::uint8_t* data, std::size_t length) {
    return FillCompletely(data, length,
                          [device](std::uint8_t* at, std::size_t count) { return read(device, at, count); });
}

bool GetRandomExists() {
    std::uint8_t probe;
    return getrandom(&probe, 0, 0) == 0 || errno != ENOSYS;
}

} // namespace

void TOSRandom::Bind() {
    Release();
    if (GetRandomExists()) {
        FFill = FillFromGetRandom;
        FAvailability = 1;
        return;
    }
    FUrandom = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (FUrandom < 0) {
        FAvailability = -1;
        return;
    }
    const int device = FUrandom;
    FFill = [device](std::uint8_t* data, std::size_t length) { return FillFromDevice(device, data, length); };
    FAvailability = 1;
}

void TOSRandom::Release() {
    if (FUrandom >= 0)
        close(FUrandom);
    FUrandom = -1;
    FFill = nullptr;
    FAvailability = 0;
}

void TOSRandom::BindForTesting(TFill fill) {
    Release();
    FFill = std::move(fill);
    FAvailability = FFill ? 1 : -1;
}

void TOSRandom::GetBytes(TBytes& data) {
    if (FAvailability != 1)
        throw EAccessCryptoException("The operating system's random source (getrandom) is not available.");
    errno = 0;
    if (!FFill(data.data(), data.size())) {
        // A fill that fails without saying why is reported as an I/O error.
        const int error = errno != 0 ? errno : EIO;
        throw EAccessCryptoException(
            Format("The operating system's random source failed: %s", std::system_category().message(error)));
    }
}

void TOSRandom::GetNonZeroBytes(TBytes& data) {
    GetBytes(data);
    // Only the zero bytes are drawn again: redrawing the whole array would
    // almost never finish for large arrays.
    for (;;) {
        const auto zeros = std::size_t(std::count(data.begin(), data.end(), 0));
        if (zeros == 0)
            return;
        TBytes replacements(zeros);
        GetBytes(replacements);
        auto next = replacements.begin();
        for (auto& byte : data)
            if (byte == 0)
                byte = *next++;
    }
}

bool TOSRandom::NoZeroes(const TBytes& data) {
    return std::find(data.begin(), data.end(), 0) == data.end();
}

} // namespace qn
