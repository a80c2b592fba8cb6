/*
 * Saves and loads report templates as XML. TTemplateWriter writes a report root carrying the
 * title, version, flags and variables, then one page element per page holding band, text and
 * picture elements, with picture bytes in base64. TTemplateReader first reads the whole file into
 * a TTemplateContent, checking each attribute's range and throwing TReportError on anything
 * damaged. Only after that does Apply replace the report's pages, so a failed read leaves the
 * report untouched. The XML part ends at the first 0xFD byte or at the end of the file;
 * LoadTemplateFile returns the bytes after it, and SaveTemplateFile writes a trailer after the
 * XML.
 */
#include "template_format.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <climits>

#include "report.h"
#include "report_types.h"

namespace tq {

namespace {

// Written into every file. Reading refuses a higher version and takes a missing one as this
// version.
constexpr int kFormatVersion = 1;
// The byte that ends the XML part of a file; ReadXmlPart consumes it, and the bytes after it are
// the trailer.
constexpr char kEndOfXml = '\xFD';
// Larger files are refused before they are read into memory.
constexpr qint64 kMaxTemplateBytes = 32 * 1024 * 1024;
// The title is read from at most this much of the file's head.
constexpr qint64 kTitleHeadBytes = 64 * 1024;
// Coordinates, sizes and margins outside this bound, or its negative for positions and sizes, are
// refused as damage when read.
constexpr int kMaxCoordinate = 100000;

const QString kRoot = QStringLiteral("report");

// Characters XML 1.0 cannot hold would make the file unreadable: they are left out.
QString XmlSafe(const QString& text) {
    // Valid surrogate pairs are kept together. Lone surrogates, control characters other than tab,
    // newline and carriage return, and U+FFFE and U+FFFF are dropped, so text read back can be
    // shorter than the text saved.
    QString safe;
    safe.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            safe += c;
            safe += text.at(++i);
            continue;
        }
        const char16_t u = c.unicode();
        const bool control = u < 0x20 && u != '\t' && u != '\n' && u != '\r';
        if (!control && !c.isSurrogate() && u != 0xFFFE && u != 0xFFFF) safe += c;
    }
    return safe;
}

QString ColorText(const QColor& color) {
    // An invalid colour is written as an empty string, which Color reads back as an invalid
    // colour. Opaque colours are written as #rrggbb and all others as #aarrggbb.
    if (!color.isValid()) return {};
    return color.name(color.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb);
}

QString OrientationText(TOrientation orientation) {
    return orientation == TOrientation::orLandscape ? QStringLiteral("landscape")
                                                    : QStringLiteral("portrait");
}

// Each attribute has to be written right after its start element. Write never throws; errors
// collect in the stream and are checked through HasError once Write is done.
class TTemplateWriter {
  public:
    explicit TTemplateWriter(QIODevice& device) : xml_(&device) {
        xml_.setAutoFormatting(true);
        xml_.setAutoFormattingIndent(1);
    }

    void Write(const TReport& report) {
        xml_.writeStartDocument();
        xml_.writeStartElement(kRoot);
        Text("title", report.Title);
        Int("version", kFormatVersion);
        // Booleans go out as 0 or 1, the only values Bool accepts when reading.
        Int("twoPass", report.TwoPass);
        xml_.writeStartElement(QStringLiteral("variables"));
        for (const QString& name : report.Variables) {
            xml_.writeStartElement(QStringLiteral("variable"));
            Text("name", name);
            xml_.writeEndElement();
        }
        xml_.writeEndElement();
        // Pages and their objects are written in the report's order, and reading adds them back in
        // that order.
        for (int i = 0; i < report.PageCount(); ++i) WritePage(report.Page(i));
        xml_.writeEndElement();
        xml_.writeEndDocument();
    }

    bool HasError() const { return xml_.hasError(); }

  private:
    void Text(const char* name, const QString& value) {
        xml_.writeAttribute(QLatin1String(name), XmlSafe(value));
    }
    void Int(const char* name, int value) {
        xml_.writeAttribute(QLatin1String(name), QString::number(value));
    }

