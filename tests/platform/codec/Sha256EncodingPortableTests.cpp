// The browser build digests, signs and encodes with our own code instead of OpenSSL: here
// that code is held against the standard test vectors and against OpenSSL's results.
#include "platform/codec/Encoding.h"
#include "platform/codec/Sha256.h"

#include <gtest/gtest.h>
#include <random>

namespace {
std::string RandomBytes(std::mt19937& random, std::size_t size) {
    std::uniform_int_distribution<int> byte(0, 255);
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(byte(random));
    }
    return bytes;
}

std::string Hex(const Sha256::Bytes& bytes) {
    return Sha256::ToHex(bytes);
}

TEST(Sha256PortableTest, MatchesTheStandardVectors) {
    struct Case {
        std::string Input;
        const char* Expected;
    };
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // 448 bits: the padding no longer fits the block, a second one follows.
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        // 896 bits: two blocks of message.
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmno"
         "pqr"
         "stnopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Hex(Sha256::PortableDigest(c.Input)), c.Expected) << c.Input.size() << " bytes";
        EXPECT_EQ(Sha256::HexDigest(c.Input), c.Expected) << c.Input.size() << " bytes (OpenSSL)";
    }
}

TEST(Sha256PortableTest, HmacMatchesTheStandardVectors) {
    struct Case {
        std::string Key;
        std::string Data;
        const char* Expected;
    };
    const Case cases[] = {
        {std::string(20, '\x0b'), "Hi There",
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"Jefe", "what do ya want for nothing?",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        // A key longer than the block is hashed first.
        {std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Hex(Sha256::PortableHmac(c.Key, c.Data)), c.Expected) << c.Data;
    }
}

TEST(Sha256PortableTest, AgreesWithOpenSslOnRandomInputs) {
    std::mt19937 random(17);
    // Every length around the block and padding edges, then a few long ones.
    std::vector<std::size_t> sizes;
    for (std::size_t n = 0; n <= 200; ++n) {
        sizes.push_back(n);
    }
    for (std::size_t n : {1000u, 4095u, 4096u, 65537u}) {
        sizes.push_back(n);
    }
    for (std::size_t n : sizes) {
        const std::string data = RandomBytes(random, n);
        ASSERT_EQ(Sha256::PortableDigest(data), Sha256::Digest(data)) << n << " bytes";
    }
    for (std::size_t keySize : {0u, 1u, 32u, 63u, 64u, 65u, 200u}) {
        const std::string key = RandomBytes(random, keySize);
        const std::string data = RandomBytes(random, keySize * 3 + 5);
        auto openSsl = Sha256::Hmac(key, data);
        ASSERT_TRUE(openSsl.has_value());
        EXPECT_EQ(Sha256::PortableHmac(key, data), *openSsl) << keySize << "-byte key";
    }
}

TEST(Base64PortableTest, AgreesWithOpenSslAndRefusesTheSameTexts) {
    std::mt19937 random(5);
    for (std::size_t n = 0; n <= 100; ++n) {
        const std::string bytes = RandomBytes(random, n);
        const std::string encoded = Encoding::Base64Encode(bytes);
        ASSERT_EQ(Encoding::PortableBase64Encode(bytes), encoded) << n << " bytes";
        auto decoded = Encoding::PortableBase64Decode(encoded);
        ASSERT_TRUE(decoded.has_value()) << encoded;
        EXPECT_EQ(*decoded, bytes);
        EXPECT_EQ(Encoding::Base64Decode(encoded), decoded);
    }
    // Padding stands only at the end: one inside a text, or three, is refused by both forms
    // (OpenSSL alone would read a misplaced one as a zero digit).
    for (const char* bad : {"Zm8", "Zm8*", "Zg=a", "Z===", "====", "AB=CAAAA", "Zm9v=A==", "Zm 8", "Zm8\n"}) {
        EXPECT_FALSE(Encoding::PortableBase64Decode(bad).has_value()) << bad;
        EXPECT_FALSE(Encoding::Base64Decode(bad).has_value()) << bad;
    }
    EXPECT_EQ(Encoding::PortableBase64Decode(""), std::string());
    EXPECT_EQ(Encoding::PortableBase64Decode("Zm9vYg=="), "foob");
    EXPECT_EQ(Encoding::PortableBase64Decode("Zm9vYmE="), "fooba");
}
} // namespace
