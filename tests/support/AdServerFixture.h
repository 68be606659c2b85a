#pragma once
// The local ad server over real TLS for tests: started once per test suite on an ephemeral
// port of 127.0.0.1 with a certificate made on the spot, trusted through the web client's
// extra CA file. Each test sets the server's configuration it needs.
#include "AdServer.h"
#include "TestCertificate.h"
#include "ads/AdServerSettings.h"
#include "platform/net/HtmlView.h"
#include "platform/net/WebRequest.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>

struct AdServerForTests {
    std::string Folder;
    TestCertificate Trusted;   // for 127.0.0.1, trusted through the CA file
    TestCertificate OtherName; // trusted too, but made out to another host
    std::unique_ptr<AdServer> Server;
    std::unique_ptr<AdServer> WrongNameServer;

    static AdServer::Config DefaultConfig() {
        AdServer::Config c;
        c.AesKey = "Gq7RkT2mXw9VbN4pLc8ZsH3dJf6YtA1e";
        c.AesIvBase64 = "nWwFSeS7ItuzIVRwnvmNIH3oRh8+aAbztpfUgieijos=";
        return c;
    }

    AdServerForTests() {
        Folder =
            (std::filesystem::temp_directory_path() / ("clawmeadow-adserver-" + std::to_string(::getpid())))
                .string();
        std::filesystem::create_directories(Folder);
        std::string error;
        EXPECT_TRUE(
            TestCertificate::Make(Folder, "trusted", {"IP:127.0.0.1", "DNS:localhost"}, Trusted, error))
            << error;
        EXPECT_TRUE(TestCertificate::Make(Folder, "other", {"DNS:other.invalid"}, OtherName, error)) << error;
        Server = std::make_unique<AdServer>();
        EXPECT_NE(Server->Start(Trusted.CertificateFile, Trusted.KeyFile, DefaultConfig()), 0);
        WrongNameServer = std::make_unique<AdServer>();
        EXPECT_NE(WrongNameServer->Start(OtherName.CertificateFile, OtherName.KeyFile, DefaultConfig()), 0);
        // Both certificates are trusted: only the name tells the wrong one apart.
        std::string bundle = Folder + "/bundle.crt";
        std::filesystem::remove(bundle);
        std::string both = ReadFile(Trusted.CertificateFile) + ReadFile(OtherName.CertificateFile);
        FILE* f = std::fopen(bundle.c_str(), "wb");
        std::fwrite(both.data(), 1, both.size(), f);
        std::fclose(f);
        BundleFile = bundle;
    }
    ~AdServerForTests() {
        Server->Stop();
        WrongNameServer->Stop();
        std::error_code ec;
        std::filesystem::remove_all(Folder, ec);
    }

    // Trust the test certificates. The limits stay generous by default, because a loaded CI
    // machine (two cores, sanitizers) can take seconds for a TLS handshake; the dripping-server
    // test passes its own short total.
    void TrustAndShortenTimeouts(long totalMilliseconds = 15000) const {
        WebClient::Settings s;
        s.ExtraCaFile = BundleFile;
        s.TotalTimeoutMilliseconds = totalMilliseconds;
        s.ConnectTimeoutMilliseconds = std::min(totalMilliseconds, 10000L);
        WebClient::Shared().Configure(s);
    }
    static void RestoreClientDefaults() { WebClient::Shared().Configure(WebClient::Settings{}); }

    std::string BundleFile;

    // The game's ad server settings for this server's cross-promotion (no banner feed):
    // its address and path, and this app's id 7, which the server lists among its games.
    AdServerSettings CrossPromotionSettings() const {
        AdServerSettings s;
        s.ServerURL = Server->BaseUrl();
        s.CrossPromotionPath = "/crosspromotion";
        s.AndroidLumericId = 7;
        return s;
    }

    static std::string ReadFile(const std::string& path) {
        std::string out;
        if (FILE* f = std::fopen(path.c_str(), "rb")) {
            char buf[4096];
            std::size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
                out.append(buf, n);
            }
            std::fclose(f);
        }
        return out;
    }
};

// One local ad server for a whole test suite (made before its first test, gone after its
// last), trusted by the web client, and back on its default replies at the start of every
// test. `Base` is the suite's own fixture (the harness, or the game scene's fixture).
template <typename Base> class WithAdServer : public Base {
protected:
    static void SetUpTestSuite() { server = new AdServerForTests(); }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
        AdServerForTests::RestoreClientDefaults();
    }
    void SetUp() override {
        Base::SetUp();
        server->TrustAndShortenTimeouts();
        server->Server->SetConfig(AdServerForTests::DefaultConfig());
    }
    // Lets every request in flight finish and be handed over, and the routines waiting on
    // them (and the requests they start in turn) run.
    // The requests in flight, and the banner page layouts they start, done and taken over.
    void SettleRequests() {
        for (int round = 0; round < 6; ++round) {
            ASSERT_TRUE(WebClient::Shared().WaitForAll(20.0));
            ASSERT_TRUE(HtmlView::WaitForLayouts(20.0));
            this->Step(2);
            if (WebClient::Shared().PendingCount() == 0 && HtmlView::LayoutsInFlight() == 0) {
                break;
            }
        }
    }
    static inline AdServerForTests* server = nullptr;
};
