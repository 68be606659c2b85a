#include "platform/audio/OggVorbis.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <ogg/ogg.h>
#include <vorbis/vorbisfile.h>

namespace {
// The file in memory as vorbisfile's data source: read, seek and tell over a span.
struct Cursor {
    std::span<const unsigned char> Data;
    std::size_t At = 0;
};

std::size_t Read(void* to, std::size_t size, std::size_t count, void* source) {
    auto& cursor = *static_cast<Cursor*>(source);
    if (size == 0) {
        return 0;
    }
    const std::size_t items = std::min(count, (cursor.Data.size() - cursor.At) / size);
    std::memcpy(to, cursor.Data.data() + cursor.At, items * size);
    cursor.At += items * size;
    return items;
}

int Seek(void* source, ogg_int64_t offset, int whence) {
    auto& cursor = *static_cast<Cursor*>(source);
    const auto size = static_cast<ogg_int64_t>(cursor.Data.size());
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR) {
        base = static_cast<ogg_int64_t>(cursor.At);
    } else if (whence == SEEK_END) {
        base = size;
    } else if (whence != SEEK_SET) {
        return -1;
    }
    if (offset < -base || offset > size - base) {
        return -1;
    }
    cursor.At = static_cast<std::size_t>(base + offset);
    return 0;
}

long Tell(void* source) {
    return static_cast<long>(static_cast<Cursor*>(source)->At);
}

// Walks every page of the file, as the Ogg format lays out one sound: a first page flagged
// as such at sequence 0, then pages of the same stream counting up by one, the last one
// flagged as the end. vorbisfile skips a page that fails its checksum in silence and, right
// after the headers, does not even see the gap; a file cut short it plays up to the cut.
// Here either is a fault: Damaged for a lost, damaged or misplaced page or bytes after the
// end, EndsEarly for a file that stops before its last page, Chained for a second stream
// after the first (never one of ours; vorbisfile 1.3.7 leaks on some damaged chains).
OggVorbis::Failure CheckPages(std::span<const unsigned char> data) {
    constexpr std::size_t Chunk = 64 * 1024;
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    struct Clear {
        ogg_sync_state* Sync;
        ~Clear() { ogg_sync_clear(Sync); }
    } clear{&sync};
    bool first = true;  // no page read yet
    bool ended = false; // the last page read ended the stream
    int serial = 0;
    long sequence = 0;
    std::size_t fed = 0;
    std::size_t paged = 0; // bytes of the intact pages read
    for (;;) {
        ogg_page page;
        const long step = ogg_sync_pageseek(&sync, &page);
        if (step < 0) {
            return OggVorbis::Failure::Damaged; // bytes that are no intact page
        }
        if (step == 0) {
            if (fed == data.size()) {
                break;
            }
            const std::size_t count = std::min(Chunk, data.size() - fed);
            std::memcpy(ogg_sync_buffer(&sync, static_cast<long>(count)), data.data() + fed, count);
            ogg_sync_wrote(&sync, static_cast<long>(count));
            fed += count;
            continue;
        }
        if (ended) {
            return ogg_page_bos(&page) ? OggVorbis::Failure::Chained : OggVorbis::Failure::Damaged;
        }
        if (first ? !ogg_page_bos(&page) || ogg_page_pageno(&page) != 0
                  : ogg_page_serialno(&page) != serial || ogg_page_bos(&page) ||
                        ogg_page_pageno(&page) != sequence + 1) {
            return OggVorbis::Failure::Damaged;
        }
        first = false;
        paged += static_cast<std::size_t>(step);
        serial = ogg_page_serialno(&page);
        sequence = ogg_page_pageno(&page);
        ended = ogg_page_eos(&page) != 0;
    }
    // Bytes left over are the start of a page that never ends, or bytes after the end.
    if (!ended) {
        return OggVorbis::Failure::EndsEarly;
    }
    return paged == data.size() ? OggVorbis::Failure::None : OggVorbis::Failure::Damaged;
}

OggVorbis::Failure OpenFailure(int code) {
    switch (code) {
    case OV_ENOTVORBIS:
        return OggVorbis::Failure::NotVorbis;
    case OV_EREAD:
    case OV_EFAULT:
        return OggVorbis::Failure::Damaged;
    default: // OV_EVERSION, OV_EBADHEADER
        return OggVorbis::Failure::BadHeader;
    }
}

// Takes the stream's format, and names what the game cannot play.
OggVorbis::Failure CheckFormat(const vorbis_info* info, OggVorbis::Result& result) {
    if (!info) {
        return OggVorbis::Failure::BadHeader;
    }
    result.Channels = info->channels;
    result.Frequency = static_cast<int>(std::clamp<long>(info->rate, 0, std::numeric_limits<int>::max()));
    if (info->channels < 1 || info->channels > 2) {
        return OggVorbis::Failure::Channels;
    }
    if (info->rate < OggVorbis::MinFrequency || info->rate > OggVorbis::MaxFrequency) {
        return OggVorbis::Failure::Rate;
    }
    return OggVorbis::Failure::None;
}
} // namespace

