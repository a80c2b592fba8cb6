#include "product_page.h"

#include <QUrl>
#include <array>
#include <utility>
#include <vector>

namespace tq {

namespace {

const QString kMetaKeyword = QStringLiteral("META HTTP-EQUIV");
const QString kContentKeyword = QStringLiteral("CONTENT=");
// From the first letter of a keyword to the first character of its quoted text: the keyword,
// then the equals sign and the opening quote where they are not part of it.
constexpr int kTagNameOffset = 17;
constexpr int kContentOffset = 9;

// The text from `start` up to the next double quote; empty when there is no closing quote.
QString QuotedFrom(const QString& line, int start) {
    if (start >= line.size()) return {};
    const int end = line.indexOf(QLatin1Char('"'), start);
    return end < 0 ? QString() : line.mid(start, end - start);
}

bool HoldsContent(const QString& line) {
    return line.contains(kContentKeyword, Qt::CaseInsensitive);
}

// For every line, the first line from there on that ends a tag's value search (it holds
// "CONTENT=" or ">"), or -1; computed once so that many tags read in linear time.
std::vector<int> ValueLines(const QStringList& lines) {
    std::vector<int> stops(static_cast<std::size_t>(lines.size()), -1);
    int next = -1;
    for (int k = static_cast<int>(lines.size()) - 1; k >= 0; --k) {
        const QString& line = lines[k];
        if (HoldsContent(line) || line.contains(QLatin1Char('>'))) next = k;
        stops[static_cast<std::size_t>(k)] = next;
    }
    return stops;
}

QString ValueOnLine(const QString& line) {
    const int keyword = line.indexOf(kContentKeyword, 0, Qt::CaseInsensitive);
    return keyword < 0 ? QString() : QuotedFrom(line, keyword + kContentOffset);
}

// The tag names paired with the values they fill.
std::array<std::pair<const QString*, QString*>, 10> Targets(const TWfiTags& tags,
                                                            TPageValues& values) {
    return {{{&tags.ProductNameTag, &values.ProductName},
             {&tags.ReadMeTag, &values.ProductReadMe},
             {&tags.ReadMeExtTag, &values.ProductReadMeExt},
             {&tags.VersionTag, &values.ProductVersion},
             {&tags.DateTag, &values.ProductDateStr},
             {&tags.AuthorTag, &values.ProductAuthor},
             {&tags.DownloadTag, &values.DownloadURL},
             {&tags.RedirectTag, &values.Redirect},
             {&tags.RunParamsTag, &values.RunParams},
             {&tags.Sha256Tag, &values.Sha256}}};
}

int MonthOf(const QString& text) {
    static const QStringList months = {
        QStringLiteral("JAN"), QStringLiteral("FEB"), QStringLiteral("MAR"), QStringLiteral("APR"),
        QStringLiteral("MAY"), QStringLiteral("JUN"), QStringLiteral("JUL"), QStringLiteral("AUG"),
        QStringLiteral("SEP"), QStringLiteral("OCT"), QStringLiteral("NOV"), QStringLiteral("DEC")};
    return static_cast<int>(months.indexOf(text.left(3).toUpper())) + 1;
}

// A number made of digits only, else -1.
int DigitsValue(const QString& text) {
    if (text.isEmpty()) return -1;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return -1;
    }
    return text.toInt();
}

// A dotted part as an integer, 0 when it is not a number.
qlonglong PartValue(QStringView part) {
    bool ok = false;
    const qlonglong value = part.toLongLong(&ok);
    return ok ? value : 0;
}

// Walks both versions part by part through views, so long versions cost linear time.
bool IsNewerBuild(QStringView product, QStringView current) {
    for (;;) {
        const qsizetype productDot = product.indexOf(QLatin1Char('.'));
        const qsizetype currentDot = current.indexOf(QLatin1Char('.'));
        const qlonglong productPart =
            PartValue(productDot < 0 ? product : product.first(productDot));
        const qlonglong currentPart =
            PartValue(currentDot < 0 ? current : current.first(currentDot));
        if (productPart != currentPart) return productPart > currentPart;
        if (productDot < 0 || currentDot < 0) return false;
        product = product.sliced(productDot + 1);
        current = current.sliced(currentDot + 1);
    }
}

bool IsUnsafeFileNameChar(QChar c) {
    return c.unicode() < 0x20 || QStringLiteral("<>:\"|?*").contains(c);
}

}  // namespace

bool TWfiTags::AllEmpty() const {
    TPageValues unused;
    for (const auto& [name, value] : Targets(*this, unused)) {
        if (!name->isEmpty()) return false;
    }
    return true;
}

QStringList SplitPageLines(const QByteArray& data) {
    // Lines may end with CR LF, LF or CR alone.
    QString text = QString::fromUtf8(data);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.split(QLatin1Char('\n'));
}

TPageValues ReadPageTags(const QStringList& lines, const TWfiTags& tags) {
    TPageValues values;
    const auto targets = Targets(tags, values);
    const std::vector<int> valueLines = ValueLines(lines);
    for (int k = 0; k < lines.size(); ++k) {
        const int keyword = lines[k].indexOf(kMetaKeyword, 0, Qt::CaseInsensitive);
        if (keyword < 0) continue;
        const QString name = QuotedFrom(lines[k], keyword + kTagNameOffset);
        if (name.isEmpty()) continue;
        for (const auto& [tagName, value] : targets) {
            if (*tagName != name) continue;
            const int valueLine = valueLines[static_cast<std::size_t>(k)];
            *value = valueLine < 0 ? QString() : ValueOnLine(lines[valueLine]);
        }
    }
    return values;
}

QDate ParseProductDate(const QString& text) {
    const int comma = text.indexOf(QLatin1Char(','));
    if (comma < 2 || text.size() < 4) return {};
    const int month = MonthOf(text);
    const int day = DigitsValue(text.mid(comma - 2, 2).trimmed());
    const int year = DigitsValue(text.right(4));
    if (month < 1 || day < 1 || year < 1) return {};
    return QDate(year, month, day);
}

bool IsNewerVersion(const QString& product, const QString& current, TWfiVersionFormat format) {
    if (format == wfivSimpleString) return product != current;
    return IsNewerBuild(product, current);
}

QString FileNameOfAddress(const QString& address) {
    QString name = QUrl(address.trimmed()).fileName();
    name = name.section(QLatin1Char('\\'), -1);
    for (QChar& c : name) {
        if (IsUnsafeFileNameChar(c)) c = QLatin1Char('_');
    }
    if (name == QStringLiteral(".") || name == QStringLiteral("..")) return {};
    return name;
}

}  // namespace tq
