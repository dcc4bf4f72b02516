// SHA-256 and base64 through OpenSSL's libcrypto.
#include "base/sha256.h"

#include <openssl/evp.h>

#include <algorithm>
#include <new>

namespace choice {

std::array<std::uint8_t, 32> sha256(std::string_view bytes) {
  std::array<std::uint8_t, 32> digest{};
  unsigned int size = 0;
  // EVP_Digest fails only when it cannot allocate its context.
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_sha256(), nullptr) != 1 ||
      size != digest.size())
    throw std::bad_alloc();
  return digest;
}

std::string base64(std::string_view bytes) {
  // EVP_EncodeBlock takes an int length: whole groups of three bytes at a
  // time, so that the pieces join without padding in between.
  constexpr std::size_t kPiece = std::size_t{3} << 20;
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::string buffer;
  for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
    const std::size_t n = std::min(kPiece, bytes.size() - at);
    buffer.resize((n + 2) / 3 * 4 + 1);
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(&buffer[0]),
                                        reinterpret_cast<const unsigned char*>(bytes.data() + at),
                                        static_cast<int>(n));
    out.append(buffer, 0, static_cast<std::size_t>(written));
  }
  return out;
}

std::string cspScriptHash(std::string_view script) {
  const std::array<std::uint8_t, 32> digest = sha256(script);
  return "sha256-" +
         base64(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
}

}  // namespace choice
