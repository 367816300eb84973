// Qt's own dialogs speak Chinese once the program has loaded Qt's
// translations, as Keln and Vostrel do when they start.
#include "platform/translations.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

class TranslationsTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before any test function. Checking the English button text first shows the
    // translator was not yet installed, so the Chinese texts the later tests expect can only come
    // from the load that follows.
    void initTestCase()
    {
        // Before: Qt's own English.
        QDialogButtonBox english(QDialogButtonBox::Cancel);
        QCOMPARE(english.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
        // The load reports success as a bool; if it fails, the test program stops here before any
        // Chinese comparison runs.
        QVERIFY(platform::loadQtTranslations(*QCoreApplication::instance()));
    }

    void fileDialogsAndButtonsReadInChinese()
    {
        QFileDialog files;
        // The lookups below find labels by object name, so the widget-built dialog is forced
        // rather than one drawn by the desktop.
        files.setOption(QFileDialog::DontUseNativeDialog);
        QCOMPARE(files.findChild<QLabel*>(QStringLiteral("lookInLabel"))->text(), QStringLiteral("查找范围："));
        // Only the start is compared, so whatever the translation puts after the name does not
        // matter.
        QVERIFY(files.findChild<QLabel*>(QStringLiteral("fileNameLabel"))->text().startsWith(QStringLiteral("文件名")));

        QDialogButtonBox buttons(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
        QCOMPARE(buttons.button(QDialogButtonBox::Save)->text(), QStringLiteral("保存"));
        QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    }

    void colourDialogReadsInChinese()
    {
        QColorDialog colours;
        colours.setOption(QColorDialog::DontUseNativeDialog);
        QStringList texts;
        // Every label's text is gathered, so the message on failure can list all of them joined by
        // '|'.
        for (const QLabel* label : colours.findChildren<QLabel*>())
            texts << label->text();
        // The expected text keeps its '&' shortcut marker because the label is compared exactly as
        // the translation holds it.
        QVERIFY2(texts.contains(QStringLiteral("基本颜色(&B)")), qPrintable(texts.join(u'|')));
    }
};

QTEST_MAIN(TranslationsTest)
#include "test_translations.moc"
