/*
 * Checks a cipher with 32-byte blocks in CBC mode with zero padding, along with the Base64 and
 * form escaping helpers. The cipher tests share one key and take their IV from Iv(), which decodes
 * a Base64 constant, so they also depend on Base64Decode. Known results pin the exact bytes, and a
 * round trip covers whole blocks.
 */
#include "platform/codec/Encoding.h"
#include "platform/codec/Rijndael.h"

#include <gtest/gtest.h>

namespace {
const std::string Key = "Gq7RkT2mXw9VbN4pLc8ZsH3dJf6YtA1e";
const std::string IvBase64 = "nWwFSeS7ItuzIVRwnvmNIH3oRh8+aAbztpfUgieijos=";

std::string Iv() {
    return *Encoding::Base64Decode(IvBase64);
}
} // namespace

// The vector the ad server's own implementation produces for the same key and IV.
TEST(Rijndael256Test, MatchesTheServersVectorWithZeroPadding) {
    Rijndael256 cipher(Key);
    const std::string plain = "123|my game|10.0.0.5|Pixel 7|abc-123";
    ASSERT_EQ(plain.size(), 36u);
    std::string encrypted = cipher.EncryptCbc(plain, Iv());
    EXPECT_EQ(encrypted.size(), 64u);
    EXPECT_EQ(Encoding::Base64Encode(encrypted),
              "E75nEKN/rRTGBmqGRIsqzMuDZTlrLGcxpURNCFhdBopxzWKnMmJoYM3q9ZfGcPdkI1po5jnQQZAp+kyrOH+oWA==");
    std::string decrypted = cipher.DecryptCbc(encrypted, Iv());
    // Decryption leaves the zero padding in place: 36 bytes were filled up to two blocks of 32,
    // hence 28 trailing zeros the caller must deal with.
    EXPECT_EQ(decrypted, plain + std::string(28, '\0'));
}

TEST(Rijndael256Test, BlockSizesAndRoundTrip) {
    Rijndael256 cipher(Key);
    EXPECT_EQ(cipher.EncryptCbc("", Iv()), "");
    EXPECT_EQ(cipher.EncryptCbc(std::string(64, 'x'), Iv()).size(), 64u); // no padding block
    EXPECT_EQ(cipher.EncryptCbc(std::string(65, 'x'), Iv()).size(), 96u);
    std::string plain;
    // Three whole blocks need no padding, so the round trip must give back the same 96 bytes, zero
    // byte included.
    for (int i = 0; i < 96; ++i) {
        plain.push_back(static_cast<char>(i * 37));
    }
    EXPECT_EQ(cipher.DecryptCbc(cipher.EncryptCbc(plain, Iv()), Iv()), plain);
    EXPECT_EQ(cipher.DecryptCbc("short", Iv()), ""); // not a whole block
    // CBC: equal blocks encrypt differently.
    std::string twice = cipher.EncryptCbc(std::string(64, 'a'), Iv());
    EXPECT_NE(twice.substr(0, 32), twice.substr(32));
}

TEST(EncodingTest, Base64RoundTripAndRefusals) {
    EXPECT_EQ(Encoding::Base64Encode(""), "");
    EXPECT_EQ(Encoding::Base64Encode("f"), "Zg==");
    EXPECT_EQ(Encoding::Base64Encode("fo"), "Zm8=");
    EXPECT_EQ(Encoding::Base64Encode("foo"), "Zm9v");
    EXPECT_EQ(*Encoding::Base64Decode("Zg=="), "f");
    EXPECT_EQ(*Encoding::Base64Decode("Zm8="), "fo");
    EXPECT_EQ(Iv().size(), 32u);
    EXPECT_FALSE(Encoding::Base64Decode("Zm8").has_value());
    EXPECT_FALSE(Encoding::Base64Decode("Zm8*").has_value());
}

TEST(EncodingTest, FormEscapingUsesLowercaseHex) {
    EXPECT_EQ(Encoding::UrlEscapeFormData("a+b/c=d"), "a%2bb%2fc%3dd");
    EXPECT_EQ(Encoding::UrlEscapeFormData("AZaz09-_.*"), "AZaz09-_.*");
    // The two bytes of the last character are escaped one by one. A blank becomes a plus, which is
    // why a real plus must be escaped.
    EXPECT_EQ(Encoding::UrlEscapeFormData("a b&\xc3\xa9"), "a+b%26%c3%a9");
}
