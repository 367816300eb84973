#pragma once
// The maintenance tool's main window: compact and repair, backup, restore,
// the clearing window, the schema upgrade and exit.
#include "platform/dialogs.h"

#include <QString>
#include <QWidget>

class QPushButton;

namespace vostrel {
// The title of the tool's message boxes.
inline constexpr const char* kToolTitle = "Vostrel";
}

class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(QWidget* parent = nullptr);
    ~Form1() override;

    void Form_Load();
    void Command1_Click();  // compact and repair
    void Command2_Click();  // exit
    void Command3_Click();  // backup
    void Command4_Click();  // restore
    void Command5_Click();  // clearing of old records, modal
    void Command6_Click();  // schema upgrade

    // The connection string of the database file chosen at start-up.
    const QString& connStr() const { return connstr; }

    QPushButton* Command1 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* Command6 = nullptr;
    QPushButton* Command2 = nullptr;
    platform::CommonDialog CommonDialog1;

private:
    // Prepares CommonDialog1 for a backup or restore file.
    void prepareFileDialog();

    QString connstr;
};
