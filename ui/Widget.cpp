#include "ui/Widget.h"

#include "ui_Widget.h"

#include <QScreen>
#include <QScrollBar>
#include <QTimer>

namespace {

const QString programVersion = QStringLiteral("v5.01r05");
constexpr int firstScanDelayMs = 100;

} // namespace

Widget::Widget(QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::Widget>())
{
    m_ui->setupUi(this);
    m_ui->buttonQos->hide();
    m_ui->rootWidget->clear();
    m_ui->labelOrvane->setText(m_ui->labelOrvane->text().arg(programVersion));
    m_ui->stackedWidget->setCurrentWidget(m_ui->pageDevices);
    // Half the screen wide; the layout raises the height to its minimum when shown.
    resize(static_cast<int>(screen()->geometry().width() * 0.5), 0);
    QTimer::singleShot(firstScanDelayMs, this, &Widget::scanDevice);
}

Widget::~Widget() = default;

void Widget::scanDevice()
{
    updatePageButtons();
}

void Widget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updatePageButtons();
}

void Widget::on_buttonRefresh_clicked()
{
    scanDevice();
}

void Widget::on_buttonPrev_clicked()
{
    pageTiles(-1);
}

void Widget::on_buttonNext_clicked()
{
    pageTiles(+1);
}

// Moves the row by half the visible width, so consecutive views overlap by half a view.
void Widget::pageTiles(int direction)
{
    const int step = m_ui->scrollArea->geometry().width() / 2;
    QScrollBar *scrollBar = m_ui->scrollArea->horizontalScrollBar();
    scrollBar->setValue(scrollBar->value() + direction * step);
    updatePageButtons();
}

void Widget::updatePageButtons()
{
    const QScrollBar *scrollBar = m_ui->scrollArea->horizontalScrollBar();
    m_ui->buttonPrev->setEnabled(scrollBar->value() != scrollBar->minimum());
    m_ui->buttonNext->setEnabled(scrollBar->value() != scrollBar->maximum());
}
