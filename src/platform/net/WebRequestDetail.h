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
bool DecodeImageBody(std::string& body, int maxSide, std::vector<std::uint8_t>& pixels, int& width,
                     int& height, std::string& error);
} // namespace WebRequestDetail
