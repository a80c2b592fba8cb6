#pragma once
// Report templates: the report as UTF-8 XML, the title an attribute of the root element so
// that it is read from the head of the file. Whatever follows the XML (the owner's settings)
// is the owner's: the reader stops at the first 0xFD byte, which UTF-8 never contains.

#include <QByteArray>
#include <QString>

class QIODevice;

namespace tq {

class TReport;

// Writes the report's XML. Throws TReportError when the device fails.
void SaveTemplate(const TReport& report, QIODevice& device);
// Reads the XML up to the first 0xFD byte, which is consumed, or to the end; replaces the
// report's pages, title, variables and options and clears its modified flag. A damaged
// template throws TReportError with a message saying what is wrong and leaves the report as
// it was.
void LoadTemplate(TReport& report, QIODevice& device);

// Writes the XML followed by `trailer` to the file, atomically: a failed write leaves the
// previous file untouched. Throws TReportError.
void SaveTemplateFile(const TReport& report, const QString& path, const QByteArray& trailer = {});
// Loads the file and returns the bytes after the 0xFD that ended the XML (empty when the file
// has none). Throws TReportError.
QByteArray LoadTemplateFile(TReport& report, const QString& path);

// The title stored in a template, read from the head of the file only; empty when the file is
// missing, has no title or is not a template.
QString ReadTemplateTitle(const QString& path);

}  // namespace tq
