// Draws the browser build's icons from the logo (see WebIcons.h).
//   webicons LOGO_SVG OUT_DIR          writes every icon into OUT_DIR
//   webicons LOGO_SVG OUT_DIR --check  only says whether OUT_DIR's icons are current
// Exit status: 0 done (or current), 1 an icon differs or could not be written, 2 bad use.
#include "WebIcons.h"

#include <SDL_image.h>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
    const bool check = argc == 4 && std::string(argv[3]) == "--check";
    if (argc != 3 && !check) {
        std::fprintf(stderr, "usage: webicons LOGO_SVG OUT_DIR [--check]\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) {
        std::fprintf(stderr, "webicons: cannot read %s\n", argv[1]);
        return 2;
    }
    const std::string logo = text.str();
    int status = 0;
    for (const WebIcon& icon : WebIcons()) {
        const std::string path = std::string(argv[2]) + "/" + icon.File;
        SDL_Surface* drawn = DrawWebIcon(logo, icon);
        if (!drawn) {
            std::fprintf(stderr, "webicons: %s: %s\n", icon.File, SDL_GetError());
            return 1;
        }
        if (check) {
            SDL_Surface* stored = IMG_Load(path.c_str());
            if (!SamePicture(drawn, stored)) {
                std::fprintf(stderr, "webicons: %s is not what the logo draws (run scripts/web-icons)\n",
                             path.c_str());
                status = 1;
            }
            SDL_FreeSurface(stored);
        } else if (IMG_SavePNG(drawn, path.c_str()) != 0) {
            std::fprintf(stderr, "webicons: cannot write %s: %s\n", path.c_str(), SDL_GetError());
            status = 1;
        } else {
            std::printf("webicons: %s (%dx%d)\n", path.c_str(), icon.Size, icon.Size);
        }
        SDL_FreeSurface(drawn);
    }
    return status;
}