bool OggVorbis::LooksLikeOgg(std::span<const unsigned char> data) {
    return data.size() >= 4 && std::memcmp(data.data(), "OggS", 4) == 0;
}

OggVorbis::Result OggVorbis::Decode(std::span<const unsigned char> data, const Limits& limits) {
    Result result;
    auto fail = [&result](Failure failure) {
        result.Error = failure;
        result.Samples = {};
        return std::move(result);
    };
    if (data.size() > limits.MaxFileBytes) {
        return fail(Failure::TooLarge);
    }
    if (!LooksLikeOgg(data)) {
        return fail(Failure::NotOgg);
    }
    // The pages first: vorbisfile would call a cut or damaged file by what it then lacks.
    if (const Failure pages = CheckPages(data); pages != Failure::None) {
        return fail(pages);
    }
    Cursor cursor{data, 0};
    OggVorbis_File file;
    const ov_callbacks callbacks{Read, Seek, nullptr, Tell};
    if (const int opened = ov_open_callbacks(&cursor, &file, nullptr, 0, callbacks); opened != 0) {
        return fail(OpenFailure(opened));
    }
    struct Closer {
        OggVorbis_File* File;
        ~Closer() { ov_clear(File); }
    } closer{&file};

    if (const Failure format = CheckFormat(ov_info(&file, -1), result); format != Failure::None) {
        return fail(format);
    }
    // The most frames the limits allow, and what the file says it holds.
    const double bySeconds = limits.MaxSeconds * result.Frequency;
    const double byBytes = static_cast<double>(limits.MaxDecodedBytes) /
                           (sizeof(std::int16_t) * static_cast<double>(result.Channels));
    const auto maxFrames = static_cast<std::size_t>(std::max(0.0, std::min(bySeconds, byBytes)));
    const ogg_int64_t stated = ov_pcm_total(&file, -1);
    if (stated < 0) {
        return fail(Failure::Damaged);
    }
    if (static_cast<std::uint64_t>(stated) > maxFrames) {
        return fail(Failure::TooLong);
    }
    const auto channels = static_cast<std::size_t>(result.Channels);
    // Room for the stated length and a packet more: an intact file fills exactly the stated
    // length, and one that holds more than it says is refused once the room is full.
    constexpr std::size_t SlackFrames = 4096;
    result.Samples.resize((static_cast<std::size_t>(stated) + SlackFrames) * channels);

    constexpr int bigEndian = std::endian::native == std::endian::big ? 1 : 0;
    std::size_t filled = 0; // samples
    for (;;) {
        const std::size_t room = std::min<std::size_t>(result.Samples.size() - filled, std::size_t{1} << 16);
        if (room == 0) {
            return fail(Failure::Damaged);
        }
        int link = 0;
        const long bytes = ov_read(&file, reinterpret_cast<char*>(result.Samples.data() + filled),
                                   static_cast<int>(room * sizeof(std::int16_t)), bigEndian, 2, 1, &link);
        if (bytes == 0) {
            break;
        }
        if (bytes < 0) {
            return fail(Failure::Damaged); // OV_HOLE (a lost or damaged page), OV_EBADLINK
        }
        filled += static_cast<std::size_t>(bytes) / sizeof(std::int16_t);
    }
    if (filled == 0) {
        return fail(Failure::Empty);
    }
    // An intact file decodes to exactly the length its last page states.
    if (filled % channels != 0 || filled / channels != static_cast<std::uint64_t>(stated)) {
        return fail(Failure::Damaged);
    }
    result.Samples.resize(filled); // keeps the slack's few kilobytes rather than copy the clip
    return result;
}

std::string OggVorbis::Describe(const Result& result) {
    switch (result.Error) {
    case Failure::None:
        return "no fault";
    case Failure::TooLarge:
        return "the file is too large";
    case Failure::NotOgg:
        return "not an Ogg file";
    case Failure::NotVorbis:
        return "an Ogg file without Vorbis audio";
    case Failure::BadHeader:
        return "its Vorbis headers are damaged";
    case Failure::Channels:
        return std::to_string(result.Channels) + " channels (1 or 2 are played)";
    case Failure::Rate:
        return "a rate of " + std::to_string(result.Frequency) + " Hz (1000 to 192000 are played)";
    case Failure::Chained:
        return "several streams one after another (a clip holds one)";
    case Failure::TooLong:
        return "it decodes to more than the longest clip allowed";
    case Failure::Damaged:
        return "a damaged or missing page";
    case Failure::EndsEarly:
        return "it ends early (cut short)";
    case Failure::Empty:
        return "no samples";
    }
    return "an unknown fault";
}
