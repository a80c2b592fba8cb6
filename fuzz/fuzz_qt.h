#pragma once
// What the fuzz targets over Qt readers share: an offscreen application made once, before the
// first input.

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace tq::fuzz {

// Makes the application the readers need (fonts, pictures, widgets) without a display. It is
// never destroyed: the fuzzer ends the process with exit(), and Qt's own clean-up at that point
// would run after parts of it are gone.
inline void StartOffscreenApplication(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static const QApplication* const application = new QApplication(*argc, *argv);
    Q_UNUSED(application);
}

// A folder of the fuzzer's own for files the readers take by path; removed at exit.
inline const QTemporaryDir& ScratchFolder() {
    static const QTemporaryDir folder;
    return folder;
}

// Writes a scratch file; a failure is the machine's, and stops the run.
inline void WriteScratchFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
}

inline QByteArray InputBytes(const std::uint8_t* data, std::size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

}  // namespace tq::fuzz
