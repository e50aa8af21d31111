#include "ui/DialogPrompter.h"

#include "ui/DialogDeviceInfo.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace {

QString captionOf(const QWidget *parent)
{
    return parent ? parent->windowTitle() : QString();
}

} // namespace

bool DialogPrompter::askYesNo(QWidget *parent, const QString &text)
{
    return QMessageBox::information(parent, captionOf(parent), text, QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes;
}

void DialogPrompter::inform(QWidget *parent, const QString &text)
{
    informUnder(parent, captionOf(parent), text);
}

void DialogPrompter::informUnder(QWidget *parent, const QString &caption, const QString &text)
{
    QMessageBox::information(parent, caption, text, QMessageBox::Ok);
}

std::optional<QString> DialogPrompter::askText(QWidget *parent, const QString &label, const QString &text)
{
    bool accepted = false;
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
