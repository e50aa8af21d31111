/*
 * scannedWindow shows the main window and waits for its first interface scan by counting calls to
 * a wrapped source. The overload that takes a script first has it answer the tools that scan runs.
 * The other helpers look up tiles, their texts and settings dialogs by object name.
 */
#include "helpers/ScannedWindow.h"

#include "helpers/ScriptedToolRunner.h"
#include "ui/maintenance/ConfigureDialog.h"
#include "ui/SubWidget.h"

#include <QtTest>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

std::unique_ptr<Widget> scannedWindow(Widget::InterfaceSource source)
{
    auto window = std::make_unique<Widget>();
    // Shared with the source, which the window keeps and may call again after this returns.
    auto scans = std::make_shared<int>(0);
    // The wrapper counts each scan and then defers to the real source.
    window->setInterfaceSource([scans, source] {
        ++*scans;
        return source();
    });
    window->show();
    // The wait lasts up to 30 s and ends at the first call to the source, not when tiles appear.
    if (!QTest::qWaitFor([scans] { return *scans == 1; }, 30000))
        return nullptr;
    // Later scans call the source directly, and the shared counter stays alive for any wrapper
    // still held.
    window->setInterfaceSource(source);
    return window;
}

std::unique_ptr<Widget> scannedWindow(
    ScriptedToolRunner &tools, const QString &interfaceAddress, const QString &discovered, int captureNumber)
{
    // For example, capture number 3 gives " 3 " followed by the address and a newline, since
    // rightJustified pads the number to two characters.
    tools.answer(
        "pcapdevs.exe", QString(), QString::number(captureNumber).rightJustified(2) + ' ' + interfaceAddress + '\n');
    tools.answer("l2command.exe", "discover_list", discovered);
    auto window = scannedWindow([interfaceAddress] {
        return QList<PlatformInterface> { { interfaceAddress, QStringLiteral("eth0") } };
    });
    // The scan's own calls are forgotten, so the test sees only the calls it causes.
    tools.clearCalls();
    return window;
}

QList<SubWidget *> remoteTiles(const Widget &window)
{
    QList<SubWidget *> tiles;
    // Layout items that are not SubWidget are skipped.
    const auto *row = window.findChild<QHBoxLayout *>("hboxLayout");
    for (int i = 0; i < row->count(); ++i) {
        if (auto *tile = qobject_cast<SubWidget *>(row->itemAt(i)->widget()))
            tiles << tile;
    }
    return tiles;
}

QString tileText(const SubWidget *tile, const char *name)
{
    // A line edit of that name wins over a label of the same name.
    if (const auto *edit = tile->findChild<QLineEdit *>(name))
        return edit->text();
    return tile->findChild<QLabel *>(name)->text();
}

ConfigureDialog *openSettings(QWidget *tile)
{
    tile->findChild<QToolButton *>("buttonConfigure")->click();
    // The last ConfigureDialog under the tile is taken; null when there is none.
    const auto dialogs = tile->findChildren<ConfigureDialog *>();
    return dialogs.isEmpty() ? nullptr : dialogs.last();
}