    void WritePage(const TReportPage& page) {
        xml_.writeStartElement(QStringLiteral("page"));
        Int("paper", page.PaperCode());
        Int("width", page.PaperWidth());
        Int("height", page.PaperHeight());
        Text("orientation", OrientationText(page.Orientation()));
        Int("left", page.LeftMargin());
        Int("top", page.TopMargin());
        Int("right", page.RightMargin());
        Int("bottom", page.BottomMargin());
        Int("useMargins", page.UseMargins);
        Int("columns", page.Columns);
        Int("repeatCrossHeader", page.RepeatCrossHeader);
        for (int i = 0; i < page.Count(); ++i) WriteView(page.Object(i));
        xml_.writeEndElement();
    }

    // There is no default branch: each of the three TViewKind values has its own writer.
    void WriteView(const TView& view) {
        switch (view.Kind()) {
            case TViewKind::vkBand:
                return WriteBand(static_cast<const TBandView&>(view));
            case TViewKind::vkMemo:
                return WriteMemo(static_cast<const TMemoView&>(view));
            case TViewKind::vkPicture:
                return WritePicture(static_cast<const TPictureView&>(view));
        }
    }

    void WriteGeometry(const TView& view) {
        Int("x", view.x);
        Int("y", view.y);
        Int("w", view.dx);
        Int("h", view.dy);
    }

    void WriteFrame(const TView& view) {
        Int("frame", view.FrameSides);
        Int("frameWidth", view.FrameWidth);
        Text("frameColor", ColorText(view.FrameColor));
        Text("fill", ColorText(view.FillColor));
    }

    // Bands carry no frame attributes; ReadBand reads none either.
    void WriteBand(const TBandView& band) {
        xml_.writeStartElement(QStringLiteral("band"));
        Text("kind", BandKindName(band.BandKind));
        WriteGeometry(band);
        Text("dataset", band.DataSet);
        Int("newPageAfter", band.NewPageAfter);
        Int("repeatOnNewPage", band.RepeatOnNewPage);
        Int("keepTogether", band.KeepTogether);
        xml_.writeEndElement();
    }

    void WriteMemo(const TMemoView& memo) {
        xml_.writeStartElement(QStringLiteral("text"));
        WriteGeometry(memo);
        WriteFrame(memo);
        Text("font", memo.FontName);
        Int("size", memo.FontSize);
        Int("style", memo.FontStyle);
        Text("color", ColorText(memo.FontColor));
        Int("align", memo.Alignment);
        Int("flags", memo.Flags);
        for (const QString& line : memo.Lines)
            xml_.writeTextElement(QStringLiteral("line"), XmlSafe(line));
        xml_.writeEndElement();
    }

    void WritePicture(const TPictureView& picture) {
        xml_.writeStartElement(QStringLiteral("picture"));
        WriteGeometry(picture);
        WriteFrame(picture);
        Int("keepAspect", picture.KeepAspect);
        // A view without a picture is written as an empty element, which reading turns back into a
        // picture view with no picture.
        if (picture.Picture)
            xml_.writeCharacters(QString::fromLatin1(picture.Picture->Data().toBase64()));
        xml_.writeEndElement();
    }

    QXmlStreamWriter xml_;
};

// What a template file holds, read completely before the report is touched.
struct TTemplateContent {
    QString Title;
    bool TwoPass = false;
    QStringList Variables;
    std::vector<std::unique_ptr<TReportPage>> Pages;
};

class TTemplateReader {
  public:
    // The reader works on a byte array, so the whole XML part is in memory before parsing starts.
    explicit TTemplateReader(const QByteArray& data) : xml_(data) {}

    // The root's attributes are read before its children. Unknown children of the root are
    // skipped, so only pages and variables matter.
    TTemplateContent Read() {
        if (!xml_.readNextStartElement()) Fail(QStringLiteral("it holds no report"));
        if (xml_.name() != kRoot) Fail(QStringLiteral("it is not a report template"));
        // A version below 1 or one that is not a number fails inside Int as an invalid value.
        if (Int("version", kFormatVersion, 1, INT_MAX) > kFormatVersion)
            Fail(QStringLiteral("it was made by a newer version of the program"));
        TTemplateContent content;
        content.Title = Text("title");
        content.TwoPass = Bool("twoPass", false);
        while (xml_.readNextStartElement()) {
            if (xml_.name() == QLatin1String("variables")) {
                ReadVariables(content.Variables);
            } else if (xml_.name() == QLatin1String("page")) {
                content.Pages.push_back(ReadPage());
            } else {
                xml_.skipCurrentElement();
            }
        }
        // readNextStartElement returns false on malformed XML as well as at the end, so this check
        // turns a parse error into a TReportError instead of a short read.
        CheckStream();
        return content;
    }

