/*
 * Maps the program's message kinds and button sets onto message boxes, and lets tests script the
 * answers. Each TPrompter convenience method builds a TMessage and passes it to the virtual Show:
 * TMessageBoxPrompter shows a QMessageBox, while TScriptedPrompter records every message and
 * returns queued answers, throwing TUnscriptedPrompt when none is queued or the answer is not
 * offered. ButtonsOf fixes the buttons and their order for each set, and CloseAnswer picks the
 * answer for a box closed without a click. Prompter and SetPrompter reach the current prompter
 * through TServiceSlot.
 */
#include "prompter.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>
#include <map>

namespace tq {

namespace {

QMessageBox::Icon IconOf(TMessageKind kind) {
    switch (kind) {
        case TMessageKind::mkInformation:
            return QMessageBox::Information;
        case TMessageKind::mkWarning:
            return QMessageBox::Warning;
        case TMessageKind::mkError:
            return QMessageBox::Critical;
        case TMessageKind::mkQuestion:
            return QMessageBox::Question;
    }
    // Reached only for a value outside the enum.
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton StandardButtonOf(TButton button) {
    switch (button) {
        case TButton::btOK:
            return QMessageBox::Ok;
        case TButton::btCancel:
            return QMessageBox::Cancel;
        case TButton::btYes:
            return QMessageBox::Yes;
        case TButton::btNo:
            return QMessageBox::No;
        case TButton::btRetry:
            return QMessageBox::Retry;
    }
    return QMessageBox::NoButton;
}

// Messages mark line breaks with a carriage return alone; a message box wants "\n".
QString WithLineFeeds(QString text) {
    // "\r\n" is replaced first: "a\r\nb" becomes "a\nb", while replacing "\r" first would give
    // "a\n\nb".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QString CaptionOf(const TMessage& message) {
    if (!message.Caption.isEmpty()) return message.Caption;
    // An empty caption falls back to the application's display name.
    return QGuiApplication::applicationDisplayName();
}

}  // namespace

std::vector<TButton> ButtonsOf(TButtonSet set) {
    switch (set) {
        case TButtonSet::bsOK:
            return {TButton::btOK};
        case TButtonSet::bsYesNoCancel:
            return {TButton::btYes, TButton::btNo, TButton::btCancel};
        case TButtonSet::bsYesNo:
            return {TButton::btYes, TButton::btNo};
        case TButtonSet::bsYesCancel:
            return {TButton::btYes, TButton::btCancel};
        case TButtonSet::bsOKCancel:
            return {TButton::btOK, TButton::btCancel};
        case TButtonSet::bsRetryCancel:
            return {TButton::btRetry, TButton::btCancel};
        case TButtonSet::bsOKCancelRetry:
            return {TButton::btOK, TButton::btCancel, TButton::btRetry};
    }
    // Reached only for a value outside the enum.
    return {TButton::btOK};
}

TButton CloseAnswer(TButtonSet set) {
    const std::vector<TButton> buttons = ButtonsOf(set);
    // Cancel is preferred to No: bsYesNoCancel gives Cancel, bsYesNo gives No, and bsOK, having
    // neither, gives its first button OK.
    for (TButton preferred : {TButton::btCancel, TButton::btNo}) {
        if (std::find(buttons.begin(), buttons.end(), preferred) != buttons.end()) {
            return preferred;
        }
    }
    return buttons.front();
}

QString ButtonName(TButton button) {
    static const std::map<TButton, QString> names = {
        {TButton::btOK, QStringLiteral("OK")},       {TButton::btCancel, QStringLiteral("Cancel")},
        {TButton::btYes, QStringLiteral("Yes")},     {TButton::btNo, QStringLiteral("No")},
        {TButton::btRetry, QStringLiteral("Retry")},
    };
    // at throws std::out_of_range for a button missing from the map.
    return names.at(button);
}

void TPrompter::Information(const QString& text, const QString& caption) {
    // These overloads offer only OK and drop the answer.
    Show({TMessageKind::mkInformation, text, TButtonSet::bsOK, caption});
}

void TPrompter::Warning(const QString& text, const QString& caption) {
    Show({TMessageKind::mkWarning, text, TButtonSet::bsOK, caption});
}

void TPrompter::Error(const QString& text, const QString& caption) {
    Show({TMessageKind::mkError, text, TButtonSet::bsOK, caption});
}

TButton TPrompter::Warning(const QString& text, TButtonSet buttons, const QString& caption) {
    return Show({TMessageKind::mkWarning, text, buttons, caption});
}

TButton TPrompter::Error(const QString& text, TButtonSet buttons, const QString& caption) {
    return Show({TMessageKind::mkError, text, buttons, caption});
}

TButton TPrompter::Question(const QString& text, TButtonSet buttons, const QString& caption) {
    return Show({TMessageKind::mkQuestion, text, buttons, caption});
}

TButton TMessageBoxPrompter::Show(const TMessage& message) {
    // The active window, which may be null, is the parent.
    QMessageBox box(IconOf(message.Kind), CaptionOf(message), WithLineFeeds(message.Text),
                    QMessageBox::NoButton, QApplication::activeWindow());
    // File names and typed texts must never be taken for markup.
    box.setTextFormat(Qt::PlainText);
    const std::vector<TButton> offered = ButtonsOf(message.Buttons);
    const TButton closeAnswer = CloseAnswer(message.Buttons);
    std::map<QAbstractButton*, TButton> answers;
    for (TButton button : offered) {
        QPushButton* widget = box.addButton(StandardButtonOf(button));
        answers[widget] = button;
        // The first button of the set is the default, for example Yes for bsYesNoCancel or Retry
        // for bsRetryCancel.
        if (button == offered.front()) box.setDefaultButton(widget);
        // Escape gives the same answer as closing the box.
        if (button == closeAnswer) box.setEscapeButton(widget);
    }
    box.exec();
    const auto answer = answers.find(box.clickedButton());
    // A clicked button that is not in the map, including none at all, gives the close answer.
    return answer == answers.end() ? closeAnswer : answer->second;
}

void TScriptedPrompter::Answer(TButton button) { answers_.push_back(button); }

TButton TScriptedPrompter::Show(const TMessage& message) {
    // Recorded before the checks, so ShownTexts also lists a message that then threw.
    shown_.push_back(message);
    if (answers_.empty()) {
        throw TUnscriptedPrompt("no answer scripted for the message \"" +
                                message.Text.toStdString() + "\"");
    }
    // Answers are used in the order Answer queued them.
    const TButton answer = answers_.front();
    answers_.pop_front();
    const std::vector<TButton> offered = ButtonsOf(message.Buttons);
    // The answer must be one of the set's buttons; for example btOK scripted for a bsYesNo message
    // throws.
    if (std::find(offered.begin(), offered.end(), answer) == offered.end()) {
        throw TUnscriptedPrompt("the scripted answer " + ButtonName(answer).toStdString() +
                                " is not offered by the message \"" + message.Text.toStdString() +
                                "\"");
    }
    return answer;
}

QStringList TScriptedPrompter::ShownTexts() const {
    QStringList texts;
    for (const TMessage& message : shown_) texts << message.Text;
    return texts;
}

void TScriptedPrompter::Clear() {
    // Drops both the unused answers and the record of shown messages.
    answers_.clear();
    shown_.clear();
}

using TPrompterSlot = TServiceSlot<TPrompter, TMessageBoxPrompter>;

TPrompter& Prompter() { return TPrompterSlot::Current(); }

TPrompter* SetPrompter(TPrompter* prompter) { return TPrompterSlot::Install(prompter); }

}  // namespace tq
