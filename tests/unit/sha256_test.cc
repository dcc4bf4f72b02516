// SHA-256 against the FIPS 180-2 example messages and base64 against the
// RFC 4648 test vectors.
#include "base/sha256.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace choice {
namespace {

std::string hex(const std::array<std::uint8_t, 32>& digest) {
  std::string out;
  char buffer[3];
  for (std::uint8_t byte : digest) {
    std::snprintf(buffer, sizeof buffer, "%02x", byte);
    out += buffer;
  }
  return out;
}

TEST(Sha256, PublishedExamples) {
  // One block, two blocks (56 bytes leave no room for the length), a long
  // message of several blocks, and the empty message.
  const struct {
    std::string message;
    const char* digest;
  } cases[] = {
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmn"
       "opqrsmnopqrstnopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(hex(sha256(c.message)), c.digest) << c.message.substr(0, 60);
}

TEST(Base64, Rfc4648Vectors) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(base64(in), out) << in;
  EXPECT_EQ(base64(std::string("\xff\xfe\x00", 3)), "//4A");
}

// Base64 by its definition, six bits at a time: the twin of the encoder,
// which takes long inputs in pieces.
std::string base64BitByBit(const std::string& bytes) {
  static const char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t bit = 0; bit < 8 * bytes.size(); bit += 6) {
    int value = 0;
    for (std::size_t k = bit; k < bit + 6; ++k) {
      const bool set = k < 8 * bytes.size() &&
                       ((static_cast<unsigned char>(bytes[k / 8]) >> (7 - k % 8)) & 1) != 0;
      value = 2 * value + (set ? 1 : 0);
    }
    out += kAlphabet[value];
  }
  while (out.size() % 4 != 0) out += '=';
  return out;
}

TEST(Base64, LongInputsAsByDefinition) {
  // Lengths around a piece of 3 MiB and past it, with every byte value.
  for (const std::size_t size : {std::size_t{3} << 20, (std::size_t{3} << 20) + 1,
                                 (std::size_t{6} << 20) + 2, std::size_t{1000}}) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
      bytes[i] = static_cast<char>((i * 7919 + i / 251) & 0xff);
    EXPECT_TRUE(base64(bytes) == base64BitByBit(bytes)) << size;
  }
}

TEST(CspScriptHash, DigestInBase64) {
  // The digest of "abc" above, in base64.
  EXPECT_EQ(cspScriptHash("abc"), "sha256-ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=");
}

}  // namespace
}  // namespace choice
