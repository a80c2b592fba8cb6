// Opening a gradebook for a subcommand: settings, load, password and imported grades.

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "cli_internal.h"
#include "fileio.h"
#include "gbglobals.h"
#include "password.h"
#include "settings_store.h"

namespace tq {
namespace {

// A password file longer than this is not a password file.
constexpr std::size_t kMaxPasswordFileSize = 4096;

void ApplySettings(const TCliArguments& args, const TCliEnvironment& environment) {
    ResetDataSettings();
    const auto store = environment.SettingsFile.isEmpty()
                           ? std::make_unique<TSettingsStore>()
                           : std::make_unique<TSettingsStore>(environment.SettingsFile);
    LoadDataSettings(*store, DataSettings());
    if (args.ShowLetters) DataSettings().ShowLetters = *args.ShowLetters;
    if (args.OmitZeros) DataSettings().OmitZeros = *args.OmitZeros;
}

// The password text of a password file: its content without one final line break.
std::string ReadPasswordFile(const std::string& path) {
    const std::string unreadable = "Cannot read the password file \"" + path + "\".";
    std::error_code ec;
    std::ifstream file;
    if (!std::filesystem::is_directory(path, ec)) file.open(path, std::ios::binary);
    if (!file.is_open()) throw TGradebookError(unreadable);
    std::string text(kMaxPasswordFileSize + 1, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (file.bad()) throw TGradebookError(unreadable);
    text.resize(static_cast<std::size_t>(file.gcount()));
    if (text.size() > kMaxPasswordFileSize)
        throw TGradebookError("The password file \"" + path + "\" is too long.");
    if (!text.empty() && text.back() == '\n') text.pop_back();
    if (!text.empty() && text.back() == '\r') text.pop_back();
    return text;
}

// From --password-file, else TALLYQUILL_PASSWORD, else the terminal.
std::optional<std::string> ObtainPassword(const TCliArguments& args,
                                          const TCliEnvironment& environment) {
    if (args.PasswordFile) return ReadPasswordFile(*args.PasswordFile);
    const char* variable = std::getenv("TALLYQUILL_PASSWORD");
    if (variable != nullptr && *variable != '\0') return std::string(variable);
    if (environment.AskPassword) return environment.AskPassword();
    return std::nullopt;
}

// The version text at the head of a gradebook stream (read after a successful load).
std::string StoredVersion(TMemoryStream& stream) {
    stream.Seek(0);
    ReadShortString(stream);
    return ReadShortString(stream);
}

std::string ZeroPadded(long long value, std::size_t width) {
    std::string digits = std::to_string(value);
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    return digits;
}

}  // namespace

int OpenBook(const std::string& path, const TCliArguments& args, std::ostream& err,
             const TCliEnvironment& environment, TLoadedBook& loaded) {
    ApplySettings(args, environment);
    // Created after the settings are read: a new book takes its defaults from them.
    loaded.Book = std::make_unique<TGradebookData>();
    TGradebookData& book = *loaded.Book;
    TMemoryStream stream(ReadWholeFile(path));
    book.LoadFromStream(stream);
    book.FileName = path;
    loaded.Version = StoredVersion(stream);
    if (!book.Password.empty()) {
        const std::optional<std::string> typed = ObtainPassword(args, environment);
        if (!typed || !VerifyPassword(book.Password, *typed)) {
            err << kPasswordIncorrect << '\n';
            return kExitPassword;
        }
    }
    if (!args.NoImports && book.UpdateImports()) book.RecalcAll();
    return kExitOk;
}

// Civil date from a day count (the proleptic Gregorian calendar).
std::string DateText(double date) {
    // Day 25569 is 1 January 1970; dates outside the years 1 to 9999 are shown as numbers.
    if (!std::isfinite(date) || date < -693593 || date >= 2958466) return FormatReal(date);
    const long long days = static_cast<long long>(std::floor(date)) - 25569 + 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long monthIndex = (5 * dayOfYear + 2) / 153;
    const long long day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    const long long month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    const long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    return ZeroPadded(year, 4) + '-' + ZeroPadded(month, 2) + '-' + ZeroPadded(day, 2);
}

}  // namespace tq
