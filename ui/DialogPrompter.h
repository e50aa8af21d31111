#pragma once

#include "ui/Prompter.h"

// The prompter of the program: message boxes, input dialogs, the file dialog and the report dialog.
class DialogPrompter : public Prompter
{
public:
    bool askYesNo(QWidget *parent, const QString &text) override;
    bool confirmDestructive(QWidget *parent, const QString &text) override;
    Answer askDestructive(QWidget *parent, const QString &text) override;
    void inform(QWidget *parent, const QString &text) override;
    void informUnder(QWidget *parent, const QString &caption, const QString &text) override;
    std::optional<QString> askText(QWidget *parent, const QString &label, const QString &text) override;
    QString askPassword(QWidget *parent, const QString &label) override;
    QString chooseExistingFile(QWidget *parent, const QString &startPath) override;
    void showReport(QWidget *parent, const QString &text) override;
};
