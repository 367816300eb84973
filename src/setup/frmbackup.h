#pragma once
// Backup and restore of the work set: one compacted backup copy in bak,
// put back on request. Both work on the local files under the program
// folder, also in workstation mode.
#include <QWidget>

class QProgressBar;
class QPushButton;

class frmbackup : public QWidget {
    Q_OBJECT
public:
    explicit frmbackup(QWidget* parent = nullptr);
    ~frmbackup() override;

    QPushButton* command1 = nullptr;  // 备份数据
    QPushButton* command3 = nullptr;  // 恢复数据
    QPushButton* command2 = nullptr;  // 关闭
    QProgressBar* ProgressBar2 = nullptr;

    void command1_Click();
    void command3_Click();
    void command2_Click();
};
