/*
 * Checks the program's Qt translation files and the language the running program shows.
 * translationComplete_data reads every .ts file that translationFiles finds and makes one row per
 * current message. translationComplete then requires each message to be finished and non-empty,
 * and to keep the source's placeholders, tags, mnemonics and line breaks. The two window tests
 * install translations for a locale into m_translations, build a real Widget and compare what it
 * shows. cleanup removes the translators after every row, so each row starts from source texts and
 * no window may outlive its row.
 */
#include "base/Translations.h"
#include "discovery/TileTexts.h"
#include "ui/Widget.h"

#include "helpers/ModalAnswerer.h"

#include <QtTest>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QXmlStreamReader>

// Every translation is whole and keeps what the program fills in or renders; the user's language
// chooses what the windows say, and English or an unknown language leaves the source texts as they are.
class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void translationComplete_data();
    void translationComplete();
    void windowInUserLanguage_data();
    void windowInUserLanguage();
    void questionInUserLanguage_data();
    void questionInUserLanguage();

private:
    // Owns the current row's translators. Destroying a QTranslator takes it out of the
    // application, so clearing this vector undoes the row's language.
    std::vector<std::unique_ptr<QTranslator>> m_translations;
};

namespace {

// The translations under test: the repository's, or copies brought up to date with the sources.
QStringList translationFiles()
{
    // A non-empty environment variable overrides the folder built into the test. Only files
    // matching orvane_*.ts directly in that folder are taken, and an empty result fails
    // translationComplete_data.
    QString folder = qEnvironmentVariable("ORVANE_TRANSLATIONS");
    if (folder.isEmpty())
        folder = QStringLiteral(TRANSLATIONS_FOLDER);
    QStringList files;
    for (const QFileInfo &file : QDir(folder).entryInfoList({ QStringLiteral("orvane_*.ts") }, QDir::Files))
        files << file.absoluteFilePath();
    return files;
}

// Returns every whole match of pattern in text, in the order found; e.g. pattern %L?\d+|%n on "%L1
// of %2" gives ["%L1", "%2"].
QStringList matches(const QString &pattern, const QString &text)
{
    QStringList found;
    QRegularExpressionMatchIterator it = QRegularExpression(pattern).globalMatch(text);
    while (it.hasNext())
        found << it.next().captured();
    return found;
}

// Sorts a copy so placeholders compare as a multiset, whatever order a translation puts them in;
// e.g. ["%2", "%1"] and ["%1", "%2"] both become ["%1", "%2"].
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

void TestTranslations::cleanup()
{
    // Translators are removed first so the next row sees source texts. The check after it fails if
    // a row left any top-level window behind, such as an unanswered box.
    m_translations.clear();
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TestTranslations::translationComplete_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("translation");
    QTest::addColumn<bool>("finished");

    const QStringList files = translationFiles();
    QVERIFY(!files.isEmpty());
    for (const QString &fileName : files) {
        QFile file(fileName);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(fileName));
        QXmlStreamReader xml(&file);
        // e.g. orvane_de.ts gives orvane_de, which starts each row name.
        const QString language = QFileInfo(fileName).completeBaseName();
        QString context;
        QString source;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            // Any <name> element sets the context for the messages after it. A <source> is kept
            // until the next one, so each <translation> pairs with the last source read.
            if (xml.name() == QLatin1String("name")) {
                context = xml.readElementText();
            } else if (xml.name() == QLatin1String("source")) {
                source = xml.readElementText();
            } else if (xml.name() == QLatin1String("translation")) {
                // The attribute must be read before readElementText, which moves the reader to the
                // element's end, where no attributes are available.
                const QString type = xml.attributes().value(QLatin1String("type")).toString();
                const QString translation = xml.readElementText();
                // Texts gone from the sources are no matter of the program's.
                if (type == QLatin1String("obsolete") || type == QLatin1String("vanished"))
                    continue;
                // Row names must be readable: e.g. orvane_de, context Widget and source
                // "Scanning..." give "orvane_de Widget: Scanning...". At most 60 source characters
                // are used, with each newline written as \n.
                const QString row = language + QLatin1Char(' ') + context + QStringLiteral(": ")
                    + source.left(60).replace(QLatin1Char('\n'), QLatin1String("\\n"));
                // A translation marked unfinished still becomes a row, with finished false, so it
                // fails instead of being left out.
                QTest::newRow(qPrintable(row)) << source << translation << (type != QLatin1String("unfinished"));
            }
        }
        // Checked after the loop ends: a malformed file stops reading with an error that would
        // otherwise pass unnoticed.
        QVERIFY2(!xml.hasError(), qPrintable(fileName + QStringLiteral(": ") + xml.errorString()));
    }
}

void TestTranslations::translationComplete()
{
    QFETCH(QString, source);
    QFETCH(QString, translation);
    QFETCH(bool, finished);

    // An empty or whitespace-only text fails the same way an unfinished one does.
    QVERIFY2(finished && !translation.trimmed().isEmpty(), "not translated");
    // Every value the program fills in, each once as often as in the source.
    QCOMPARE(sorted(matches(QStringLiteral("%L?\\d+|%n"), translation)),
        sorted(matches(QStringLiteral("%L?\\d+|%n"), source)));
    // Rich text keeps its markup, tag for tag.
    QCOMPARE(matches(QStringLiteral("<[^>]*>"), translation), matches(QStringLiteral("<[^>]*>"), source));
    // A button keeps its one keyboard mnemonic; composed texts keep their line breaks.
    QCOMPARE(translation.count(QRegularExpression(QStringLiteral("&(?!&)"))),
        source.count(QRegularExpression(QStringLiteral("&(?!&)"))));
    // Line breaks are counted, not placed: a translation may move a \n but may not add or drop
    // one.
    QCOMPARE(translation.count(QLatin1Char('\n')), source.count(QLatin1Char('\n')));
}