  private:
    // The message carries the reader's current line in the XML part.
    [[noreturn]] void Fail(const QString& what) {
        throw TReportError(QStringLiteral("The report template is damaged: %1 (line %2).")
                               .arg(what)
                               .arg(xml_.lineNumber()));
    }

    void CheckStream() {
        if (xml_.hasError()) Fail(xml_.errorString());
    }

    QString Text(const char* name) const {
        return xml_.attributes().value(QLatin1String(name)).toString();
    }

    // A missing attribute gives the fallback without a range check. A present one must parse as an
    // integer within min..max, else the template counts as damaged. For example, columns="0"
    // passes and columns="101" fails.
    int Int(const char* name, int fallback, int min, int max) {
        const auto text = xml_.attributes().value(QLatin1String(name));
        if (text.isNull()) return fallback;
        bool ok = false;
        const int value = text.toInt(&ok);
        if (!ok || value < min || value > max)
            Fail(QStringLiteral("\"%1\" is not a valid %2")
                     .arg(text.toString(), QLatin1String(name)));
        return value;
    }

    bool Bool(const char* name, bool fallback) { return Int(name, fallback, 0, 1) != 0; }

    // A missing attribute gives the fallback, and an empty one gives an invalid colour (no fill).
    // Otherwise only '#' followed by 6 or 8 hex digits is accepted. Six digits give an opaque
    // colour through fromRgb; eight put alpha first.
    QColor Color(const char* name, const QColor& fallback) {
        const auto text = xml_.attributes().value(QLatin1String(name));
        if (text.isNull()) return fallback;
        if (text.isEmpty()) return QColor();
        const bool hex =
            text.startsWith(QLatin1Char('#')) && (text.size() == 7 || text.size() == 9);
        bool ok = hex;
        const uint value = hex ? text.mid(1).toUInt(&ok, 16) : 0;
        if (!ok) Fail(QStringLiteral("\"%1\" is not a colour").arg(text.toString()));
        return text.size() == 7 ? QColor::fromRgb(value) : QColor::fromRgba(value);
    }

    // Every child is skipped after its name is taken, other elements too, so nested content never
    // upsets the loop.
    void ReadVariables(QStringList& variables) {
        while (xml_.readNextStartElement()) {
            if (xml_.name() == QLatin1String("variable")) variables << Text("name");
            xml_.skipCurrentElement();
        }
    }

    // A new TReportPage's paper stands in for missing paper attributes. Margins default to 0,
    // useMargins to true, and columns to 1, with 0..100 allowed.
    std::unique_ptr<TReportPage> ReadPage() {
        auto page = std::make_unique<TReportPage>();
        const int code = Int("paper", page->PaperCode(), 0, 99999);
        const int width = Int("width", page->PaperWidth(), 1, kMaxCoordinate);
        const int height = Int("height", page->PaperHeight(), 1, kMaxCoordinate);
        const QString orientation = Text("orientation");
        // An empty orientation means portrait; any text other than the two names counts as damage.
        if (!orientation.isEmpty() && orientation != OrientationText(TOrientation::orPortrait) &&
            orientation != OrientationText(TOrientation::orLandscape))
            Fail(QStringLiteral("\"%1\" is not an orientation").arg(orientation));
        page->SetPaper(code, width, height,
                       orientation == OrientationText(TOrientation::orLandscape)
                           ? TOrientation::orLandscape
                           : TOrientation::orPortrait);
        page->SetMargins(
            QMargins(Int("left", 0, 0, kMaxCoordinate), Int("top", 0, 0, kMaxCoordinate),
                     Int("right", 0, 0, kMaxCoordinate), Int("bottom", 0, 0, kMaxCoordinate)));
        page->UseMargins = Bool("useMargins", true);
        page->Columns = Int("columns", 1, 0, 100);
        page->RepeatCrossHeader = Bool("repeatCrossHeader", false);
        // Each Read* call consumes its own element's end, so only unknown elements need skipping
        // here.
        while (xml_.readNextStartElement()) {
            if (auto view = ReadView()) {
                page->Add(std::move(view));
            } else {
                xml_.skipCurrentElement();
            }
        }
        return page;
    }

