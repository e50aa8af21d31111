/*
 * Implements the real prompter with Qt's message boxes, input dialogs, file dialog and the report
 * dialog, each captioned with the parent's window title or none without a parent. Warning and
 * information boxes come from two local helpers that style the box like its window and run it
 * modally. prompter() hands out the replacement set by setPrompter() when there is one, otherwise
 * one function-local DialogPrompter.
 */
#include "ui/DialogPrompter.h"

#include "ui/DialogDeviceInfo.h"
#include "ui/WindowStyle.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

Prompter *replacement = nullptr;

QString captionOf(const QWidget *parent)
{
    return parent ? parent->windowTitle() : QString();
}

// A warning box whose default and Escape button is `safe`; closing the box answers `safe` too.
QMessageBox::StandardButton askWarning(
    QWidget *parent, const QString &text, QMessageBox::StandardButtons buttons, QMessageBox::StandardButton safe)
{
    QMessageBox box(QMessageBox::Warning, captionOf(parent), text, buttons, parent);
    styleLikeItsWindow(&box);
    box.setDefaultButton(safe);
    box.setEscapeButton(safe);
    return QMessageBox::StandardButton(box.exec());
}

// An information box made as QMessageBox::information() makes it, with the window's look: its first
// accepting button is the default.
QMessageBox::StandardButton askInformation(
    QWidget *parent, const QString &caption, const QString &text, QMessageBox::StandardButtons buttons)
{
    QMessageBox box(QMessageBox::Information, caption, text, QMessageBox::NoButton, parent);
    styleLikeItsWindow(&box);
    auto *buttonBox = box.findChild<QDialogButtonBox *>();
    // Each standard-button bit from FirstButton to LastButton that is set in `buttons` is added in
    // bit order, and the first with the accept role becomes the default: for Ok that is Ok, while
    // Yes and No have the Yes and No roles, so askYesNo's box gets no default.
    for (uint mask = QMessageBox::FirstButton; mask <= QMessageBox::LastButton; mask <<= 1) {
        const uint button = buttons & mask;
        if (!button)
            continue;
        QPushButton *added = box.addButton(QMessageBox::StandardButton(button));
        if (!box.defaultButton() && buttonBox->buttonRole(added) == QDialogButtonBox::AcceptRole)
            box.setDefaultButton(added);
    }
    // An exec() result of -1 is answered as Cancel; otherwise the answer is the standard value of
    // the clicked button.
    if (box.exec() == -1)
        return QMessageBox::Cancel;
    return box.standardButton(box.clickedButton());
}

} // namespace

bool DialogPrompter::askYesNo(QWidget *parent, const QString &text)
{
    return askInformation(parent, captionOf(parent), text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool DialogPrompter::confirmDestructive(QWidget *parent, const QString &text)
{
    return askWarning(parent, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

Prompter::Answer DialogPrompter::askDestructive(QWidget *parent, const QString &text)
{
    // Cancel and any other result of the box give Cancel, which ends the step.
    switch (askWarning(parent, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

void DialogPrompter::inform(QWidget *parent, const QString &text)
{
    informUnder(parent, captionOf(parent), text);
}

void DialogPrompter::informUnder(QWidget *parent, const QString &caption, const QString &text)
{
    askInformation(parent, caption, text, QMessageBox::Ok);
}

std::optional<QString> DialogPrompter::askText(QWidget *parent, const QString &label, const QString &text)
{
    bool accepted = false;
    // Only a refused dialog gives nothing; an accepted empty text comes back as an empty string.
    const QString typed = QInputDialog::getText(parent, captionOf(parent), label, QLineEdit::Normal, text, &accepted);
    if (!accepted)
        return std::nullopt;
    return typed;
}

QString DialogPrompter::askPassword(QWidget *parent, const QString &label)
{
    bool accepted = false;
    const QString password
        = QInputDialog::getText(parent, captionOf(parent), label, QLineEdit::Password, QString(), &accepted);
    // A cancel and an accepted empty password both give the empty text, so callers cannot tell
    // them apart.
    return accepted ? password : QString();
}

QString DialogPrompter::chooseExistingFile(QWidget *parent, const QString &startPath)
{
    return QFileDialog::getOpenFileName(parent, captionOf(parent), startPath);
}

void DialogPrompter::showReport(QWidget *parent, const QString &text)
{
    DialogDeviceInfo::showReport(parent, text);
}

// The real dialogs are the prompter in use unless a test has put another in place.
Prompter &prompter()
{
    // Built on the first call and kept until the program ends, whether or not a replacement is in
    // place.
    static DialogPrompter dialogs;
    return replacement ? *replacement : dialogs;
}

void setPrompter(Prompter *prompter)
{
    replacement = prompter;
}
