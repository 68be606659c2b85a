// The local ad server, for running the game against it by hand:
//
//   build/dev/tools/adserver/adserver [--port N] [--dir DIR] [--action normal|backfill|error|admob]
//   build/dev/clawmeadow --ad-server https://127.0.0.1:N --ca-file DIR/adserver.crt
//
// It makes a fresh self-signed certificate for 127.0.0.1 in DIR (a new temporary folder by
// default), reads the key and IV from the game's own ad server settings, prints the address
// and the CA file, and serves until interrupted.
#include "AdServer.h"
#include "TestCertificate.h"
#include "ads/AdServerSettings.h"
#include "core/DataAssetLoader.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) {
    g_stop = 1;
}
} // namespace

int main(int argc, char** argv) {
    int port = 0;
    std::string dir;
    std::string action = "normal";
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--port" && i + 1 < argc) {
            port = std::atoi(argv[++i]);
        } else if (a == "--dir" && i + 1 < argc) {
            dir = argv[++i];
        } else if (a == "--action" && i + 1 < argc) {
            action = argv[++i];
        } else {
            std::fprintf(stderr,
                         "usage: adserver [--port N] [--dir DIR] [--action normal|backfill|error|admob]\n");
            return 2;
        }
    }
    if (dir.empty()) {
        char folder[] = "/tmp/clawmeadow-adserver-XXXXXX";
        if (!::mkdtemp(folder)) {
            std::perror("adserver: mkdtemp");
            return 1;
        }
        dir = folder;
    }
    auto settings = AdServerSettings::Load(DataAssetLoader::DataFolder() + "/ad_server.json");
    if (!settings) {
        std::fprintf(stderr, "adserver: cannot read the ad server settings\n");
        return 1;
    }
    TestCertificate cert;
    std::string error;
    if (!TestCertificate::Make(dir, "adserver", {"IP:127.0.0.1", "DNS:localhost"}, cert, error)) {
        std::fprintf(stderr, "adserver: %s\n", error.c_str());
        return 1;
    }
    AdServer::Config config;
    config.AesKey = settings->AesKey;
    config.AesIvBase64 = settings->AesIvBase64;
    config.Action = action;
    AdServer server;
    server.OnRequestLine = [](const std::string& line) {
        std::printf("adserver: %s\n", line.c_str());
        std::fflush(stdout);
    };
    int bound = server.Start(cert.CertificateFile, cert.KeyFile, config, port);
    if (bound == 0) {
        std::fprintf(stderr, "adserver: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    std::printf("adserver: %s\n  --ad-server %s --ca-file %s\n", server.BaseUrl().c_str(),
                server.BaseUrl().c_str(), cert.CertificateFile.c_str());
    std::fflush(stdout);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    while (!g_stop) {
        ::pause();
    }
    server.Stop();
    return 0;
}