    // The object of the current element; null for an element that is no object.
    std::unique_ptr<TView> ReadView() {
        if (xml_.name() == QLatin1String("band")) return ReadBand();
        if (xml_.name() == QLatin1String("text")) return ReadMemo();
        if (xml_.name() == QLatin1String("picture")) return ReadPicture();
        return nullptr;
    }

    void ReadGeometry(TView& view) {
        view.x = Int("x", 0, -kMaxCoordinate, kMaxCoordinate);
        view.y = Int("y", 0, -kMaxCoordinate, kMaxCoordinate);
        view.dx = Int("w", 0, -kMaxCoordinate, kMaxCoordinate);
        view.dy = Int("h", 0, -kMaxCoordinate, kMaxCoordinate);
    }

    void ReadFrame(TView& view) {
        view.FrameSides = Int("frame", 0, 0, kFrameAll);
        view.FrameWidth = Int("frameWidth", 1, 0, 100);
        view.FrameColor = Color("frameColor", Qt::black);
        view.FillColor = Color("fill", QColor());
    }

    // Only the named kinds are accepted; "None" and unknown names fail. The fallback for
    // repeatOnNewPage is the default the constructor gave for the kind. skipCurrentElement
    // consumes any children and the end tag.
    std::unique_ptr<TView> ReadBand() {
        const QString kindName = Text("kind");
        const TBandKind kind = BandKindFromName(kindName);
        if (kind == TBandKind::bkNone)
            Fail(QStringLiteral("\"%1\" is not a kind of band").arg(kindName));
        auto band = std::make_unique<TBandView>(kind);
        ReadGeometry(*band);
        band->DataSet = Text("dataset");
        band->NewPageAfter = Bool("newPageAfter", false);
        band->RepeatOnNewPage = Bool("repeatOnNewPage", band->RepeatOnNewPage);
        band->KeepTogether = Bool("keepTogether", false);
        xml_.skipCurrentElement();
        return band;
    }

    std::unique_ptr<TView> ReadMemo() {
        auto memo = std::make_unique<TMemoView>();
        ReadGeometry(*memo);
        ReadFrame(*memo);
        // A missing font keeps the default "Arial", and a present one is cut to
        // kMaxFontNameLength. Alignment is checked only by value, so every number from 0 to the OR
        // of all alignment bits (31) is accepted.
        if (xml_.attributes().hasAttribute(QLatin1String("font"))) memo->SetFontName(Text("font"));
        memo->FontSize = Int("size", memo->FontSize, 1, 999);
        memo->FontStyle = Int("style", 0, 0, kFontBold | kFontItalic | kFontUnderline);
        memo->FontColor = Color("color", Qt::black);
        memo->Alignment = Int("align", 0, 0, kAlignHorzMask | kAlignRotated | kAlignVertMask);
        memo->Flags = Int("flags", 0, 0, kMemoStretched | kMemoWordWrap);
        while (xml_.readNextStartElement()) {
            if (xml_.name() == QLatin1String("line")) {
                // readElementText consumes the line's end tag, and the loop continues with the
                // next sibling.
                memo->Lines << xml_.readElementText();
            } else {
                xml_.skipCurrentElement();
            }
        }
        // readElementText can fail on malformed content, so the stream is checked before the memo
        // is returned.
        CheckStream();
        return memo;
    }

