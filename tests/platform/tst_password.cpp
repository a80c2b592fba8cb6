// Password hashing: the PBKDF2 core against published vectors, the stored form, verification
// of hashes and of passwords kept in clear by older files, and damaged stored values.

#include <QtTest>

#include "password.h"

using namespace tq;

// Checks the hash format, PBKDF2-HMAC-SHA256 output, and how verification treats plain and damaged
// stored values.
class TestPassword : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void pbkdf2Vectors_data();
    void pbkdf2Vectors();
    void hashHasTheStoredForm();
    void hashVerifiesOnlyTheRightPassword();
    void hashesOfOnePasswordDiffer();
    void plainStoredPasswords_data();
    void plainStoredPasswords();
    void damagedHashes_data();
    void damagedHashes();

  private:
    // Hashing is slow by design: the tests share one hash.
    const std::string plain_ =
        "Gr\xc3\xa4"
        "debook 7";
    // Filled once by initTestCase and read by every test that needs a hash.
    std::string stored_;
};

// Runs once before all tests. QTEST_APPLESS_MAIN means no QApplication is made.
void TestPassword::initTestCase() { stored_ = HashPassword(plain_); }

void TestPassword::pbkdf2Vectors_data() {
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<QByteArray>("salt");
    QTest::addColumn<int>("iterations");
    QTest::addColumn<QByteArray>("expectedHex");
    // RFC 7914, section 11: two blocks of output.
    QTest::newRow("rfc7914 c=1") << QByteArray("passwd") << QByteArray("salt") << 1
                                 << QByteArray(
                                        "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57"
                                        "c20dacbc49ca9cccf179b645991664b39d77ef317c71b845b1e30bd5"
                                        "09112041d3a19783");
    // 64 hex digits give a 32-byte key, a single block of SHA-256 output.
    QTest::newRow("two iterations") << QByteArray("password") << QByteArray("salt") << 2
                                    << QByteArray(
                                           "ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d8"
                                           "5a95474c43");
}

void TestPassword::pbkdf2Vectors() {
    QFETCH(QByteArray, password);
    QFETCH(QByteArray, salt);
    QFETCH(int, iterations);
    QFETCH(QByteArray, expectedHex);
    // The key length comes from the expected hex; for example, 128 digits ask for 64 bytes.
    const QByteArray key =
        Pbkdf2HmacSha256(password, salt, iterations, static_cast<int>(expectedHex.size() / 2));
    // toHex gives lower-case digits, which match the expected strings.
    QCOMPARE(key.toHex(), expectedHex);
}

void TestPassword::hashHasTheStoredForm() {
    QVERIFY2(stored_.size() <= 255, "the hash must fit in the file's short string");
    // The stored form has four '$'-separated parts: scheme, iteration count, base64 salt, base64
    // hash.
    const QList<QByteArray> parts = QByteArray::fromStdString(stored_).split('$');
    QCOMPARE(parts.size(), 4);
    QCOMPARE(parts[0], QByteArray("pbkdf2-sha256"));
    QCOMPARE(parts[1].toInt(), kPasswordIterations);
    // The salt is 16 bytes and the hash is 32 bytes, the SHA-256 output size.
    QCOMPARE(QByteArray::fromBase64(parts[2]).size(), 16);
    QCOMPARE(QByteArray::fromBase64(parts[3]).size(), 32);
    QVERIFY(IsPasswordHash(stored_));
}

void TestPassword::hashVerifiesOnlyTheRightPassword() {
    QVERIFY(VerifyPassword(stored_, plain_));
    // The typed text differs only in the case of the first letter. The literal is split so the
    // escape \xa4 ends before 'd', which would otherwise be read as one more hex digit.
    QVERIFY(!VerifyPassword(stored_,
                            "gr\xc3\xa4"
                            "debook 7"));
    // stored_ is a real hash, so it is checked by hashing and not by plain comparison. The stored
    // text itself therefore fails.
    QVERIFY2(!VerifyPassword(stored_, stored_), "typing the stored text itself must not open it");
}

void TestPassword::hashesOfOnePasswordDiffer() {
    // Each call draws its own salt, so two hashes of one password are not equal.
    QVERIFY2(HashPassword(plain_) != stored_, "every hash gets its own salt");
}

// A value not in hash form is compared byte for byte and case-sensitively. An empty stored value
// matches only empty input.
void TestPassword::plainStoredPasswords_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QByteArray>("typed");
    QTest::addColumn<bool>("matches");
    QTest::newRow("same") << QByteArray("secret") << QByteArray("secret") << true;
    QTest::newRow("case differs") << QByteArray("secret") << QByteArray("Secret") << false;
    QTest::newRow("prefix only") << QByteArray("secret") << QByteArray("secre") << false;
    QTest::newRow("longer") << QByteArray("secret") << QByteArray("secret!") << false;
    QTest::newRow("no password") << QByteArray() << QByteArray() << true;
    QTest::newRow("none stored, one typed") << QByteArray() << QByteArray("x") << false;
}

void TestPassword::plainStoredPasswords() {
    QFETCH(QByteArray, stored);
    QFETCH(QByteArray, typed);
    QFETCH(bool, matches);
    QVERIFY(!IsPasswordHash(stored.toStdString()));
    QCOMPARE(VerifyPassword(stored.toStdString(), typed.toStdString()), matches);
}

void TestPassword::damagedHashes_data() {
    QTest::addColumn<QByteArray>("stored");
    // Each row uses a salt and hash of valid length, so it damages just one part.
    const QByteArray salt = QByteArray(16, 's').toBase64();
    const QByteArray hash = QByteArray(32, 'h').toBase64();
    QTest::newRow("missing hash") << "pbkdf2-sha256$1000$" + salt;
    QTest::newRow("extra part") << "pbkdf2-sha256$1000$" + salt + "$" + hash + "$x";
    QTest::newRow("zero iterations") << "pbkdf2-sha256$0$" + salt + "$" + hash;
    QTest::newRow("negative iterations") << "pbkdf2-sha256$-5$" + salt + "$" + hash;
    QTest::newRow("endless iterations") << "pbkdf2-sha256$2000000000$" + salt + "$" + hash;
    // The row names put the largest accepted iteration count at 1000000.
    QTest::newRow("iterations just over the limit") << "pbkdf2-sha256$1000001$" + salt + "$" + hash;
    QTest::newRow("iterations not a number") << "pbkdf2-sha256$many$" + salt + "$" + hash;
    QTest::newRow("salt not base64") << "pbkdf2-sha256$1000$!!!$" + hash;
    QTest::newRow("empty salt") << "pbkdf2-sha256$1000$$" + hash;
    // An 8-byte hash where 32 bytes are required.
    QTest::newRow("short hash") << "pbkdf2-sha256$1000$" + salt + "$" +
                                       QByteArray(8, 'h').toBase64();
}

// A damaged value is no hash: it is compared as it stands, never run for hours or crashed on.
void TestPassword::damagedHashes() {
    QFETCH(QByteArray, stored);
    const std::string text = stored.toStdString();
    QVERIFY(!IsPasswordHash(text));
    QVERIFY(!VerifyPassword(text, "secret"));
    // Being no hash, the damaged text is a plain password, so typing it exactly matches.
    QVERIFY(VerifyPassword(text, text));
}

QTEST_APPLESS_MAIN(TestPassword)
#include "tst_password.moc"