void TestTranslations::windowInUserLanguage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("diagnosticButton");
    QTest::addColumn<QString>("rateToolTip");
    QTest::addColumn<QString>("scanning");

    // The 96 is the rate handed to linkRateToolTip below; the English-text rows expect the source
    // text unchanged.
    const QString english = QStringLiteral("Data rate speed between Local and Remote device: 96Mbps (Best).");
    const QString german
        = QStringLiteral("Datenrate zwischen lokalem und entferntem Gerät: 96 Mbit/s (Ausgezeichnet).");
    QTest::newRow("German") << "de_DE"
                            << "&Diagnose" << german << "Suche läuft ...";
    // de_AT is expected to show the same German texts as de_DE.
    QTest::newRow("German of Austria") << "de_AT"
                                       << "&Diagnose" << german << "Suche läuft ...";
    QTest::newRow("English") << "en_US"
                             << "&Diagnostic" << english << "Scanning...";
    QTest::newRow("C") << "C"
                       << "&Diagnostic" << english << "Scanning...";
    // A locale without a translation is expected to behave like C and en_US and keep the source
    // texts.
    QTest::newRow("a language without a translation") << "fr_FR"
                                                      << "&Diagnostic" << english << "Scanning...";
}

// A form's text (context of its class), the scanning page's text, set by the window's code when a
// scan first shows it, and a core text (Texts context) follow the language.
void TestTranslations::windowInUserLanguage()
{
    QFETCH(QString, locale);
    QFETCH(QString, diagnosticButton);
    QFETCH(QString, rateToolTip);
    QFETCH(QString, scanning);

    // Installed before the Widget is built, so its form texts are translated when it is
    // constructed. Keeping the returned translators in the member keeps them installed until
    // cleanup.
    m_translations = installTranslations(QLocale(locale));
    Widget window;
    QCOMPARE(window.findChild<QToolButton *>("buttonDiag")->text(), diagnosticButton);
    QCOMPARE(linkRateToolTip(QStringLiteral("96")), rateToolTip);
    QString scanPage;
    // When the scan asks for interfaces, this reads labelScan as it is shown at that moment and
    // returns an empty list, so nothing is found. If scanDevice never calls it, scanPage stays
    // empty and the check below fails.
    window.setInterfaceSource([&window, &scanPage] {
        scanPage = window.findChild<QLabel *>("labelScan")->text();
        return QList<PlatformInterface>();
    });
    window.scanDevice();
    // The text sits inside markup, so it must stand between > and </, e.g. >Scanning...</.
    QVERIFY2(scanPage.contains(QStringLiteral(">%1</").arg(scanning)), qPrintable(scanPage));
}

void TestTranslations::questionInUserLanguage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("question"); // the quoted sentence, as the first paragraph
    QTest::addColumn<QString>("scope"); // what the key replaces, as the second
    QTest::addColumn<QString>("yesButton");

    QTest::newRow("German") << "de_DE"
                            << "Auto Lock sichert Ihr gesamtes Powerline-Netzwerk: Es erzeugt einen zufälligen "
                               "Netzwerkschlüssel und überträgt ihn automatisch auf alle Ihre Powerline-Adapter."
                            << "Der neue Schlüssel ersetzt den Schlüssel jedes Adapters, den die letzte Suche "
                               "gefunden hat (insgesamt 0)."
                            << "&Ja";
    // No scan runs in this test, hence the count 0 in both scope texts.
    QTest::newRow("English") << "en_GB"
                             << "Auto lock secures your entire Powerline network by randomly generating an encryption "
                                "key and applying it to all of your Powerline devices automatically"
                             << "The new key replaces the key of every adapter the last scan found (0 in all)."
                             << "&Yes";
}

// The real question box: the program's text and Qt's standard buttons in the same language.
void TestTranslations::questionInUserLanguage()
{
    QFETCH(QString, locale);
    QFETCH(QString, question);
    QFETCH(QString, scope);
    QFETCH(QString, yesButton);

    // The Yes button's text comes from Qt's own catalogue, not the program's. Without qtbase_de.qm
    // a German row would see English buttons, so such rows are skipped instead.
    if (QLocale(locale).language() == QLocale::German
        && !QFile::exists(QLibraryInfo::location(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_de.qm")))
        QSKIP("Qt's own German translation is not installed (Debian package qttranslations5-l10n)");
    m_translations = installTranslations(QLocale(locale));
    Widget window;
    QString shownYes;
    // Called with the modal window: records the Yes text, then answers No so the box closes before
    // cleanup checks for leftover windows.
    ModalAnswerer answerer([&shownYes](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        shownYes = box->button(QMessageBox::Yes)->text();
        box->button(QMessageBox::No)->click();
    });
    window.findChild<QToolButton *>("buttonAutoLock")->click();
    QVERIFY(answerer.answered());
    // The first paragraph is everything before the first blank line. Section 1 with no end takes
    // all the rest, so an extra paragraph would fail the scope comparison.
    QCOMPARE(answerer.text().section(QStringLiteral("\n\n"), 0, 0), question);
    QCOMPARE(answerer.text().section(QStringLiteral("\n\n"), 1), scope);
    QCOMPARE(shownYes, yesButton);
}

QTEST_MAIN(TestTranslations)
#include "TestTranslations.moc"