    std::unique_ptr<TView> ReadPicture() {
        auto picture = std::make_unique<TPictureView>();
        ReadGeometry(*picture);
        ReadFrame(*picture);
        picture->KeepAspect = Bool("keepAspect", true);
        // The text of any child element is skipped, so only the picture element's own characters
        // count as data.
        const QString text = xml_.readElementText(QXmlStreamReader::SkipChildElements);
        CheckStream();
        if (text.trimmed().isEmpty()) return picture;
        const auto decoded = QByteArray::fromBase64Encoding(
            text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) Fail(QStringLiteral("a picture is not valid base64"));
        QString error;
        picture->Picture = TPicture::FromData(*decoded, &error, &pictureBudget_);
        // A budget overrun is thrown with FromData's message as it is, not as a damaged template;
        // it ends the whole load.
        if (pictureBudget_.Exceeded()) throw TReportError(error);
        if (!picture->Picture) Fail(error);
        return picture;
    }

    QXmlStreamReader xml_;
    // All pictures of the template together.
    TPictureBudget pictureBudget_;
};

// The bytes before the first 0xFD (consumed) or the end, at most `limit` of them.
QByteArray ReadXmlPart(QIODevice& device, qint64 limit) {
    constexpr qint64 kChunk = 64 * 1024;
    QByteArray xml;
    while (xml.size() <= limit) {
        const QByteArray chunk = device.peek(kChunk);
        if (chunk.isEmpty()) break;
        const qsizetype end = chunk.indexOf(kEndOfXml);
        if (end >= 0) {
            xml += device.read(end);
            // The marker itself is consumed, so it belongs to neither the XML nor the trailer.
            device.read(1);
            return xml;
        }
        xml += device.read(chunk.size());
    }
    return xml;
}

// Runs only after a complete read, so the report changes only when the whole template was valid.
// The pages are moved out of content, and the report is marked unmodified.
void Apply(TTemplateContent&& content, TReport& report) {
    report.ClearPages();
    report.Title = content.Title;
    report.TwoPass = content.TwoPass;
    report.Variables = content.Variables;
    for (auto& page : content.Pages) report.AddPage(std::move(page));
    report.SetModified(false);
}

}  // namespace

void SaveTemplate(const TReport& report, QIODevice& device) {
    TTemplateWriter writer(device);
    writer.Write(report);
    // A write failure shows only in the stream after writing, and it is reported with the device's
    // own error text.
    if (writer.HasError())
        throw TReportError(
            QStringLiteral("The report template cannot be written: %1").arg(device.errorString()));
}

void LoadTemplate(TReport& report, QIODevice& device) {
    const QByteArray xml = ReadXmlPart(device, kMaxTemplateBytes);
    if (xml.size() > kMaxTemplateBytes)
        throw TReportError(QStringLiteral("The report template is too large."));
    TTemplateReader reader(xml);
    Apply(reader.Read(), report);
}

// QSaveFile writes to a temporary file and replaces path only on commit. An exception from
// SaveTemplate leaves it uncommitted, so the old file stays as it was. The trailer follows the XML
// directly.
void SaveTemplateFile(const TReport& report, const QString& path, const QByteArray& trailer) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw TReportError(QStringLiteral("The report template %1 cannot be written: %2")
                               .arg(path, file.errorString()));
    SaveTemplate(report, file);
    if (file.write(trailer) != trailer.size() || !file.commit())
        throw TReportError(QStringLiteral("The report template %1 cannot be written: %2")
                               .arg(path, file.errorString()));
}

QByteArray LoadTemplateFile(TReport& report, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw TReportError(QStringLiteral("The report template %1 cannot be read: %2")
                               .arg(path, file.errorString()));
    try {
        LoadTemplate(report, file);
    } catch (const TReportError& e) {
        // Errors from the template get the file's name in front.
        throw TReportError(QFileInfo(path).fileName() + QStringLiteral(": ") + e.Message());
    }
    // This size check on the trailer comes after the report has already been replaced by the
    // template.
    const qint64 rest = file.size() - file.pos();
    if (rest > kMaxTemplateBytes)
        throw TReportError(QStringLiteral("The report template %1 is too large.").arg(path));
    return file.readAll();
}

// Returns an empty string for an unreadable file or one without a report root. Only the head of
// the file is parsed, which suffices because the title is an attribute of the root's start
// element; nothing else is checked.
QString ReadTemplateTitle(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QXmlStreamReader xml(ReadXmlPart(file, kTitleHeadBytes));
    if (!xml.readNextStartElement() || xml.name() != kRoot) return {};
    return xml.attributes().value(QLatin1String("title")).toString();
}

}  // namespace tq
