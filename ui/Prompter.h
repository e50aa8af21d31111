#pragma once

#include "base/Outcome.h"

#include <QString>

#include <optional>

class QWidget;

// Every question and outcome an operation puts to the user goes through here. Each prompt is parented
// to `parent` and carries its window title as caption. The program shows real dialogs; tests put a
// scripted prompter in place that answers in advance and records what was shown.
class Prompter
{
public:
    // The answers of a question with a way out.
    enum class Answer {
        Yes,
        No,
        Cancel,
    };

    virtual ~Prompter() = default;

    // An information box with Yes and No, no default button chosen by the program; true only for Yes.
    virtual bool askYesNo(QWidget *parent, const QString &text) = 0;
    // A question before a step that cannot be undone (a factory reset, a firmware write, a key change):
    // a warning box with Yes and No where No is the default and Escape, so that Enter or Escape does no
    // harm; true only for Yes.
    virtual bool confirmDestructive(QWidget *parent, const QString &text) = 0;
    // The same with Yes, No and Cancel, where Cancel is the default and Escape: both Yes and No go on
    // with the step, Cancel ends it.
    virtual Answer askDestructive(QWidget *parent, const QString &text) = 0;
    // An information box with one OK button, waited for.
    virtual void inform(QWidget *parent, const QString &text) = 0;
    // The same under a caption of its own instead of the parent's window title.
    virtual void informUnder(QWidget *parent, const QString &caption, const QString &text) = 0;
    // A one-line text input, pre-filled; nothing when the user cancels.
    virtual std::optional<QString> askText(QWidget *parent, const QString &label, const QString &text) = 0;
    // A masked one-line input, empty at first; the empty text when the user cancels.
    virtual QString askPassword(QWidget *parent, const QString &label) = 0;
    // An existing file, starting from `startPath`; the empty text when the user cancels.
    virtual QString chooseExistingFile(QWidget *parent, const QString &startPath) = 0;
    // A read-only text in a new report dialog over `parent`; returns at once.
    virtual void showReport(QWidget *parent, const QString &text) = 0;

    // How every operation ends: its outcome's text in an information box or in a report, as it says.
    void showOutcome(QWidget *parent, const Outcome &outcome);
};

// The prompter in use: real dialogs unless a test has put another in place.
Prompter &prompter();
// nullptr puts the real dialogs back. The caller keeps ownership.
void setPrompter(Prompter *replacement);
