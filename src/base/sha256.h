// SHA-256 and base64 (OpenSSL's libcrypto underneath), for the hashes a page's
// Content-Security-Policy names its inline script by.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace choice {

// The 32-byte digest of the bytes.
std::array<std::uint8_t, 32> sha256(std::string_view bytes);

// The bytes in base64 with '=' padding.
std::string base64(std::string_view bytes);

// "sha256-" and the base64 of the digest: a CSP source for the script.
std::string cspScriptHash(std::string_view script);

}  // namespace choice
