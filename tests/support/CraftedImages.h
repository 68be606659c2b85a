#pragma once
// Pictures made on the spot for the decoder's tests: real PNG and JPEG files of a given
// size (through libpng and libjpeg), and hostile ones whose size a parser of its own would
// read differently from the decoder.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>
#include <png.h>
#include <string>
#include <vector>

namespace CraftedImages {
// RGBA rows, top row first.
inline std::string Png(int width, int height, const std::vector<std::uint8_t>& rgba) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), n);
        },
        nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        png_write_row(png, rgba.data() + static_cast<std::size_t>(y) * width * 4);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

inline std::string FlatPng(int width, int height) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = 0x3f;
        rgba[i + 1] = 0x7c;
        rgba[i + 2] = 0xc4;
        rgba[i + 3] = 0xff;
    }
    return Png(width, height, rgba);
}

inline std::string Jpeg(int width, int height) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 50, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3, 0x80);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}

// A small real JPEG whose frame header says `realSide` pixels a side, hidden from a parser
// that reads a length after every marker. Behind the start of the image comes a marker that
// has none: TEM (0xff01) or a restart marker (0xffd0..0xffd7). Such a parser reads the next
// two bytes as a length and jumps, past the whole picture and its end, to a decoy frame
// header that says `claimedSide`. A decoder skips the marker, reads the real header and
// stops at the end of the image. For a restart marker the next two bytes are the real
// picture's first marker (ff e0), so the jump is 65504 bytes long and the file about 66 KB;
// image type checks that know restart markers take it for a JPEG. For TEM a made-up length
// follows (they skip it too), which keeps the file small.
// A small real JPEG whose frame header (SOF0: ff c0, length, precision, height, width)
// says `side` pixels a side; its picture data stays that of 8 x 8.
inline std::string JpegClaiming(int side) {
    std::string jpeg = Jpeg(8, 8);
    const std::size_t sof = jpeg.find("\xff\xc0", 2);
    for (std::size_t at : {sof + 5, sof + 7}) {
        jpeg[at] = static_cast<char>(side >> 8);
        jpeg[at + 1] = static_cast<char>(side & 0xff);
    }
    return jpeg;
}

inline std::string LyingJpeg(unsigned char parameterless = 0xd0, int claimedSide = 16, int realSide = 6000) {
    const std::string real = JpegClaiming(realSide);
    const std::string rest = real.substr(2); // everything after the start-of-image marker
    std::string out = "\xff\xd8";
    out += static_cast<char>(0xff);
    out += static_cast<char>(parameterless);
    std::size_t decoyAt = 0;
    if (parameterless == 0x01) {
        const std::size_t skip = rest.size() + 2; // the "length"
        out += static_cast<char>(skip >> 8);
        out += static_cast<char>(skip & 0xff);
        out += rest;
        decoyAt = out.size();
    } else {
        out += rest; // its first marker, ff e0, reads as a length of 0xffe0
        decoyAt = 4 + 0xffe0;
        out.resize(decoyAt, '\0');
    }
    // The decoy frame header, three components.
    const unsigned char decoy[] = {0xff, 0xc0, 0x00, 0x11, 0x08, 0x00, 0x00, 0x00, 0x00, 0x03, 0x01,
                                   0x22, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01, 0x00, 0x00};
    std::string tail(reinterpret_cast<const char*>(decoy), sizeof decoy);
    tail[5] = tail[7] = static_cast<char>(claimedSide >> 8);
    tail[6] = tail[8] = static_cast<char>(claimedSide & 0xff);
    return out + tail;
}
} // namespace CraftedImages
