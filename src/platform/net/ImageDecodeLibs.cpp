// The desktop's decoders of downloaded pictures: libpng and libjpeg(-turbo), called
// directly so that the size checked before decoding is the one the decoder itself read
// from the header (a size read by a parser of our own could disagree with the decoder's,
// and a small file could then decode to an enormous picture).
#include "platform/net/WebRequestDetail.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>
#include <png.h>

namespace {
// --- PNG ---------------------------------------------------------------------------------

struct PngReader {
    std::string_view Data;
    std::size_t At = 0;
    char Message[200] = {};
};

void PngRead(png_structp png, png_bytep out, png_size_t count) {
    auto* reader = static_cast<PngReader*>(png_get_io_ptr(png));
    if (reader->Data.size() - reader->At < count) {
        png_error(png, "file ends early");
    }
    std::memcpy(out, reader->Data.data() + reader->At, count);
    reader->At += count;
}

void PngError(png_structp png, png_const_charp message) {
    auto* reader = static_cast<PngReader*>(png_get_error_ptr(png));
    std::snprintf(reader->Message, sizeof reader->Message, "%s", message ? message : "?");
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {} // a damaged ancillary chunk is skipped

// What the decoding touches lives in the caller's frame, so nothing the jump back from an
// error skips over is left half-changed in the frame that set the jump.
struct PngJob {
    PngReader Reader;
    png_structp Png = nullptr;
    png_infop Info = nullptr;
    std::vector<png_bytep> Rows;
};

bool RunPng(PngJob& job, int maxSide, std::vector<std::uint8_t>& pixels, int& width, int& height,
            int& sourceWidth, int& sourceHeight, std::string& error) {
    png_structp png = job.Png;
    png_infop info = job.Info;
    PngReader& reader = job.Reader;
    std::vector<png_bytep>& rows = job.Rows;
    if (setjmp(png_jmpbuf(png))) {
        pixels.clear();
        error = std::string("PNG refused: ") + reader.Message;
        return false;
    }
    // libpng itself refuses a header beyond the limits, and bounds what an ancillary chunk
    // (compressed text, colour profiles) may cost.
    png_set_user_limits(png, static_cast<png_uint_32>(maxSide), static_cast<png_uint_32>(maxSide));
    png_set_chunk_cache_max(png, 64);
    png_set_chunk_malloc_max(png, 1u << 20);
    png_set_read_fn(png, &reader, PngRead);
    png_read_info(png, info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &colour, &interlace, nullptr, nullptr);
    if (w < 1 || h < 1 || w > static_cast<png_uint_32>(maxSide) || h > static_cast<png_uint_32>(maxSide)) {
        error = "image of " + std::to_string(w) + "x" + std::to_string(h) + " pixels refused";
        return false;
    }
    sourceWidth = static_cast<int>(w);
    sourceHeight = static_cast<int>(h);
    // Whatever the file holds, 8-bit RGBA comes out.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(w) * 4u) {
        error = "PNG refused: unexpected row layout";
        return false;
    }
    pixels.resize(static_cast<std::size_t>(w) * h * 4u);
    rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y) {
        rows[y] = pixels.data() + static_cast<std::size_t>(y) * w * 4u;
    }
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool DecodePng(std::string_view body, int maxSide, std::vector<std::uint8_t>& pixels, int& width, int& height,
               int& sourceWidth, int& sourceHeight, std::string& error) {
    PngJob job;
    job.Reader.Data = body;
    job.Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job.Reader, PngError, PngWarning);
    job.Info = job.Png ? png_create_info_struct(job.Png) : nullptr;
    if (!job.Info) {
        png_destroy_read_struct(&job.Png, nullptr, nullptr);
        error = "PNG decoder could not start";
        return false;
    }
    const bool ok = RunPng(job, maxSide, pixels, width, height, sourceWidth, sourceHeight, error);
    png_destroy_read_struct(&job.Png, &job.Info, nullptr);
    return ok;
}

// --- JPEG --------------------------------------------------------------------------------

struct JpegError {
    jpeg_error_mgr Manager;
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX] = {};
};

void JpegExit(j_common_ptr cinfo) {
    auto* e = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, e->Message);
    std::longjmp(e->Jump, 1);
}

void JpegMessage(j_common_ptr, int) {} // warnings of a damaged file: it decodes as far as it goes

// A progressive file of thousands of tiny scans costs seconds to decode; real ones have a
// dozen.
constexpr int MaxScans = 64;

struct JpegProgress {
    jpeg_progress_mgr Manager;
};

