// What the browser-transport check links instead of the rest of the game: it builds the
// browser forms of the web requests and the HTML view with the shared request code
// (src/platform/net/WebRequest.cpp), and stands in only for what would pull in the
// engine, SDL or the device layer.
#include "platform/device/Application.h"
#include "platform/device/Platform.h"
#include "platform/net/WebRequestDetail.h"

#include <cstdio>

void Application::RaiseLogMessage(const std::string& message, const std::string&, LogKind) {
    std::printf("log: %s\n", message.c_str());
}

// The page is online; the check's own server answers or refuses.
NetworkReachability Platform::InternetReachability() {
    return NetworkReachability::ReachableViaLocalAreaNetwork;
}

namespace WebRequestDetail {
// No engine: the harness delivers the answers itself.
void StartPump() {}

// Stands in for the decoder (which needs SDL_image): a body that starts with "IMG" is a
// one-pixel picture, anything else is refused.
bool DecodeImageBody(std::string& body, int, int, int, std::vector<std::uint8_t>& pixels, int& width,
                     int& height, std::string& error, int* sourceWidth, int* sourceHeight) {
    if (body.rfind("IMG", 0) != 0) {
        error = "not an image";
        return false;
    }
    pixels.assign(4, 255);
    width = 1;
    height = 1;
    if (sourceWidth && sourceHeight) {
        *sourceWidth = *sourceHeight = 1;
    }
    body.clear();
    return true;
}
} // namespace WebRequestDetail
