/*
 * Encodes interleaved float samples as an Ogg Vorbis stream in memory and can write the result to
 * a file. Samples go to libvorbis in chunks, the packets it yields go into an Ogg stream, and
 * finished pages are appended to the output bytes. The library objects depend on each other, so
 * they are set up from vorbis_info onwards and cleared in the opposite order. An empty result
 * means failure.
 */
#include "Ogg.h"

#include "Wav.h"

#include <algorithm>
#include <cstdio>
#include <vorbis/vorbisenc.h>

namespace {
// Frames handed to the encoder at a time; any size gives the same bytes.
constexpr int ChunkFrames = 4096;

// The page points into memory owned by the stream, valid only until the next call on it, so the
// bytes are copied at once.
void Append(std::vector<unsigned char>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}
} // namespace

std::vector<unsigned char> EncodeOggVorbis(const std::vector<float>& interleaved, int channels, int rate,
                                           const OggVorbisSettings& settings) {
    std::vector<unsigned char> out;
    if (channels < 1 || interleaved.empty() || interleaved.size() % static_cast<std::size_t>(channels) != 0) {
        std::fprintf(stderr, "sfxgen: no whole frames of %d channels to encode\n", channels);
        return out;
    }
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, settings.Quality) != 0) {
        std::fprintf(stderr, "sfxgen: libvorbisenc refuses %d channels at %d Hz, quality %.2f\n", channels,
                     rate, settings.Quality);
        // Needed even after a failed setup; nothing else has been initialised yet.
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    if (!settings.Title.empty()) {
        vorbis_comment_add_tag(&comment, "TITLE", settings.Title.c_str());
    }
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, static_cast<int>(settings.Serial));

    ogg_packet identification, comments, codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &identification, &comments, &codebooks);
    ogg_stream_packetin(&stream, &identification);
    ogg_stream_packetin(&stream, &comments);
    ogg_stream_packetin(&stream, &codebooks);
    ogg_page page;
    // The headers end on a page of their own: Vorbis wants the audio to start on a fresh page.
    while (ogg_stream_flush(&stream, &page) != 0) {
        Append(out, page);
    }

    const std::size_t frames = interleaved.size() / static_cast<std::size_t>(channels);
    std::size_t done = 0;
    bool ended = false;
    while (!ended) {
        // 10000 frames go in as 4096, 4096 and 1808, followed by the closing 0.
        const int count = static_cast<int>(std::min<std::size_t>(ChunkFrames, frames - done));
        if (count > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, count);
            for (int i = 0; i < count; ++i) {
                for (int c = 0; c < channels; ++c) {
                    // The input is interleaved, the encoder wants one array per channel. In stereo
                    // with done = 4096, i = 1 and c = 1 reads index 8195.
                    buffer[c][i] = std::clamp(interleaved[(done + i) * channels + c], -1.0f, 1.0f);
                }
            }
            done += static_cast<std::size_t>(count);
        }
        // A count of 0 marks the end of the input; the encoder then flushes its last blocks.
        vorbis_analysis_wrote(&dsp, count);
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            // No packet is taken here, because the bitrate calls below deliver them.
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                // Gives out only pages that are full or end the stream; the rest waits for later
                // packets.
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    Append(out, page);
                    ended = ended || ogg_page_eos(&page) != 0;
                }
            }
        }
        if (count == 0) {
            while (ogg_stream_flush(&stream, &page) != 0) {
                Append(out, page);
            }
            // Ends the loop after the final flush, whether or not a last page was seen above.
            ended = true;
        }
    }

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

bool WriteOggVorbis(const std::string& path, const std::vector<float>& mono, int rate,
                    const OggVorbisSettings& settings) {
    const std::vector<unsigned char> bytes = EncodeOggVorbis(mono, 1, rate, settings);
    // If encoding failed, WriteFile is not called and the result is false.
    return !bytes.empty() && WriteFile(path, bytes);
}