void JpegProgressCheck(j_common_ptr cinfo) {
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > MaxScans) {
        auto* e = reinterpret_cast<JpegError*>(cinfo->err);
        std::snprintf(e->Message, sizeof e->Message, "more than %d scans", MaxScans);
        std::longjmp(e->Jump, 1);
    }
}

struct JpegJob {
    jpeg_decompress_struct Info{};
    JpegError Error{};
    JpegProgress Progress{};
};

bool RunJpeg(JpegJob& job, std::string_view body, int maxSide, int fitWidth, int fitHeight,
             std::vector<std::uint8_t>& pixels, int& width, int& height, int& sourceWidth, int& sourceHeight,
             std::string& error) {
    jpeg_decompress_struct& cinfo = job.Info;
    JpegError& jerr = job.Error;
    JpegProgress& progress = job.Progress;
    if (setjmp(jerr.Jump)) {
        pixels.clear();
        error = std::string("JPEG refused: ") + jerr.Message;
        return false;
    }
    jpeg_create_decompress(&cinfo); // destroyed by the caller (safe also when this failed)
    // The decoder's working memory (a progressive file's coefficients) has a ceiling too.
    cinfo.mem->max_memory_to_use = 64L << 20;
    progress.Manager.progress_monitor = JpegProgressCheck;
    cinfo.progress = &progress.Manager;
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(body.data()),
                 static_cast<unsigned long>(body.size()));
    jpeg_read_header(&cinfo, TRUE);
    const long w = static_cast<long>(cinfo.image_width);
    const long h = static_cast<long>(cinfo.image_height);
    if (w < 1 || h < 1 || w > maxSide || h > maxSide) {
        error = "image of " + std::to_string(w) + "x" + std::to_string(h) + " pixels refused";
        return false;
    }
    if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK) {
        error = "JPEG refused: CMYK pictures are not shown";
        return false;
    }
    sourceWidth = static_cast<int>(w);
    sourceHeight = static_cast<int>(h);
    cinfo.out_color_space = JCS_EXT_RGBA;
    // Decoded already smaller when the picture is shown smaller: libjpeg scales by 1/2, 1/4
    // or 1/8 while it decodes, at no extra cost.
    cinfo.scale_num = 1;
    cinfo.scale_denom = 1;
    for (unsigned denom : {8u, 4u, 2u}) {
        const long sw = (w + denom - 1) / denom;
        const long sh = (h + denom - 1) / denom;
        if (fitWidth > 0 && fitHeight > 0 && sw >= fitWidth && sh >= fitHeight) {
            cinfo.scale_denom = denom;
            break;
        }
    }
    jpeg_start_decompress(&cinfo);
    const std::size_t ow = cinfo.output_width;
    const std::size_t oh = cinfo.output_height;
    if (cinfo.output_components != 4 || ow < 1 || oh < 1) {
        error = "JPEG refused: unexpected output";
        return false;
    }
    pixels.resize(ow * oh * 4u);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = pixels.data() + static_cast<std::size_t>(cinfo.output_scanline) * ow * 4u;
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) {
            break; // a file cut short: the rest stays as it was filled
        }
    }
    jpeg_finish_decompress(&cinfo);
    width = static_cast<int>(ow);
    height = static_cast<int>(oh);
    return true;
}

bool DecodeJpeg(std::string_view body, int maxSide, int fitWidth, int fitHeight,
                std::vector<std::uint8_t>& pixels, int& width, int& height, int& sourceWidth,
                int& sourceHeight, std::string& error) {
    JpegJob job;
    job.Info.err = jpeg_std_error(&job.Error.Manager);
    job.Error.Manager.error_exit = JpegExit;
    job.Error.Manager.emit_message = JpegMessage;
    const bool ok = RunJpeg(job, body, maxSide, fitWidth, fitHeight, pixels, width, height, sourceWidth,
                            sourceHeight, error);
    jpeg_destroy_decompress(&job.Info);
    return ok;
}
} // namespace

namespace WebRequestDetail {
bool DecodeRaster(std::string_view body, RasterFormat format, int maxSide, int fitWidth, int fitHeight,
                  std::vector<std::uint8_t>& pixels, int& width, int& height, int& sourceWidth,
                  int& sourceHeight, std::string& error) {
    switch (format) {
    case RasterFormat::Png:
        return DecodePng(body, maxSide, pixels, width, height, sourceWidth, sourceHeight, error);
    case RasterFormat::Jpeg:
        return DecodeJpeg(body, maxSide, fitWidth, fitHeight, pixels, width, height, sourceWidth,
                          sourceHeight, error);
    case RasterFormat::None:
        break;
    }
    error = "not a PNG or JPEG image";
    return false;
}
} // namespace WebRequestDetail
