#pragma once
// Gradebook passwords are kept as salted PBKDF2-HMAC-SHA256 hashes in the book's password
// field: "pbkdf2-sha256$<iterations>$<salt base64>$<hash base64>".

#include <QByteArray>
#include <string>
#include <string_view>

namespace tq {

inline constexpr int kPasswordIterations = 100000;

// A new stored value for `plain` with a fresh random salt (fits in a short string).
std::string HashPassword(std::string_view plain);

// True when `typed` is the password of the stored value. A stored value that is not a hash
// is a password kept in clear by an older file and is compared as it stands. Empty stored
// and empty typed match (no password).
bool VerifyPassword(std::string_view stored, std::string_view typed);

// True when `stored` is a well-formed hash made by HashPassword.
bool IsPasswordHash(std::string_view stored);

// The value to write for a stored password: a password an older file kept in clear becomes
// a salted hash; a hash or no password stays as it is.
std::string UpgradedStoredPassword(const std::string& stored);

// PBKDF2 with HMAC-SHA256 as the pseudo-random function.
QByteArray Pbkdf2HmacSha256(const QByteArray& password, const QByteArray& salt, int iterations,
                            int keyLength);

}  // namespace tq
