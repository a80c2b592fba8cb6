// Ordering of students and grades, and the short unique labels (initials) charts and reports
// print for them.

#include <cmath>
#include <string>
#include <string_view>
#include <unordered_set>

#include "gradebook.h"

namespace tq {

namespace {

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Negative, zero or positive: a-z compare as A-Z, other characters by their codes.
int CompareText(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t k = 0; k < common; ++k) {
        const auto ca = static_cast<unsigned char>(UpperAscii(a[k]));
        const auto cb = static_cast<unsigned char>(UpperAscii(b[k]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

// The sign of a - b, without the overflow a subtraction of stored values could cause.
int CompareInt(std::int64_t a, std::int64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

// (later - earlier) x 1000 rounded halves-to-even: values closer than 0.0005 compare equal.
int CompareDescending(double earlier, double later) {
    const double scaled = std::nearbyint((later - earlier) * 1000);
    return scaled > 0 ? 1 : (scaled < 0 ? -1 : 0);
}

int CompareStudents(const TStudent& a, const TStudent& b, std::uint8_t kind) {
    switch (kind) {
        case soName:
            return CompareText(a.Name, b.Name);
        case soUser:
            return CompareInt(a.UserOrder, b.UserOrder);
        case soAverage:
            return CompareDescending(a.Average, b.Average);
        case soID:
            return CompareText(a.ID, b.ID);
        default:
            return 0;
    }
}

int CompareGrades(const TGrade& a, const TGrade& b, std::uint8_t kind) {
    switch (kind) {
        case goName:
            return CompareText(a.Name, b.Name);
        case goUser:
            return CompareInt(a.UserOrder, b.UserOrder);
        case goDate:
            return CompareDescending(a.Date, b.Date);
        case goCategory: {
            const int byCategory = CompareInt(a.CategoryIndex, b.CategoryIndex);
            return byCategory != 0 ? byCategory : CompareInt(a.SortIndex, b.SortIndex);
        }
        default:
            return 0;
    }
}

// The exchange sort: ties resolve through its exchanges, so it is kept exactly.
template <class T, class Compare>
void ExchangeSort(TOwningList<T>& list, Compare compare) {
    for (int a = 0; a + 1 < list.Count(); ++a)
        for (int b = a + 1; b < list.Count(); ++b)
            if (compare(list[a], list[b]) > 0) list.Exchange(a, b);
}

}  // namespace

void TStudentList::CaptureUserOrder() {
    for (int k = 0; k < Count(); ++k) (*this)[k].UserOrder = k;
    Order = soUser;
}

void TStudentList::OrderBy(std::uint8_t kind) {
    if (Order == soUser && kind != soNone) CaptureUserOrder();
    Order = kind;
    if (Count() < 2) return;
    ExchangeSort(*this, [kind](const TStudent& a, const TStudent& b) {
        return CompareStudents(a, b, kind);
    });
}

void TGradeList::CaptureUserOrder() {
    for (int k = 0; k < Count(); ++k) (*this)[k].UserOrder = k;
    Order = goUser;
}

void TGradeList::NumberPositions() {
    for (int k = 0; k < Count(); ++k) (*this)[k].SortIndex = k;
}

void TGradeList::OrderBy(std::uint8_t kind) {
    if (Order == goUser && kind != goNone) CaptureUserOrder();
    NumberPositions();
    Order = kind;
    if (Count() < 2) return;
    ExchangeSort(*this,
                 [kind](const TGrade& a, const TGrade& b) { return CompareGrades(a, b, kind); });
}

void TGradebookData::OrderGrades(std::uint8_t kind) {
    Grades.OrderBy(kind);
    if (Students.Count() == 0 || Grades.Count() < 2) return;
    std::vector<std::string> reordered(static_cast<std::size_t>(Grades.Count()));
    for (const auto& student : Students) {
        student->PadEntries(Grades.Count());
        auto& entries = student->Entries;
        for (int p = 0; p < Grades.Count(); ++p)
            reordered[static_cast<std::size_t>(p)] =
                std::move(entries[static_cast<std::size_t>(Grades[p].SortIndex)]);
        // Entries beyond the grade count belong to no grade and stay where they are.
        std::move(reordered.begin(), reordered.end(), entries.begin());
    }
}

// ---- Initials ----

namespace {

bool IsAsciiAlnum(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Bytes of the UTF-8 character that starts `text` (1 for a byte that does not start one), so
// a label never holds a piece of a character.
std::size_t FirstCharLength(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text.front());
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (length > text.size()) return 1;
    for (std::size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(text[k]) & 0xC0) != 0x80) return 1;
    return length;
}

// The symbols tried to make a label unique: A-Y, a-y, 0-8.
std::string MakeSymbols() {
    std::string symbols;
    for (char c = 'A'; c <= 'Y'; ++c) symbols += c;
    for (char c = 'a'; c <= 'y'; ++c) symbols += c;
    for (char c = '0'; c <= '8'; ++c) symbols += c;
    return symbols;
}

const std::string& Symbols() {
    static const std::string symbols = MakeSymbols();
    return symbols;
}

// A label's characters are its first (possibly multi-byte) character and single bytes after
// it.
std::size_t LabelLength(const std::string& label) {
    return label.empty() ? 0 : 1 + label.size() - FirstCharLength(label);
}

void SetSecond(std::string& label, char symbol) { label[FirstCharLength(label)] = symbol; }

// Tries symbols as the second character, then every pair of first and second characters,
// until the label is not taken by an item already marked unique.
template <class Item>
void MakeUnique(Item& item, std::unordered_set<std::string>& taken) {
    auto tryLabel = [&](const std::string& label) {
        item.Initials = label;
        if (taken.count(label) != 0) return false;
        item.InitialsUnique = true;
        taken.insert(label);
        return true;
    };
    std::string label = item.Initials;
    if (label.empty()) {
        item.InitialsUnique = true;
        return;
    }
    for (char symbol : Symbols()) {
        const std::size_t length = LabelLength(label);
        if (length == 1)
            label += symbol;
        else if (length == 2)
            SetSecond(label, symbol);
        if (tryLabel(label)) return;
    }
    for (char first : Symbols()) {
        label.replace(0, FirstCharLength(label), 1, first);
        for (char second : Symbols()) {
            label[1] = second;
            if (tryLabel(label)) return;
        }
    }
}

}  // namespace

std::string MakeInitials(std::string_view name) {
    if (name.empty()) return {};
    const std::size_t firstLength = FirstCharLength(name);
    std::string initials(name.substr(0, firstLength));
    for (std::size_t k = firstLength; k < name.size(); ++k) {
        if (IsAsciiAlnum(name[k]) && !IsAsciiAlnum(name[k - 1])) {
            initials += name[k];
            break;
        }
    }
    return initials;
}

template <class List>
void AssignInitials(List& list) {
    // Labels held by items marked unique: after the first pass, every label given so far.
    std::unordered_set<std::string> taken;
    for (auto& item : list) {
        item->Initials = MakeInitials(item->Name);
        item->InitialsUnique = taken.insert(item->Initials).second;
    }
    for (auto& item : list)
        if (!item->InitialsUnique) MakeUnique(*item, taken);
}

template void AssignInitials(TStudentList& list);
template void AssignInitials(TGradeList& list);

}  // namespace tq
