#pragma once
// Message boxes behind one seam: the programs ask through the current TPrompter, which shows
// real message boxes while the program runs and scripted answers in tests.

#include <QString>
#include <QStringList>
#include <deque>
#include <stdexcept>
#include <utility>
#include <vector>

namespace tq {

enum class TMessageKind { mkInformation, mkWarning, mkError, mkQuestion };

// The fixed button sets of the programs' messages.
enum class TButtonSet {
    bsOK,
    bsYesNoCancel,
    bsYesNo,
    bsYesCancel,
    bsOKCancel,
    bsRetryCancel,
    bsOKCancelRetry,
};

enum class TButton { btOK, btCancel, btYes, btNo, btRetry };

struct TMessage {
    TMessageKind Kind = TMessageKind::mkInformation;
    QString Text;
    TButtonSet Buttons = TButtonSet::bsOK;
    // Empty: the application's title.
    QString Caption;
};

// The buttons of a set in the order they are offered.
std::vector<TButton> ButtonsOf(TButtonSet set);
// The answer that closing the box (Escape, the window's close button) stands for: Cancel when
// the set has it, else No, else the only button.
TButton CloseAnswer(TButtonSet set);
// "OK", "Cancel", "Yes", "No" or "Retry" (for messages of tests and scripts).
QString ButtonName(TButton button);

class TPrompter {
  public:
    virtual ~TPrompter() = default;

    // Shows the message and returns the button pressed.
    virtual TButton Show(const TMessage& message) = 0;

    void Information(const QString& text, const QString& caption = {});
    void Warning(const QString& text, const QString& caption = {});
    void Error(const QString& text, const QString& caption = {});
    TButton Warning(const QString& text, TButtonSet buttons, const QString& caption = {});
    TButton Error(const QString& text, TButtonSet buttons, const QString& caption = {});
    TButton Question(const QString& text, TButtonSet buttons, const QString& caption = {});
};

// Real message boxes (QMessageBox) over the active window.
class TMessageBoxPrompter : public TPrompter {
  public:
    TButton Show(const TMessage& message) override;
};

// Raised by the scripted seams when the code under test shows something no answer was
// scripted for, so a test fails at once instead of waiting for a click that never comes.
class TUnscriptedPrompt : public std::logic_error {
  public:
    using std::logic_error::logic_error;
};

// Answers messages from a queue and records every message shown.
class TScriptedPrompter : public TPrompter {
  public:
    // Queues the answer to the next message.
    void Answer(TButton button);
    TButton Show(const TMessage& message) override;

    const std::vector<TMessage>& Shown() const { return shown_; }
    // The texts of the messages shown, in order.
    QStringList ShownTexts() const;
    // Answers queued but not used yet.
    std::size_t PendingAnswers() const { return answers_.size(); }
    void Clear();

  private:
    std::deque<TButton> answers_;
    std::vector<TMessage> shown_;
};

// The program-wide prompter: message boxes unless a program or test installed another one.
TPrompter& Prompter();
// Installs `prompter` (nullptr restores the message boxes); returns the previous one.
TPrompter* SetPrompter(TPrompter* prompter);

// A program-wide service: `Default` unless a program or test installed another one.
template <typename Service, typename Default>
class TServiceSlot {
  public:
    static Service& Current() {
        static Default fallback;
        return current_ ? *current_ : fallback;
    }
    // Installs `service` (nullptr restores the default); returns the previous one.
    static Service* Install(Service* service) { return std::exchange(current_, service); }

  private:
    static inline Service* current_ = nullptr;
};

// Installs a service for the lifetime of the guard and restores the previous one after it.
template <typename Service, Service* (*Install)(Service*)>
class TScopedService {
  public:
    explicit TScopedService(Service& service) : previous_(Install(&service)) {}
    ~TScopedService() { Install(previous_); }
    TScopedService(const TScopedService&) = delete;
    TScopedService& operator=(const TScopedService&) = delete;

  private:
    Service* previous_;
};

using TScopedPrompter = TScopedService<TPrompter, &SetPrompter>;

}  // namespace tq
