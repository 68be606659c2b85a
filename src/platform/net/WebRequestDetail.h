#pragma once
// What the desktop transport (libcurl, WebRequestCurl.cpp) and the browser's
// (emscripten_fetch, WebRequestWeb.cpp) share besides WebRequest's own members.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace WebRequestDetail {
// The part of an address that may go into a log: no query (it can carry device data).
std::string LoggedAddress(const std::string& url);
// Whether `url` starts with "https://" (any case) and has something after it.
bool StartsWithHttps(std::string_view url);
// Makes sure the engine hands finished requests over once a frame (WebRequestPump.cpp; a
// no-op without an engine).
void StartPump();
// Decodes a downloaded image as an image request does (WebRequestImage.cpp; see
// WebRequest::DecodeImage); on success `body` is released.
// `sourceWidth` and `sourceHeight`, when given, get the picture's own size (before any
// scaling): what a page lays the picture out at.
bool DecodeImageBody(std::string& body, int maxSide, int fitWidth, int fitHeight,
                     std::vector<std::uint8_t>& pixels, int& width, int& height, std::string& error,
                     int* sourceWidth = nullptr, int* sourceHeight = nullptr);

// A PNG or JPEG picture decoded by the build's decoding library (ImageDecodeLibs.cpp on
// the desktop: libpng and libjpeg; ImageDecodeWeb.cpp in the browser: stb_image). The
// size is read by that library from the file's own header and checked against `maxSide`
// before anything is decoded; a JPEG may be decoded already scaled down (by 1/2, 1/4 or
// 1/8) as long as it stays at least `fitWidth` x `fitHeight`. RGBA rows, top row first.
enum class RasterFormat { None, Png, Jpeg };
RasterFormat SniffRaster(std::string_view body);
bool DecodeRaster(std::string_view body, RasterFormat format, int maxSide, int fitWidth, int fitHeight,
                  std::vector<std::uint8_t>& pixels, int& width, int& height, int& sourceWidth,
                  int& sourceHeight, std::string& error);
} // namespace WebRequestDetail
