#include "ui/DialogDeviceInfo.h"

#include "ui_DialogDeviceInfo.h"

#include "base/BoundedText.h"
#include "ui/WindowStyle.h"

DialogDeviceInfo::DialogDeviceInfo(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::DialogDeviceInfo>())
{
    styleLikeItsWindow(this);
    ui->setupUi(this);
}

DialogDeviceInfo::~DialogDeviceInfo() = default;

DialogDeviceInfo *DialogDeviceInfo::showReport(QWidget *parent, const QString &text)
{
    auto *dialog = new DialogDeviceInfo(parent);
    // Nobody looks at a report again once it is closed; kept, each would hold its text until exit.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(parent ? parent->windowTitle() : QString());
    dialog->ui->plainTextEdit->setPlainText(reportText(text));
    dialog->show();
    return dialog;
}

void DialogDeviceInfo::on_buttonOK_clicked()
{
    close();
}
