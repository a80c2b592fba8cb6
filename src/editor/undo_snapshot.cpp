#include "undo_snapshot.h"

#include <string>
#include <utility>

#include "gbglobals.h"
#include "gbutils.h"
#include "gradebook.h"

namespace tq {

namespace {

// Fast compression: snapshots are taken while the teacher waits for a command to finish.
constexpr int kCompressionLevel = 1;

// While a snapshot is read back, the program-wide defaults are blank, so the book takes
// nothing from them (a blank teacher stays blank, unsaved default points stay 0); afterwards
// they are put back, whatever reading handed to them.
class TBlankDefaults {
  public:
    TBlankDefaults() {
        TDataSettings& settings = DataSettings();
        teacher_ = std::exchange(settings.DefaultTeacher, {});
        school_ = std::exchange(settings.DefaultSchool, {});
        points_ = std::exchange(settings.DefaultPointsSetting, 0);
        weight_ = std::exchange(settings.DefaultWeightSetting, 0);
    }
    ~TBlankDefaults() {
        TDataSettings& settings = DataSettings();
        settings.DefaultTeacher = std::move(teacher_);
        settings.DefaultSchool = std::move(school_);
        settings.DefaultPointsSetting = points_;
        settings.DefaultWeightSetting = weight_;
    }
    TBlankDefaults(const TBlankDefaults&) = delete;
    TBlankDefaults& operator=(const TBlankDefaults&) = delete;

  private:
    std::string teacher_;
    std::string school_;
    double points_ = 0;
    double weight_ = 0;
};

}  // namespace

TBookSnapshot TBookSnapshot::Of(const TGradebookData& book) {
    TMemoryStream stream;
    book.SaveToStream(stream);
    const std::string& bytes = stream.Bytes();
    TBookSnapshot snapshot;
    snapshot.letterValues_ = book.LetterValues;
    snapshot.letterScale_ = book.LetterScale;
    snapshot.compressed_ = qCompress(reinterpret_cast<const uchar*>(bytes.data()),
                                     static_cast<qsizetype>(bytes.size()), kCompressionLevel);
    return snapshot;
}

std::unique_ptr<TGradebookData> TBookSnapshot::Restore() const {
    const QByteArray bytes = qUncompress(compressed_);
    if (bytes.isEmpty()) throw TGradebookError(kFileReadError);
    const TBlankDefaults blank;
    auto book = std::make_unique<TGradebookData>();
    TMemoryStream stream(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    book->LoadFromStream(stream);
    // Letters are looked up in the tables' order: the averages follow the tables put back.
    book->LetterValues = letterValues_;
    book->LetterScale = letterScale_;
    book->RecalcAll();
    return book;
}

}  // namespace tq
