#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class DialogDeviceInfo;
}

// Shows a finished text, read-only, with an OK button: reports and tool logs.
class DialogDeviceInfo : public QDialog
{
    Q_OBJECT

public:
    explicit DialogDeviceInfo(QWidget *parent = nullptr);
    ~DialogDeviceInfo() override;

    // Opens a new report over `parent`, titled like it, and returns at once. The report deletes itself
    // when it is closed.
    static DialogDeviceInfo *showReport(QWidget *parent, const QString &text);

    std::unique_ptr<Ui::DialogDeviceInfo> ui;

private slots:
    void on_buttonOK_clicked();
};
