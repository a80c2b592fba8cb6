// Writes the seed corpora of the fuzz targets, one folder per target below the given folder:
// gradebooks of both versions, letter tables, a category list and CSV rosters.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "fixtures/file_format_books.h"
#include "gradebook.h"

namespace {

namespace fs = std::filesystem;
using namespace tq;

// Creates the folder and any missing parents first; the stream is binary so the "\r\n" endings of
// the CSV seeds are written unchanged.
void WriteSeed(const fs::path& folder, const std::string& name, const std::string& bytes) {
    fs::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary) << bytes;
}

// Saves a book into a memory stream and hands back the bytes written.
std::string Saved(const TGradebookData& book) {
    TMemoryStream s;
    book.SaveToStream(s);
    return s.TakeBytes();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds CORPUS_FOLDER\n");
        return 2;
    }
    const fs::path corpus = argv[1];
    TGradebookData book;
    fixtures::BuildEveryFieldBook(book);
    const std::string version3 = Saved(book);
    // The first byte of the version-3 bytes is read as a count and that many following bytes are
    // taken, e.g. a first byte of 5 gives bytes 1 to 5, so the version-2 seed is encoded with the
    // same storedPassword.
    const std::string storedPassword = version3.substr(1, static_cast<unsigned char>(version3[0]));
    WriteSeed(corpus / "fuzz_gradebook", "every_field_3.0.gbd", version3);
    WriteSeed(corpus / "fuzz_gradebook", "every_field_2.0.gbd",
              fixtures::EncodeVersion2(book, storedPassword));
    WriteSeed(corpus / "fuzz_gradebook", "empty.gbd", Saved(TGradebookData()));

    TMemoryStream letters;
    SaveLetterTables(letters, book.LetterValues, book.LetterScale);
    WriteSeed(corpus / "fuzz_letters", "letters.gln", letters.TakeBytes());

    TMemoryStream categories;
    book.Categories.SaveToStream(categories);
    WriteSeed(corpus / "fuzz_categories", "categories.gca", categories.TakeBytes());

    // Covers a quoted comma, a line break inside quotes, CRLF row ends and a formula-like cell.
    WriteSeed(corpus / "fuzz_csv", "roster.csv",
              "Name,ID,Notes\r\n\"Lee, Ann\",7,\"two\nlines\"\r\nO'Neil Pat,8,=1+1\r\n");
    // Covers a UTF-8 byte order mark, a "sep=" line choosing semicolons, LF row ends and a
    // non-ASCII name.
    WriteSeed(corpus / "fuzz_csv", "semicolons.csv", "\xEF\xBB\xBFsep=;\nName;Note\nZo\xC3\xAB;-5\n");
    return 0;
}
