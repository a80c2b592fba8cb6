#pragma once
// Runs the command line in-process for the tests, with a settings file of the test's own.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTest>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli.h"

namespace tq::test {

struct RunResult {
    int Code = -1;
    QByteArray Out;
    QString Err;
};

inline std::vector<std::string> ToStd(const QStringList& list) {
    std::vector<std::string> result;
    for (const QString& item : list) result.push_back(item.toStdString());
    return result;
}

// `typed` is what the terminal answers when asked for a password (nullopt: no terminal).
inline RunResult RunInProcess(const QStringList& args, const QString& settingsFile,
                              std::optional<std::string> typed = std::nullopt) {
    std::ostringstream out;
    std::ostringstream err;
    TCliEnvironment environment;
    environment.SettingsFile = settingsFile;
    environment.AskPassword = [typed] { return typed; };
    RunResult result;
    result.Code = RunCli(ToStd(args), out, err, environment);
    result.Out = QByteArray::fromStdString(out.str());
    result.Err = QString::fromStdString(err.str());
    return result;
}

// The whole file; empty when it cannot be read.
inline QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

}  // namespace tq::test
