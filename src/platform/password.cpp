/*
 * Builds and checks stored password values of the form prefix$iterations$salt$hash. HashPassword
 * draws a 16-byte salt from the system generator, runs Pbkdf2HmacSha256 and joins the parts in
 * base64. ParseHash splits such a value back and refuses any part out of range, so IsPasswordHash,
 * UpgradedStoredPassword and VerifyPassword share one test of a well-formed hash. VerifyPassword
 * recomputes the hash from the typed text with the stored salt and count, and compares the results
 * with ConstantTimeEquals.
 */
#include "password.h"

#include <QCryptographicHash>
#include <QList>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QtEndian>
#include <algorithm>

namespace tq {

namespace {

// Every stored hash starts with this marker; a value without it is handled as a password kept in
// clear.
constexpr std::string_view kHashPrefix = "pbkdf2-sha256$";
constexpr int kSaltBytes = 16;
// One SHA-256 output, so Pbkdf2HmacSha256 needs only a single block for it.
constexpr int kHashBytes = 32;
// Ten times what HashPassword uses: more is a damaged or crafted file, and would freeze every
// check of the password for many seconds.
constexpr int kMaxIterations = 1'000'000;

// Filled by ParseHash; its fields are meaningful only when ParseHash returned true.
struct ParsedHash {
    int Iterations = 0;
    QByteArray Salt;
    QByteArray Hash;
};

QByteArray ToBytes(std::string_view text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

bool DecodeBase64(const QByteArray& text, QByteArray& bytes) {
    // With this flag a character outside base64 makes decoding fail instead of being skipped.
    auto result = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!result) return false;
    bytes = *result;
    return true;
}

bool ParseHash(std::string_view stored, ParsedHash& parsed) {
    if (!stored.starts_with(kHashPrefix)) return false;
    // The text after the prefix must split on '$' into exactly three parts; a value with one '$'
    // too many gives four parts and is refused.
    const QList<QByteArray> parts = ToBytes(stored.substr(kHashPrefix.size())).split('$');
    if (parts.size() != 3) return false;
    bool ok = false;
    parsed.Iterations = parts[0].toInt(&ok);
    // toInt fails on anything but a number; the count must lie in 1..kMaxIterations.
    if (!ok || parsed.Iterations < 1 || parsed.Iterations > kMaxIterations) return false;
    // An empty salt is refused, and the hash must decode to exactly kHashBytes (32) bytes.
    return DecodeBase64(parts[1], parsed.Salt) && !parsed.Salt.isEmpty() &&
           DecodeBase64(parts[2], parsed.Hash) && parsed.Hash.size() == kHashBytes;
}

// Compares in time that depends only on the lengths, not on where the texts differ.
bool ConstantTimeEquals(const QByteArray& a, const QByteArray& b) {
    const qsizetype length = std::max(a.size(), b.size());
    // A length mismatch already counts as a difference, so "ab" never equals "ab" followed by a
    // zero byte, even though the loop pads the shorter text with zeros.
    unsigned difference = a.size() == b.size() ? 0 : 1;
    for (qsizetype k = 0; k < length; ++k) {
        const auto x = static_cast<unsigned char>(k < a.size() ? a[k] : 0);
        const auto y = static_cast<unsigned char>(k < b.size() ? b[k] : 0);
        difference |= static_cast<unsigned>(x ^ y);
    }
    return difference == 0;
}

}  // namespace

// Block i (counted from 1, appended to the salt as 4 big-endian bytes) gives U1 = HMAC(password,
// salt, i), each later U the HMAC of the one before, and T the XOR of all Us; the blocks are
// joined and cut to keyLength. keyLength 40 takes two 32-byte blocks (64 bytes) cut to 40;
// keyLength 0 or less returns an empty key.
QByteArray Pbkdf2HmacSha256(const QByteArray& password, const QByteArray& salt, int iterations,
                            int keyLength) {
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    QByteArray key;
    for (quint32 block = 1; key.size() < keyLength; ++block) {
        char blockIndex[4];
        qToBigEndian(block, blockIndex);
        // reset drops earlier message data but keeps the password as the key.
        mac.reset();
        mac.addData(salt);
        mac.addData(blockIndex, sizeof blockIndex);
        QByteArray u = mac.result();
        QByteArray t = u;
        // With iterations 1 the loop does not run and T is U1.
        for (int round = 1; round < iterations; ++round) {
            mac.reset();
            mac.addData(u);
            u = mac.result();
            for (qsizetype k = 0; k < t.size(); ++k) t[k] = static_cast<char>(t[k] ^ u[k]);
        }
        key += t;
    }
    key.truncate(keyLength);
    return key;
}

std::string HashPassword(std::string_view plain) {
    // 16 / 4 = 4 random words, whose bytes become the salt.
    quint32 words[kSaltBytes / sizeof(quint32)];
    QRandomGenerator::system()->fillRange(words);
    const QByteArray salt(reinterpret_cast<const char*>(words), kSaltBytes);
    const QByteArray hash = Pbkdf2HmacSha256(ToBytes(plain), salt, kPasswordIterations, kHashBytes);
    // For example "pbkdf2-sha256$100000$" followed by 24 base64 characters of salt, '$' and 44 of
    // hash.
    const QByteArray stored = QByteArray(kHashPrefix.data(), kHashPrefix.size()) +
                              QByteArray::number(kPasswordIterations) + '$' + salt.toBase64() +
                              '$' + hash.toBase64();
    return stored.toStdString();
}

bool IsPasswordHash(std::string_view stored) {
    ParsedHash parsed;
    return ParseHash(stored, parsed);
}

std::string UpgradedStoredPassword(const std::string& stored) {
    // An empty value (no password) and a value that is already a hash are kept; anything else is
    // hashed with a fresh salt.
    if (stored.empty() || IsPasswordHash(stored)) return stored;
    return HashPassword(stored);
}

bool VerifyPassword(std::string_view stored, std::string_view typed) {
    ParsedHash parsed;
    // Not a hash: the typed text is compared with the stored text as it stands, so an empty stored
    // value matches only empty input.
    if (!ParseHash(stored, parsed)) return ConstantTimeEquals(ToBytes(stored), ToBytes(typed));
    const QByteArray hash =
        Pbkdf2HmacSha256(ToBytes(typed), parsed.Salt, parsed.Iterations, kHashBytes);
    return ConstantTimeEquals(hash, parsed.Hash);
}

}  // namespace tq
